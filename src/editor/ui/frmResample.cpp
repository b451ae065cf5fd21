/*
 * A resample dialog with width and height boxes, an aspect-ratio check box and three method
 * buttons. started() fills the controls from the preferences each time the dialog opens.
 * sizeBoxLeft checks a box when editing ends and, with the ratio kept, works out the other side
 * from the file's own size. cmdOK_Click validates both sides and runs cJPG::Resample through
 * runOperation. hideEvent writes the choices back to the preferences, so OK, Cancel and any other
 * hiding all store them.
 */
#include "editor/ui/frmResample.h"

#include "editor/AdjustmentValues.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct Method {
    const char* caption;
    const char* tip;
};

const Method kMethods[3] = {
    {"Simple (Fastest)", "The fastest resampling method that still produces acceptable results"},
    {"Box", "Pretty fast, but better quality than SuperFast"},
    {"Triangle (Slowest)", "Highest quality, but considerably slower"},
};

// Parses a box's text with resampleSide. An empty optional means the text is not a usable side
// length.
std::optional<int> side(const QLineEdit* box) { return resampleSide(box->text().toStdString()); }

} // namespace

frmResample::frmResample(QWidget* parent) : EditorDialogBase(parent, "frmResample", "Resample")
{
    auto* v = new QVBoxLayout(this);
    lblCurrentSize_ = new QLabel(this);
    lblCurrentSize_->setObjectName("lblCurrentSize");
    v->addWidget(lblCurrentSize_);

    auto* sizes = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        txtDesiredSize_[i] = new QLineEdit(this);
        txtDesiredSize_[i]->setObjectName(QString("txtDesiredSize(%1)").arg(i));
        txtDesiredSize_[i]->setMaximumWidth(80);
        // editingFinished fires on Return or when focus leaves, so each box is checked and its
        // partner updated then.
        connect(txtDesiredSize_[i], &QLineEdit::editingFinished, this, [this, i] { sizeBoxLeft(i); });
    }
    sizes->addWidget(txtDesiredSize_[0]);
    sizes->addWidget(new QLabel("X", this));
    sizes->addWidget(txtDesiredSize_[1]);
    sizes->addStretch(1);
    v->addLayout(sizes);
    chkKeepAspectRatio_ = new QCheckBox("&Maintain Aspect Ratio", this);
    chkKeepAspectRatio_->setObjectName("chkKeepAspectRatio");
    v->addWidget(chkKeepAspectRatio_);

    auto* methods = new QGroupBox("Resample method", this);
    auto* ml = new QVBoxLayout(methods);
    for (int i = 0; i < 3; ++i) {
        optResampleMethod_[i] = new QRadioButton(kMethods[i].caption, methods);
        optResampleMethod_[i]->setObjectName(QString("optResampleMethod(%1)").arg(i));
        optResampleMethod_[i]->setToolTip(kMethods[i].tip);
        ml->addWidget(optResampleMethod_[i]);
    }
    v->addWidget(methods);
    v->addWidget(makeProcessingLabel("Resampling -- Please Wait"));
    const auto buttons = addButtonRow(v, this, {{"cmdOK", "OK"}, {"cmdCancel", "Cancel"}});
    buttons[0]->setDefault(true);
    connect(buttons[0], &QPushButton::clicked, this, &frmResample::cmdOK_Click);
    // Cancel hides rather than rejects. hideEvent therefore still runs and stores the current
    // choices.
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::hide);
}

void frmResample::started()
{
    const cPrefs& p = Prefs();
    const int m = p.ResampleMethod();
    // A stored method outside 0..2 leaves every button unchecked, and cmdOK_Click then falls back
    // to method 0.
    if (m >= 0 && m < 3) optResampleMethod_[m]->setChecked(true);
    txtDesiredSize_[0]->setText(QString::number(p.ResampleWidth()));
    txtDesiredSize_[1]->setText(QString::number(p.ResampleHeight()));
    chkKeepAspectRatio_->setChecked(p.KeepAspectRatio() != 0);
    // The current size is shown only for an image with a file name. Otherwise the label keeps
    // whatever text it had before.
    if (ctx_.image && !ctx_.image->FileName().empty())
        lblCurrentSize_->setText(
            QString("Current Size: %1x%2").arg(ctx_.image->CurrentWidth()).arg(ctx_.image->CurrentHeight()));
    processingLabel()->hide();
}

void frmResample::sizeBoxLeft(int index)
{
    QLineEdit* box = txtDesiredSize_[index];
    const std::optional<int> typed = side(box);
    // Invalid text, for example "abc", becomes "0" even when no partner update follows.
    if (!typed) box->setText("0");
    if (!ctx_.image || ctx_.image->FileName().empty() || !chkKeepAspectRatio_->isChecked()) return;
    // The ratio comes from the file's Width and Height, not from CurrentWidth and CurrentHeight.
    // The guard below prevents a division on an empty size.
    const int fileWidth = ctx_.image->Width(), fileHeight = ctx_.image->Height();
    if (fileWidth <= 0 || fileHeight <= 0) return;
    const int value = typed.value_or(0);
    // A zero or invalid entry sets the partner box to 0 as well, instead of computing a side from
    // 0.
    if (index == 0) txtDesiredSize_[1]->setText(QString::number(value ? ::heightForWidth(value, fileWidth, fileHeight) : 0));
    else txtDesiredSize_[0]->setText(QString::number(value ? ::widthForHeight(value, fileWidth, fileHeight) : 0));
}

void frmResample::cmdOK_Click()
{
    const std::optional<int> width = side(txtDesiredSize_[0]), height = side(txtDesiredSize_[1]);
    // Either side failing to parse stops the operation before anything runs.
    if (!width || !height) {
        showDialogMessage(this, {"Resample", "Width and height must each be a whole number from 1 to " +
                                                 std::to_string(kMaxResampleSide) + "."});
        return;
    }
    int method = 0;
    // If no button is checked, the method stays 0.
    for (int i = 0; i < 3; ++i)
        if (optResampleMethod_[i]->isChecked()) method = i;
    // The dialog hides only when runOperation reports success. On failure it stays open for
    // another try.
    if (runOperation([&](cJPG& jpg) { return jpg.Resample(*width, *height, method); })) hide();
}

void frmResample::hideEvent(QHideEvent* e)
{
    cPrefs& p = Prefs();
    for (int i = 0; i < 3; ++i)
        if (optResampleMethod_[i]->isChecked()) p.setResampleMethod(i);
    bool ok = false;
    // A size is stored only if its text parses as an integer, so "0" is stored but text that is
    // not a number keeps the old preference.
    const int w = txtDesiredSize_[0]->text().trimmed().toInt(&ok);
    if (ok) p.setResampleWidth(w);
    const int h = txtDesiredSize_[1]->text().trimmed().toInt(&ok);
    if (ok) p.setResampleHeight(h);
    p.setKeepAspectRatio(chkKeepAspectRatio_->isChecked() ? 1 : 0);
    EditorDialogBase::hideEvent(e);
}

/*
 * Builds the Filter dialog: a grid of nine kernel boxes plus a shift box, a divisor box, one radio
 * button per preset, the channel selector, "Always on top" and Apply, OK and Close. A preset click
 * fills the boxes and records its index in Prefs, and any edit to a box raises controlsChanged,
 * which asks previewOperation for a new preview. Both the preview and the buttons read the boxes
 * through typedEntry. The preview silently skips entries that do not parse, while apply reports
 * them and filters nothing. A good entry reaches the image as cJPG::Convolve through runOperation.
 */
#include "editor/ui/frmFilter.h"

#include "image/cDIBSection.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmFilter::frmFilter(QWidget* parent) : EditorDialogBase(parent, "frmFilter", "Filter")
{
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    v->addLayout(top);

    auto* matrix = new QGroupBox("Custom Filter", this);
    matrix->setObjectName("frmConvolutionMatrix");
    matrix->setToolTip("Each destination pixel is computed as a weighted average of itself and eight neighboring pixels");
    auto* g = new QGridLayout(matrix);
    // Boxes 0 to 8 fill the grid row by row at (i / 3, i % 3); for example, i = 5 lands in row 1,
    // column 2. Box 9 is made here too, but it is placed further down as "Shift".
    for (int i = 0; i < 10; ++i) {
        txtConv_[i] = new QLineEdit(matrix);
        txtConv_[i]->setObjectName(QString("txtConv(%1)").arg(i));
        txtConv_[i]->setAlignment(Qt::AlignRight);
        txtConv_[i]->setMaximumWidth(60);
        if (i < 9) g->addWidget(txtConv_[i], i / 3, i % 3);
    }
    txtConvWeight_ = new QLineEdit(matrix);
    txtConvWeight_->setObjectName("txtConvWeight");
    txtConvWeight_->setAlignment(Qt::AlignRight);
    txtConvWeight_->setMaximumWidth(60);
    txtConvWeight_->setToolTip("If this value equals the sum of the nine elements above, the birghtness of the original image is unchanged");
    txtConv_[9]->setToolTip("This value gets added to each destination pixel");
    g->addWidget(new QLabel("Divisor", matrix), 3, 0, 1, 2, Qt::AlignRight);
    g->addWidget(txtConvWeight_, 3, 2);
    g->addWidget(new QLabel("Shift", matrix), 4, 0, 1, 2, Qt::AlignRight);
    g->addWidget(txtConv_[9], 4, 2);
    top->addWidget(matrix);

    auto* presets = new QGroupBox("Preset Filters", this);
    presets->setObjectName("fraPresets");
    auto* pl = new QVBoxLayout(presets);
    for (int i = 0; i < kFilterPresetCount; ++i) {
        optPreset_[i] = new QRadioButton(filterPresetCaption(i), presets);
        optPreset_[i]->setObjectName(QString("optPreset(%1)").arg(i));
        pl->addWidget(optPreset_[i]);
        // The index is captured by value, so each button keeps its own preset number after the
        // loop ends.
        connect(optPreset_[i], &QRadioButton::clicked, this, [this, i] { presetClicked(i); });
    }
    top->addWidget(presets);

    auto* channel = new QHBoxLayout;
    channel->addWidget(makeChannelLabel());
    channel->addStretch(1);
    channel->addWidget(makeChannelButton());
    v->addLayout(channel);
    v->addWidget(makeProcessingLabel("Filtering -- Please Wait"));
    chkAlwaysOnTop_ = new QCheckBox("Always on top", this);
    chkAlwaysOnTop_->setObjectName("chkAlwaysOnTop");
    connect(chkAlwaysOnTop_, &QCheckBox::toggled, this, &frmFilter::setAlwaysOnTop);
    v->addWidget(chkAlwaysOnTop_);
    const auto buttons = addButtonRow(v, this, {{"cmdConvolve", "Apply"}, {"cmdOK", "OK"}, {"cmdCancel", "Close"}});
    connect(buttons[0], &QPushButton::clicked, this, &frmFilter::apply);
    // The dialog hides only when apply returns true, so a bad entry leaves it open with its
    // message shown.
    connect(buttons[1], &QPushButton::clicked, this, [this] {
        if (apply()) hide();
    });
    // Close only hides the dialog: the boxes keep what was typed for the next opening.
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::hide);

    // The boxes are filled before the textChanged connections exist, so this initial fill does not
    // trigger a preview.
    const FilterKernel identity = filterPreset(-1);
    populateConvolveMatrix(identity.values, identity.divisor);
    for (QLineEdit* box : txtConv_) connect(box, &QLineEdit::textChanged, this, &frmFilter::controlsChanged);
    connect(txtConvWeight_, &QLineEdit::textChanged, this, &frmFilter::controlsChanged);
}

void frmFilter::populateConvolveMatrix(std::span<const int32_t, 10> kernel, float divisor)
{
    for (int i = 0; i < 10; ++i) txtConv_[i]->setText(QString::number(kernel[size_t(i)]));
    txtConvWeight_->setText(QString::fromStdString(shortestDecimal(divisor)));
}

void frmFilter::presetClicked(int index)
{
    const FilterKernel k = filterPreset(index);
    populateConvolveMatrix(k.values, k.divisor);
    // Only the index is stored; editing the boxes afterwards does not change it.
    Prefs().setFilterPreset(index);
}

// The raw text of every box goes to readFilterEntries, which decides whether the whole entry is
// valid.
FilterEntry frmFilter::typedEntry() const
{
    std::array<std::string, 10> boxes;
    for (int i = 0; i < 10; ++i) boxes[size_t(i)] = txtConv_[i]->text().toStdString();
    return readFilterEntries(boxes, txtConvWeight_->text().toStdString());
}

PreviewOperation frmFilter::previewOperation() const
{
    // A box being typed into may not hold a number yet: no preview until it does.
    const FilterEntry entry = typedEntry();
    if (!entry.ok()) return {};
    const FilterKernel k = entry.kernel;
    const int channel = libraryChannel();
    // The kernel and channel are copied into the closure because the operation is called later, on
    // each preview copy.
    return [=](const cDIBSection& pic) { return pic.Convolve(k.values, k.divisor, k.shift(), channel); };
}

bool frmFilter::apply()
{
    const FilterEntry entry = typedEntry();
    if (!entry.ok()) {
        showDialogMessage(this, entry.message);
        return false;
    }
    const FilterKernel& k = entry.kernel;
    const int channel = libraryChannel();
    return runOperation([&](cJPG& jpg) { return jpg.Convolve(k.values, k.divisor, k.shift(), channel); });
}

// The window is shown without activation so that it does not take focus. The flag is set back
// afterwards, so later show() calls activate as usual.
void frmFilter::setAlwaysOnTop(bool on)
{
    // Changing the flag re-creates the native window; put it back where it was, unactivated.
    const QRect where = geometry();
    const bool shown = isVisible();
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) {
        setGeometry(where);
        show();
    }
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

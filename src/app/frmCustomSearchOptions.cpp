/*
 * Edits the four custom search strings kept in `Controls().txtCustName` and shows them as captions
 * on the parent window's `chkCustom` check boxes. Each box writes its string into `Controls()` as
 * the user types. `showEvent` reloads the boxes from `Controls()` each time the window appears.
 * OK, Clear and `applyCaptions` copy the strings onto the captions. The window is hidden rather
 * than closed, so the same object can be shown again.
 */
#include "app/frmCustomSearchOptions.h"

#include "settings/ControlState.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QString customSearchHelpText()
{
    // Built by concatenation and shown with `Qt::PlainText`, so the quotes and paragraph break
    // appear exactly as written.
    return QStringLiteral(
               "If you use a digital camera that uses the APP12 format, (e.g. many pre-1999 "
               "models of Agfa, Epson and Olympus cameras), ") +
           "you can use the custom fields " +
           "to specify a character string for which you want to find the corresponding data "
           "in the image file. " +
           "For example, if you know that the image file contains a field " + "\"" +
           "Zoom=[value]" + "\"" + ", then enter " + "\"" + "Zoom=" + "\"" +
           " in one of the custom fields and Glimmet will extract the data value associated "
           "with this field." +
           "\n\n" +
           "To learn what information your image files contain, view an image file using "
           "Glimmet and right-click on the image to bring up " +
           "a dump of all available information.  Note: The search strings are case "
           "sensitive.  Happy hunting!";
}

frmCustomSearchOptions::frmCustomSearchOptions(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmCustomSearchOptions");
    setWindowTitle("Custom Search Options");
    setModal(true);

    auto* grid = new QGridLayout(this);
    lblCustomHelp_ = new QLabel(customSearchHelpText(), this);
    lblCustomHelp_->setObjectName("lblCustomHelp");
    lblCustomHelp_->setWordWrap(true);
    lblCustomHelp_->setTextFormat(Qt::PlainText);
    lblCustomHelp_->setMinimumWidth(420);
    grid->addWidget(lblCustomHelp_, 0, 0, 1, 2);
    // Row 0 holds the help text, rows 1 to 4 the fields and row 5 the buttons. Labels count from
    // 1, while object names and `Controls()` indexes count from 0.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(QString("Search Field %1").arg(i + 1), this), i + 1, 0);
        auto* box = new QLineEdit(this);
        box->setObjectName(QString("txtCustName_%1").arg(i));
        // The information builder reads the strings at once, as the boxes always held them.
        connect(box, &QLineEdit::textEdited, this,
                [i](const QString& t) { Controls().txtCustName[size_t(i)] = t.toStdString(); });
        // Kept so that `showEvent` and the buttons can reach the box. `textEdited` fires only for
        // user edits, so `showEvent`'s `setText` does not write back into `Controls()`.
        txtCustName_[size_t(i)] = box;
        grid->addWidget(box, i + 1, 1);
    }
    auto* clear = new QPushButton("Clear", this);
    clear->setObjectName("cmdClearAll");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdCustomOK");
    ok->setDefault(true);
    connect(clear, &QPushButton::clicked, this, &frmCustomSearchOptions::cmdClearAll_Click);
    connect(ok, &QPushButton::clicked, this, &frmCustomSearchOptions::cmdCustomOK_Click);
    grid->addWidget(clear, 5, 0);
    grid->addWidget(ok, 5, 1, Qt::AlignRight);
}

QString frmCustomSearchOptions::customCaption(int index, const QString& name)
{
    // An empty string falls back to a numbered caption: index 1 with no name gives "Custom 2".
    return name.isEmpty() ? QString("Custom %1").arg(index + 1) : name;
}

void frmCustomSearchOptions::applyCaptions(QWidget* mainWindow)
{
    // A null window or a missing check box is skipped, so the strings stay stored even when no
    // caption can be set.
    if (!mainWindow) return;
    for (int i = 0; i < 4; ++i) {
        auto* chk = mainWindow->findChild<QAbstractButton*>(QString("chkCustom_%1").arg(i));
        if (chk)
            chk->setText(customCaption(
                i, QString::fromStdString(Controls().txtCustName[size_t(i)])));
    }
}

void frmCustomSearchOptions::showEvent(QShowEvent* e)
{
    // Reloads the boxes each time the window appears, so they show strings that changed while it
    // was hidden, for example after a settings restore.
    for (int i = 0; i < 4; ++i)
        txtCustName_[size_t(i)]->setText(
            QString::fromStdString(Controls().txtCustName[size_t(i)]));
    QDialog::showEvent(e);
}

void frmCustomSearchOptions::cmdCustomOK_Click()
{
    // Copies every box again, although typing already stored it, so the stored strings match the
    // boxes exactly when the captions are set.
    for (int i = 0; i < 4; ++i)
        Controls().txtCustName[size_t(i)] = txtCustName_[size_t(i)]->text().toStdString();
    applyCaptions(parentWidget());
    // Hides instead of closing; the result is set afterwards for any caller that checks it.
    hide();
    setResult(QDialog::Accepted);
}

void frmCustomSearchOptions::cmdClearAll_Click()
{
    for (int i = 0; i < 4; ++i) {
        txtCustName_[size_t(i)]->clear();
        // Clears the stored strings as well and updates the captions at once, so Clear takes
        // effect without OK.
        Controls().txtCustName[size_t(i)].clear();
    }
    applyCaptions(parentWidget());
}

void frmCustomSearchOptions::keyPressEvent(QKeyEvent* e)
{
    // Esc hides the window and leaves the captions as they are.
    if (e->key() == Qt::Key_Escape) {
        // Typed changes are already in `Controls()` through `textEdited`, so Esc does not undo
        // them; it only skips the caption update.
        hide();
        setResult(QDialog::Rejected);
        return;
    }
    QDialog::keyPressEvent(e);
}

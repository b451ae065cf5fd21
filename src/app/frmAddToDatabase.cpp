/*
 * Runs the modeless dialog that teaches the camera database one model's wide-angle focal lengths.
 * ShowAddToDatabase builds it and calls Load, which reads the image's EXIF model and current
 * database values into the labels. cmdOK_Click later checks the two boxes, asks before replacing
 * both existing values, and writes them with WriteCameraReference. Messages and the overwrite
 * question go through optional callbacks (message_, ask_) and fall back to Qt message boxes, so
 * the dialog can be driven without user input.
 */
#include "app/frmAddToDatabase.h"

#include "metadata/CameraDatabase.h"
#include "metadata/EXIFReader.h"
#include "metadata/PhotoCalc.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

namespace {
// Title of every validation message and used inside the EXIF error text.
const char* const kTitle = "Glimmet";
}

// Plain text: the help label uses Qt::PlainText, so the quotes and blank lines appear literally.
QString addToDatabaseHelpText()
{
    const QString q = "\"", nl = "\n";
    return QString("If Glimmet reports the focal length for your camera as ") + q + "estimated" + q +
           ", then you can use this " +
           "form to teach Glimmet about your camera.  Glimmet computes 35mm equivalent focal "
           "lengths by keeping a " +
           "database of information about a variety of current digital cameras in a text file "
           "named cameras.txt.  " +
           "If Glimmet does not recognize your camera, then Glimmet will report the focal "
           "length as estimated.  " +
           nl + nl +
           "If you wish, you can fill in the two boxes below to update the cameras.txt file so "
           "that " +
           "Glimmet will more accurately report zoom and focal length information." +
           "  (N.B. You can also edit the cameras.txt file using a text editor such as Text Editor.)" +
           nl + nl +
           "The first box is the actual focal length used by your camera in wide angle mode.  "
           "The default value is the focal length " +
           "for the currently loaded picture.  If the current picture was not taken in wide "
           "angle " +
           "mode, you should change this value to the appropriate value for a wide angle "
           "picure.  " +
           "In the second box you should enter then 35mm equivalent focal length for a wide "
           "angle picture taken with your camera.  " +
           nl + nl +
           "Example: If a picture taken at your camera's wide angle setting has a focal length "
           "of 5.8mm and you know that this" +
           " corresponds to a 35mm equivalent focal length of 38mm, then enter 5.8 and 38 in "
           "the boxes below.  Next time you start Glimmet, " +
           "it should correctly report the focal length and zoom data for your camera.";
}

frmAddToDatabase::frmAddToDatabase(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frmAddToDatabase");
    setWindowTitle("Add To Database");
    setModal(false);
    // Closing deletes the dialog, so a pointer returned by ShowAddToDatabase is valid only until
    // the window closes.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* grid = new QGridLayout(this);
    Label1_ = new QLabel(this);
    Label1_->setObjectName("Label1");
    Label1_->setWordWrap(true);
    Label1_->setTextFormat(Qt::PlainText);
    Label1_->setMinimumWidth(460);
    grid->addWidget(Label1_, 0, 0, 1, 2);

    lblCurrentSettings_ = new QLabel("Existing Settings:", this);
    lblCurrentSettings_->setObjectName("lblCurrentSettings");
    lblCurrentSettings_->setTextFormat(Qt::PlainText);
    lblCurrentSettings_->setStyleSheet("color: grey");
    grid->addWidget(lblCurrentSettings_, 1, 0);

    auto* frame = new QGroupBox("Focal Lengths (at wide angle)", this);
    auto* fg = new QGridLayout(frame);
    txtActual_ = new QLineEdit(frame);
    txtActual_->setObjectName("txtActual");
    txt35_ = new QLineEdit(frame);
    txt35_->setObjectName("txt35");
    fg->addWidget(new QLabel("Actual:", frame), 0, 0);
    fg->addWidget(txtActual_, 0, 1);
    fg->addWidget(new QLabel("35mm Equivalent:", frame), 1, 0);
    fg->addWidget(txt35_, 1, 1);
    grid->addWidget(frame, 1, 1);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    // The bool result of cmdOK_Click is dropped here; it matters only to direct callers.
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
}

void frmAddToDatabase::showMessage(const QString& title, const QString& text)
{
    // A set sink takes every message instead of a modal box.
    if (message_) {
        message_(title, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parentWidget());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool frmAddToDatabase::Load(const QString& currentImageName)
{
    // Kept for the dialog's lifetime although only Load reads the file.
    currentImageName_ = currentImageName;
    const EXIFData exif = GetEXIFData(currentImageName.toStdString());
    // Two refusals follow, each shown before returning false so the caller only has to close the
    // window.
    if (!exif.isEXIF()) {
        showMessage(kTitle, QString("This is not a valid EXIF file.  ") + "\n\n" +
                                "The current version of " + kTitle +
                                " can only accept specification data for images that " +
                                "are in EXIF format.");
        return false;
    }
    if (exif.CameraModel().empty()) {
        showMessage(kTitle, QString("Cannot find a model name in the image data for this camera, "
                                    "so it cannot be added to the database.  ") +
                                "\n" +
                                "Try editing the values for an [unknown] camera in the "
                                "cameras.txt file instead.");
        return false;
    }
    // The database key is derived from the EXIF model; model_ keeps that key for the write in
    // cmdOK_Click.
    const std::string model = CameraSectionName(exif.CameraModel());
    model_ = QString::fromStdString(model);
    // Empty strings from Get mean the model has no such entry and suppress the matching label
    // lines.
    const auto db = CurrentCameraDatabase();
    oldActual_ = QString::fromStdString(db->Get(model, "Actual Focal Length"));
    oldEquivalent_ = QString::fromStdString(db->Get(model, "Equivalent Focal Length"));

    QString s = "          Existing Settings\nModel: " + model_ + "\n";
    if (!oldActual_.isEmpty()) s += "Actual Focal Length: " + oldActual_ + "mm\n";
    if (!oldEquivalent_.isEmpty()) s += "35mm Equiv. Focal Length: " + oldEquivalent_ + "mm\n";
    // The multiplier is equivalent ÷ actual to one decimal; e.g. 38 and 5.8 give "x6.6", and an
    // actual of 0 prints "x0.0" rather than dividing.
    if (!oldActual_.isEmpty() && !oldEquivalent_.isEmpty()) {
        const double a = NumericValue(oldActual_.toStdString());
        const double e = NumericValue(oldEquivalent_.toStdString());
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", a != 0 ? e / a : 0.0);
        s += QString("Computed Multiplier: x") + buf;
    }
    lblCurrentSettings_->setText(s);
    Label1_->setText(addToDatabaseHelpText());
    // Pre-fills the actual box with the picture's own focal length, as the help text promises; the
    // 35mm box starts empty.
    txtActual_->setText(QString::fromStdString(
        NumberText(RationalValue(exif.GetTagString(37386)), 7)));
    return true;
}

// Both values must parse to 1–1000 before anything is asked or written; the first failing box gets
// the message and the dialog stays open.
bool frmAddToDatabase::cmdOK_Click()
{
    const double actual = NumericValue(txtActual_->text().toStdString());
    const double equivalent = NumericValue(txt35_->text().toStdString());
    if (actual < 1 || actual > 1000) {
        showMessage(kTitle, "Please enter a reasonable value (e.g. between 1 and 1,000 mm) for "
                            "the actual focal length");
        return false;
    }
    if (equivalent < 1 || equivalent > 1000) {
        showMessage(kTitle, "Please enter a reasonable value (e.g. between 1 and 1,000 mm) for "
                            "the 35mm equivalent focal length");
        return false;
    }
    // Confirmation is asked only when both old values exist; a model with one or neither is
    // written without asking.
    if (!oldActual_.isEmpty() && !oldEquivalent_.isEmpty()) {
        const QString q = "The database already contains the following information for this "
                          "camera:\n\n   Model: " +
                          model_ + "\n   Actual Focal Length: " + oldActual_ +
                          "\n   Equivalent Focal Length: " + oldEquivalent_ +
                          "\n\nAre you sure you want to overwrite?";
        // A set asker answers instead of the Yes/No box; false leaves the dialog open and
        // unwritten.
        const bool yes = ask_ ? ask_("Confirm overwrite", q)
                              : QMessageBox::question(this, "Confirm overwrite", q) ==
                                    QMessageBox::Yes;
        if (!yes) return false;
    }
    // The raw box texts are written, not the parsed numbers, so the file gets exactly what was
    // typed.
    if (!WriteCameraReference(model_.toStdString(), txtActual_->text().toStdString(),
                              txt35_->text().toStdString()))
        showMessage("Add to Database Error # 75", "Path/File access error");
    // Runs whether or not the write succeeded; a failure only adds the error message first.
    close();
    return true;
}

void frmAddToDatabase::keyPressEvent(QKeyEvent* e)
{
    // Escape closes the window, and with delete-on-close destroys it, rather than only rejecting
    // the dialog.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

frmAddToDatabase* ShowAddToDatabase(QWidget* parent, const QString& currentImageName)
{
    auto* w = new frmAddToDatabase(parent);
    // A refused file never shows the window: close() on the delete-on-close dialog disposes of it
    // and the caller gets nullptr.
    if (!w->Load(currentImageName)) {
        w->close();
        return nullptr;
    }
    w->show();
    return w;
}

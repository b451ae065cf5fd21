/*
 * Builds the About dialog. aboutText joins the version constants, the resample library's own
 * version text and libjpeg-turbo's compile-time number into plain text, which the constructor
 * shows under a bold title with one OK button.
 */
#include "app/frmAbout.h"

#include "app/AppGlobals.h"
#include "image/ResampleLib.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <jconfig.h>

namespace {

QString resampleVersion()
{
    const ResampleLib& lib = ResampleLib::get();
    // Without a loaded library or its version function, the library's error text is shown instead
    // of calling it.
    if (!lib.ok() || !lib.version) return QString::fromStdString("not available (" + lib.error() + ")");
    char buffer[64] = {};
    return QString::fromLatin1(lib.version(buffer)).trimmed();
}

} // namespace

QString frmAbout::aboutText()
{
    // The libjpeg-turbo number packs major·1000000 + minor·1000 + patch; e.g. 2001005 gives 2, 1
    // and 5.
    return QStringLiteral("%1 version %2.%3.%4\n\nresample library: %5\nJPEG codec: libjpeg-turbo %6.%7.%8")
        .arg(kAppTitle)
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionRevision)
        .arg(resampleVersion())
        .arg(LIBJPEG_TURBO_VERSION_NUMBER / 1000000)
        .arg(LIBJPEG_TURBO_VERSION_NUMBER / 1000 % 1000)
        .arg(LIBJPEG_TURBO_VERSION_NUMBER % 1000);
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("About %1").arg(kAppTitle));
    auto* col = new QVBoxLayout(this);
    auto* title = new QLabel(kAppTitle, this);
    QFont f = title->font();
    f.setPointSize(18);
    f.setBold(true);
    title->setFont(f);
    col->addWidget(title);
    auto* text = new QLabel(aboutText(), this);
    text->setObjectName("lblAbout");
    text->setTextFormat(Qt::PlainText);
    col->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    col->addWidget(buttons);
}

/*
 * Holds the shared thumbnail page maker and the page settings used by thumbnail and rebuild runs,
 * and binds the web page tab and the Rebuild Last Thumbnail Web Page item. bindWebPageMenu also
 * binds the master index and marked images menus. A rebuild writes with the same maker that
 * produced the last page. When the rebuild reports the file name was replaced, the name box is
 * reset to thumbs.htm through the control state.
 */
#include "app/MainWebPage.h"

#include "app/AppGlobals.h"
#include "app/GuiJobHost.h"
#include "app/MainControls.h"
#include "app/MainMarkedImages.h"
#include "app/MainMasterIndex.h"
#include "app/frmMain.h"
#include "common/FileFunctions.h"
#include "web/RebuildWebPage.h"

#include <QButtonGroup>
#include <QRegularExpression>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

cThumbnailPageMaker& ThumbnailPageMaker()
{
    // A function-local static, made on first use and shared by every caller, so a rebuild works
    // from what the last thumbnail run left in it.
    static cThumbnailPageMaker maker;
    return maker;
}

PageSettings currentPageSettings()
{
    std::vector<std::string> fonts;
    for (const QString& f : App().FontNames) fonts.push_back(f.toStdString());
    // localNow() is read on each call, so each page gets the time at which its settings were
    // taken.
    return makePageSettings(Prefs(), Controls(), std::move(fonts), localNow());
}

void launchWebPageIfWanted(frmMain* w, const std::string& page)
{
    // Only the value 1 opens the page; any other value returns silently.
    if (Controls().options().chkLaunchInBrowser != 1) return;
    UserMessage m;
    if (!OpenFileOrLocation(page, &m))
        w->showMessage(QString::fromStdString(m.title), QString::fromStdString(m.text),
                       QMessageBox::Warning);
}

namespace {

// The web page tab: the page style sets the images per row and the script choice, the
// directory-name title and the page name are kept sensible while they are typed.
void bindWebPageTab(frmMain* w)
{
    auto* perRow = w->findChild<QComboBox*>("cmbPicsPerRow");
    auto* script = w->findChild<QCheckBox*>("chkUseJavascript");
    auto* title = w->findChild<QLineEdit*>("txtPageTitle");
    auto* name = w->findChild<QLineEdit*>("txtFileName");
    if (!perRow || !script || !title || !name) return;
    // Page types 0 to 2; a missing radio button skips only its own type.
    for (int i = 0; i < 3; ++i) {
        auto* o = w->findChild<QRadioButton*>(QString("optPageType_%1").arg(i));
        if (!o) continue;
        QObject::connect(o, &QRadioButton::clicked, w, [=] {
            perRow->setEnabled(i != 2);
            // Type 2 disables the row combo and type 0 disables the script box; the choice is also
            // saved as the page type.
            perRow->setCurrentIndex(i == 0 ? 3 : i == 1 ? 0 : 20);   // "4", "1", "ALL"
            script->setEnabled(i != 0);
            Prefs().setPageType(i);
        });
    }
    QObject::connect(script, &QCheckBox::clicked, w,
                     [](bool on) { Prefs().setuseJavascript(on); });
    if (auto* useDir = w->findChild<QCheckBox*>("chkUseDirName"))
        QObject::connect(useDir, &QCheckBox::clicked, w, [title](bool on) {
            // Unchecking clears the title; it does not bring back what was typed before.
            title->setText(on ? "Current directory name will be used" : "");
        });
    QObject::connect(name, &QLineEdit::textEdited, w, [w, name](const QString& t) {
        if (!t.contains(QRegularExpression(R"([/\\:*?"<>|])"))) return;
        // Replaced once the edit has finished, so the bound state ends with the new text.
        QMetaObject::invokeMethod(name, [name] { name->setText("thumbs.htm"); },
                                  Qt::QueuedConnection);
        w->showMessage("File Name Error",
                       "Filename cannot contain any of the following characters:\r\n" +
                           QString(32, ' ') + "\\/:*?\"<>|",
                       QMessageBox::Warning);
    });
    QObject::connect(name, &QLineEdit::editingFinished, w, [name] {
        // When the box is left, the whole name is checked by isValidPageFileName, independently of
        // the character test above.
        if (!isValidPageFileName(name->text().toStdString())) name->setText("thumbs.htm");
    });
}

} // namespace

void bindWebPageMenu(frmMain* w)
{
    bindWebPageTab(w);
    bindMasterIndexMenu(w);
    bindMarkedImages(w);
    w->actions().bind("mnuRebuildHTML", w, [w] {
        GuiJobHost host(w);
        cThumbnailPageMaker& maker = ThumbnailPageMaker();
        bool replaced = false;
        const bool written = RebuildLastWebPage(maker, currentPageSettings(),
                                                removeTrailingBackslash(w->browser().folder()),
                                                host, &replaced);
        // The control state is changed and then pushed to the widgets, so both hold thumbs.htm.
        if (replaced) {
            Controls().txtFileName = "thumbs.htm";
            refreshControlsFromState(w);
        }
        // The page opens only when the rebuild wrote it.
        if (written) launchWebPageIfWanted(w, maker.lastWrittenWebPageName());
    });
}

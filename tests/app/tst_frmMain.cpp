// The main window's menus, shortcut keys and controls as the user sees them.
#include "app/frmAbout.h"
#include "app/AppGlobals.h"
#include "app/frmMain.h"
#include "fileops/ui/CommentActions.h"
#include "metadata/JpegBuilder.h"
#include "metadata/JpegComment.h"
#include "reports/ui/ReportActions.h"
#include "settings/ControlState.h"
#include "support/QtTestHome.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QRadioButton>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

namespace {

// Every menu in bar order; "-" is a separator, "Sub>Item" an item of a submenu.
struct MenuText {
    // The bar caption with its & accelerator marker, compared against the top-level action's text.
    const char* menu;
    // An empty part after the bar means no shortcut; a tab inside the caption, as after No Stars,
    // belongs to the text and is not the action's shortcut.
    QStringList items;   // "caption|shortcut"
};

// Twelve menus, left to right as on the bar; the function-local static is built once, so the data
// rows and the test body index the same list.
const QList<MenuText>& expectedMenus()
{
    static const QList<MenuText> m = {
        {"&File",
         {"&Open...|Ctrl+O", "Open &Marked Image Browser...|Ctrl+L", "Set JPG Save Quality...|",
          "&Save|", "Save &As...|Ctrl+S", "-", "Noise Analysis Report|Ctrl+N",
          "Image &Properties|Ctrl+P", "Show on &Map|", "-", "Open Current Image Directory in File Manager|",
          "Update camera database...|", "-",
          "Apply Internal Time Stamp>Apply Internal Time Stamp to Current File|Ctrl+T",
          "Apply Internal Time Stamp>Apply Internal Time Stamp to Multiple Files...|",
          "Apply Internal Time Stamp>Apply Internal Time Stamp to Multiple Directories...|", "-",
          "&Rename>Rename &Current Image|Ctrl+R", "&Rename>Rename &Multiple Files...|Ctrl+M",
          "&Rename>Rename Files in Multiple &Directories...|Ctrl+D", "-",
          "&Rename>&Undo Last Rename|", "-",
          "Save image data from files...|", "Merge image data into files...|", "-",
          "E&xit|Ctrl+X"}},
        {"&Edit",
         {"Undo|Ctrl+Z", "Open In Editor|F7", "Resample...|", "Filter...|",
          "Brightness/Contrast/Gamma...|", "Histogram|", "&Remove Bad Pixel(s)|Ctrl+U",
          "Batch Process>Batch Processing Settings...|", "Batch Process>Remove Bad Pixels...|",
          "Batch Process>Process Batch Script File...|"}},
        {"&Go",
         {"&Next Image|Right", "&Previous Image|Left", "Jump 10 Images &Ahead|PgDown",
          "Jump 10 Images &Back|PgUp", "&First Image|Home", "&Last Image|End", "-",
          "Zoom &In|+", "Zoom &Out|-", "Actual &Size (100 %)|1", "Fit to &Window|0", "-",
          "F&ull Screen Picture|F11"}},
        {"&Thumbnails/Web",
         {"Extract Thumbnails (and create thumbnail web page)>Process Images From One Directory...|Ctrl+E",
          "Extract Thumbnails (and create thumbnail web page)>Process Images From Multiple Directories...|Ctrl+B",
          "Extract Thumbnails (and create thumbnail web page)>&Process Marked Images|",
          "Upload via FTP...|", "Mark Current Image|F3", "Mark All Images in Current Directory|F4",
          "Clear All Marked Images|F5", "Rebuild Last Thumbnail Web Page|F6",
          "Create Master Index Web Page...|"}},
        {"&Comments",
         {"Add>Add Comment to Current Image|", "Add>Add Comment to Multiple Files...|",
          "Remove>Remove Comment from Current Image|", "Remove>Remove Comment from Multiple Files...|",
          "Append>Append Comment to Current Image|", "Append>Append Comment to Multiple Files...|"}},
        {"&Reports",
         {"Create Image Info Report for Single or Multiple &Files...|",
          "Create Image Info Report for Multiple &Directories...|", "Merge Image Info Reports...|"}},
        {"Tr&ansform",
         {"Rotate +90|Shift+F3", "Rotate +180|Shift+F4", "Rotate -90|Shift+F5",
          "Flip Horizontal|Shift+F6", "Flip Vertical|Shift+F7", "Transpose|Shift+F8",
          "Transverse|Shift+F9", "Trim Edges|Shift+F11", "Convert to Grayscale|Shift+F12"}},
        {"C&ull",
         {"Culling &Keys (0-5, P, X, U)|C", "-", "No Stars\t0|", "1 Star\t1|", "2 Stars\t2|",
          "3 Stars\t3|", "4 Stars\t4|", "5 Stars\t5|", "&Pick\tP|", "Re&ject\tX|",
          "&Clear Pick or Reject\tU|", "-", "Show &All|", "Show Only P&icks|",
          "Show &Rated at Least...|", "Show &Not Rejected|", "-", "&Move Rejects to a Folder...|",
          "C&opy Picks to...|", "Mar&k Rated at Least...|"}},
        {"Too&ls", {"Add/Remove Tools...|", "-"}},
        {"&Options",
         {"&Keep file time/date when transforming or adding comments|",
          "Modify &Custom Search Options...|",
          "Show confirmation dialog before &transforming image|",
          "Set EXIF &orientation to normal and turn the thumbnail when transforming|",
          "Show confirmation dialog before rebuilding HTML page|", "More Options...|F9"}},
        {"&Settings",
         {"Save &Current Settings|", "&Restore Last Saved Settings|", "Restore &Default Settings|"}},
        {"&Help", {"&Help|F1", "&About|F2"}},
    };
    return m;
}

// Walks the menu depth first: a submenu's items carry its caption plus ">" as prefix, and the
// shortcut is written in portable form such as Ctrl+O or PgDown so the text does not depend on the
// platform.
void flatten(QMenu* menu, const QString& prefix, QStringList& out)
{
    for (QAction* a : menu->actions()) {
        // Separators get no prefix, so one inside a submenu reads the same as one in the menu
        // itself; the "-" just before "&Rename>&Undo Last Rename" is such a submenu separator.
        if (a->isSeparator()) out << "-";
        else if (a->menu()) flatten(a->menu(), a->text() + ">", out);
        else out << prefix + a->text() + "|" + a->shortcut().toString(QKeySequence::PortableText);
    }
}

// What works today; each later piece of the program adds its items here.
const QSet<QString> kWorkingItems = {
    "mnuHistogram", "mnuNoiseReport",
    "mnuCreateMasterIndex", "mnuMarkCurrentImage", "mnuMarkAll", "mnuClearAllMarked",
    "mnuProcessMarkedImages", "mnuListMarkedImages",
    "mnuOpen", "mnuProperties", "mnuOpenInExplorer", "mnuExit", "mnuKeepFileDate",
    "mnuShowConfirmDialog", "mnuResetOrientation", "mnuShowConfirmHTMLRebuild", "mnuSaveOptions", "mnuRestoreOptions",
    "mnuRestoreDefaults",
    "mnuHelpContents", "mnuAbout", "mnuCustomSearch",
    "mnuAddCommentCurrent", "mnuAddCommentMultiple", "mnuRemoveCommentCurrent",
    "mnuRemoveCommentMultiple", "mnuAppendCommentCurrent", "mnuAppendCommentMultiple",
    "mnuInfoReportFiles", "mnuInfoReportDirs", "mnuMergeInfoReports",
    "mnuFixFileDate", "mnuFixFileDateMultiple", "mnuFixFileDateMultipleDir", "mnuRotate90",
    "mnuRotate180", "mnuRotate270", "mnuFlipHorizontal", "mnuFlipVertical", "mnuTranspose",
    "mnuTransverse", "mnuTrim", "mnuGrayscale",
    "mnuGoNext", "mnuGoPrevious", "mnuGoJumpNext", "mnuGoJumpPrevious", "mnuGoFirst", "mnuGoLast",
    "mnuFullScreen", "mnuZoomIn", "mnuZoomOut", "mnuZoomActual", "mnuZoomFit",
    "mnuUndo", "mnuOpenInEditor", "mnuSave", "mnuSaveAs", "mnuRemoveBadPixels",
    "mnuMoreOptions", "mnuBatchProcessingSettings", "mnuRebuildHTML",
    "mnuUploadFTP", "mnuAddRemoveTools", "mnuThumb", "mnuBatch",
    "mnuJPGQuality", "mnuResample", "mnuBrightness", "mnuFilter",
    "mnuSaveImageData", "mnuMergeImageData", "mnuBatchRemoveBadPixels", "mnuProcessBatchScriptFile",
    "mnuRenameCurrent", "mnuRenameFiles", "mnuRenameBatch", "mnuUndoRename",
    "mnuCullKeys", "mnuCullStars0", "mnuCullStars1", "mnuCullStars2", "mnuCullStars3",
    "mnuCullStars4", "mnuCullStars5", "mnuCullPick", "mnuCullReject", "mnuCullClear",
    "mnuCullShowAll", "mnuCullShowPicks", "mnuCullShowRated", "mnuCullShowNotRejected",
    "mnuCullMoveRejects", "mnuCullCopyPicks", "mnuCullMarkRated",
};
// Object names of the push buttons that should be enabled; the check is case-sensitive, so
// CmdFirst and cmdPrev must match as written, and any other button, named or not, must be
// disabled.
const QSet<QString> kWorkingButtons = {
    "cmdMark", "cmdProcessMarkedImages", "cmdImageListBrowser",
    "CmdFirst", "CmdShowJumpPrev", "cmdPrev", "cmdRefresh", "cmdNext", "cmdShowJumpNext",
    "CmdLast", "cmdView", "cmdSetCustomOptions", "cmdEdit", "cmdMoreWebOptions",
    "cmdCreateWebPage", "cmdFixDate", "cmd90", "cmd270",
    "cmdRenameCurrent", "cmdRenameDir", "cmdRenameBatch", "cmdRenamePreview", "cmdCreateMask",
    "cmdSelectSource", "cmdSelectDestination", "cmdTransferGo",
    "cmdAddComment", "cmdAppendComment", "cmdRemoveComment", "cmdMultipleCommentAdd",
    "cmdMultipleCommentAppend", "cmdMultipleCommentRemove", "cmdImageInfoReport",
    "cmdMultipleDirectoryImageInfo",
};

std::string fileComment(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened yields a text no test writes as a comment, so it fails a
    // compare instead of passing as an empty comment.
    if (!f.open(QIODevice::ReadOnly)) return "(unreadable)";
    const QByteArray b = f.readAll();
    // FindCommentBlock works on the raw bytes; after a removal the test below expects an empty
    // comment here.
    return FindCommentBlock(AsBytes(std::string_view(b.constData(), size_t(b.size())))).comment;
}

// Answers every message box the jobs show with its default button, noting title and text.
class BoxCloser {
public:
    // The jobs wait in a modal box's own event loop on the test thread, so a timer firing inside
    // that loop is what closes each box.
    BoxCloser()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen << box->windowTitle() + "|" + box->text();
                // button(Yes) is null when the box has no Yes button, so the contains check picks
                // Yes for questions and Ok for plain notices.
                box->done(box->buttons().contains(box->button(QMessageBox::Yes)) ? QMessageBox::Yes
                                                                                : QMessageBox::Ok);
            }
        });
        // Polls every 20 ms for as long as the closer lives.
        timer_.start(20);
    }
    // Entries are title|text in the order the boxes appeared, so a test can compare the whole
    // list.
    QStringList seen;

private:
    // Owned here, so polling stops when the closer goes out of scope.
    QTimer timer_;
};

} // namespace

// Every slot builds a fresh main window; the slot that sets App() and the file and report choosers
// puts them back at its end so later slots start from the same state.
class tst_frmMain : public QObject {
    Q_OBJECT
private slots:
    // One row per menu, named by its caption, so a failure names the menu.
    void menuCaptionsAndShortcuts_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < expectedMenus().size(); ++i)
            QTest::newRow(expectedMenus()[i].menu) << i;
    }
    void menuCaptionsAndShortcuts()
    {
        QFETCH(int, index);
        frmMain w;
        const QList<QAction*> bar = w.menuBar()->actions();
        // The bar length is checked in every row, so a menu added or removed fails each one.
        QCOMPARE(bar.size(), expectedMenus().size());
        const MenuText& want = expectedMenus()[index];
        QCOMPARE(bar[index]->text(), QString(want.menu));
        QStringList got;
        flatten(bar[index]->menu(), "", got);
        QCOMPARE(got, want.items);
    }

    void toolsMenuStaysHidden()
    {
        frmMain w;
        const QList<QAction*> bar = w.menuBar()->actions();
        // Only the Tools entry is hidden; the comparison uses the caption with its accelerator.
        for (QAction* a : bar) QCOMPARE(a->isVisible(), a->text() != "Too&ls");
    }

    void unbuiltItemsAreDisabled()
    {
        frmMain w;
        for (QAction* a : w.findChildren<QAction*>()) {
            // Unnamed actions and submenu entries are skipped; a submenu's enabled state follows
            // its items and is checked in the next slot.
            if (a->isSeparator() || a->menu() || a->objectName().isEmpty()) continue;
            QVERIFY2(a->isEnabled() == kWorkingItems.contains(a->objectName()),
                     qPrintable(a->objectName()));
        }
        // Buttons are checked whether named or not, so an unnamed button must be disabled to pass.
        for (QPushButton* b : w.findChildren<QPushButton*>())
            QVERIFY2(b->isEnabled() == kWorkingButtons.contains(b->objectName()),
                     qPrintable(b->objectName()));
    }

    void menuWithoutWorkingItemsIsGreyedOut()
    {
        frmMain w;
        const auto enabled = [&](const char* menu) {
            return w.actions().menu(menu)->menuAction()->isEnabled();
        };
        QVERIFY(enabled("mnuFile"));
        QVERIFY(enabled("mnuGo"));
        // A menu whose items are all unavailable greys out; one available item brings it back.
        const char* renames[] = {"mnuRenameCurrent", "mnuRenameFiles", "mnuRenameBatch", "mnuUndoRename"};
        for (const char* n : renames) w.actions().action(n)->setEnabled(false);
        // No event processing sits between the setEnabled calls and these checks, so the submenu
        // entry greys out as soon as its last item is disabled; File stays enabled through its
        // other items.
        QVERIFY(!enabled("mnuRename"));
        QVERIFY(enabled("mnuFile"));
        w.actions().action("mnuUndoRename")->setEnabled(true);
        QVERIFY(enabled("mnuRename"));
    }

    void controlsCarryTheirNames_data()
    {
        QTest::addColumn<QString>("name");
        // findChild<QObject*> matches any type, so each row checks only that an object with that
        // name exists.
        for (const char* n :
             {"picDisplay", "lblCurrentName", "imgChecked", "imgGreen", "imgRed", "lblCommentFrame",
              "lblJPGinfo", "lblJPGinfo2", "SSTab1", "cmd90", "cmd270", "cmdEdit", "cmdView", "cmdMark",
              "txtFileName", "txtPageTitle", "txtCustomTag", "cmbPicsPerRow", "optPageType_2",
              "chkUseJavascript", "chkCustom_3", "optReportStyle_1", "txtComments",
              "lblCommentWarning", "txtFileMask", "lblRenameSample", "chkRenameCounter",
              "optMonthFormat_2", "cmdFixDate", "txtSource", "chkTransferOption_1",
              "cmbTypesToTransfer", "cmdTransferGo", "lblTransferStatus", "optThumbMethod_0",
              "hsbThumbQuality", "lblThumbnailQuality", "chkLinkToOriginal", "hsbResizeQuality"})
            QTest::newRow(n) << QString(n);
    }
    void controlsCarryTheirNames()
    {
        QFETCH(QString, name);
        frmMain w;
        QVERIFY(w.findChild<QObject*>(name));
    }

    void controlsFollowTheSettings()
    {
        frmMain w;
        auto* flash = w.findChild<QCheckBox*>("chkFlash");
        auto* name = w.findChild<QLineEdit*>("txtFileName");
        flash->setChecked(true);
        name->setText("holiday.htm");
        w.findChild<QRadioButton*>("optMonthFormat_2")->click();
        // Edits reach the shared controls at once: a checked box stores 1 and the third
        // month-format button stores 2.
        QCOMPARE(Controls().chkFlash, 1);
        QCOMPARE(Controls().txtFileName, std::string("holiday.htm"));
        QCOMPARE(Controls().optMonthFormat, 2);

        // Saving must come before restoring the defaults; otherwise Restore Last Saved would bring
        // back the defaults instead of the edited values.
        w.actions().action("mnuSaveOptions")->trigger();
        w.actions().action("mnuRestoreDefaults")->trigger();
        QVERIFY(!flash->isChecked());
        QCOMPARE(name->text(), QString("thumbs.htm"));
        QVERIFY(w.findChild<QRadioButton*>("optMonthFormat_0")->isChecked());

        w.actions().action("mnuRestoreOptions")->trigger();
        QVERIFY(flash->isChecked());
        QCOMPARE(name->text(), QString("holiday.htm"));
        QVERIFY(w.findChild<QRadioButton*>("optMonthFormat_2")->isChecked());
    }

    // Extracting alone needs no size or quality; pixels and percent exclude each other.
    void thumbnailFrameEnablesWhatTheMethodUses()
    {
        frmMain w;
        auto enabled = [&](const char* name) { return w.findChild<QWidget*>(name)->isEnabled(); };
        // The resize method is chosen first so the later enable checks see pixel constraints in
        // use.
        w.findChild<QRadioButton*>("optThumbResizeMethod_0")->click();
        w.findChild<QRadioButton*>("optThumbMethod_2")->click();
        QVERIFY(enabled("txtThumbWidthConstraint") && enabled("hsbThumbQuality"));
        QVERIFY(!enabled("txtThumbResizePercent"));
        // Percent in use enables the percent box and turns off the height constraint.
        w.findChild<QRadioButton*>("optThumbResizeMethod_1")->click();
        QVERIFY(enabled("txtThumbResizePercent") && !enabled("txtThumbHeightConstraint"));
        // Method 0 turns off the size boxes, the resize choice and the quality slider together.
        w.findChild<QRadioButton*>("optThumbMethod_0")->click();
        for (const char* name : {"txtThumbResizePercent", "txtThumbWidthConstraint",
                                 "optThumbResizeMethod_0", "hsbThumbQuality"})
            QVERIFY2(!enabled(name), name);
    }

    void aboutNamesTheVersions()
    {
        const QString text = frmAbout::aboutText();
        // Only prefixes are checked, so the libjpeg-turbo line accepts any release that begins
        // with 2.
        QVERIFY2(text.contains("Glimmet version 3.3.5"), qPrintable(text));
        QVERIFY2(text.contains("resample library: 2003.7.05"), qPrintable(text));
        QVERIFY2(text.contains("libjpeg-turbo 2."), qPrintable(text));
    }

    void transferSubDirCaptionNamesADatedFolder()
    {
        frmMain w;
        // The caption is filled by setStartupLabels; the pattern fixes the date's shape, a
        // three-letter month, two-digit day and four-digit year, rather than a value, so the run
        // date does not matter.
        w.setStartupLabels();
        const QString caption = w.findChild<QCheckBox*>("chkDateAsSubDir")->text();
        QVERIFY2(QRegularExpression(R"(^Use "/[A-Z][a-z]{2} \d\d, \d{4}/" as sub-directory\?$)")
                     .match(caption).hasMatch(),
                 qPrintable(caption));
    }

    void commentAndReportButtonsRunTheirJobs()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.jpg"), b = dir.filePath("b.jpg");
        for (const QString& p : {a, b}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const std::string bytes = JpegBuilder().soi().jfif().image(16, 8).str();
            f.write(bytes.data(), qint64(bytes.size()));
        }
        frmMain w;
        App().CurrentImageName = a;
        auto* box = w.findChild<QPlainTextEdit*>("txtComments");
        box->setPlainText("line one\nline two");
        w.findChild<QPushButton*>("cmdAddComment")->click();   // no comment yet: no question
        // The two box lines are stored with CRLF between them, while the box shows them with LF
        // after appending.
        QCOMPARE(fileComment(a), std::string("line one\r\nline two"));
        box->setPlainText(" and more");
        w.actions().action("mnuAppendCommentCurrent")->trigger();
        // Append adds the box text to the stored comment and puts the joined comment back in the
        // box.
        QCOMPARE(box->toPlainText(), QString("line one\nline two and more"));

        // Only the add job gets the two files; any other title gets an empty list and so chooses
        // nothing.
        setCommentFileChooser([&](QWidget*, const QString& title) {
            return title == "Add comments to file" ? QStringList{a, b} : QStringList{};
        });
        // Started only now, after the single-file steps, which show no box; its list must stay
        // empty until the report.
        BoxCloser closer;
        box->setPlainText("many");
        w.findChild<QPushButton*>("cmdMultipleCommentAdd")->click();   // replaces without asking
        QCOMPARE(fileComment(a), std::string("many"));
        QCOMPARE(fileComment(b), std::string("many"));
        // Removing clears both the file's comment and the box.
        w.findChild<QPushButton*>("cmdRemoveComment")->click();
        QCOMPARE(fileComment(a), std::string());
        QCOMPARE(box->toPlainText(), QString());
        QCOMPARE(closer.seen, QStringList());

        // The report is written beside the chosen files as imageinf.txt and announced in one box.
        setReportChoosers({[&](QWidget*, const QString&) { return QStringList{a, b}; }, {}});
        w.findChild<QPushButton*>("cmdImageInfoReport")->click();
        QCOMPARE(closer.seen, QStringList{"Glimmet|Image information report saved as: \r\n" +
                                          dir.filePath("imageinf.txt")});
        QVERIFY(QFile::exists(dir.filePath("imageinf.txt")));
        // The choosers and the current image are shared by the whole run, so they are reset for
        // the slots that follow.
        setCommentFileChooser({});
        setReportChoosers({});
        App().CurrentImageName.clear();
    }

    void sixTabsInOrder()
    {
        frmMain w;
        auto* tabs = w.findChild<QTabWidget*>("SSTab1");
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i) names << tabs->tabText(i);
        QCOMPARE(names, (QStringList{"Web Page", "Data", "Comments", "Rename", "Transfer", "Images"}));
    }
};

GLIMMET_QTEST_MAIN(tst_frmMain)
#include "tst_frmMain.moc"

/*
 * Wires the Rename tab and menu to the rename jobs: renaming the current picture, a chosen set of
 * files, or the subfolders of a chosen folder; undoing the last rename from the journal; and a
 * dry-run preview. Every job gets options built from the stored mask, the format controls, Prefs,
 * the camera database and the default journal path. Renamed pairs then pass through afterRenames,
 * which rereads the folder list and reopens the displayed picture under its new name. A label
 * shows live what the mask makes of the picture on screen, and the counter-start box is checked as
 * it is typed. A test host installed through setRenameJobHostForTesting replaces the GUI host and
 * keeps the preview dialog from opening.
 */
#include "fileops/ui/RenameActions.h"

#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/GuiJobHost.h"
#include "app/frmMain.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "fileops/Rename.h"
#include "fileops/RenameJournal.h"
#include "metadata/CameraDatabase.h"
#include "settings/OptionsFromSettings.h"
#include "settings/ControlState.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// While non-null, every job run through withHost uses this host instead of a GuiJobHost.
JobHost* testHost = nullptr;

template <class F>
void withHost(frmMain& w, F job)
{
    if (testHost) {
        job(*testHost);
        return;
    }
    GuiJobHost host(&w);
    job(host);
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

RenameOptions renameOptions()
{
    RenameOptions o;
    // Read from the stored control state on every call, not from the box widget.
    o.mask = Controls().txtFileMask;
    o.maskOptions = {MaskFormatsFromControls(Controls()), InfoOptionsFromPrefs(Prefs(), Controls()), CurrentCameraDatabase()};
    // Every job records into the default journal, which undoRename reads later.
    o.journalPath = defaultRenameJournalPath();
    return o;
}

// The displayed picture follows its file to the new name, and the folder list is read again.
void afterRenames(frmMain& w, const std::vector<RenameJournalJob>& jobs)
{
    // Read before the folder list is reread. An empty name means nothing is displayed, so only the
    // list is refreshed.
    const std::string current = App().CurrentImageName.toStdString();
    w.browser().reread();
    if (current.empty()) return;
    const std::string now = followRenames(jobs, current);
    // The picture is reopened only when followRenames gives a path different from the one
    // displayed.
    if (now != current) w.openChosenFile(qs(now));
}

void afterJob(frmMain& w, const RenameSummary& s)
{
    RenameJournalJob job;
    // Only Renamed outcomes are kept, as old/new pairs in a single job, so failed or skipped files
    // leave the display alone.
    for (const RenameOutcome& o : s.outcomes)
        if (o.result == RenameOutcome::Result::Renamed) job.renames.push_back({o.oldPath, o.newPath});
    // When nothing was renamed, the folder list is not reread either.
    if (!job.renames.empty()) afterRenames(w, {job});
}

void renameCurrent(frmMain& w)
{
    const QString current = App().CurrentImageName;
    RenameSummary s;
    withHost(w, [&](JobHost& h) { s = renameCurrentImage(h, current.toStdString(), renameOptions()); });
    afterJob(w, s);
}

void renameFiles(frmMain& w)
{
    const QStringList files = QFileDialog::getOpenFileNames(
        &w, QStringLiteral("Rename Files"), qs(w.browser().folder()),
        QStringLiteral("JPEG Images (*.jpg *.jpeg *.JPG *.JPEG)"));
    if (files.isEmpty()) return;
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(f.toStdString());
    FileLists& lists = ProgramFileLists();
    // The job uses the list as setSelectedFiles stores it in the program-wide file lists, not the
    // raw dialog paths.
    lists.setSelectedFiles(paths);
    // A stored list of fewer than two entries ends the command without a message.
    if (lists.SelectedFiles.size() < 2) return;
    RenameSummary s;
    withHost(w, [&](JobHost& h) { s = RenameFiles(h, lists.SelectedFiles, renameOptions()); });
    afterJob(w, s);
}

// The folder chooser with the job's instruction under the list.
QString chooseFolder(frmMain& w, const char* instruction)
{
    QFileDialog dialog(&w, QStringLiteral("Select Directory"));
    dialog.setObjectName("frmDirSelect");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Starts in the folder the browser shows.
    dialog.setDirectory(qs(w.browser().folder()));
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* label = new QLabel(QString::fromUtf8(instruction), &dialog);
        label->setObjectName("lblInstructions");
        label->setWordWrap(true);
        // The instruction goes on a new last row spanning every column; it is not added if the
        // layout is not a grid.
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

void renameBatch(frmMain& w)
{
    const QString dir = chooseFolder(w, kRenameDirInstruction);
    if (dir.isEmpty()) return;
    UserMessage m;
    // Failures come back through m. Any message stops the command before a rename and is shown as
    // critical.
    const std::vector<std::string> subdirs = listSubdirectories(dir.toStdString(), &m);
    if (!m.empty()) {
        w.showMessage(qs(m.title), qs(m.text), QMessageBox::Critical);
        return;
    }
    RenameSummary s;
    withHost(w, [&](JobHost& h) { s = renameDirectories(h, dir.toStdString(), subdirs, renameOptions()); });
    afterJob(w, s);
}

void undoRename(frmMain& w)
{
    const std::string journal = defaultRenameJournalPath();
    // Read before undoLastRename runs, so the last job's pairs are at hand for the display update
    // and the count below.
    const std::vector<RenameJournalJob> jobs = readRenameJournal(journal);
    const RenameUndoResult r = undoLastRename(journal);
    // Without a recorded job, only an information message is shown.
    if (!r.hadJob) {
        w.showMessage("Undo Last Rename", "There is no rename to undo.", QMessageBox::Information);
        return;
    }
    // The journal read backwards: the displayed file goes back to its old name.
    RenameJournalJob back;
    // The last job's pairs are swapped and taken in reverse order; for example {a→b, b→c} becomes
    // {c→b, b→a}.
    for (auto it = jobs.back().renames.rbegin(); it != jobs.back().renames.rend(); ++it)
        back.renames.push_back({it->to, it->from});
    afterRenames(w, {back});
    // For example, 3 restored of 4 gives "3 of 4 names restored.", followed by each failed name on
    // its own CRLF line and shown as a warning.
    QString text = QString("%1 of %2 names restored.").arg(r.restored).arg(jobs.back().renames.size());
    for (const std::string& f : r.failed) text += "\r\n" + qs(f);
    w.showMessage("Undo Last Rename", text,
                  r.failed.empty() ? QMessageBox::Information : QMessageBox::Warning);
}

// "Preview": what "Multiple Files" would do with every picture of the folder, changing nothing.
void previewRename(frmMain& w)
{
    std::vector<std::string> names;
    const std::string folder = addBackslash(w.browser().folder());
    listJpegNames(folder, names);
    // The same shape renameFiles hands over: the folder with its trailing separator first, then
    // the bare JPEG names.
    std::vector<std::string> list{folder};
    list.insert(list.end(), names.begin(), names.end());
    RenameOptions o = renameOptions();
    // Runs the real RenameFiles job with dryRun set, so the outcomes are Planned rather than
    // Renamed.
    o.dryRun = true;
    RenameSummary s;
    withHost(w, [&](JobHost& h) { s = RenameFiles(h, list, o); });
    QString text;
    // One line per outcome: the new name for Planned, "(unchanged)" for Unattempted, and the
    // reason for any other result.
    for (const RenameOutcome& r : s.outcomes) {
        text += qs(fileNamePart(r.oldPath)) + "  \u2192  ";
        switch (r.result) {
        case RenameOutcome::Result::Planned: text += qs(fileNamePart(r.newPath)); break;
        case RenameOutcome::Result::Unattempted: text += "(unchanged)"; break;
        default: text += "(fails: " + qs(r.reason) + ")"; break;
        }
        text += "\n";
    }
    // Under a test host the job still runs, but no modal dialog blocks the script.
    if (testHost) return;
    QDialog dialog(&w);
    dialog.setObjectName("frmRenamePreview");
    dialog.setWindowTitle("Rename Preview - " + qs(folder));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel("New names with the mask " + qs(o.mask) + " (nothing is renamed):", &dialog);
    // Plain text, so characters in the mask are not read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    // The text is empty only when the job reported no outcomes; the placeholder is shown then.
    auto* list_ = new QPlainTextEdit(text.isEmpty() ? "No JPEG files in this folder." : text, &dialog);
    list_->setReadOnly(true);
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The Close button emits rejected, which closes the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, 420);
    dialog.exec();
}

QLabel* renameSample(frmMain& w) { return w.findChild<QLabel*>("lblRenameSample"); }

// "New Name: " and what the mask in the box makes of the picture on screen; the bare
// caption while none is shown. A mask that cannot name this picture says why.
void showRenameSample(frmMain& w)
{
    QLabel* label = renameSample(w);
    auto* box = w.findChild<QLineEdit*>("txtFileMask");
    // Without either widget there is nothing to show or nothing to read.
    if (!label || !box) return;
    const QString current = App().CurrentImageName;
    if (current.isEmpty()) {
        label->setText("New Name: ");
        return;
    }
    std::string why;
    const std::string name =
        expandFileMaskWithInfo(w.display().CurrentImageInfo(), current.toStdString(), box->text().toStdString(), 1,
                               MaskFormatsFromControls(Controls()), &why);
    // An empty name means the mask could not name this picture, and why holds the reason.
    if (name.empty()) {
        // A date or time code of a picture without that value: the reason without the code.
        for (const char* missing : {"no capture date", "no capture time"})
            if (why.starts_with(missing)) why = missing;
    }
    // The label shows either "New Name: " followed by the name, or the reason in parentheses.
    label->setText("New Name: " + qs(name.empty() ? "(" + why + ")" : name));
}

void updateMask(frmMain& w)
{
    // The mask built from the checkboxes overwrites both the stored state and the box; the box's
    // textChanged then also reaches the sample handler.
    const std::string mask = fileMaskFromCheckBoxes(Controls());
    Controls().txtFileMask = mask;
    if (auto* t = w.findChild<QLineEdit*>("txtFileMask")) t->setText(qs(mask));
    showRenameSample(w);
}

// The sample follows the mask as it is typed or built, its formats, and the picture shown.
// The window binds its controls before its display exists; until a picture was shown
// there is nothing to name.
void bindRenameSample(frmMain& w)
{
    // Shared so that every lambda copied into a connection sees the same flag, and it outlives
    // this function.
    auto shown = std::make_shared<bool>(false);
    auto show = [&w, shown] {
        // Changes are ignored until the first currentImageChanged, since before that the display
        // does not exist.
        if (*shown) showRenameSample(w);
    };
    if (auto* box = w.findChild<QLineEdit*>("txtFileMask")) QObject::connect(box, &QLineEdit::textChanged, &w, show);
    if (auto* box = w.findChild<QLineEdit*>("txtCounterStartNumber"))
        QObject::connect(box, &QLineEdit::textChanged, &w, show);
    for (const char* group : {"optYearFormat", "optMonthFormat", "optDayFormat", "optTimeFormat"})
        if (auto* g = w.findChild<QButtonGroup*>(group)) QObject::connect(g, &QButtonGroup::idToggled, &w, show);
    // The first change of the picture turns the sample on for good and shows it at once.
    QObject::connect(&w, &frmMain::currentImageChanged, &w, [&w, shown] {
        *shown = true;
        showRenameSample(w);
    });
}

void bindCounterStart(frmMain& w)
{
    auto* box = w.findChild<QLineEdit*>("txtCounterStartNumber");
    auto* counter = w.findChild<QCheckBox*>("chkRenameCounter");
    if (!box || !counter) return;
    // The box's enabled state is mirrored into the stored controls.
    QObject::connect(counter, &QCheckBox::toggled, box, [box](bool on) {
        box->setEnabled(on);
        Controls().txtCounterStartNumberEnabled = on;
    });
    QObject::connect(box, &QLineEdit::textEdited, &w, [&w, box](const QString& t) {
        bool digits = true;
        // An empty string counts as all digits; it is handled by the empty check below.
        for (QChar c : t) digits = digits && c >= '0' && c <= '9';
        // Traced: "2147483649" is too large and the box becomes "001", while "2147483648" passes.
        // The reset value reaches Controls only when editing finishes.
        const bool tooLarge = digits && !t.isEmpty() && t.toULongLong() > 2147483648ULL;
        if (t.isEmpty() || tooLarge) {
            // An empty box while typing is left alone until the edit ends.
            if (tooLarge) box->setText("001");
            return;
        }
        // Any non-digit character resets both the box and the stored value to "001" and shows the
        // warning.
        if (!digits) {
            box->setText("001");
            Controls().txtCounterStartNumber = "001";
            w.showMessage("Warning!",
                          "Enter a numerical starting value for the counter.  You can specify the "
                          "number of digits to use in the counter by including leading zeros.  For "
                          "example, using 0001 as the start number will force the counter to use "
                          "four-digit numbers.",
                          QMessageBox::Warning);
        }
    });
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        // An empty box becomes "001" when editing ends, and whatever the box then holds is stored.
        if (box->text().isEmpty()) box->setText("001");
        Controls().txtCounterStartNumber = box->text().toStdString();
    });
}

void bindButton(frmMain& w, const char* name, std::function<void()> job)
{
    // A missing button is skipped; a found one is enabled only after it is connected.
    if (auto* b = w.findChild<QPushButton*>(name)) {
        // The job is moved into the lambda, which owns it for as long as the connection lasts.
        QObject::connect(b, &QPushButton::clicked, &w, [job = std::move(job)] { job(); });
        b->setEnabled(true);
    }
}

} // namespace

void setRenameJobHostForTesting(JobHost* host)
{
    testHost = host;
}

void bindRenameActions(frmMain& w)
{
    MainActions& a = w.actions();
    a.bind("mnuRenameCurrent", &w, [&w] { renameCurrent(w); });
    a.bind("mnuRenameFiles", &w, [&w] { renameFiles(w); });
    a.bind("mnuRenameBatch", &w, [&w] { renameBatch(w); });
    a.bind("mnuUndoRename", &w, [&w] { undoRename(w); });
    bindButton(w, "cmdRenameCurrent", [&w] { renameCurrent(w); });
    // This button runs the file-chooser job, the same as mnuRenameFiles.
    bindButton(w, "cmdRenameDir", [&w] { renameFiles(w); });
    bindButton(w, "cmdRenameBatch", [&w] { renameBatch(w); });
    // Preview and mask building have tab buttons only, with no menu item.
    bindButton(w, "cmdRenamePreview", [&w] { previewRename(w); });
    bindButton(w, "cmdCreateMask", [&w] { updateMask(w); });
    bindCounterStart(w);
    // Bound last, after the mask box and counter box are already wired.
    bindRenameSample(w);
}

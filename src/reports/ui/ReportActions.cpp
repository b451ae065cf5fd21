/*
 * Connects the report buttons and menu items of the main window to the three report jobs. Each
 * handler asks a chooser for files or a folder, using the one installed by setReportChoosers when
 * set and a Qt dialog otherwise. It returns on an empty answer, and otherwise runs the job through
 * a GuiJobHost on the window. The choosers live in one function-local static, so setReportChoosers
 * affects every later click. The options are rebuilt from the current settings on each run, so the
 * report's generated time is the time of the click.
 */
#include "reports/ui/ReportActions.h"

#include "app/AppGlobals.h"
#include "app/GuiJobHost.h"
#include "app/frmMain.h"
#include "common/FileLists.h"
#include "metadata/CameraDatabase.h"
#include "reports/ReportJobs.h"
#include "settings/ControlState.h"
#include "settings/OptionsFromSettings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Created on first use and kept for the program's life; setReportChoosers overwrites it in place.
ReportChoosers& choosers()
{
    static ReportChoosers c;
    return c;
}

// The folder of the image currently open, or an empty string when no image is open.
QString startFolder()
{
    return App().CurrentImageName.isEmpty() ? QString() : QFileInfo(App().CurrentImageName).absolutePath();
}

ReportOptions currentOptions()
{
    ReportOptions o;
    o.textStyle = Controls().optReportStyle == 1;
    o.columns = ReportColumnsFrom(Controls());
    o.info = InfoOptionsFromPrefs(Prefs(), Controls());
    o.cameras = CurrentCameraDatabase();
    o.programTitle = kAppTitle;
    o.versionText = ReportVersionText(GLIMMET_VERSION);
    o.generated = localNow();
    return o;
}

void onReportFiles(frmMain* w)
{
    QStringList files;
    if (choosers().files) {
        files = choosers().files(w, "Create Image Info Report");
    } else {
        QFileDialog dlg(w, "Create Image Info Report");
        dlg.setFileMode(QFileDialog::ExistingFiles);
        dlg.setNameFilters({"jpg files (*.jpg *.JPG *.jpeg *.JPEG)"});
        dlg.setDirectory(startFolder());
        if (dlg.exec() == QDialog::Accepted) files = dlg.selectedFiles();
    }
    // A cancelled dialog or an empty chooser result starts no job.
    if (files.isEmpty()) return;
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(f.toStdString());
    FileLists& lists = ProgramFileLists();
    // The job is given lists.SelectedFiles as setSelectedFiles stored it, not the local paths, so
    // the report follows the program's selected-file list.
    lists.setSelectedFiles(paths);
    GuiJobHost host(w);
    reportFiles(host, lists.SelectedFiles, currentOptions());
}

QString chooseDirectory(frmMain* w, const std::string& instruction)
{
    const QString text = QString::fromStdString(instruction);
    // An installed directory chooser takes precedence over the instruction dialog.
    return choosers().directory ? choosers().directory(w, text) : chooseDirectoryWithInstruction(w, text);
}

void onReportDirectories(frmMain* w)
{
    const QString dir = chooseDirectory(w, reportDirectoriesInstruction());
    if (dir.isEmpty()) return;
    GuiJobHost host(w);
    reportDirectories(host, dir.toStdString(), currentOptions());
}

void onMergeReports(frmMain* w)
{
    const QString dir = chooseDirectory(w, mergeReportsInstruction(kAppTitle));
    if (dir.isEmpty()) return;
    GuiJobHost host(w);
    mergeReportsOfDirectories(host, dir.toStdString());
}

} // namespace

void setReportChoosers(ReportChoosers c)
{
    choosers() = std::move(c);
}

QString chooseDirectoryWithInstruction(QWidget* parent, const QString& instruction)
{
    QFileDialog dlg(parent, "Select Directory");
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    dlg.setOption(QFileDialog::DontUseNativeDialog);   // so the instruction can be shown
    dlg.setDirectory(startFolder());
    // The instruction appears only when the dialog's layout is a QGridLayout. It goes in a new
    // bottom row that spans every column.
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) {
        auto* label = new QLabel(instruction, &dlg);
        label->setObjectName("lblInstruction");
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // An empty string on cancel, or when nothing was selected, matches the "cancelled" convention
    // of ReportChoosers.
    return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                            : QString();
}

// Every binding ties a menu item, and optionally a button found by object name, to one handler.
// The merge job has no button. A button that is not found is skipped, and a button is enabled only
// after it is connected.
void bindReportActions(frmMain* w)
{
    struct Binding {
        const char* button;
        const char* item;
        void (*run)(frmMain*);
    };
    for (const Binding& b : {Binding{"cmdImageInfoReport", "mnuInfoReportFiles", onReportFiles},
                             Binding{"cmdMultipleDirectoryImageInfo", "mnuInfoReportDirs", onReportDirectories},
                             Binding{nullptr, "mnuMergeInfoReports", onMergeReports}}) {
        // Captures the window and the function pointer by value, so the connection does not depend
        // on the loop's temporary Binding.
        auto run = [w, f = b.run] { f(w); };
        w->actions().bind(b.item, w, run);
        if (!b.button) continue;
        if (auto* button = w->findChild<QPushButton*>(b.button)) {
            QObject::connect(button, &QPushButton::clicked, w, run);
            button->setEnabled(true);
        }
    }
}

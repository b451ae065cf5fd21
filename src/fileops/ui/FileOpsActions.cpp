/*
 * Binds the time-stamp correction commands and the image transforms to their jobs. Options are
 * rebuilt from Prefs and Controls on every run, so a changed setting applies to the next job. Each
 * job runs against a GuiJobHost for the window, or against the host installed by
 * setFileOpsJobHostForTesting. After a transform, the display is reloaded when the current image
 * is among the files reported done.
 */
#include "fileops/ui/FileOpsActions.h"

#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/GuiJobHost.h"
#include "app/frmMain.h"
#include "common/FileFunctions.h"
#include "common/ProgramDir.h"
#include "fileops/FixFileDate.h"
#include "fileops/ProcessRunner.h"
#include "fileops/Transform.h"
#include "image/cJPG.h"
#include "metadata/CameraDatabase.h"
#include "settings/ControlState.h"
#include "settings/OptionsFromSettings.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// While non-null, this host replaces GuiJobHost for every job run through withHost; fixCurrent
// does not go through withHost.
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

FixFileDateOptions fixOptions()
{
    // Built anew on each call, so preference and control changes made since the last job are
    // picked up.
    return {InfoOptionsFromPrefs(Prefs(), Controls()), CurrentCameraDatabase()};
}

TransformOptions transformOptions()
{
    TransformOptions o;
    o.toolDirs = {ExecutableDir()};
    o.waitMs = waitTimeFromEnvironment();
    o.keepFileDate = Controls().mnuKeepFileDate;
    o.resetOrientation = Controls().mnuResetOrientation;
    o.uprightView = Prefs().AutoOrientation();
    o.programDir = ProgramDir();
    o.tempDir = TempDir();
    return o;
}

// The user sees nothing either way; the log tells.
void fixCurrent()
{
    FixFileDate(App().CurrentImageName.toStdString(), fixOptions());
}

void fixMultiple(frmMain& w)
{
    const QStringList files = QFileDialog::getOpenFileNames(
        &w, QStringLiteral("Apply Internal Time Stamp to Files"), QString(),
        QStringLiteral("JPEG Images (*.jpg *.jpeg *.JPG *.JPEG)"));
    if (files.isEmpty()) return;
    // SelectedFiles: the folder of the choice, then the bare names.
    std::vector<std::string> list = {addBackslash(directoryPart(files.front().toStdString()))};
    for (const QString& f : files) list.push_back(fileNamePart(f.toStdString()));
    withHost(w, [&](JobHost& h) { FixFileDateMultiple(h, list, fixOptions()); });
}

// The folder chooser with the job's instruction above the list.
QString chooseFolder(frmMain& w)
{
    QFileDialog dialog(&w, QStringLiteral("Select Directory"));
    dialog.setObjectName("frmDirSelect");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The label is added only when the dialog's layout is a QGridLayout; otherwise the dialog
    // opens without the instruction.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* label = new QLabel(QString::fromUtf8(kFixFileDateDirInstruction), &dialog);
        label->setObjectName("lblInstructions");
        label->setWordWrap(true);
        // The label goes on a new row after the existing rows and spans every column.
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // A cancel or an empty selection gives an empty string, which fixDirectories treats as nothing
    // to do.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

void fixDirectories(frmMain& w)
{
    const QString dir = chooseFolder(w);
    if (dir.isEmpty()) return;
    withHost(w, [&](JobHost& h) { FixFileDateMultipleDir(h, dir.toStdString(), fixOptions()); });
}

void transform(frmMain& w, TransformKind kind)
{
    TransformRequest request;
    request.currentImage = App().CurrentImageName.toStdString();
    // Tells the job whether the displayed picture has changes that are not yet saved.
    request.imageModified = w.display().image().Modified();
    request.showConfirmDialog = Controls().mnuShowConfirmDialog;
    // The marked-image list joins here once it exists; until then only the current image.
    TransformReport report;
    // The report is captured by reference so it outlives the host used inside withHost.
    withHost(w, [&](JobHost& h) { report = transformImage(h, request, kind, transformOptions()); });
    // Only a done path equal to the current image's name triggers a reload; other files are not on
    // screen.
    for (const std::string& done : report.done)
        if (done == request.currentImage) w.subDisplayImage(App().CurrentImageName);
}

} // namespace

void setFileOpsJobHostForTesting(JobHost* host)
{
    testHost = host;
}

void bindFileOpsActions(frmMain& w)
{
    MainActions& a = w.actions();
    // The lambda captures nothing because fixCurrent reads the current image name at click time.
    a.bind("mnuFixFileDate", &w, [] { fixCurrent(); });
    a.bind("mnuFixFileDateMultiple", &w, [&w] { fixMultiple(w); });
    a.bind("mnuFixFileDateMultipleDir", &w, [&w] { fixDirectories(w); });
    if (auto* b = w.findChild<QPushButton*>("cmdFixDate")) {
        QObject::connect(b, &QPushButton::clicked, &w, [] { fixCurrent(); });
        b->setEnabled(true);
    }
    const std::pair<const char*, TransformKind> items[] = {
        {"mnuRotate90", TransformKind::Rotate90},       {"mnuRotate180", TransformKind::Rotate180},
        {"mnuRotate270", TransformKind::Rotate270},     {"mnuFlipHorizontal", TransformKind::FlipHorizontal},
        {"mnuFlipVertical", TransformKind::FlipVertical}, {"mnuTranspose", TransformKind::Transpose},
        {"mnuTransverse", TransformKind::Transverse},   {"mnuTrim", TransformKind::Trim},
        {"mnuGrayscale", TransformKind::Grayscale},
    };
    // kind is copied per item; with the window as the context object, the connections are dropped
    // when the window is destroyed.
    for (const auto& [name, kind] : items) a.bind(name, &w, [&w, kind] { transform(w, kind); });
    // Only these two transforms have tab buttons; a button missing from the window is skipped.
    for (const auto& [name, kind] : {std::pair{"cmd90", TransformKind::Rotate90},
                                     std::pair{"cmd270", TransformKind::Rotate270}}) {
        if (auto* b = w.findChild<QPushButton*>(name)) {
            QObject::connect(b, &QPushButton::clicked, &w, [&w, kind] { transform(w, kind); });
            b->setEnabled(true);
        }
    }
}

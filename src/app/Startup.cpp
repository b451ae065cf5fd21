#include "app/Startup.h"

#include "app/AppGlobals.h"
#include "app/GuiJobHost.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "app/MainControls.h"
#include "app/SingleInstance.h"
#include "app/WindowPlacement.h"
#include "fileops/ui/TransferActions.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/ProgramDir.h"
#include "common/cTraceLog.h"
#include "settings/ControlState.h"
#include "settings/SettingsFile.h"
#include "settings/cPrefs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

struct Options {
    QString commandLine;   // the file (or folder) to show
    QString screenshot;    // write a picture of the main window there and end
    int screenshotTab = 0;
    bool maximized = false;
    bool fullScreen = false;   // the picture alone on the whole screen
};

Options parseArgs(const QStringList& args)
{
    Options o;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--screenshot" && i + 1 < args.size()) o.screenshot = QFileInfo(args[++i]).absoluteFilePath();
        else if (args[i] == "--screenshot-tab" && i + 1 < args.size()) o.screenshotTab = args[++i].toInt();
        else if (args[i] == "--maximized" && rest.isEmpty()) o.maximized = true;
        else if (args[i] == "--full-screen" && rest.isEmpty()) o.fullScreen = true;
        else rest << args[i];
    }
    // The command line as a whole names one file, so a name with blanks needs no quotes.
    o.commandLine = rest.join(' ');
    return o;
}

// The long, absolute form of a command-line name; empty when it does not exist.
QString longPath(const QString& name)
{
    return QString::fromStdString(longPathName(name.toStdString()));
}

void buildFontNames()
{
    QStringList fonts = QFontDatabase::families();
    const qsizetype firstEmpty = fonts.indexOf(QString());
    if (firstEmpty >= 0) fonts.resize(firstEmpty);
    fonts.sort(Qt::CaseInsensitive);
    App().FontNames = QStringList{"Default"} + fonts;
}

// Test and tooling hook: report what the window shows on standard output.
void echoState(frmMain& w)
{
    if (qEnvironmentVariableIsEmpty("GLIMMET_ECHO_STATE")) return;
    auto out = [](const QString& line) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    };
    QObject::connect(&w, &QWidget::windowTitleChanged, [out](const QString& t) { out("title: " + t); });
    QObject::connect(&w, &frmMain::currentImageChanged, [out](const QString& p) { out("current: " + p); });
}

void noteMissingFile(frmMain& w, const QString& name)
{
    const QString text = QStringLiteral("%1\nFile not found").arg(name);
    if (!qEnvironmentVariableIsEmpty("GLIMMET_ECHO_STATE")) {
        std::printf("message: %s\n", QString(text).replace('\n', ' ').toUtf8().constData());
        std::fflush(stdout);
    }
    auto* box = new QMessageBox(QMessageBox::Warning, kAppTitle, text, QMessageBox::Ok, &w);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void showStartupError(const StartupError& e)
{
    if (e.number == 53) return;
    if (e.number == 20476) {
        QMessageBox::warning(nullptr, "Processing Error",
                             "Cannot process this many files.\nSelect fewer files and retry.");
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::number(e.number), e.description);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

short parseLogCode(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) throw StartupError{13, "Type mismatch"};
    const double r = std::nearbyint(v);   // halves go to the even neighbour
    if (r < -32768 || r > 32767) throw StartupError{6, "Overflow"};
    return static_cast<short>(r);
}

int runGlimmet(QApplication& app, const QStringList& args)
{
    const Options opt = parseArgs(args);
    const QString name = SingleInstance::serverName();

    // 1. Another instance serves this user: hand the file over (if any) and end quietly.
    // A name that does not exist is handed over too: the running window says it is missing.
    QString handOver = opt.commandLine.isEmpty() ? QString() : longPath(opt.commandLine);
    if (handOver.isEmpty() && !opt.commandLine.isEmpty() && !opt.commandLine.contains(QChar(0)))
        handOver = QFileInfo(opt.commandLine).absoluteFilePath();
    if (opt.screenshot.isEmpty() && SingleInstance::passToPrevInstance(name, handOver)) return 0;
    SingleInstance instance;
    if (opt.screenshot.isEmpty()) instance.listen(name);

    // 2.
    QPointer<frmSplash> splash = new frmSplash;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    QCoreApplication::processEvents();

    // 3.
    ProgramFileLists().ThumbExists.assign(10001, false);
    static DesktopOpener opener;
    setLocationOpener(&opener);
    App().HelpFile = QString::fromStdString(DataDir()) + "help/index.html";

    frmMain w;
    echoState(w);
    QObject::connect(&instance, &SingleInstance::fileReceived, &w, &frmMain::LinkExecute);
    auto status = [&](const QString& s) {
        if (splash) splash->setStatus(s);
    };
    try {
        // 4, 5.
        status("Building Interface...");
        w.subRefreshCaption();
        w.setStartupLabels();
        QCoreApplication::processEvents();
        // 6.
        status("Scanning Installed Fonts...This may take a while.");
        buildFontNames();
        // 7, 8.
        status("Setting Defaults...");
        setDefaults();
        status("Restoring Options...");
        // Browsing starts in the folder the program was started in, unless the settings
        // saved another one; that is the only time the working directory is read.
        w.browser().setFolder(QDir::currentPath().toStdString());
        const RestoreResult restored = restoreSettings();
        if (!restored.currentDirectory.empty()) w.browser().setFolder(restored.currentDirectory);
        if (restored.resetNotice) {
            if (splash) splash->hide();
            w.showMessage(QString::fromStdString(restored.resetNotice->title),
                          QString::fromStdString(restored.resetNotice->text), QMessageBox::Information);
        }
        Controls().unloadOptions();
        refreshControlsFromState(&w);
        const bool wasMaximized = restoreMainWindowPlacement(&w, Prefs());
        // 10.
        status("");
        if (splash) splash->close();

        // 11. The transfer job itself belongs to the transfer tab; here only the tab is chosen.
        const bool autoTransfer = Controls().chkTransferOption[1] == 1;
        w.selectTab(autoTransfer ? 4 : 0);
        if (!opt.screenshot.isEmpty()) w.selectTab(opt.screenshotTab);
        if (opt.maximized) {
            // Without a window manager (a screenshot under Xvfb) nobody else sizes the window.
            w.setGeometry(w.screen()->availableGeometry());
            w.showMaximized();
        } else if (wasMaximized) {
            w.showMaximized();
        } else {
            w.show();
        }
        if (opt.fullScreen) w.setPictureFullScreen(true);
        // The transfer runs once the window is on the screen, so its status can be seen.
        if (autoTransfer && opt.screenshot.isEmpty()) startTransfer(w);

        // 12.
        const QString logEnv = qEnvironmentVariable("GLIMMET_LOG");
        if (!logEnv.isEmpty()) {
            Prefs().setLogCode(parseLogCode(logEnv));
            Prefs().setKeepLogFile(true);
        }

        // 13.
        if (!opt.commandLine.isEmpty() && !opt.commandLine.contains(QChar(0))) {
            const QString path = longPath(opt.commandLine);
            const QFileInfo fi(path);
            if (path.isEmpty()) {
                // A mistyped name must not look like a program that failed to start: say so,
                // and carry on with an empty window.
                noteMissingFile(w, opt.commandLine);
            } else if (fi.isDir()) {
                // A folder on the command line is browsed from its first image.
                if (!fi.isExecutable()) throw StartupError{76, "Path not found"};
                w.browser().setFolder(path.toStdString());
                w.ShowFirst();
            } else {
                App().CurrentImageName = path;
                w.browser().setFolder(fi.absolutePath().toStdString());
                w.browser().moveTo(path.toStdString());
                w.subDisplayImage(path);
            }
        }
    } catch (const StartupError& e) {
        if (splash) splash->close();
        showStartupError(e);
        return 1;
    }

    if (!qEnvironmentVariableIsEmpty("GLIMMET_ECHO_STATE")) {
        std::printf("ready\n");
        std::fflush(stdout);
    }
    if (!opt.screenshot.isEmpty()) {
        QTimer::singleShot(800, &w, [&w, file = opt.screenshot] {
            const bool ok = w.grab().save(file);
            std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "could not write",
                         file.toUtf8().constData());
            QApplication::exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}

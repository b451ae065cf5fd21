// Two real Glimmet processes: a second start hands its file to the running one.
#include "app/SingleInstance.h"
#include "support/QtTestHome.h"
#include "tools/DemoFolder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>

namespace {

// Runs the built program as a child process with its own instance name and home folder, so the
// tests do not meet each other or any other running copy.
class Glimmet {
public:
    Glimmet(const QString& serverName, const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start and show its window without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("GLIMMET_HOME", home);
        env.insert("GLIMMET_INSTANCE_NAME", serverName);
        env.insert("GLIMMET_ECHO_STATE", "1");
        // Removing GLIMMET_LOG keeps a value from the test's environment out of the child.
        env.remove("GLIMMET_LOG");
        p.setProcessEnvironment(env);
        // Separate channels keep standard error out of what readLine returns, so only standard
        // output lines are compared.
        p.setProcessChannelMode(QProcess::SeparateChannels);
    }
    // A child still running when the object goes is killed and reaped, so a failed check does not
    // leave a process holding the instance name.
    ~Glimmet()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    void start(const QStringList& args) { p.start(QStringLiteral(GLIMMET_BIN_DIR "/Glimmet"), args); }

    // Waits until the process printed `line`; collects everything it printed meanwhile.
    bool waitForLine(const QString& line, int ms = 15000)
    {
        // Each pass reads every complete line, then waits up to 200 ms for more, until the
        // deadline passes.
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            while (p.canReadLine()) {
                const QString l = QString::fromUtf8(p.readLine()).trimmed();
                seen << l;
                // Lines are compared after trimming, so a trailing line ending or blanks do not
                // spoil a match.
                if (l == line) return true;
            }
            // A process that has ended returns false at once, after its buffered lines were read.
            if (p.state() == QProcess::NotRunning) return false;
            p.waitForReadyRead(200);
        }
        return false;
    }
    QStringList drain()
    {
        // One short wait picks up output still on its way; then remaining complete lines are
        // appended and the whole history is returned.
        p.waitForReadyRead(300);
        while (p.canReadLine()) seen << QString::fromUtf8(p.readLine()).trimmed();
        return seen;
    }

    QProcess p;
    QStringList seen;
};

} // namespace

class tst_SingleInstance : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // GLIMMET_BIN_DIR is set by the build; without the built program the other tests cannot
        // run.
        QVERIFY2(QFile::exists(GLIMMET_BIN_DIR "/Glimmet"), "build the Glimmet program first");
        QVERIFY(home_.isValid() && pictures_.isValid());
        // Both files hold the same 64x48 picture; the blank in "handed over.jpg" means the path
        // must arrive whole for the later comparisons to match.
        const std::string jpeg = buildDemoJpeg(demoPictures()[0], 64, 48);
        for (const char* n : {"first.jpg", "handed over.jpg"}) {
            QFile f(pictures_.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(jpeg.data(), static_cast<qint64>(jpeg.size()));
        }
    }

    void secondStartHandsItsFileOver()
    {
        // A fresh name per test keeps a server left from another test from answering.
        const QString name = uniqueName();
        Glimmet first(name, home_.path());
        first.start({pictures_.filePath("first.jpg")});
        // Waiting for "ready" before the second start ensures the second finds the first already
        // running.
        QVERIFY2(first.waitForLine("ready"), qPrintable(first.seen.join('\n')));

        const QString file = pictures_.filePath("handed over.jpg");
        Glimmet second(name, home_.path());
        second.start({file});
        // The second start must end by itself with code 0 after handing the file over.
        QVERIFY(second.p.waitForFinished(15000));
        QCOMPARE(second.p.exitCode(), 0);
        QVERIFY2(!second.drain().contains("ready"), "the second start must not open a window");

        // The first instance then shows the handed-over file, and its title names it as received.
        QVERIFY2(first.waitForLine("current: " + file), qPrintable(first.seen.join('\n')));
        QVERIFY(first.seen.contains("title: Receiving: " + file));
        QVERIFY(first.p.state() == QProcess::Running);

        // Without a file the second start ends silently and the first shows nothing new.
        Glimmet third(name, home_.path());
        // No arguments: there is nothing to hand over.
        third.start({});
        QVERIFY(third.p.waitForFinished(15000));
        QCOMPARE(third.p.exitCode(), 0);
        // The size is taken before draining, so any new line printed by the first instance would
        // make the counts differ.
        const qsizetype before = first.seen.size();
        QCOMPARE(first.drain().size(), before);
    }

    void staleSocketOfACrashedInstanceDoesNotBlock()
    {
        const QString name = uniqueName();
        {
            // SIGKILL ends the process without any cleanup, so whatever it set up for the name is
            // left behind.
            Glimmet crashed(name, home_.path());
            crashed.start({});
            QVERIFY(crashed.waitForLine("ready"));
            ::kill(static_cast<pid_t>(crashed.p.processId()), SIGKILL);
            // The block closes here; the process has already ended, so the destructor has nothing
            // to kill.
            QVERIFY(crashed.p.waitForFinished(5000));
        }
        Glimmet next(name, home_.path());
        next.start({pictures_.filePath("first.jpg")});
        // The next start must take the name over instead of treating the leftover as a running
        // instance.
        QVERIFY2(next.waitForLine("ready"), qPrintable(next.seen.join('\n')));
        QVERIFY(next.seen.contains("current: " + pictures_.filePath("first.jpg")));
        // It serves the name again: a later start reaches it.
        const QString file = pictures_.filePath("handed over.jpg");
        Glimmet later(name, home_.path());
        later.start({file});
        QVERIFY(later.p.waitForFinished(15000));
        QVERIFY2(next.waitForLine("current: " + file), qPrintable(next.seen.join('\n')));
    }

    void oneInstancePerDisplay()
    {
        // The three variables are saved because serverName reads them and the test changes them;
        // they are restored at the end.
        const QByteArray forced = qgetenv("GLIMMET_INSTANCE_NAME");
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        const QByteArray x = qgetenv("DISPLAY");
        qunsetenv("GLIMMET_INSTANCE_NAME");
        qunsetenv("WAYLAND_DISPLAY");
        const auto nameFor = [](const char* display) {
            qputenv("DISPLAY", display);
            return SingleInstance::serverName();
        };
        // Each display gets its own name, while a screen number after the dot does not change it.
        QVERIFY(nameFor(":0") != nameFor(":1"));
        QCOMPARE(nameFor(":0.1"), nameFor(":0"));   // a screen of the same display
        QVERIFY(nameFor("otherhost:0") != nameFor(":0"));
        // A display value that looks like a path must not put "../" into the name.
        QVERIFY(!nameFor("../../x:0").contains("../"));
        const QString onX = nameFor(":0");
        qputenv("WAYLAND_DISPLAY", "wayland-1");
        // Setting WAYLAND_DISPLAY makes the name differ from the one for the same X display alone.
        QVERIFY(SingleInstance::serverName() != onX);
        // qgetenv gives a null array for an unset variable, and putting it back leaves the
        // variable set but empty, so those that were unset are removed again below.
        qputenv("GLIMMET_INSTANCE_NAME", forced);
        qputenv("WAYLAND_DISPLAY", wayland);
        qputenv("DISPLAY", x);
        if (forced.isNull()) qunsetenv("GLIMMET_INSTANCE_NAME");
        if (wayland.isNull()) qunsetenv("WAYLAND_DISPLAY");
        if (x.isNull()) qunsetenv("DISPLAY");
    }

    // A file that does not exist is reported as a message line, yet the program still reaches
    // "ready" and keeps running.
    void missingCommandLineFileIsReportedAndStartGoesOn()
    {
        Glimmet g(uniqueName(), home_.path());
        const QString missing = pictures_.filePath("not there.jpg");
        g.start({missing});
        QVERIFY2(g.waitForLine("ready"), qPrintable(g.seen.join('\n')));
        QVERIFY2(g.seen.contains("message: " + missing + " File not found"),
                 qPrintable(g.seen.join('\n')));
        QVERIFY(g.p.state() == QProcess::Running);
    }

private:
    static QString uniqueName()
    {
        // A random UUID makes each name unique across tests and runs.
        return "glimmet-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    // Both folders live for the whole test case; every started program shares the one home folder.
    QTemporaryDir home_;
    QTemporaryDir pictures_;
};

GLIMMET_QTEST_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"

// The histogram and levels window over a real photo (markers, read-out, adjusting, clip
// amount, opening from the menus), and the main window's noise analysis report in the
// Image Properties window.
#include "app/DisplayImage.h"
#include "app/MainActions.h"
#include "app/MainEditMenu.h"
#include "app/frmGeekInfo.h"
#include "app/frmMain.h"
#include "common/JobHost.h"
#include "editor/Levels.h"
#include "editor/ui/EditorDialogBase.h"
#include "editor/ui/frmFilter.h"
#include "editor/ui/frmHistogram.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"
#include "support/QtTestHome.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <random>

namespace {

QString samplePath() { return QString(GLIMMET_SAMPLES_DIR) + "/DSCN0010.jpg"; }   // 640 x 480

std::vector<uint8_t> pixels(const cDIBSection& pic)
{
    return {pic.DIBSectionBitsPtr(), pic.DIBSectionBitsPtr() + pic.ImageSize()};
}

void saveShot(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("GLIMMET_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

// Drags a marker by dx screen pixels: pressed at its centre, moved, released.
void drag(QWidget* marker, int dx)
{
    const QPointF centre(5, 5), to(5 + dx, 5);
    QMouseEvent press(QEvent::MouseButtonPress, centre, marker->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(marker, &press);
    QMouseEvent move(QEvent::MouseMove, to, marker->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(marker, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, marker->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(marker, &release);
}

// A photo in its own image object and a levels window working on it.
struct Levels {
    cJPG jpg;
    int repaints = 0;
    QStringList messages;
    frmHistogram w;
    ~Levels() { setDialogMessageHook({}); }
    Levels()
    {
        jpg.setFileName(samplePath().toStdString());
        jpg.Load(cJPG::kReadQuarter);   // 160 x 120
        EditorDialogContext ctx;
        ctx.image = &jpg;
        ctx.repaint = [this] { ++repaints; };
        w.start(ctx);
        setDialogMessageHook([this](const UserMessage& m) { messages << QString::fromStdString(m.title + "|" + m.text); });
        w.show();
        w.computeAndShow();
    }
    QWidget* marker(int k) { return w.findChild<QWidget*>(QString("imgLevel_%1").arg(k)); }
    QString readout() { return w.findChild<QLabel*>("lblSliderPos")->text(); }
};

struct TestHost : JobHost {
    QStringList boxes;   // "title|text"
    void setProcessCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void showProcess() override {}
    void hideProcess() override {}
    void doEvents() override {}
    bool stopRequested() const override { return false; }
    void setStopRequested(bool) override {}
    MsgAnswer messageBox(const std::string& title, const std::string& text, MsgButtons, MsgIcon) override
    {
        boxes << QString::fromStdString(title + "|" + text);
        return MsgAnswer::OK;
    }
    MsgAnswer confirm(const std::string&) override { return MsgAnswer::No; }
};

} // namespace

class tst_frmHistogram : public QObject {
    Q_OBJECT
private slots:
    void init() { Prefs().setHistogramClipAmount(0); }

    // Markers start on 0 and 255, follow the pointer, stop at the ends and read the share of
    // the bars below them; a channel button draws that channel and puts them back.
    void markersAndReadOut()
    {
        Levels l;
        QCOMPARE(l.w.windowTitle(), QString("Histogram"));
        QCOMPARE(l.w.BlackSlider(), 0);
        QCOMPARE(l.w.WhiteSlider(), 255);
        QVERIFY(l.w.histogram().total(0) > 0);
        QVERIFY(l.readout().endsWith("Light:  255    100.0%"));

        drag(l.marker(0), 53);   // 53 pixels = 795 twips: about 40 bars of 20
        QCOMPARE(l.w.BlackSlider(), 40);
        const double share = 100.0 * l.w.histogram().cumulative(0, 40) / l.w.histogram().total(0);
        QVERIFY(l.readout().startsWith("Dark:    40    " + QString::number(share, 'f', 1) + "%"));
        drag(l.marker(1), 400);   // beyond the right end
        QCOMPARE(l.w.WhiteSlider(), 255);
        QCOMPARE(l.w.markerLeftTwips(1), markerLeft(255, 150));
        drag(l.marker(0), -400);
        QCOMPARE(l.w.BlackSlider(), 0);

        drag(l.marker(0), 100);
        l.w.findChild<QPushButton*>("cmdHist_3")->click();
        QCOMPARE(l.w.currentChannel(), 3);
        QCOMPARE(l.w.BlackSlider(), 0);
        saveShot(&l.w, "levels-red.png");
    }

    // "Adjust Levels" stretches the picture as the core stretch does, as one undo step, and
    // draws the new histogram; equal or crossed markers are refused and change nothing.
    void adjustLevels()
    {
        Levels l;
        const std::vector<uint8_t> before = pixels(l.jpg.Picture());
        drag(l.marker(1), -207);   // white onto 100
        drag(l.marker(0), 133);    // black onto 100
        QCOMPARE(l.w.BlackSlider(), 100);
        QCOMPARE(l.w.WhiteSlider(), 100);
        l.w.findChild<QPushButton*>("cmdLevel")->click();
        QCOMPARE(l.messages.size(), 1);
        QVERIFY(l.messages[0].startsWith("Adjust Levels|"));
        QCOMPARE(pixels(l.jpg.Picture()), before);
        QCOMPARE(l.repaints, 0);

        drag(l.marker(0), -80);   // black 40
        drag(l.marker(1), 107);   // white 180
        QCOMPARE(l.w.BlackSlider(), 40);
        QCOMPARE(l.w.WhiteSlider(), 180);
        const LevelsStretch s = levelsStretch(40, 180).stretch;
        const auto expected = l.jpg.Picture().Convolve(s.kernel, s.divisor, s.shift, -1);
        QVERIFY(expected);
        frmFilter filter;   // an open filter window shows the kernel applied
        filter.show();
        l.w.findChild<QPushButton*>("cmdLevel")->click();
        QCOMPARE(filter.box(4)->text(), QString("255"));
        QCOMPARE(filter.box(9)->text(), QString::number(s.shift));
        QCOMPARE(filter.box(0)->text(), QString("0"));
        QCOMPARE(l.messages.size(), 1);
        QCOMPARE(pixels(l.jpg.Picture()), pixels(*expected));
        QCOMPARE(l.repaints, 1);
        QCOMPARE(l.w.WhiteSlider(), 255);   // redrawn from the new picture
        l.jpg.Undo();
        QCOMPARE(pixels(l.jpg.Picture()), before);
    }

    void clipAmountBox()
    {
        Prefs().setHistogramClipAmount(7);
        Levels l;
        auto* box = l.w.findChild<QLineEdit*>("txtClipAmount");
        QCOMPARE(box->text(), QString("7"));
        for (int v = 0; v < 7; ++v) QCOMPARE(l.w.histogram().bar(0, v), 0);
        const struct {
            const char *typed, *shown;
            int pref;
        } cases[] = {{"abc", "0", 0}, {"300", "255", 255}, {"-5", "-5", 0}, {"12", "12", 12}};
        for (const auto& c : cases) {
            box->setText(c.typed);
            emit box->editingFinished();
            QCOMPARE(box->text(), QString(c.shown));
            QCOMPARE(Prefs().HistogramClipAmount(), c.pref);
        }
        box->setText("abc");
        l.w.close();
        QCOMPARE(box->text(), QString("0"));
    }

    // The main window's "Histogram" opens the window over the shown photo.
    void openedFromTheMainWindow()
    {
        Prefs().setLoadMethod(2);
        frmMain w;
        TestHost host;
        w.editMenu().setJobHost(&host);
        w.setMessageSink([](const QString&, const QString&, QMessageBox::Icon) {});
        w.subDisplayImage(samplePath());
        w.actions().action("mnuHistogram")->trigger();
        QVERIFY(host.boxes.isEmpty());
        auto* h = qobject_cast<frmHistogram*>(w.findChild<QWidget*>("frmHistogram"));
        QVERIFY(h && h->isVisible());
        std::vector<int32_t> values(1025, 0);
        QVERIFY(w.display().image().Histogram(values, 2000, 0));
        for (int v = 0; v < 1024; ++v) QCOMPARE(h->histogram().bar(v / 256, v % 256), values[v]);
        drag(h->findChild<QWidget*>("imgLevel_0"), 40);
        drag(h->findChild<QWidget*>("imgLevel_1"), -50);
        QCOMPARE(h->BlackSlider(), 30);
        QCOMPARE(h->WhiteSlider(), 218);
        saveShot(h, "levels.png");
        h->close();
    }

    // "Noise Analysis Report" shows both reports in the Image Properties window as its type
    // 2, and the next photo shown gets its own report; a preview is refused.
    void noiseReportInThePropertiesWindow()
    {
        Prefs().setLoadMethod(2);
        frmMain w;
        TestHost host;
        w.editMenu().setJobHost(&host);
        w.setMessageSink([](const QString&, const QString&, QMessageBox::Icon) {});
        w.actions().action("mnuNoiseReport")->trigger();
        QVERIFY(host.boxes.join("").contains("Load an image, and try this again!"));
        host.boxes.clear();

        const QString photo = QFileInfo(samplePath()).canonicalFilePath();
        w.subDisplayImage(photo);
        w.actions().action("mnuNoiseReport")->trigger();
        QVERIFY(host.boxes.isEmpty());
        frmGeekInfo* g = w.display().geekInfo();
        QVERIFY(g && g->isVisible());
        QCOMPARE(g->reportType(), 2);
        const QString text = g->textBox()->toPlainText();
        QVERIFY(text.startsWith("***Noise Analysis Report***\n" + photo + "\n(Shutter: "));
        QVERIFY(text.contains("\"hot pixels\" were found"));

        // For the guide: a dark frame with sensor noise and a few hot pixels.
        QTemporaryDir tmp;
        const QString dark = tmp.filePath("darkframe.jpg");
        QImage frame(320, 240, QImage::Format_RGB32);
        std::mt19937 rng(5);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const int v = std::uniform_int_distribution<int>(0, 6)(rng);
                frame.setPixel(x, y, qRgb(v + 1, v, v / 2));
            }
        for (const QPoint p : {QPoint(17, 201), QPoint(250, 33), QPoint(101, 120), QPoint(302, 188), QPoint(66, 15)})
            frame.setPixel(p, qRgb(60 + p.x() / 2, 50 + p.y() / 2, 90));
        QVERIFY(frame.save(dark, "JPEG", 100));
        w.subDisplayImage(dark);
        QCOMPARE(g->reportType(), 2);
        g->resize(560, 640);
        g->textBox()->verticalScrollBar()->setValue(10);
        saveShot(g, "noise-report.png");

        Prefs().setLoadMethod(1);   // the next photo is shown reduced: the report decodes it whole
        const QString other = QString(GLIMMET_SAMPLES_DIR) + "/BlueSquare.jpg";
        w.subDisplayImage(other);
        QCOMPARE(g->reportType(), 2);
        QVERIFY(g->textBox()->toPlainText().startsWith("***Noise Analysis Report***\n" + other + "\n"));
        w.actions().action("mnuNoiseReport")->trigger();
        QCOMPARE(host.boxes.size(), 1);   // not on a preview
    }
};

GLIMMET_QTEST_MAIN(tst_frmHistogram)
#include "tst_frmHistogram.moc"

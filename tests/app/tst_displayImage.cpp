// Showing a file: the picture, the two information columns, the caption and the marks, over
// the sample photographs and small built files.
#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/frmMain.h"
#include "app/frmGeekInfo.h"
#include "app/ImagePrefetcher.h"
#include "common/FolderBrowser.h"
#include "image/cJPG.h"
#include "metadata/GGInfo.h"
#include "metadata/InfoPanelText.h"
#include "metadata/JpegBuilder.h"
#include "settings/OptionsFromSettings.h"
#include "support/QtTestHome.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <fstream>

namespace {

struct Message {
    QString title, text;
};

// A stand-in for the main window with every control the display fills.
struct Window {
    QWidget w;
    QLabel* picDisplay = new QLabel(&w);
    QLabel* lblCurrentName = new QLabel(&w);
    QLabel* lblJPGinfo = new QLabel(&w);
    QLabel* lblJPGinfo2 = new QLabel(&w);
    QWidget* lblCommentFrame = new QWidget(&w);
    QLineEdit* txtComments = new QLineEdit(&w);
    QLabel* imgGreen = new QLabel("G", &w);
    QLabel* imgRed = new QLabel("R", &w);
    QLabel* imgChecked = new QLabel("C", &w);
    QAction* mnuAddToDatabase = new QAction("Update camera database...", &w);
    std::vector<Message> messages;
    std::unique_ptr<cImageDisplay> display;

    Window()
    {
        auto* lay = new QVBoxLayout(&w);
        picDisplay->setFixedSize(3060 / 15, 2295 / 15);
        for (QWidget* c : std::initializer_list<QWidget*>{picDisplay, lblCurrentName, lblJPGinfo,
                                                          lblJPGinfo2, lblCommentFrame,
                                                          txtComments, imgGreen, imgRed,
                                                          imgChecked})
            lay->addWidget(c);
        display = std::make_unique<cImageDisplay>(
            DisplayControls{&w, picDisplay, lblCurrentName, lblJPGinfo, lblJPGinfo2,
                            lblCommentFrame, txtComments, imgGreen, imgRed, imgChecked,
                            mnuAddToDatabase});
        display->setMessageSink([this](const QString& t, const QString& x, QMessageBox::Icon) {
            messages.push_back({t, x});
        });
        w.show();
    }
    // What the picture area shows.
    QImage shown() const { return display->target().surface(); }
};

QString samplesDir() { return QString(GLIMMET_SAMPLES_DIR); }

// Every one of the 87 samples shows a picture today, the damaged ones too; a reader change
// that makes one fail must lower this on purpose.
constexpr int kSamplesThatShow = 87;

QStringList samples()
{
    QStringList out;
    const QDir d(samplesDir());
    for (const QString& n : d.entryList({"*.jpg", "*.JPG", "*.jpeg"}, QDir::Files, QDir::Name))
        out << d.filePath(n);
    return out;
}

bool hasPainted(const QImage& img)
{
    const QRgb bg = qRgb(0, 128, 128);
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            if (img.pixel(x, y) != bg) return true;
    return false;
}

// The texts the core builds for a file, as the labels show them.
struct Expected {
    QString left, right, caption;   // the caption as the title bar shows it: name first
    bool hasInfo, thumb;
};
Expected expectedFor(const QString& path)
{
    const InfoOptions options = InfoOptionsFromPrefs(Prefs(), Controls());
    const ImageInfo info = GGInfo(path.toStdString(), options);
    const InfoPanelTexts p = ShowInfoPanelText(info, options);
    const CaptionTexts c = ShowCaptionInfoText(info, options);
    return {metadataText(p.left), metadataText(p.right),
            QFileInfo(path).fileName() + " - " + QString::fromStdString(c.caption), p.hasInfo,
            c.thumbnailMark};
}

void writeBytes(const QString& path, const std::string& bytes)
{
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// A 640 x 480 EXIF file whose embedded preview is exactly 5,000 bytes long.
std::string fileWithPreview()
{
    const Bytes base = JpegBuilder().soi().image(32, 24).bytes();   // FF D8 FF DB ...
    const size_t dqtEnd = 4 + size_t(base[4] << 8 | base[5]);
    const Bytes pad = JpegBuilder().comment(std::string(5000 - base.size() - 4, 'x')).bytes();
    Bytes thumb(base.begin(), base.begin() + std::ptrdiff_t(dqtEnd));
    thumb.insert(thumb.end(), pad.begin(), pad.end());
    thumb.insert(thumb.end(), base.begin() + std::ptrdiff_t(dqtEnd), base.end());
    ExifBuilder exif;
    exif.ascii(ExifDir::IFD0, 0x010F, "Maker").ascii(ExifDir::IFD0, 0x0110, "Model One")
        .rationals(ExifDir::Exif, 0x829A, {{1, 250}}).thumbnail(thumb);
    return JpegBuilder().soi().exif(exif).image(640, 480).str();
}

} // namespace

class tst_displayImage : public QObject {
    Q_OBJECT
private slots:
    void init() { Prefs().setLoadMethod(1); }

    // Every sample, shown without and then with background preparation, gives the core's
    // texts, the right marks and a painted picture; prepared and direct pictures are equal.
    void samplesShowTheCoreTexts()
    {
        QVERIFY2(samples().size() > 10, qPrintable(samplesDir()));
        Window direct, prepared;
        FolderBrowser& browser = prepared.display->folderBrowser();
        browser.setFolder(samplesDir().toStdString());
        QVERIFY(browser.ensureList());
        std::vector<std::string> listed;
        for (size_t k = 0; k < browser.size(); ++k) listed.push_back(browser.path(k));
        direct.display->setBackgroundPreparation(false);
        QSet<QString> preparedNow;   // what the worker finished since the last file was shown
        QObject::connect(&prepared.display->prefetcher(), &ImagePrefetcher::prepared,
                         [&](const QString& p) { preparedNow.insert(p); });
        int shown = 0;
        bool previousShown = false;
        // In the folder's order, so each file is the neighbour the one before it prepared.
        for (const std::string& path : listed) {
            const QString f = QString::fromStdString(path);
            const Expected e = expectedFor(f);
            direct.display->subDisplayImage(f);
            prepared.display->prefetcher().waitIdle();
            QCoreApplication::processEvents();
            const bool wasReady = preparedNow.contains(f);
            QVERIFY2(wasReady || !previousShown, qPrintable(f + " was not prepared"));
            preparedNow.clear();
            prepared.display->subDisplayImage(f);
            previousShown = prepared.display->CurrentImageName() == f;
            for (Window* win : {&direct, &prepared}) {
                QCOMPARE(win->lblJPGinfo->text(), e.left);
                QCOMPARE(win->lblJPGinfo2->text(), e.right);
                QCOMPARE(win->mnuAddToDatabase->isEnabled(), e.hasInfo);
                if (win->display->CurrentImageName() != f) continue;   // a file that failed
                QCOMPARE(win->w.windowTitle(), e.caption);
                QCOMPARE(win->imgGreen->isVisibleTo(&win->w), e.thumb);
                QCOMPARE(win->imgRed->isVisibleTo(&win->w), !e.thumb);
                QCOMPARE(win->lblCurrentName->text(), QFileInfo(f).fileName());
                QCOMPARE(win->picDisplay->toolTip(), f);
                QVERIFY2(hasPainted(win->shown()), qPrintable(f));
            }
            QCOMPARE(prepared.display->CurrentImageName(), direct.display->CurrentImageName());
            if (direct.display->CurrentImageName() == f) {
                ++shown;
                QVERIFY2(prepared.shown() == direct.shown(), qPrintable(f));
            }
            if (e.hasInfo && QFileInfo(f).fileName().startsWith("olympus-d320l"))
                QVERIFY(e.left.contains("\nFOV (h,v): , \n"));
        }
        QCOMPARE(direct.messages.size(), prepared.messages.size());
        QVERIFY2(shown >= kSamplesThatShow, qPrintable(QString::number(shown)));
    }

    // The three load methods.
    void loadMethods()
    {
        QTemporaryDir dir;
        const QString f = dir.filePath("preview.jpg");
        writeBytes(f, fileWithPreview());
        struct Case {
            int method;
            bool asThumbnail, scaled;
        } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
        for (const Case& c : cases) {
            Prefs().setLoadMethod(c.method);
            Window win;
            win.display->setBackgroundPreparation(false);
            win.display->subDisplayImage(f);
            QCOMPARE(win.display->CurrentImageName(), f);
            QCOMPARE(win.display->image().LoadedAsThumbnail(), c.asThumbnail);
            QCOMPARE(win.display->image().LoadedScaled(), c.scaled);
            QVERIFY(hasPainted(win.shown()));
        }
    }

    void builtFiles()
    {
        QTemporaryDir dir;
        // No EXIF, no APP12: empty columns, the menu item disabled, the red mark.
        const QString plain = dir.filePath("plain.jpg");
        writeBytes(plain, JpegBuilder().soi().jfif().comment("a note").image(64, 48).str());
        const QString withThumb = dir.filePath("thumb.jpg");
        writeBytes(withThumb, fileWithPreview());

        Window win;
        win.display->subDisplayImage(plain);
        QCOMPARE(win.lblJPGinfo->text(), QString());
        QCOMPARE(win.lblJPGinfo2->text(), QString());
        QVERIFY(!win.mnuAddToDatabase->isEnabled());
        QCOMPARE(win.txtComments->text(), QString("a note"));
        QVERIFY(win.imgRed->isVisibleTo(&win.w) && !win.imgGreen->isVisibleTo(&win.w));
        QVERIFY(win.w.windowTitle().endsWith("  No Thumb"));
        // The segments before the frame header, each as its code byte, 1-based position and
        // stored length: JFIF (APP0), the comment, the quantisation table.
        QCOMPARE(win.lblCommentFrame->toolTip(),
                 QString("JPEG Markers (Tag, Pos, Len):   E0: 3, 16    FE: 21, 8    DB: 31, 67    "));

        win.display->subDisplayImage(withThumb);
        QVERIFY(win.mnuAddToDatabase->isEnabled());
        QVERIFY2(win.w.windowTitle().startsWith(QFileInfo(withThumb).fileName() + " - 640x480  Size: "),
                 qPrintable(win.w.windowTitle()));
        QVERIFY2(win.w.windowTitle().endsWith("  Thumb: 4,998 bytes"), qPrintable(win.w.windowTitle()));
        QVERIFY(win.imgGreen->isVisibleTo(&win.w) && !win.imgRed->isVisibleTo(&win.w));
        QVERIFY(win.lblJPGinfo2->text().startsWith("Make: Maker\nModel: Model One"));
        QVERIFY(win.messages.empty());
    }

    void manualFocusDistance()
    {
        Window win;
        ImageInfo info;
        info.exifText = std::string(40, 'x');
        info.make = "Canon";
        info.manualFocusDistance = "0.00 M";
        QVERIFY(win.display->ShowInfoPanel(info));
        QVERIFY(!win.lblJPGinfo2->text().contains("Man. Foc"));
        info.manualFocusDistance = "Inf";
        win.display->ShowInfoPanel(info);
        QVERIFY(win.lblJPGinfo2->text().endsWith("\nMan. Foc: Inf\n"));
    }

    void invalidFileAndOtherRefusals()
    {
        QTemporaryDir dir;
        const QString good = samplesDir() + "/22-canon_tags.jpg";
        const QString bad = dir.filePath("bad.jpg");
        writeBytes(bad, "this is not a picture at all");
        Window win;
        FolderBrowser& browser = win.display->folderBrowser();
        browser.setFolder(dir.path().toStdString());
        QVERIFY(browser.ensureList());
        QCOMPARE(browser.size(), size_t(1));
        win.display->subDisplayImage(good);
        win.messages.clear();
        win.display->subDisplayImage(bad);
        // One box for the file: the information reader has its own word first, the display
        // ends with its own.
        QCOMPARE(win.messages.size(), size_t(1));
        QCOMPARE(win.messages.back().title, QString("bad.jpg"));
        QVERIFY2(win.messages.back().text.endsWith(
                     "\n\nError:\n" + bad + " does not appear to be a valid jpg file"),
                 qPrintable(win.messages.back().text));
        QCOMPARE(win.display->CurrentImageName(), QString());
        QVERIFY(browser.empty());
        QCOMPARE(win.lblCurrentName->text(), QString());

        // A missing file is ignored without a word.
        win.messages.clear();
        win.display->subDisplayImage(dir.filePath("gone.jpg"));
        QVERIFY(win.messages.empty());

        // The editor holds another picture: one image at a time.
        win.display->subDisplayImage(good);
        win.display->setEditorImage([] { return QString("/elsewhere/other.jpg"); });
        win.display->subDisplayImage(samplesDir() + "/11-tests.jpg");
        QCOMPARE(win.messages.size(), size_t(1));
        QCOMPARE(win.messages[0].text,
                 QString("Glimmet can only have one image loaded at a time.  Close the editor "
                         "window and try this again."));
        QCOMPARE(win.display->CurrentImageName(), good);
    }

    // A key held down: the wanted files change faster than the window thread collects the
    // results. Pictures finished for files no longer wanted are freed at once, so only a few
    // exist however many steps came. Each holds a copy of the settings, so the camera
    // database's use count is the number of prepared pictures alive (plus ours and the
    // prefetcher's own copy of the settings).
    void preparedPicturesStayFewWhenStepsOutrunTheWindow()
    {
        QTemporaryDir dir;
        std::vector<std::string> files;
        for (int i = 0; i < 16; ++i) {
            const QString f = dir.filePath(QString("p%1.jpg").arg(i, 2, 10, QChar('0')));
            writeBytes(f, JpegBuilder().soi().jfif().image(64, 48).str());
            files.push_back(f.toStdString());
        }
        PrepareSettings settings;
        settings.loadMethod = 2;
        settings.cameras = std::make_shared<const CameraDatabase>();
        ImagePrefetcher prefetcher;
        for (size_t i = 0; i + 1 < files.size(); ++i) {
            prefetcher.prepare({files[i + 1], files[i]}, settings);
            prefetcher.waitIdle();   // the window is busy showing: nothing is collected
        }
        const long alive = settings.cameras.use_count() - 2;
        QVERIFY2(alive <= long(ImagePrefetcher::kMaxInFlight), qPrintable(QString::number(alive)));
        QCoreApplication::processEvents();
        prefetcher.waitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(prefetcher.readyCount(), 2);
        QVERIFY(prefetcher.take(files.back(), settings));
    }

    // A prepared neighbour whose file changed meanwhile is read again.
    void changedFileIsReadAgain()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.jpg"), b = dir.filePath("b.jpg");
        writeBytes(a, JpegBuilder().soi().jfif().comment("first").image(64, 48).str());
        writeBytes(b, JpegBuilder().soi().jfif().comment("second").image(64, 48).str());
        Window win;
        win.display->folderBrowser().setFolder(dir.path().toStdString());
        QVERIFY(win.display->folderBrowser().ensureList());
        win.display->subDisplayImage(a);
        win.display->prefetcher().waitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(win.display->prefetcher().readyCount(), 1);
        writeBytes(b, JpegBuilder().soi().jfif().comment("changed!").image(64, 48).str());
        win.display->subDisplayImage(b);
        QCOMPARE(win.txtComments->text(), QString("changed!"));
    }

    void propertiesFollowTheDisplay()
    {
        Window win;
        win.display->ShowProperties();
        QCOMPARE(win.messages.size(), size_t(1));
        QCOMPARE(win.messages[0].text, QString("Can't show image properties until an image is loaded"));
        QVERIFY(!win.display->geekInfo());

        const QString first = samplesDir() + "/22-canon_tags.jpg";
        const QString second = samplesDir() + "/11-tests.jpg";
        win.display->subDisplayImage(first);
        win.display->ShowProperties();
        frmGeekInfo* geek = win.display->geekInfo();
        QVERIFY(geek && geek->isVisible());
        QCOMPARE(geek->reportType(), 1);
        const ImageInfo info = GGInfo(first.toStdString(), InfoOptionsFromPrefs(Prefs(), Controls()));
        QCOMPARE(geek->textBox()->toPlainText(), metadataText(info.app12Text + info.exifText));
        QCoreApplication::processEvents();
        QScrollBar* bar = geek->textBox()->verticalScrollBar();
        bar->setValue(bar->maximum() / 3);
        const int pos = bar->value();
        win.display->subDisplayImage(second);
        QCoreApplication::processEvents();
        const ImageInfo info2 = GGInfo(second.toStdString(), InfoOptionsFromPrefs(Prefs(), Controls()));
        QCOMPARE(geek->textBox()->toPlainText(),
                 metadataText(info2.app12Text + "\r\n" + info2.exifText));
        QCOMPARE(bar->value(), std::min(pos, bar->maximum()));
    }
    // The main window shows files through the display, and so does its Image Properties.
    // With GLIMMET_SCREENSHOT_DIR set, the windows are saved there as pictures.
    void mainWindowShowsFiles()
    {
        frmMain w;
        std::vector<Message> messages;
        w.setMessageSink([&](const QString& t, const QString& x, QMessageBox::Icon) {
            messages.push_back({t, x});
        });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString shots = qEnvironmentVariable("GLIMMET_SCREENSHOT_DIR");
        const struct {
            const char* file;
            const char* shot;
        } cases[] = {{"DSCN0010.jpg", "display-exif.png"}, {"olympus-d320l.jpg", "display-app12.png"}};
        for (const auto& c : cases) {
            const QString f = samplesDir() + "/" + c.file;
            const Expected e = expectedFor(f);
            w.subDisplayImage(f);
            QCOMPARE(App().CurrentImageName, f);
            QCOMPARE(w.findChild<QLabel*>("lblJPGinfo")->text(), e.left);
            QCOMPARE(w.findChild<QLabel*>("lblJPGinfo2")->text(), e.right);
            QCOMPARE(w.windowTitle(), e.caption);
            QCOMPARE(w.actions().action("mnuAddToDatabase")->isEnabled(), e.hasInfo);
            QTest::qWait(100);
            if (!shots.isEmpty()) QVERIFY(w.grab().save(shots + "/" + c.shot));
        }
        w.subDisplayImage(samplesDir() + "/DSCN0010.jpg");
        w.ShowProperties();
        frmGeekInfo* geek = w.display().geekInfo();
        QVERIFY(geek && geek->isVisible());
        QVERIFY(geek->textBox()->toPlainText().contains("Model = COOLPIX P6000"));
        QVERIFY(messages.empty());
        QVERIFY(QTest::qWaitForWindowExposed(geek));
        QCoreApplication::processEvents();
        if (!shots.isEmpty()) {
            geek->resize(640, 440);
            QTest::qWait(100);
            QVERIFY(geek->grab().save(shots + "/image-properties.png"));
        }
        geek->close();
    }
};

GLIMMET_QTEST_MAIN(tst_displayImage)
#include "tst_displayImage.moc"

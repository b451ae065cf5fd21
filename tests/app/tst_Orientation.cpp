// Photos taken with the camera on its side stand upright in the viewer: the picture shown
// (directly and as a prepared neighbour), the caption's size and the "Load fast" fitting,
// and all of it as stored when the option is off.
#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/frmMain.h"
#include "image/cJPG.h"
#include "metadata/JpegBuilder.h"
#include "settings/cPrefs.h"
#include "support/QtTestHome.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// portrait_1.jpg as a camera on its side stores it: the pixels turned a quarter to the left
// (by Qt, not by our routine) and EXIF orientation 6, "turn 90° clockwise to view".
QByteArray sidewaysPortrait()
{
    const QImage upright(QString(GLIMMET_SAMPLES_DIR) + "/portrait_1.jpg");
    const QImage sideways = upright.transformed(QTransform().rotate(-90));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    sideways.save(&buffer, "JPG", 95);
    ExifBuilder exif;
    exif.ascii(ExifDir::IFD0, 0x010F, "Maker").shorts(ExifDir::IFD0, 0x0112, {6});
    const std::string head = JpegBuilder().soi().exif(exif).str();
    return QByteArray(head.data(), qsizetype(head.size())) + jpeg.mid(2);
}

// Mean difference per channel of two equally sized pictures (the picture areas).
double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return 1e9;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

QImage shownPicture(frmMain& w) { return w.display().target().surface(); }

} // namespace

class tst_Orientation : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        Prefs().setLoadMethod(1);   // "Load fast": reduced as far as the area allows
        Prefs().setAutoOrientation(true);
        App().CurrentImageName.clear();
    }

    void sidewaysPhotoStandsUpright_data()
    {
        QTest::addColumn<bool>("prepared");
        QTest::newRow("read when shown") << false;
        QTest::newRow("prepared as the neighbour") << true;
    }
    void sidewaysPhotoStandsUpright()
    {
        QFETCH(bool, prepared);
        QTemporaryDir dir;
        const QString first = dir.filePath("a.jpg"), sideways = dir.filePath("portrait_6.jpg");
        QVERIFY(QFile::copy(QString(GLIMMET_SAMPLES_DIR) + "/portrait_1.jpg", first));
        QVERIFY(writeFile(sideways, sidewaysPortrait()));

        frmMain w;
        w.setMessageSink([](const QString& t, const QString& x, QMessageBox::Icon) {
            QFAIL(qPrintable(t + ": " + x));
        });
        w.display().setBackgroundPreparation(prepared);
        w.browser().setFolder(dir.path().toStdString());
        QVERIFY(w.browser().ensureList());
        w.subDisplayImage(first);
        const QImage reference = shownPicture(w);
        if (prepared) {
            w.display().prefetcher().waitIdle();
            QCoreApplication::processEvents();
            QCOMPARE(w.display().prefetcher().readyCount(), 1);
        }
        w.subDisplayImage(sideways);
        QCOMPARE(App().CurrentImageName, sideways);
        QVERIFY2(w.windowTitle().startsWith("portrait_6.jpg - 450x600  Size: "), qPrintable(w.windowTitle()));
        // Fitted as a portrait: the reduced decode is taller than wide, and the area shows
        // what it shows for the upright original.
        const cDIBSection& pic = w.display().image().Picture();
        QVERIFY2(pic.Height() > pic.Width(), qPrintable(QString("%1x%2").arg(pic.Width()).arg(pic.Height())));
        const double difference = meanDifference(shownPicture(w), reference);
        QVERIFY2(difference < 4.0, qPrintable(QString::number(difference)));

        // Off: as stored, on its side, and the prepared picture of the other setting unused.
        Prefs().setAutoOrientation(false);
        w.subDisplayImage(first);
        if (prepared) {
            w.display().prefetcher().waitIdle();
            QCoreApplication::processEvents();
        }
        w.subDisplayImage(sideways);
        QVERIFY2(w.windowTitle().startsWith("portrait_6.jpg - 600x450  Size: "), qPrintable(w.windowTitle()));
        QVERIFY(w.display().image().Picture().Width() > w.display().image().Picture().Height());
        QVERIFY(meanDifference(shownPicture(w), reference) > 10.0);
        // Switched back on in the options: the picture on screen stands up again.
        Prefs().setAutoOrientation(true);
        w.display().reshowForOrientationSetting();
        QVERIFY2(w.windowTitle().startsWith("portrait_6.jpg - 450x600  Size: "), qPrintable(w.windowTitle()));
        QVERIFY(meanDifference(shownPicture(w), reference) < 4.0);
    }
};

GLIMMET_QTEST_MAIN(tst_Orientation)
#include "tst_Orientation.moc"

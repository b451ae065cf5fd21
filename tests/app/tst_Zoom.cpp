// Zoom and pan of the shown picture: keys, wheel and drag, the whole decode a zoom past the
// decoded scale asks for, and every newly shown picture starting fitted.
#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/PictureZoom.h"
#include "app/frmMain.h"
#include "image/cJPG.h"
#include "metadata/JpegBuilder.h"
#include "settings/cPrefs.h"
#include "support/QtTestHome.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Four quadrants of plain colour: where each lands on screen shows the picture's way up.
QImage quadrants(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::white);
    return img;
}

// The quadrants as a camera held on its side stores them: turned a quarter to the left, with
// EXIF orientation 6 ("turn 90° clockwise to view").
QByteArray sidewaysQuadrants(int w, int h)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    quadrants(w, h).transformed(QTransform().rotate(-90)).save(&buffer, "JPG", 95);
    ExifBuilder exif;
    exif.ascii(ExifDir::IFD0, 0x010F, "Maker").shorts(ExifDir::IFD0, 0x0112, {6});
    const std::string head = JpegBuilder().soi().exif(exif).str();
    return QByteArray(head.data(), qsizetype(head.size())) + jpeg.mid(2);
}

bool near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 &&
           std::abs(qBlue(a) - b.blue()) < 40;
}

// The picture point under an area point.
QPointF pictureAt(const ZoomView& z, QPointF area)
{
    const QRectF p = z.placement();
    return (area - p.topLeft()) / z.scale();
}

struct Viewer;
void checkQuadrants(Viewer& v);

struct Viewer {
    Viewer()
    {
        App().CurrentImageName.clear();
        Prefs().setLoadMethod(1);   // reduced as far as the area allows: zooming needs more
        for (int i = 0; i < 2; ++i) {
            paths << dir.filePath(QStringLiteral("z%1.jpg").arg(i));
            quadrants(1600, 1200).save(paths.last(), "JPG", 95);
        }
        w.setMessageSink([](const QString& t, const QString& x, QMessageBox::Icon) {
            qWarning() << t << x;
        });
        w.browser().setFolder(dir.path().toStdString());
        w.show();
        w.activateWindow();
    }
    cImageDisplay& d() { return w.display(); }
    const ZoomView& zoom() { return w.display().zoom(); }
    QWidget* picture() { return w.findChild<QWidget*>("picDisplay"); }
    QRgb shownAt(QPointF areaPoint)
    {
        return d().target().surface().pixel(areaPoint.toPoint());
    }

    QTemporaryDir dir;
    QStringList paths;
    frmMain w;
};

// Every point of the area away from the quadrants' borders shows its quadrant's colour.
void checkQuadrants(Viewer& v)
{
    const QSize area = v.zoom().area();
    int checked = 0;
    for (int y = 5; y < area.height(); y += 37)
        for (int x = 5; x < area.width(); x += 41) {
            const QPointF q = pictureAt(v.zoom(), QPointF(x, y));
            if (!QRectF(20, 20, 1560, 1160).contains(q) || qAbs(q.x() - 800) < 20 || qAbs(q.y() - 600) < 20)
                continue;
            const QColor expected = q.y() < 600 ? (q.x() < 800 ? Qt::red : Qt::green)
                                                : (q.x() < 800 ? Qt::blue : Qt::white);
            QVERIFY2(near(v.shownAt(QPointF(x, y)), expected),
                     qPrintable(QString("at %1,%2 (picture %3,%4)").arg(x).arg(y).arg(q.x()).arg(q.y())));
            ++checked;
        }
    QVERIFY(checked > 10);
}

} // namespace

class tst_Zoom : public QObject {
    Q_OBJECT
private slots:
    void keysWheelAndDrag()
    {
        Viewer v;
        QVERIFY(QTest::qWaitForWindowActive(&v.w));
        v.w.subDisplayImage(v.paths[0]);
        QVERIFY(v.zoom().fitted());
        const double fit = v.zoom().scale();
        QVERIFY(v.d().image().Picture().Width() < 1600);   // a reduced decode

        QTest::keyClick(&v.w, Qt::Key_Plus);
        QVERIFY(!v.zoom().fitted());
        QCOMPARE(v.zoom().scale(), fit * ZoomView::kStep);
        QTest::keyClick(&v.w, Qt::Key_Minus);
        QVERIFY(v.zoom().fitted());

        // The wheel keeps the picture point under the pointer where it is.
        const QSize area = v.zoom().area();
        const QPointF pointer(area.width() * 0.3, area.height() * 0.7);
        const QPointF under = pictureAt(v.zoom(), pointer);
        const QPoint global = v.picture()->mapToGlobal(pointer.toPoint());
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(pointer, global, {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(v.picture(), &wheel);
        }
        QVERIFY(qAbs(v.zoom().scale() - fit * std::pow(ZoomView::kStep, 3)) < 1e-9);
        const QPointF after = pictureAt(v.zoom(), pointer);
        QVERIFY2(QLineF(after, under).length() < 0.5,
                 qPrintable(QString("%1,%2 -> %3,%4").arg(under.x()).arg(under.y())
                                .arg(after.x()).arg(after.y())));
        // What is on screen is the picture the right way up: each point shows its quadrant.
        checkQuadrants(v);

        // Past the decoded scale: one whole decode, however many more steps follow.
        QTest::keyClick(&v.w, Qt::Key_1);
        QCOMPARE(v.zoom().scale(), 1.0);
        QTest::keyClick(&v.w, Qt::Key_Plus);
        QTest::keyClick(&v.w, Qt::Key_Minus);
        QCOMPARE(v.d().fullDecodes(), 1);
        QTRY_VERIFY(!v.d().fullDecodeRunning());
        checkQuadrants(v);

        // Dragging far beyond the picture's corner stops at its edge: the bottom-right
        // quadrant (white) fills the area, nothing of the background shows.
        const QPoint centre = v.picture()->contentsRect().center();
        QTest::mousePress(v.picture(), Qt::LeftButton, {}, centre);
        QTest::mouseMove(v.picture(), centre - QPoint(4000, 4000));
        QTest::mouseRelease(v.picture(), Qt::LeftButton, {}, centre - QPoint(4000, 4000));
        const QRectF seen = v.zoom().visible();
        QVERIFY(qAbs(seen.right() - 1600) < 1e-6 && qAbs(seen.bottom() - 1200) < 1e-6);
        QVERIFY(QRectF(0, 0, 1600, 1200).adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(seen));
        for (QPointF p : {QPointF(1, 1), QPointF(area.width() - 2, area.height() - 2)})
            QVERIFY(near(v.shownAt(p), Qt::white));

        QTest::keyClick(&v.w, Qt::Key_0);
        QVERIFY(v.zoom().fitted());
        QTest::keyClick(&v.w, Qt::Key_Plus);
        QTest::keyClick(&v.w, Qt::Key_Right);   // the next picture
        QCOMPARE(App().CurrentImageName, v.paths[1]);
        QVERIFY(v.zoom().fitted());
        QCOMPARE(v.d().fullDecodes(), 1);
    }

    // The whole decode a zoom asks for is turned upright like the fitted one.
    void sidewaysPhotoZoomedStandsUpright()
    {
        Prefs().setAutoOrientation(true);
        Viewer v;
        QVERIFY(QTest::qWaitForWindowActive(&v.w));
        QFile f(v.paths[0]);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(f.write(sidewaysQuadrants(1600, 1200)) > 0);
        f.close();
        v.w.subDisplayImage(v.paths[0]);
        QCOMPARE(v.zoom().picture(), QSize(1600, 1200));
        checkQuadrants(v);
        QTest::keyClick(&v.w, Qt::Key_1);
        QCOMPARE(v.zoom().scale(), 1.0);
        QTRY_VERIFY(!v.d().fullDecodeRunning());
        QCOMPARE(v.d().fullDecodes(), 1);
        checkQuadrants(v);
        // Dragged to the far corner: the bottom-right quadrant of the upright picture.
        const QPoint centre = v.picture()->contentsRect().center();
        QTest::mousePress(v.picture(), Qt::LeftButton, {}, centre);
        QTest::mouseMove(v.picture(), centre - QPoint(4000, 4000));
        QTest::mouseRelease(v.picture(), Qt::LeftButton, {}, centre - QPoint(4000, 4000));
        checkQuadrants(v);
    }

    void viewStaysInsideThePicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("area");
        QTest::newRow("wide picture") << QSize(1600, 900) << QSize(400, 300);
        QTest::newRow("tall picture") << QSize(900, 1600) << QSize(400, 300);
        QTest::newRow("smaller than the area") << QSize(200, 100) << QSize(400, 300);
    }
    void viewStaysInsideThePicture()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, area);
        ZoomView z;
        z.reset(picture, area);
        const QRectF whole(QPointF(0, 0), QSizeF(picture));
        for (int i = 0; i < 30; ++i) {
            z.zoomAbout(i % 7 == 6 ? 0.5 : ZoomView::kStep, QPointF(i * 37 % 400, i * 53 % 300));
            z.panBy(QPointF((i % 3 - 1) * 900.0, (i % 5 - 2) * 700.0));
            const QRectF v = z.visible();
            QVERIFY2(whole.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(v), qPrintable(QString::number(i)));
            // Where the scaled picture is larger than the area it covers it along that side.
            if (picture.width() * z.scale() >= area.width())
                QVERIFY(qAbs(v.width() * z.scale() - area.width()) < 1e-6);
        }
        QVERIFY(z.scale() <= ZoomView::kMaxScale);
        z.fit();
        QCOMPARE(z.scale(), z.fitScale());
    }
};

GLIMMET_QTEST_MAIN(tst_Zoom)
#include "tst_Zoom.moc"

// The editor window over a real photo: selection and crop, undo, grey, saving, zoom, full
// screen, unsaved changes; and the main window's side (open in the editor, hand back,
// refusing to save a preview over its photo).
#include "app/AppGlobals.h"
#include "app/DisplayImage.h"
#include "app/MainEditMenu.h"
#include "app/frmMain.h"
#include "common/JobHost.h"
#include "editor/ui/EditorCanvas.h"
#include "editor/ui/frmEditor.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"
#include "support/QtTestHome.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <deque>

namespace {

QString samplePath() { return QString(GLIMMET_SAMPLES_DIR) + "/DSCN0010.jpg"; }   // 640 x 480

std::vector<uint8_t> pixels(const cDIBSection& pic)
{
    return {pic.DIBSectionBitsPtr(), pic.DIBSectionBitsPtr() + pic.ImageSize()};
}

// Answers questions from a script and records every message box.
struct TestHost : JobHost {
    std::deque<MsgAnswer> answers;
    QStringList boxes;   // "title|text"
    void setProcessCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void showProcess() override {}
    void hideProcess() override {}
    void doEvents() override {}
    bool stopRequested() const override { return false; }
    void setStopRequested(bool) override {}
    MsgAnswer messageBox(const std::string& title, const std::string& text, MsgButtons buttons,
                         MsgIcon) override
    {
        boxes << QString::fromStdString(title + "|" + text);
        if (buttons == MsgButtons::OK) return MsgAnswer::OK;
        if (answers.empty()) return MsgAnswer::Cancel;
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    MsgAnswer confirm(const std::string&) override { return MsgAnswer::No; }
};

// An editor over its own image object, as the main window would hand it over.
struct Editor {
    cJPG jpg;
    TestHost host;
    QString openFile, saveFile, handedBack;
    bool editMenuEnabled = true;
    std::unique_ptr<frmEditor> w;

    explicit Editor(const QString& path = samplePath())
    {
        jpg.setFileName(path.toStdString());
        jpg.Load(cJPG::kReadWhole);
        EditorMainSide side;
        side.image = [this]() -> cJPG& { return jpg; };
        side.currentImageName = [path] { return path; };
        side.mainDisplaySetup = [this] { jpg.setDisplayWindow(kMainDisplayWindow); };
        side.setEditMenuEnabled = [this](bool on) { editMenuEnabled = on; };
        side.imageHandedBack = [this](const QString& n) { handedBack = n; };
        side.chooseOpenFile = [this](QWidget*) { return openFile; };
        side.chooseSaveFile = [this](QWidget*) { return saveFile; };
        side.host = [this]() -> JobHost& { return host; };
        w = std::make_unique<frmEditor>(std::move(side));
        w->openInEditor();
    }
    EditorCanvas* canvas() const { return w->canvas(); }
    void trigger(const char* name) { w->action(name)->trigger(); }
    // A drag on the picture from one widget position to another.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas(), (from + to) / 2);
        QTest::mouseMove(canvas(), to);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
    }
    // What the editor shows of the picture at natural size, as an upright image.
    QImage shownPicture() const
    {
        return canvas()->surface().copy(0, 0, jpg.CurrentWidth(), jpg.CurrentHeight());
    }
};

QImage upright(const cDIBSection& pic)
{
    QImage img(pic.DIBSectionBitsPtr(), pic.Width(), pic.Height(), pic.BytesPerScanLine(),
               QImage::Format_BGR888);
    return img.mirrored(false, true).convertToFormat(QImage::Format_RGB32);
}

void saveShot(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("GLIMMET_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

} // namespace

class tst_frmEditor : public QObject {
    Q_OBJECT
private slots:
    void init() { Prefs().setJPEGQuality(85); }

    // The whole road: open, select, crop, undo, grey, save as; the file written holds what
    // the image object's own operations give.
    void cropUndoGreySaveAs()
    {
        QTemporaryDir tmp;
        Editor e;
        // The caption names the file; the window keeps its size through crop and undo.
        QCOMPARE(e.w->windowTitle(), QString("DSCN0010.jpg - Editor"));
        const QSize size = e.w->size();
        QCOMPARE(e.w->CurrentImageInEditor(), QFileInfo(samplePath()).absoluteFilePath());
        QVERIFY(!e.editMenuEnabled);
        QCOMPARE(e.canvas()->surfaceSize(), QSize(640, 480));
        QCOMPARE(e.shownPicture(), upright(e.jpg.Picture()));

        // Dragging from bottom-right to top-left selects the same rectangle.
        e.drag({250, 130}, {50, 30});
        QCOMPARE(e.w->selection(), QRect(50, 30, 200, 100));
        QCOMPARE(e.canvas()->outline(), QRect(50, 30, 200, 100));
        e.trigger("mnuCrop");
        QCOMPARE(QSize(e.jpg.CurrentWidth(), e.jpg.CurrentHeight()), QSize(200, 100));
        QVERIFY(e.w->selection().isEmpty());
        QCOMPARE(e.canvas()->surfaceSize(), QSize(200, 100));
        QCOMPARE(e.w->size(), size);

        cJPG ref;
        ref.setFileName(samplePath().toStdString());
        QVERIFY(ref.Load(cJPG::kReadWhole));
        const std::vector<uint8_t> original = pixels(ref.Picture());
        QVERIFY(ref.crop(50, 30, 250, 130));
        QVERIFY(pixels(e.jpg.Picture()) == pixels(ref.Picture()));

        e.trigger("mnuUndo");
        QCOMPARE(QSize(e.jpg.CurrentWidth(), e.jpg.CurrentHeight()), QSize(640, 480));
        QVERIFY(pixels(e.jpg.Picture()) == original);
        QCOMPARE(e.canvas()->surfaceSize(), QSize(640, 480));
        QCOMPARE(e.w->size(), size);

        e.trigger("mnuGrey");
        QVERIFY(e.jpg.Modified());
        QCOMPARE(e.shownPicture(), upright(e.jpg.Picture()));

        e.saveFile = tmp.filePath("grey");   // ".jpg" is added
        e.trigger("mnuSaveAs");
        const QString written = tmp.filePath("grey.jpg");
        QCOMPARE(e.w->CurrentImageInEditor(), written);
        QVERIFY(!e.jpg.Modified());

        // The reference: the same operations on a second image object, saved alike.
        ref.Undo();
        QVERIFY(ref.MakeGrey());
        ref.setQuality(85);
        ref.setFileName(tmp.filePath("ref.jpg").toStdString());
        QVERIFY(ref.Save());
        cJPG a, b;
        a.setFileName(written.toStdString());
        b.setFileName(tmp.filePath("ref.jpg").toStdString());
        QVERIFY(a.Load(cJPG::kReadWhole) && b.Load(cJPG::kReadWhole));
        QCOMPARE(QSize(a.CurrentWidth(), a.CurrentHeight()), QSize(640, 480));
        QVERIFY(pixels(a.Picture()) == pixels(b.Picture()));
        // Grey stays grey through the codec (within its rounding).
        const QImage shown = upright(a.Picture());
        for (int y = 0; y < 480; y += 37)
            for (int x = 0; x < 640; x += 41) {
                const QRgb p = shown.pixel(x, y);
                QVERIFY(std::abs(qRed(p) - qGreen(p)) <= 2 && std::abs(qBlue(p) - qGreen(p)) <= 2);
            }
    }

    // A click without moving, or a drag along one line, selects nothing and crops nothing.
    void degenerateSelectionsCropNothing()
    {
        Editor e;
        QTest::mouseClick(e.canvas(), Qt::LeftButton, {}, QPoint(100, 100));
        e.trigger("mnuCrop");
        QCOMPARE(e.jpg.CurrentWidth(), 640);
        e.drag({100, 100}, {300, 100});
        e.trigger("mnuCrop");
        QCOMPARE(e.jpg.CurrentWidth(), 640);
        QVERIFY(!e.jpg.Modified());
    }

    // Zoom changes the view, not the picture; selections stay in picture coordinates.
    void zoomKeepsPictureCoordinates()
    {
        Editor e;
        e.trigger("mnuZoomIn");   // 1.5
        e.trigger("mnuZoomIn");   // 2
        QCOMPARE(e.w->zoom(), 2.0);
        QCOMPARE(e.canvas()->size(), QSize(1280, 960));
        e.drag({20, 40}, {220, 140});
        QCOMPARE(e.w->selection(), QRect(10, 20, 100, 50));
        e.trigger("mnuZoomOut");
        e.trigger("mnuZoomOut");
        QCOMPARE(e.w->zoom(), 1.0);
        e.w->resize(400, 300);
        e.trigger("mnuZoomFit");
        const QWidget* viewport = e.w->findChild<QWidget*>("Picture1");
        QVERIFY(e.canvas()->width() <= viewport->width() && e.canvas()->height() <= viewport->height());
        QVERIFY(e.canvas()->width() == viewport->width() || e.canvas()->height() == viewport->height());
        QCOMPARE(e.jpg.CurrentWidth(), 640);
        QCOMPARE(e.w->action("mnuZoomIn")->shortcut(), QKeySequence("Ctrl++"));
        QCOMPARE(e.w->action("mnuZoomOut")->shortcut(), QKeySequence("Ctrl+-"));
        QCOMPARE(e.w->action("mnuZoomFit")->shortcut(), QKeySequence("Ctrl+0"));
    }

    // Scroll bars appear only for a picture larger than the window; they move the picture.
    void scrollBarsFollowThePictureSize()
    {
        Editor e;
        auto* h = e.w->findChild<QScrollBar*>("HScroll1");
        auto* v = e.w->findChild<QScrollBar*>("VScroll1");
        QVERIFY(!h->isVisible() && !v->isVisible());
        e.w->resize(300, 200);
        QVERIFY(h->isVisible() && v->isVisible());
        QCOMPARE(h->pageStep(), 400);
        h->setValue(100);
        QCOMPARE(e.canvas()->x(), -100);
        // With the picture scrolled, the selection is still in picture coordinates.
        e.drag({10, 10}, {60, 40});
        QCOMPARE(e.w->selection(), QRect(10, 10, 50, 30));
    }

    // Full screen centres a small picture at its natural size; F12 and Esc leave it.
    void fullScreenCentresAndEscLeaves()
    {
        Editor e;
        e.drag({200, 100}, {440, 300});
        saveShot(e.w.get(), "editor-selection.png");
        QVERIFY(e.jpg.crop(0, 0, 320, 240));   // smaller than any screen
        e.trigger("mnuFullScreen");
        QVERIFY(e.w->fullScreenMode());
        QVERIFY(!e.w->menu("mnuEdit")->menuAction()->isVisible());
        const QImage s = e.canvas()->surface();
        const int left = (s.width() - 320) / 2, top = (s.height() - 240) / 2;
        QCOMPARE(s.pixel(left + 5, top + 5), upright(e.jpg.Picture()).pixel(5, 5));
        QCOMPARE(s.pixel(left - 2, top - 2), qRgb(0, 0, 0));
        saveShot(e.w.get(), "editor-fullscreen.png");
        QTest::keyClick(e.w.get(), Qt::Key_Escape);
        QVERIFY(!e.w->fullScreenMode());
        QVERIFY(e.w->menu("mnuEdit")->menuAction()->isVisible());
        QCOMPARE(e.canvas()->surfaceSize(), QSize(320, 240));
    }

    // Another photo with unsaved changes: "Save changes?" first; it then starts without the
    // old undo copy and selection.
    void openingAnotherAsksAndForgetsUndo()
    {
        Editor e;
        e.trigger("mnuGrey");
        e.drag({10, 10}, {100, 100});
        e.openFile = QString(GLIMMET_SAMPLES_DIR) + "/BlueSquare.jpg";
        e.host.answers = {MsgAnswer::Cancel};
        e.trigger("mnuOpen");
        QCOMPARE(e.host.boxes.size(), 1);
        QVERIFY(e.host.boxes[0].contains("Save changes"));
        QVERIFY(e.jpg.Modified());
        QCOMPARE(e.jpg.CurrentWidth(), 640);

        e.host.answers = {MsgAnswer::No};
        e.trigger("mnuOpen");
        QVERIFY(e.jpg.CurrentWidth() != 640);
        QVERIFY(e.w->selection().isEmpty());
        QCOMPARE(e.w->CurrentImageInEditor(), QFileInfo(e.openFile).absoluteFilePath());
        QVERIFY(e.jpg.UndoPicture().empty());

        // A file that cannot be decoded.
        QTemporaryDir tmp;
        QFile bad(tmp.filePath("bad.jpg"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a jpeg");
        bad.close();
        e.openFile = bad.fileName();
        e.host.boxes.clear();
        e.trigger("mnuOpen");
        QVERIFY2(e.host.boxes.contains("Glimmet|Failed to load the file"), qPrintable(e.host.boxes.join("\n")));
        QVERIFY(e.w->CurrentImageInEditor().isEmpty());
    }

    // Closing hands the image back; with unsaved changes it asks first, and Cancel keeps
    // the editor open.
    void closingHandsTheImageBack()
    {
        Editor e;
        e.trigger("mnuGrey");
        e.host.answers = {MsgAnswer::Cancel};
        QVERIFY(!e.w->close());
        QVERIFY(e.w->isVisible());
        QVERIFY(e.handedBack.isEmpty());
        e.host.answers = {MsgAnswer::No};
        e.trigger("mnuExit");
        QVERIFY(!e.w->isVisible());
        QCOMPARE(e.handedBack, QFileInfo(samplePath()).absoluteFilePath());
        QVERIFY(e.w->CurrentImageInEditor().isEmpty());
        QVERIFY(e.editMenuEnabled);
        QVERIFY(e.jpg.StretchToFit());
        QCOMPARE(QString::fromStdString(e.jpg.DisplayWindow()), QString(kMainDisplayWindow));
    }

    // The main window: "Open In Editor" reloads a reduced picture at full size, the display
    // then loads no other file, closing the editor leaves "Edited image".
    void mainWindowOpensAndGetsTheImageBack()
    {
        Prefs().setLoadMethod(1);   // fast: reduced pictures
        frmMain w;
        TestHost host;
        w.editMenu().setJobHost(&host);
        QStringList messages;
        w.setMessageSink([&](const QString&, const QString& t, QMessageBox::Icon) { messages << t; });
        w.subDisplayImage(samplePath());
        cJPG& jpg = w.display().image();
        QVERIFY(jpg.LoadedScaled() || jpg.LoadedAsThumbnail());

        w.actions().action("mnuOpenInEditor")->trigger();
        frmEditor& ed = w.editMenu().editor();
        QVERIFY(ed.isVisible());
        QCOMPARE(QSize(jpg.CurrentWidth(), jpg.CurrentHeight()), QSize(640, 480));
        QVERIFY(!jpg.LoadedScaled() && !jpg.LoadedAsThumbnail());
        QVERIFY(!w.actions().menu("mnuEdit")->isEnabled());

        // No other file, and not the same one again either (that would drop the edits).
        ed.action("mnuGrey")->trigger();
        for (const QString& other : {QString(GLIMMET_SAMPLES_DIR) + "/BlueSquare.jpg", samplePath()}) {
            messages.clear();
            w.subDisplayImage(other);
            QVERIFY(messages.join("").contains("can only have one image loaded at a time"));
            QCOMPARE(&w.display().image(), &jpg);
            QCOMPARE(jpg.CurrentWidth(), 640);
            QVERIFY(jpg.Modified());
        }
        host.answers = {MsgAnswer::No};   // "Save changes?"

        ed.action("mnuExit")->trigger();
        QCOMPARE(w.windowTitle(), QString("Edited image"));
        QVERIFY(w.actions().menu("mnuEdit")->isEnabled());
        QCOMPARE(w.findChild<QWidget*>("lblCurrentName")->property("text").toString(),
                 QFileInfo(samplePath()).absoluteFilePath());
    }

    // "Save" in the main window never writes a preview over its photo.
    void savingAPreviewOverItsPhotoIsRefused()
    {
        QTemporaryDir tmp;
        const QString photo = tmp.filePath("photo.jpg");
        QVERIFY(QFile::copy(samplePath(), photo));
        QFile f(photo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        Prefs().setLoadMethod(1);
        frmMain w;
        TestHost host;
        host.answers = {MsgAnswer::Yes, MsgAnswer::Yes};   // were it to ask to overwrite
        w.editMenu().setJobHost(&host);
        w.setMessageSink([](const QString&, const QString&, QMessageBox::Icon) {});
        w.subDisplayImage(photo);
        QVERIFY(w.display().image().LoadedScaled() || w.display().image().LoadedAsThumbnail());

        w.actions().action("mnuSave")->trigger();
        QCOMPARE(host.boxes.size(), 1);
        QVERIFY(host.boxes[0].contains("reduced preview"));
        w.editMenu().setFileChoosers({}, [&](QWidget*) { return photo; });
        w.actions().action("mnuSaveAs")->trigger();
        QCOMPARE(host.boxes.size(), 2);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == before);
    }
};

GLIMMET_QTEST_MAIN(tst_frmEditor)
#include "tst_frmEditor.moc"

// The adjustment dialogs on a real photo: each one's "OK" gives exactly what the image
// object's own operation gives with the same values, paints once and one Undo takes it
// back; "Close" keeps the values; bad sizes and failed operations change nothing.
#include "app/PictureTarget.h"
#include "common/ConsoleJobHost.h"
#include "editor/ui/EditorCanvas.h"
#include "editor/ui/EditorDialogBase.h"
#include "editor/ui/EditorDialogs.h"
#include "editor/ui/frmBrightness.h"
#include "editor/ui/frmChannel.h"
#include "editor/ui/frmColorAdjust.h"
#include "editor/ui/frmEditor.h"
#include "editor/ui/frmFilter.h"
#include "editor/ui/frmHSV.h"
#include "editor/ui/frmJPEGQuality.h"
#include "editor/ui/frmResample.h"
#include "editor/ui/frmSmartSaturate.h"
#include "image/cDIBSection.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"
#include "settings/ui/frmOptions.h"
#include "editor/ui/EditorDialogTestSupport.h"
#include "support/QtTestHome.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <sstream>

namespace {

using namespace dialogtest;

// Acts on the modal dialog the next click opens, once it is up.
void onModal(std::function<void(QWidget*)> act)
{
    // The timer has no parent and polls every 10 ms, because the click that opens a modal dialog
    // does not return until that dialog closes. Starting the timer before the click lets it fire
    // inside the dialog's own event loop, where activeModalWidget finds the dialog.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopping before calling act means the timer cannot fire again while act runs, so act
            // runs once. deleteLater puts off the deletion until after this slot has returned.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start(10);
}

// One row of okMatchesTheOperation. The name is also read as a flag: "stays open" means OK should
// leave the dialog visible, and "factor 1" means the pixels should not change.
struct OkCase {
    const char* name;
    // This is stored with Prefs().setActiveChannel before the dialog is pressed. In these cases,
    // stored channel n maps to operation channel n - 1: 0 gives -1 (all), 2 gives 1 and 3 gives 2.
    int activeChannel;
    // Sets the controls of the open dialog and presses its "OK"; true when it stays open.
    std::function<bool(Window&)> press;
    // Applies the same operation straight to a separately loaded image object. Its return value is
    // checked, so a failing reference stops the row.
    std::function<bool(cJPG&)> reference;
};

// The vector is built once and shared by the _data function and the test body, so a row's index
// means the same case in both.
const std::vector<OkCase>& okCases()
{
    static const std::vector<OkCase> cases = {
        {"brightness +40, all channels", 0,
         [](Window& w) {
             // The variant picks the frame, and each frame has its own OK named cmdOK(n). A
             // brightness bar value of 40 is passed unchanged with channel -1.
             auto* d = w.open<frmBrightness>(EditorDialog::BrightnessContrastGamma, "frmBrightness", "Brightness");
             d->bar(frmBrightness::BrightnessFrame)->setValue(40);
             click(d, "cmdOK(0)");
             return d->isVisible();
         },
         [](cJPG& j) { return j.BrightenAdditive(40, -1); }},
        {"contrast bar untouched: factor 1", 0,
         [](Window& w) {
             // The contrast bar is left untouched, so the factor is 1.0. Because of the "factor 1"
             // in the name, the test then expects the picture to be unchanged.
             auto* d = w.open<frmBrightness>(EditorDialog::BrightnessContrastGamma, "frmBrightness", "Contrast");
             click(d, "cmdOK(1)");
             return d->isVisible();
         },
         [](cJPG& j) { return j.Contrast(1.0f, -1); }},
        {"gamma 200 on green", 2,
         [](Window& w) {
             auto* d = w.open<frmBrightness>(EditorDialog::BrightnessContrastGamma, "frmBrightness", "Gamma");
             // The gamma bar value is divided by 100, so 200 gives 2.0. Stored channel 2 becomes
             // operation channel 1.
             d->bar(frmBrightness::GammaFrame)->setValue(200);
             click(d, "cmdOK(2)");
             return d->isVisible();
         },
         [](cJPG& j) { return j.gamma(2.0f, 1); }},
        {"gamma 50 on red", 3,
         [](Window& w) {
             auto* d = w.open<frmBrightness>(EditorDialog::BrightnessContrastGamma, "frmBrightness", "Gamma");
             // A bar value of 50 gives gamma 0.5, and stored channel 3 becomes operation channel
             // 2.
             d->bar(frmBrightness::GammaFrame)->setValue(50);
             click(d, "cmdOK(2)");
             return d->isVisible();
         },
         [](cJPG& j) { return j.gamma(0.5f, 2); }},
        {"hue, saturation, value", 0,
         [](Window& w) {
             // Hue, saturation and value go to changeHSV in that order, with no scaling.
             auto* d = w.open<frmHSV>(EditorDialog::HueSaturationValue, "frmHSV");
             d->hue()->setValue(30);
             d->saturation()->setValue(-20);
             d->value()->setValue(10);
             click(d, "cmdOK");
             return d->isVisible();
         },
         [](cJPG& j) { return j.changeHSV(30, -20, 10); }},
        {"colour levels", 0,
         [](Window& w) {
             // Sliders 0, 1 and 2 become the three ColorAdjust arguments in order.
             auto* d = w.open<frmColorAdjust>(EditorDialog::ColorAdjust, "frmColorAdjust");
             d->color(0)->setValue(10);
             d->color(1)->setValue(-20);
             d->color(2)->setValue(30);
             click(d, "cmdOK");
             return d->isVisible();
         },
         [](cJPG& j) { return j.ColorAdjust(10, -20, 30); }},
        {"smart saturate: invert colours, stays open", 0,
         [](Window& w) {
             // Preset 1 matches SmartSaturate(-1.0f). It is the only case where OK leaves the
             // dialog visible.
             auto* d = w.open<frmSmartSaturate>(EditorDialog::SmartSaturate, "frmSmartSaturate");
             d->preset(1)->click();
             click(d, "cmdOK");
             return d->isVisible();
         },
         [](cJPG& j) { return j.SmartSaturate(-1.0f); }},
        {"resample 320 wide keeping the ratio, box", 0,
         [](Window& w) {
             // The ratio box is checked before the width is typed. Leaving the width box then
             // derives the height as 320 × 480 / 640 = 240, which matches the reference. Method 1
             // becomes Resample's third argument.
             auto* d = w.open<frmResample>(EditorDialog::Resample, "frmResample");
             d->keepAspectRatio()->setChecked(true);
             d->sizeBox(0)->setText("320");
             d->sizeBoxLeft(0);
             d->method(1)->setChecked(true);
             click(d, "cmdOK");
             return d->isVisible();
         },
         [](cJPG& j) { return j.Resample(320, 240, 1); }},
    };
    return cases;
}

} // namespace

// The editor window holding `jpg`, opened as the main window's "Open In Editor" does.
struct OpenEditor {
    // These empty streams are declared before host, so they already exist when host is built over
    // them. The host answers every question with No.
    std::istringstream in;
    std::ostringstream out;
    ConsoleJobHost host{in, out, ConsoleJobHost::Answers::AlwaysNo};
    // Held by pointer so livePreview can destroy the editor early. Declared after host, it is
    // destroyed before the host its callback returns.
    std::unique_ptr<frmEditor> editor;
    explicit OpenEditor(cJPG& jpg)
    {
        EditorMainSide side;
        // Returns the caller's object by reference, so the editor and the test work on one
        // picture. The remaining callbacks are left empty.
        side.image = [&jpg]() -> cJPG& { return jpg; };
        side.currentImageName = [] { return samplePath(); };
        side.mainDisplaySetup = [] {};
        side.setEditMenuEnabled = [](bool) {};
        side.imageHandedBack = [](const QString&) {};
        side.host = [this]() -> JobHost& { return host; };
        editor = std::make_unique<frmEditor>(std::move(side));
        // Has the editor take the picture, as the main window's menu item does.
        editor->openInEditor();
    }
};

class tst_AdjustmentDialogs : public QObject {
    Q_OBJECT
private:
    // Dialog messages land here through the hook instead of boxes. Each test starts with this list
    // empty.
    std::vector<UserMessage> messages_;

private slots:
    void initTestCase()
    {
        // Installed once for all tests. Every dialog message is then recorded rather than shown.
        installEditorDialogs();
        setDialogMessageHook([this](const UserMessage& m) { messages_.push_back(m); });
    }
    void init()
    {
        // Resets the settings so that a stored channel or resample size from one test does not
        // carry into the next.
        Prefs().init();
        messages_.clear();
    }
    void cleanup()
    {
        // Window::open finds dialogs by object name among top-level widgets. Flushing deferred
        // deletes makes sure no dialog from the previous test is found by the next one.
        unloadEditorDialogs();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void okMatchesTheOperation_data()
    {
        QTest::addColumn<int>("index");
        // Each row is named after its case and carries only the index into okCases.
        for (size_t i = 0; i < okCases().size(); ++i) QTest::newRow(okCases()[i].name) << int(i);
    }
    void okMatchesTheOperation()
    {
        QFETCH(int, index);
        const OkCase& c = okCases()[size_t(index)];
        // The channel is set before the dialog is opened and pressed, so its operation runs on
        // that channel.
        Prefs().setActiveChannel(c.activeChannel);
        Window w;
        load(w.jpg);
        // A snapshot taken before OK, used for the changed/unchanged check and for the Undo check.
        const std::vector<uint8_t> original = pixels(w.jpg.Picture());
        cJPG ref;
        load(ref);
        QVERIFY(c.reference(ref));

        const bool staysOpen = c.press(w);
        // Only the smart saturate case should remain visible after OK.
        QCOMPARE(staysOpen, QString(c.name).contains("stays open"));
        // Each OK must ask for exactly one repaint.
        QCOMPARE(w.repaints, 1);
        // The sizes are compared first because resample changes them, and the pixel compare relies
        // on equal buffer lengths.
        QCOMPARE(w.jpg.CurrentWidth(), ref.CurrentWidth());
        QCOMPARE(w.jpg.CurrentHeight(), ref.CurrentHeight());
        QVERIFY(pixels(w.jpg.Picture()) == pixels(ref.Picture()));
        QVERIFY(messages_.empty());
        // Requiring every other case to change the picture stops a dialog that does nothing from
        // passing just by matching an unchanged reference.
        if (QString(c.name).contains("factor 1")) QVERIFY(pixels(w.jpg.Picture()) == original);
        else QVERIFY(pixels(w.jpg.Picture()) != original);

        // A single Undo restoring both pixels and width shows that OK made exactly one undo step,
        // even after the resample.
        w.jpg.Undo();
        QVERIFY(pixels(w.jpg.Picture()) == original);
        QCOMPARE(w.jpg.CurrentWidth(), 640);
    }

    // "Close" hides the dialog; the next opening shows the same values, and they still act.
    void closeKeepsTheValues()
    {
        Window w;
        load(w.jpg);
        // No variant is given. These bars are set directly and checked through the getters below.
        auto* b = w.open<frmBrightness>(EditorDialog::BrightnessContrastGamma, "frmBrightness");
        b->bar(frmBrightness::BrightnessFrame)->setValue(-30);
        b->bar(frmBrightness::ContrastFrame)->setValue(150);
        b->bar(frmBrightness::GammaFrame)->setValue(250);
        // The label shows the bar value divided by 100 with two decimals: 250 gives "2.50".
        QCOMPARE(b->findChild<QLabel*>("lblGammaValue")->text(), QString("2.50"));
        click(b, "cmdClose");
        QVERIFY(!b->isVisible());
        // The same pointer comes back, so Close only hid the dialog and the next opening reuses
        // it.
        QCOMPARE(w.open<frmBrightness>(EditorDialog::BrightnessContrastGamma, "frmBrightness"), b);
        QVERIFY(b->isVisible());
        // The getters scale the bars: brightness -30 stays -30, contrast 150 gives 1.5 and gamma
        // 250 gives 2.5.
        QCOMPARE(b->Brightness(), -30);
        QCOMPARE(b->Contrast(), 1.5f);
        QCOMPARE(b->gamma(), 2.5f);

        auto* h = w.open<frmHSV>(EditorDialog::HueSaturationValue, "frmHSV");
        h->hue()->setValue(-90);
        QCOMPARE(h->findChild<QLabel*>("lblHue")->text(), QString("Hue: -90"));
        // Cancel hides the dialog like Close, and the value survives reopening.
        click(h, "cmdCancel");
        QCOMPARE(w.open<frmHSV>(EditorDialog::HueSaturationValue, "frmHSV")->hue()->value(), -90);

        auto* c = w.open<frmColorAdjust>(EditorDialog::ColorAdjust, "frmColorAdjust");
        c->color(2)->setValue(77);
        click(c, "cmdCancel");
        QCOMPARE(w.open<frmColorAdjust>(EditorDialog::ColorAdjust, "frmColorAdjust")->color(2)->value(), 77);

        auto* s = w.open<frmSmartSaturate>(EditorDialog::SmartSaturate, "frmSmartSaturate");
        s->preset(3)->click();
        // Preset 3 sets the saturation to 130 and the label shows it as a percentage.
        QCOMPARE(s->findChild<QLabel*>("Label1")->text(), QString("Color Saturation: 130%"));
        // Escape also hides the dialog without losing the value.
        QTest::keyClick(s, Qt::Key_Escape);
        QVERIFY(!s->isVisible());
        QCOMPARE(w.open<frmSmartSaturate>(EditorDialog::SmartSaturate, "frmSmartSaturate")->saturation()->value(), 130);

        // The resample dialog keeps its choices in the settings, whichever way it closes.
        auto* r = w.open<frmResample>(EditorDialog::Resample, "frmResample");
        QCOMPARE(r->findChild<QLabel*>("lblCurrentSize")->text(), QString("Current Size: 640x480"));
        // Method 2 is selected after the settings reset.
        QVERIFY(r->method(2)->isChecked());
        r->sizeBox(0)->setText("123");
        r->sizeBox(1)->setText("45");
        r->keepAspectRatio()->setChecked(false);
        r->method(0)->setChecked(true);
        // Even on Cancel, both sizes, the ratio box (0 when unchecked) and the method are written
        // to the settings.
        click(r, "cmdCancel");
        QCOMPARE(Prefs().ResampleWidth(), 123);
        QCOMPARE(Prefs().ResampleHeight(), 45);
        QCOMPARE(Prefs().KeepAspectRatio(), 0);
        QCOMPARE(Prefs().ResampleMethod(), 0);
        // On reopening, the dialog reads its controls back from the settings.
        r = w.open<frmResample>(EditorDialog::Resample, "frmResample");
        QCOMPARE(r->sizeBox(0)->text(), QString("123"));
        QVERIFY(r->method(0)->isChecked());
        // Nothing in this test applied an operation, so no repaint is expected.
        QCOMPARE(w.repaints, 0);
    }

    // A size outside 1 ... 9999 becomes "0" when the box is left, and "OK" then says so and
    // changes nothing; the aspect ratio follows the height box too.
    void badSizesChangeNothing()
    {
        Window w;
        load(w.jpg);
        const std::vector<uint8_t> original = pixels(w.jpg.Picture());
        auto* r = w.open<frmResample>(EditorDialog::Resample, "frmResample");
        r->keepAspectRatio()->setChecked(true);
        // With the ratio kept, a height of 120 gives a width of 120 × 640 / 480 = 160.
        r->sizeBox(1)->setText("120");
        r->sizeBoxLeft(1);
        QCOMPARE(r->sizeBox(0)->text(), QString("160"));
        // The inputs cover too large, not a number, negative and empty. The ratio link turns both
        // boxes into "0" each time.
        for (const char* bad : {"10000", "abc", "-4", ""}) {
            r->sizeBox(0)->setText(bad);
            r->sizeBoxLeft(0);
            QCOMPARE(r->sizeBox(0)->text(), QString("0"));
            QCOMPARE(r->sizeBox(1)->text(), QString("0"));
            // OK with zero sizes must give exactly one message and leave the dialog up. The size
            // is rejected before the processing label appears.
            click(r, "cmdOK");
            QCOMPARE(messages_.size(), size_t(1));
            QCOMPARE(QString::fromStdString(messages_[0].text),
                     QString("Width and height must each be a whole number from 1 to 9999."));
            messages_.clear();
            QVERIFY(r->isVisible());
            QVERIFY(!r->processingLabel()->isVisible());
        }
        // No picture change, no undo copy and no repaint over all four attempts.
        QVERIFY(pixels(w.jpg.Picture()) == original);
        QVERIFY(w.jpg.UndoPicture().empty());
        QCOMPARE(w.repaints, 0);
    }

    // An operation the image object refuses (no picture) leaves the label up and the dialog
    // open, and paints nothing.
    void failedOperationKeepsTheDialogOpen()
    {
        // No picture is loaded, so the image object refuses changeHSV.
        Window w;
        auto* h = w.open<frmHSV>(EditorDialog::HueSaturationValue, "frmHSV");
        h->hue()->setValue(10);
        click(h, "cmdOK");
        QVERIFY(h->isVisible());
        // The processing label, shown before the operation ran, stays visible after it fails.
        QVERIFY(h->processingLabel()->isVisible());
        QCOMPARE(w.repaints, 0);
    }

    // The channel dialog stores the choice; the brightness dialog's button opens it and its
    // label follows, and the next "OK" works on that channel.
    void channelChoice()
    {
        Window w;
        load(w.jpg);
        auto* b = w.open<frmBrightness>(EditorDialog::BrightnessContrastGamma, "frmBrightness");
        auto* label = b->findChild<QLabel*>("lblActiveChannel");
        // After the settings reset the stored channel is 0, which the label shows as "All".
        QCOMPARE(label->text(), QString("Active Color Channel(s): All"));
        // Registered before the click, because the button opens the channel dialog modally. Option
        // 0 starts checked because it mirrors stored channel 0.
        onModal([](QWidget* m) {
            auto* c = qobject_cast<frmChannel*>(m);
            QVERIFY(c);
            QVERIFY(c->option(0)->isChecked());
            c->option(2)->setChecked(true);
            c->findChild<QPushButton*>("cmdOK")->click();
        });
        // This returns only after the channel dialog has closed, so the stored value and the label
        // can be checked straight after.
        click(b, "cmdSetColorChannel");
        QCOMPARE(Prefs().ActiveChannel(), 2);
        QCOMPARE(label->text(), QString("Active Color Channel(s): Green"));

        // "Cancel" keeps the stored channel.
        onModal([](QWidget* m) {
            qobject_cast<frmChannel*>(m)->option(3)->setChecked(true);
            m->findChild<QPushButton*>("cmdCancel")->click();
        });
        // Here the dialog is opened through the menu route, and openEditorDialog reports true
        // although the choice was cancelled.
        QVERIFY(openEditorDialog(EditorDialog::ColorChannel, w.context()));
        QCOMPARE(Prefs().ActiveChannel(), 2);

        cJPG ref;
        load(ref);
        // Stored channel 2 ("Green") becomes operation channel 1 for brightness.
        QVERIFY(ref.BrightenAdditive(50, 1));
        b->bar(frmBrightness::BrightnessFrame)->setValue(50);
        click(b, "cmdOK(0)");
        QVERIFY(pixels(w.jpg.Picture()) == pixels(ref.Picture()));
    }

    // The quality dialog, from the menus and from the options window's "Change...".
    void jpegQuality()
    {
        // No picture is loaded; the quality dialog only works on the stored setting.
        Window w;
        Prefs().setJPEGQuality(80);
        onModal([](QWidget* m) {
            auto* q = qobject_cast<frmJPEGQuality*>(m);
            QVERIFY(q);
            QCOMPARE(q->quality()->value(), 80);
            q->quality()->setValue(55);
            // The label follows the slider before OK is pressed.
            QCOMPARE(q->findChild<QLabel*>("Label2")->text(), QString("Current Value: 55"));
            q->findChild<QPushButton*>("cmdOK")->click();
        });
        QVERIFY(openEditorDialog(EditorDialog::JPGQuality, w.context()));
        QCOMPARE(Prefs().JPEGQuality(), 55);

        onModal([](QWidget* m) {
            auto* q = qobject_cast<frmJPEGQuality*>(m);
            QVERIFY(q);
            q->quality()->setValue(20);
            q->findChild<QPushButton*>("cmdCancel")->click();
        });
        // The same dialog opened from the options window, with no parent. Cancel keeps 55.
        frmOptions::currentChoosers().jpegQuality(nullptr);
        QCOMPARE(Prefs().JPEGQuality(), 55);
    }

    // From the editor's own menus: the dialogs work on the editor's picture and the editor
    // shows the result (following a new size), and its Undo takes it back.
    void fromTheEditorMenus()
    {
        Window w;
        load(w.jpg);
        const std::vector<uint8_t> original = pixels(w.jpg.Picture());
        OpenEditor opened(w.jpg);
        frmEditor& editor = *opened.editor;
        // Wraps the picture's rows in a BGR888 QImage using the stored row stride, flips it
        // vertically, then compares it with the matching top-left part of the canvas surface.
        const auto shown = [&] {
            const cDIBSection& pic = w.jpg.Picture();
            const QImage img(pic.DIBSectionBitsPtr(), pic.Width(), pic.Height(), pic.BytesPerScanLine(),
                             QImage::Format_BGR888);
            return editor.canvas()->surface().copy(0, 0, pic.Width(), pic.Height()) ==
                   img.mirrored(false, true).convertToFormat(editor.canvas()->surface().format());
        };

        editor.action("mnuFilter")->trigger();
        // The dialog is found among the editor's children. QPointer lets the end of the test see
        // whether it was deleted.
        QPointer<frmFilter> f = qobject_cast<frmFilter*>(editor.findChild<QWidget*>("frmFilter"));
        QVERIFY(f && f->isVisible());
        f->preset(0)->click();
        click(f, "cmdConvolve");
        QVERIFY(pixels(w.jpg.Picture()) != original);
        QVERIFY(shown());
        // Undo from the editor's menu must also redraw the canvas, as shown() checks.
        editor.action("mnuUndo")->trigger();
        QVERIFY(pixels(w.jpg.Picture()) == original);
        QVERIFY(shown());

        editor.action("mnuResample")->trigger();
        QPointer<frmResample> r = qobject_cast<frmResample*>(editor.findChild<QWidget*>("frmResample"));
        QVERIFY(r && r->isVisible());
        QCOMPARE(r->findChild<QLabel*>("lblCurrentSize")->text(), QString("Current Size: 640x480"));
        r->keepAspectRatio()->setChecked(true);
        r->sizeBox(0)->setText("320");
        r->sizeBoxLeft(0);
        // OK hides the resample dialog, and the canvas surface takes the new 320 × 240 size.
        click(r, "cmdOK");
        QVERIFY(!r->isVisible());
        QCOMPARE(editor.canvas()->surfaceSize(), QSize(320, 240));
        QVERIFY(shown());
        editor.action("mnuUndo")->trigger();
        QCOMPARE(editor.canvas()->surfaceSize(), QSize(640, 480));
        QVERIFY(pixels(w.jpg.Picture()) == original);
        QVERIFY(shown());

        // Closing the editor unloads its dialogs.
        editor.closeEditor();
        // Closing schedules deletions; flushing them lets the QPointers show that both dialogs are
        // gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f && !r);
    }

    // With GLIMMET_SCREENSHOT_DIR set: a picture of each dialog as it opens, the filter too.
    // Moving a bar shows the result over the part of the picture in view, without touching
    // the picture; closing without OK shows the picture again; OK applies it once.
    void livePreview()
    {
        Window w;
        load(w.jpg);
        const std::vector<uint8_t> original = pixels(w.jpg.Picture());
        OpenEditor opened(w.jpg);
        frmEditor& editor = *opened.editor;
        // A 400 × 300 window shows only part of the 640 × 480 picture. Scrolling by 100 moves the
        // view's left edge to picture x = 100.
        editor.resize(400, 300);   // less than the 640 x 480 picture is in view
        editor.findChild<QScrollBar*>("HScroll1")->setValue(100);
        // Lets the resize and the scroll take effect before the surface is captured.
        QCoreApplication::processEvents();
        const QImage before = editor.canvas()->surface();
        const auto expected = [&](const QRect& area, int h, int s, int v) {
            // changeHSV on the picture returns a new whole picture and leaves the object's own
            // picture alone. Only the area in view is cut from it.
            const std::unique_ptr<cDIBSection> whole = w.jpg.Picture().changeHSV(h, s, v);
            return uprightImage(*whole, area.x(), area.y(), area.width(), area.height())
                .convertToFormat(QImage::Format_RGB32);
        };

        // The dialog was first opened from the main window, so it outlives the editor.
        QWidget mainWindow;
        QPointer<frmHSV> d = findOrCreateTopLevel<frmHSV>("frmHSV", &mainWindow);
        editor.action("mnuHSV")->trigger();
        QVERIFY(d && d->isVisible());
        d->hue()->setValue(40);
        d->saturation()->setValue(-30);
        // Lets the pending preview be drawn before it is read.
        QCoreApplication::processEvents();
        const QRect area = editor.canvas()->previewArea();
        // The preview covers only the view: its left edge is the scroll value, and it is smaller
        // than the picture.
        QCOMPARE(area.left(), 100);
        QVERIFY(area.width() < 640 && area.height() < 480 && !area.isEmpty());
        // Value is still 0 here; only hue and saturation were moved.
        QCOMPARE(editor.canvas()->preview(), expected(area, 40, -30, 0));
        QVERIFY(pixels(w.jpg.Picture()) == original);
        QVERIFY(w.jpg.UndoPicture().empty());

        // Scrolling: the preview follows the view.
        editor.findChild<QScrollBar*>("HScroll1")->setValue(0);
        // Read straight after setValue, the preview area already starts at the new scroll
        // position.
        QCOMPARE(editor.canvas()->previewArea().left(), 0);

        click(d, "cmdCancel");
        QVERIFY(editor.canvas()->preview().isNull());
        // Cancel drops the preview, and the surface again equals the one captured before any
        // preview.
        QVERIFY(editor.canvas()->surface() == before);
        QVERIFY(pixels(w.jpg.Picture()) == original);

        editor.action("mnuHSV")->trigger();
        // Hue 40 and saturation -30 survive reopening, so the result below uses all three values.
        d->value()->setValue(10);
        QCoreApplication::processEvents();
        QVERIFY(!editor.canvas()->preview().isNull());
        // Computed before OK, which replaces the picture it is taken from.
        const std::unique_ptr<cDIBSection> result = w.jpg.Picture().changeHSV(40, -30, 10);
        const QImage resultShown = expected(QRect(0, 0, 640, 480), 40, -30, 10);
        click(d, "cmdOK");
        QVERIFY(editor.canvas()->preview().isNull());
        QVERIFY(pixels(w.jpg.Picture()) == pixels(*result));
        // OK keeps the old picture as the single undo copy.
        QVERIFY(pixels(w.jpg.UndoPicture()) == original);
        QCOMPARE(editor.canvas()->surface(), resultShown);

        // The canvas draws from the pictures the image object holds, and from nothing else.
        // Until the next repaint it shows the result from what is now the undo copy.
        w.jpg.Undo();
        QCOMPARE(editor.canvas()->surface(), resultShown);
        w.jpg.clearUp();
        // After clearUp holds no picture, two distant points of the surface must look the same.
        const QImage blank = editor.canvas()->surface();
        QCOMPARE(blank.pixel(10, 10), blank.pixel(600, 400));

        // The dialog, showing a preview, outlives the editor: it calls nothing of it after.
        load(w.jpg);
        editor.action("mnuHSV")->trigger();
        d->hue()->setValue(-40);
        QCoreApplication::processEvents();
        QVERIFY(!editor.canvas()->preview().isNull());
        opened.editor.reset();
        QVERIFY(d);
        // With the editor gone, OK applies nothing and the dialog stays up.
        click(d, "cmdOK");
        QVERIFY(d->isVisible());
        QVERIFY(pixels(w.jpg.Picture()) == original);
        // Hidden here because OK left it open.
        d->hide();
    }

    void screenshots()
    {
        const QString dir = qEnvironmentVariable("GLIMMET_SCREENSHOT_DIR");
        // Pictures are taken only when this variable names a directory.
        if (dir.isEmpty()) QSKIP("GLIMMET_SCREENSHOT_DIR not set");
        Window w;
        load(w.jpg);
        const auto shoot = [&](QWidget* d, const char* file) {
            QVERIFY(d);
            d->show();
            // Gives the shown dialog time to paint before it is grabbed.
            QTest::qWait(50);
            QVERIFY(d->grab().save(dir + "/" + file));
        };
        // Stored channel 2, so the brightness dialog's label names Green in its picture.
        Prefs().setActiveChannel(2);
        shoot(w.open<frmBrightness>(EditorDialog::BrightnessContrastGamma, "frmBrightness"), "dialog-brightness.png");
        shoot(w.open<frmHSV>(EditorDialog::HueSaturationValue, "frmHSV"), "dialog-hsv.png");
        shoot(w.open<frmSmartSaturate>(EditorDialog::SmartSaturate, "frmSmartSaturate"), "dialog-smart-saturate.png");
        shoot(w.open<frmColorAdjust>(EditorDialog::ColorAdjust, "frmColorAdjust"), "dialog-color-adjust.png");
        // These sizes are stored before the resample dialog opens, which loads its boxes from the
        // settings.
        Prefs().setResampleWidth(800);
        Prefs().setResampleHeight(600);
        shoot(w.open<frmResample>(EditorDialog::Resample, "frmResample"), "dialog-resample.png");
        shoot(w.open<QWidget>(EditorDialog::Filter, "frmFilter"), "dialog-filter.png");
        // The channel and quality dialogs are built directly and shown without a modal loop, just
        // for their pictures.
        frmChannel channel;
        shoot(&channel, "dialog-channel.png");
        frmJPEGQuality quality;
        shoot(&quality, "dialog-jpeg-quality.png");
    }
};

GLIMMET_QTEST_MAIN(tst_AdjustmentDialogs)
#include "tst_AdjustmentDialogs.moc"

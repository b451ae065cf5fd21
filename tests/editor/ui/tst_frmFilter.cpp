// The filter dialog on a real photo: presets, typed kernels on a channel, Apply and OK against
// the image object's own Convolve, one Undo, and boxes that must not reach the library.
#include "editor/FilterKernel.h"
#include "editor/ui/EditorDialogBase.h"
#include "editor/ui/EditorDialogs.h"
#include "editor/ui/frmFilter.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"
#include "editor/ui/EditorDialogTestSupport.h"
#include "support/QtTestHome.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace dialogtest;

// Opening the dialog a second time on the same window returns the same object, as
// closeKeepsTheBoxes checks, so its box texts survive a Close.
frmFilter* openFilter(Window& w) { return w.open<frmFilter>(EditorDialog::Filter, "frmFilter"); }

// Reads the ten kernel boxes in order, then the divisor, giving the eleven-string form used by
// every data table. Box 4 is the middle centre weight and box 9 is the shift, as the error
// messages show.
QStringList boxTexts(frmFilter* f)
{
    QStringList out;
    for (int i = 0; i < 10; ++i) out << f->box(i)->text();
    return out << f->divisor()->text();
}

} // namespace

class tst_frmFilter : public QObject {
    Q_OBJECT
private:
    // Holds every UserMessage that the dialog hook sends. init clears it, so each test counts only
    // its own messages.
    std::vector<UserMessage> messages_;

private slots:
    void initTestCase()
    {
        installEditorDialogs();
        // The hook is installed once for the whole test case and captures this, so it has to be in
        // place before any dialog can report.
        setDialogMessageHook([this](const UserMessage& m) { messages_.push_back(m); });
    }
    void init()
    {
        // Resets the preferences before each test, so a preset or active channel set by one test
        // cannot reach the dialog opened by the next.
        Prefs().init();
        messages_.clear();
    }
    void cleanup()
    {
        unloadEditorDialogs();
        // Runs any deleteLater that is still queued now, so unloaded dialogs are gone before the
        // next test builds a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The identity kernel on opening: Apply changes no byte but is still one undo step.
    void opensOnTheIdentity()
    {
        Prefs().setFilterPreset(6);
        Window w;
        load(w.jpg);
        const std::vector<uint8_t> original = pixels(w.jpg.Picture());
        frmFilter* f = openFilter(w);
        QCOMPARE(boxTexts(f), QStringList({"0", "0", "0", "0", "1", "0", "0", "0", "0", "0", "1"}));
        QVERIFY(!f->processingLabel()->isVisible());
        QCOMPARE(f->findChild<QLabel*>("lblActiveChannel")->text(), QString("Active Color Channel(s): All"));
        click(f, "cmdConvolve");
        // Apply (cmdConvolve) leaves the dialog open. The picture repaints once and an undo copy
        // is taken even though no byte changes.
        QVERIFY(f->isVisible());
        QCOMPARE(w.repaints, 1);
        QVERIFY(pixels(w.jpg.Picture()) == original);
        QVERIFY(!w.jpg.UndoPicture().empty());
    }

    // Each way of setting the boxes, applied with Apply or OK, gives what Convolve gives with
    // the same numbers; one Undo restores the photo.
    void applyMatchesConvolve_data()
    {
        QTest::addColumn<int>("preset");        // -1: typed below
        QTest::addColumn<QStringList>("typed");   // ten boxes and the divisor
        // The preferences value for the channel: 0 is all, 1 blue, 2 green, 3 red. The reference
        // call below passes activeChannel - 1, so all becomes -1 and the others become byte
        // offsets 0 to 2.
        QTest::addColumn<int>("activeChannel");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("ok");
        const QStringList none;
        QTest::newRow("Sharpen, all") << 0 << none << 0
                                      << QStringList{"0", "-1", "0", "-1", "10", "-1", "0", "-1", "0", "0", "6"} << false;
        QTest::newRow("Increase Contrast, OK") << 4 << none << 0
                                               << QStringList{"0", "0", "0", "0", "100", "0", "0", "0", "0", "-32", "80"}
                                               << true;
        QTest::newRow("Blur More, red") << 7 << none << 3
                                        << QStringList{"2", "2", "2", "2", "1", "2", "2", "2", "2", "0", "17"} << false;
        QTest::newRow("Crystallize, blue") << 8 << none << 1
                                           << QStringList{"0", "-40", "0", "-40", "162", "-40", "0", "-40", "0", "0", "0.5"}
                                           << false;
        // The boxes keep " 0" and "+1" exactly as typed. The reference trims each text before
        // toInt, so the leading space and the plus sign still read as whole numbers.
        const QStringList emboss{"-1", " 0", "0", "0", "0", "0", "0", "0", "+1", "20", "1.5"};
        QTest::newRow("typed, green, OK") << -1 << emboss << 2 << emboss << true;
    }
    void applyMatchesConvolve()
    {
        QFETCH(int, preset);
        QFETCH(QStringList, typed);
        QFETCH(int, activeChannel);
        QFETCH(QStringList, shown);
        QFETCH(bool, ok);
        Prefs().setActiveChannel(activeChannel);
        Window w;
        load(w.jpg);
        const std::vector<uint8_t> original = pixels(w.jpg.Picture());
        frmFilter* f = openFilter(w);
        // For preset rows, typed is empty and the loop below sets nothing. For the typed row, no
        // preset is clicked and the opening kernel is overwritten in full.
        if (preset >= 0) f->preset(preset)->click();
        for (int i = 0; i < typed.size(); ++i) (i < 10 ? f->box(i) : f->divisor())->setText(typed[i]);
        QCOMPARE(boxTexts(f), shown);
        // Clicking a preset stores its index in the preferences.
        if (preset >= 0) QCOMPARE(Prefs().FilterPreset(), preset);
        click(f, ok ? "cmdOK" : "cmdConvolve");
        QVERIFY(messages_.empty());
        // OK closes the dialog and Apply keeps it open. In both cases exactly one repaint follows.
        QCOMPARE(f->isVisible(), !ok);
        QCOMPARE(w.repaints, 1);

        // The reference photo is loaded the same way as the window's photo, so equal bytes mean
        // the dialog passed the same kernel, divisor, shift and channel to Convolve.
        cJPG ref;
        load(ref);
        std::array<int32_t, 10> k{};
        for (int i = 0; i < 10; ++i) k[size_t(i)] = shown[i].trimmed().toInt();
        // k[9] is the shift. It goes into the array and is also passed as the shift argument. The
        // divisor text is read as a float, so "0.5" becomes 0.5.
        QVERIFY(ref.Convolve(k, shown[10].toFloat(), k[9], activeChannel - 1));
        QVERIFY(pixels(w.jpg.Picture()) == pixels(ref.Picture()));
        // Every row must really change the photo, so the comparison with the reference is never
        // met trivially.
        QVERIFY(pixels(w.jpg.Picture()) != original);
        // A single Undo brings back the original, which shows that Apply or OK recorded one undo
        // step, not one per channel or pass.
        w.jpg.Undo();
        QVERIFY(pixels(w.jpg.Picture()) == original);
    }

    // Crystallize on a flat picture: weights 162 and -40 over 0.5 make every byte of the
    // chosen channel four times as bright, clamped; the others stay.
    void crystallizeOnAFlatPicture()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("flat.jpg");
        QImage flat(64, 48, QImage::Format_RGB32);
        flat.fill(QColor(200, 40, 20));
        // JPEG decoding need not give back 200, 40, 20 exactly. The expected values are therefore
        // taken from the decoded bytes in before, not from the fill colour.
        QVERIFY(flat.save(path, "JPG", 100));
        // Preferences channel 2 is green, which is byte 1 of each three-byte pixel.
        Prefs().setActiveChannel(2);   // green
        Window w;
        load(w.jpg, path);
        const std::vector<uint8_t> before = pixels(w.jpg.Picture());
        frmFilter* f = openFilter(w);
        f->preset(8)->click();
        click(f, "cmdConvolve");
        const cDIBSection& pic = w.jpg.Picture();
        const std::vector<uint8_t> after = pixels(pic);
        for (int y = 0; y < pic.Height(); ++y)
            for (int x = 0; x < pic.Width(); ++x)
                for (int c = 0; c < 3; ++c) {
                    // Rows are padded to BytesPerScanLine, with three bytes per pixel. For
                    // example, the green byte of pixel (2, 1) is at BytesPerScanLine + 7.
                    const size_t at = size_t(y) * pic.BytesPerScanLine() + size_t(x) * 3 + size_t(c);
                    const bool firstPixel = y == 0 && x == 0;   // the library copies it
                    // On a flat area the weights sum to 162 - 4*40 = 2, and dividing by 0.5 gives
                    // a factor of 4. A green byte of 40 becomes 160, and one of 70 would give 280,
                    // clamped to 255.
                    const int expected = c == 1 && !firstPixel ? std::min(255, 4 * before[at]) : before[at];
                    QCOMPARE(int(after[at]), expected);
                }
    }

    // Boxes that are not numbers, a whole-number box holding a fraction, a divisor of 0:
    // the message says which, and neither the picture nor the undo copy changes.
    void badBoxesChangeNothing_data()
    {
        QTest::addColumn<int>("box");   // 10: the divisor
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("divisor 0") << 10 << "0" << "The divisor must be a number other than 0, not \"0\".";
        QTest::newRow("divisor empty") << 10 << "" << "The divisor must be a number other than 0, not \"\".";
        QTest::newRow("divisor words") << 10 << "half" << "The divisor must be a number other than 0, not \"half\".";
        // Box 4 is the one the message calls the middle centre box.
        QTest::newRow("fraction") << 4 << "2.5"
                                  << "The middle centre box of the filter must hold a whole number, not \"2.5\".";
        QTest::newRow("shift") << 9 << "ten" << "The shift must hold a whole number, not \"ten\".";
    }
    void badBoxesChangeNothing()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Window w;
        load(w.jpg);
        const std::vector<uint8_t> original = pixels(w.jpg.Picture());
        frmFilter* f = openFilter(w);
        // Starting from the identity preset, the single box set below is the only invalid entry.
        f->preset(6)->click();
        (box < 10 ? f->box(box) : f->divisor())->setText(text);
        // Both buttons are tried. Each one must report, leave the dialog open and never show the
        // processing label.
        for (const char* button : {"cmdConvolve", "cmdOK"}) {
            click(f, button);
            QVERIFY(f->isVisible());
            QVERIFY(!f->processingLabel()->isVisible());
        }
        // There is one message per button. Only the first message's wording is compared, because
        // both clicks hit the same bad box.
        QCOMPARE(messages_.size(), size_t(2));
        QCOMPARE(QString::fromStdString(messages_[0].title), QString("Filter"));
        QCOMPARE(QString::fromStdString(messages_[0].text), message);
        QCOMPARE(w.repaints, 0);
        QVERIFY(pixels(w.jpg.Picture()) == original);
        // No undo copy is taken, so validation fails before anything is handed to the image
        // object.
        QVERIFY(w.jpg.UndoPicture().empty());
    }

    // "Close" hides the dialog with the boxes as typed; the levels window's way in fills them.
    void closeKeepsTheBoxes()
    {
        Window w;
        load(w.jpg);
        frmFilter* f = openFilter(w);
        f->preset(3)->click();
        f->box(0)->setText("7");
        // cmdCancel is the "Close" button. It hides the dialog rather than destroying it, so
        // reopening returns the same object with box 0 still at 7.
        click(f, "cmdCancel");
        QVERIFY(!f->isVisible());
        QCOMPARE(openFilter(w), f);
        QCOMPARE(boxTexts(f), QStringList({"7", "1", "1", "1", "-8", "1", "1", "1", "1", "0", "1"}));
        const std::array<int32_t, 10> k{1, 2, 3, 4, 5, 6, 7, 8, 9, -10};
        // Fills the ten boxes from the array and the divisor from the float, with 0.1f shown as
        // "0.1". It causes no repaint.
        f->populateConvolveMatrix(k, 0.1f);
        QCOMPARE(boxTexts(f), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "-10", "0.1"}));
        QCOMPARE(w.repaints, 0);
    }

    void alwaysOnTopKeepsThePlace()
    {
        Window w;
        load(w.jpg);
        frmFilter* f = openFilter(w);
        f->move(120, 90);
        const QRect before = f->geometry();
        // Changing window flags in Qt hides a widget and re-creates its native window. The checks
        // after each toggle require the dialog to stay visible at the same geometry.
        f->alwaysOnTop()->setChecked(true);
        QVERIFY(f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f->isVisible());
        QCOMPARE(f->geometry(), before);
        f->alwaysOnTop()->setChecked(false);
        QVERIFY(!f->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(f->geometry(), before);
    }
};

GLIMMET_QTEST_MAIN(tst_frmFilter)
#include "tst_frmFilter.moc"

// The information window and the custom search options window.
#include "app/frmCustomSearchOptions.h"
#include "app/frmGeekInfo.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"
#include "support/QtTestHome.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

// Each slot builds its own window and first sets the preference or control values it reads, since
// Prefs() and Controls() are shared by every slot in the run.
class tst_displayWindows : public QObject {
    Q_OBJECT
private slots:
    void fontSizeWrapsAndReplacesTooSmall()
    {
        // The cases trace the rules: a stored 2 is replaced by 8 on opening; button 1 steps up and
        // button 0 steps down, so 9 becomes 10 or 8; stepping up from 20 wraps to 3 and stepping
        // down from 3 wraps to 20.
        struct Case {
            int stored;
            int button;   // -1: only open the window
            int expected;
        } cases[] = {{2, -1, 8}, {20, 1, 3}, {3, 0, 20}, {9, 1, 10}, {9, 0, 8}};
        for (const Case& c : cases) {
            Prefs().setEXIFFontSize(c.stored);
            frmGeekInfo w;
            if (c.button >= 0) w.cmdFont_Click(c.button);
            QCOMPARE(qRound(w.fontSize()), c.expected);
            // The window writes the result back to the preferences, even in the first case where
            // it was only opened.
            QCOMPARE(Prefs().EXIFFontSize(), c.expected);
        }
    }

    void followingKeepsScrollPosition()
    {
        frmGeekInfo w;
        QString text;
        for (int i = 0; i < 400; ++i) text += QString("line %1\n").arg(i);
        w.subShowGeekInfo(text);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QScrollBar* bar = w.textBox()->verticalScrollBar();
        QVERIFY(bar->maximum() > 100);
        const int half = bar->maximum() / 2;
        bar->setValue(half);
        // The new text starts with the old one, so the position saved at half the range still
        // points into the same lines; processEvents runs queued work before the position is read.
        w.subShowGeekInfo(text + "another image\n");
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), half);
        QVERIFY(w.textBox()->toPlainText().endsWith("another image\n"));
    }

    void sizeIsRememberedAndHasAFloor()
    {
        // Sizes are stored in fifteenths of a pixel: 5235 / 15 = 349 wide and 6480 / 15 = 432
        // high.
        Prefs().setPropertiesWindowHeight(6480);
        Prefs().setPropertiesWindowWidth(5235);
        frmGeekInfo w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.size(), QSize(5235 / 15, 6480 / 15));
        // A height of 20 is raised to the floor of 1050 / 15 = 70 pixels.
        w.resize(300, 20);
        QCoreApplication::processEvents();
        QCOMPARE(w.height(), 1050 / 15);
        w.resize(450, 300);
        QCoreApplication::processEvents();
        // Esc hides the window and saves its size back in fifteenths, so 450 x 300 becomes 6750 x
        // 4500.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(Prefs().PropertiesWindowWidth(), 450 * 15);
        QCOMPARE(Prefs().PropertiesWindowHeight(), 300 * 15);
    }

    void metadataTextFallsBackToLatin1()
    {
        // Lone CR and CRLF both become LF; text that decodes as UTF-8 is kept as UTF-8, and a high
        // byte that does not form valid UTF-8 makes the text read as Latin-1.
        QCOMPARE(metadataText("a\r\nb\rc"), QString("a\nb\nc"));
        QCOMPARE(metadataText("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
        QCOMPARE(metadataText("caf\xe9"), QString::fromLatin1("caf\xe9"));
    }

    void customSearchCaptions()
    {
        QWidget main;
        auto* lay = new QVBoxLayout(&main);
        // The dialog finds these captions by object name under its parent, chkCustom_0 to
        // chkCustom_3.
        QCheckBox* chk[4];
        for (int i = 0; i < 4; ++i) {
            chk[i] = new QCheckBox(QString("Custom %1").arg(i + 1), &main);
            chk[i]->setObjectName(QString("chkCustom_%1").arg(i));
            lay->addWidget(chk[i]);
        }
        Controls().txtCustName = {"", "", "", ""};
        frmCustomSearchOptions dlg(&main);
        dlg.show();
        auto box = [&](int i) { return dlg.findChild<QLineEdit*>(QString("txtCustName_%1").arg(i)); };
        QTest::keyClicks(box(0), "Zoom=");
        QTest::keyClicks(box(2), "Lens=");
        // Typing reaches the shared controls at once, before any button is pressed.
        QCOMPARE(Controls().txtCustName[0], std::string("Zoom="));

        // Esc hides and leaves the captions alone.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(chk[0]->text(), QString("Custom 1"));

        dlg.show();
        QCOMPARE(box(0)->text(), QString("Zoom="));
        dlg.cmdCustomOK_Click();
        QVERIFY(!dlg.isVisible());
        // OK renames only the captions whose box has text; empty boxes leave the default Custom n
        // caption.
        const QString expected[] = {"Zoom=", "Custom 2", "Lens=", "Custom 4"};
        for (int i = 0; i < 4; ++i) QCOMPARE(chk[i]->text(), expected[i]);

        dlg.show();
        // Clear All keeps the dialog open while emptying the boxes and the shared names and
        // restoring the default captions.
        dlg.cmdClearAll_Click();
        QVERIFY(dlg.isVisible());
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(chk[i]->text(), QString("Custom %1").arg(i + 1));
            QVERIFY(box(i)->text().isEmpty());
            QVERIFY(Controls().txtCustName[size_t(i)].empty());
        }
        QVERIFY(dlg.findChild<QLabel*>("lblCustomHelp")->text().contains("Happy hunting!"));
    }
};

GLIMMET_QTEST_MAIN(tst_displayWindows)
#include "tst_displayWindows.moc"

// The status window's stop request and the Yes/No confirmation window.
#include "app/frmConfirmation.h"
#include "app/frmProcess.h"
#include "support/QtTestHome.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

class tst_JobWindows : public QObject {
    Q_OBJECT
private slots:
    // The stop button only records the request: the window stays visible and its status text, line
    // break included, is left exactly as set.
    void stopSetsTheRequestOnly()
    {
        frmProcess p;
        QCOMPARE(p.windowTitle(), QString("Status"));
        // The flag is cleared first, so the check after the click shows that the click set it.
        p.setStopRequested(false);
        p.setStatus("Extracting thumbnail from: \r\n/x/a.jpg");
        p.showCentred();
        p.findChild<QPushButton*>("cmdStop")->click();
        QVERIFY(p.stopRequested());
        QVERIFY(p.isVisible());
        QCOMPARE(p.findChild<QLabel*>("lblStatus")->text(), QString("Extracting thumbnail from: \r\n/x/a.jpg"));
    }

    void confirmationAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << "cmdYes" << true;
        QTest::newRow("no") << "cmdNo" << false;
        // An empty button name means the window is closed without pressing either button, which
        // must count as No.
        QTest::newRow("closed") << "" << false;
    }
    void confirmationAnswers()
    {
        QFETCH(QString, button);
        QFETCH(bool, yes);
        frmConfirmation dlg("Rotate this image?");
        QCOMPARE(dlg.windowTitle(), QString("Confirm"));
        QCOMPARE(dlg.findChild<QLabel*>("lblConfirm")->text(), QString("Rotate this image?"));
        // A zero-delay timer fires once exec's modal loop is running, so the answer is given from
        // inside that loop; without it exec would wait with no one to press a button.
        QTimer::singleShot(0, &dlg, [&] {
            if (button.isEmpty()) dlg.close();
            else dlg.findChild<QPushButton*>(button)->click();
        });
        dlg.exec();
        QCOMPARE(dlg.answeredYes(), yes);
    }
};

GLIMMET_QTEST_MAIN(tst_JobWindows)
#include "tst_JobWindows.moc"

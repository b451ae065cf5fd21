#include "app/frmMain.h"
#include "support/QtTestHome.h"

class tst_frmMain : public QObject {
    Q_OBJECT
private slots:
    void opensAndCloses()
    {
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.objectName(), QString("frmMain"));
        QVERIFY(w.close());
    }
};

GLIMMET_QTEST_MAIN(tst_frmMain)
#include "tst_frmMain.moc"

// What start-up makes of GLIMMET_LOG.
#include "app/Startup.h"
#include "support/QtTestHome.h"

class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void logCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");    // expected log code, or -1 for an error
        QTest::addColumn<int>("error");   // the error number start-up reports
        QTest::newRow("number") << "32" << 32 << 0;
        QTest::newRow("blanks around") << " 4 " << 4 << 0;
        // Halves round to the even neighbour: "2.5" gives 2, so "3.5" would give 4.
        QTest::newRow("half rounds to even") << "2.5" << 2 << 0;
        QTest::newRow("largest") << "32767" << 32767 << 0;
        QTest::newRow("word") << "verbose" << -1 << 13;
        // 40000 and −40000 lie outside a short's range of −32768 to 32767 and give error 6, while
        // a non-number such as "verbose" gives 13.
        QTest::newRow("too big") << "40000" << -1 << 6;
        QTest::newRow("too small") << "-40000" << -1 << 6;
    }
    void logCode()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(int, error);
        // A row expects either a value with error 0 or a thrown StartupError with code −1; each
        // branch checks that the row expects that outcome.
        try {
            const short got = parseLogCode(text);
            QCOMPARE(int(got), code);
            QCOMPARE(error, 0);
        } catch (const StartupError& e) {
            QCOMPARE(e.number, error);
            QCOMPARE(code, -1);
        }
    }
};

GLIMMET_QTEST_MAIN(tst_Startup)
#include "tst_Startup.moc"

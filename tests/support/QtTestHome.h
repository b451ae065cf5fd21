#pragma once
// Like QTEST_MAIN, but the window test runs with its own empty per-user folder, and a
// connection Qt refuses at run time ("QObject::connect: ...") fails the test: such a
// connection leaves a button or an option doing nothing without any other sign.
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>

namespace glimmet_test {

inline std::atomic<int>& refusedConnections()
{
    static std::atomic<int> n{0};
    return n;
}

inline QtMessageHandler& previousHandler()
{
    static QtMessageHandler h = nullptr;
    return h;
}

inline void failOnRefusedConnect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (previousHandler()) previousHandler()(type, context, text);
    if (!text.contains(QLatin1String("QObject::connect"))) return;
    ++refusedConnections();
    std::fprintf(stderr, "FAIL: a connection was refused: %s\n", qPrintable(text));
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable("a connection was refused: " + text), __FILE__, __LINE__);
}

// QTest::qExec, with the check above in place while the tests run (Qt Test puts its own
// message handler in front of any earlier one, so ours goes in after it and passes on).
inline int runTests(QObject* testObject, int argc, char** argv)
{
    const QtMessageHandler outer = previousHandler();
    QTest::qInit(testObject, argc, argv);
    const QtMessageHandler qtest = qInstallMessageHandler(failOnRefusedConnect);
    previousHandler() = qtest;
    const int rc = QTest::qRun();
    qInstallMessageHandler(qtest);
    previousHandler() = outer;
    QTest::qCleanup();
    return rc != 0 ? rc : refusedConnections() > 0 ? 1 : 0;
}

} // namespace glimmet_test

#define GLIMMET_QTEST_MAIN(TestObject)                                                        \
    int main(int argc, char** argv)                                                           \
    {                                                                                         \
        QTemporaryDir home;                                                                   \
        qputenv("GLIMMET_HOME", home.path().toLocal8Bit());                                   \
        glimmet_test::previousHandler() = qInstallMessageHandler(glimmet_test::failOnRefusedConnect); \
        QApplication app(argc, argv);                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                              \
        TestObject tc;                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                            \
        return glimmet_test::runTests(&tc, argc, argv);                                       \
    }

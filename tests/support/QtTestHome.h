#pragma once
// Like QTEST_MAIN, but the window test runs with its own empty per-user folder.
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#define GLIMMET_QTEST_MAIN(TestObject)                                                        \
    int main(int argc, char** argv)                                                           \
    {                                                                                         \
        QTemporaryDir home;                                                                   \
        qputenv("GLIMMET_HOME", home.path().toLocal8Bit());                                   \
        QApplication app(argc, argv);                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                              \
        TestObject tc;                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                            \
        return QTest::qExec(&tc, argc, argv);                                                 \
    }

#pragma once
#include <QStringList>

class QApplication;

// The whole start-up of the program and then its event loop; returns the exit status.
// `args` are the command-line arguments after the program name.
int runGlimmet(QApplication& app, const QStringList& args);

// The value of GLIMMET_LOG as a log code; throws StartupError (13 type mismatch, 6 overflow).
short parseLogCode(const QString& text);

struct StartupError {
    int number;
    QString description;
};

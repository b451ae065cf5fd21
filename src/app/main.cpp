#include "app/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Glimmet");
    QStringList args = QApplication::arguments();
    args.removeFirst();
    return runGlimmet(app, args);
}

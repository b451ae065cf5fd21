#include "app/Startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Glimmet");
    // The desktop entry and icon installed with the program name the windows in task bars.
    QGuiApplication::setDesktopFileName("glimmet");
    QApplication::setWindowIcon(QIcon::fromTheme("glimmet"));
    QStringList args = QApplication::arguments();
    args.removeFirst();
    return runGlimmet(app, args);
}

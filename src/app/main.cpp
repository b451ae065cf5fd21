#include "GlimmetVersion.h"
#include "app/Startup.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstring>

namespace {

// Answered before Qt starts, so they work without a display (a terminal over ssh, a
// package check). Only as the one argument: anything else is the name of a file to show.
bool answeredWithoutWindow(int argc, char** argv, int& status)
{
    if (argc != 2) return false;
    const char* a = argv[1];
    if (std::strcmp(a, "--version") == 0) {
        std::printf("Glimmet %s\n", GLIMMET_VERSION);
    } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
        std::printf("Usage: Glimmet [--maximized | --full-screen] [FILE-OR-FOLDER]\n"
                    "Shows the photos of a folder with everything the camera stored in them.\n"
                    "\n"
                    "  FILE-OR-FOLDER   the photo to show first, or the folder to browse\n"
                    "  --maximized      open the main window maximized\n"
                    "  --full-screen    show the picture alone on the whole screen\n"
                    "  --screenshot PNG [--screenshot-tab N]\n"
                    "                   write a picture of the main window and end\n"
                    "  --version        print the version and end\n"
                    "  --help           print this text and end\n"
                    "\n"
                    "glimmet-cli runs the same jobs without a window (glimmet-cli help).\n");
    } else {
        return false;
    }
    status = std::fflush(stdout) == 0 ? 0 : 1;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (int status = 0; answeredWithoutWindow(argc, argv, status)) return status;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Glimmet");
    // The desktop entry and icon installed with the program name the windows in task bars.
    QGuiApplication::setDesktopFileName("glimmet");
    QApplication::setWindowIcon(QIcon::fromTheme("glimmet"));
    QStringList args = QApplication::arguments();
    args.removeFirst();
    return runGlimmet(app, args);
}

#pragma once
#include "GlimmetVersion.h"

#include <QString>
#include <QStringList>

// Program-wide state of the windows that lives for the whole run (owned by the program, not
// by a window). The file lists themselves belong to the shared helpers.
struct AppGlobals {
    QString CurrentImageName;   // full path of the displayed image, or empty
    QStringList FontNames;      // "Default", then the screen fonts sorted
    QString HelpFile;           // the HTML user guide opened by Help
};

AppGlobals& App();

// The application title; the version parts the captions are built from come from the
// project version (GlimmetVersion.h).
inline constexpr const char* kAppTitle = "Glimmet";

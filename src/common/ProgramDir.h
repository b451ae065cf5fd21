#pragma once
#include <string>

// The per-user folder that holds the program's writable files (Glimmet.ini, Glimmet.log,
// cameras.txt, ...): $GLIMMET_HOME if set, else $XDG_CONFIG_HOME/Glimmet, else
// ~/.config/Glimmet. Created on first use. Always ends with "/".
std::string ProgramDir();

// The folder of the running executable (read-only things: libresample.so, jpegtran, the
// user guide, the shipped cameras.txt). Always ends with "/".
std::string ExecutableDir();

// Read-only files shipped with the program (cameras.txt, the user guide): the executable's
// own folder when they lie beside it (the build tree, a portable copy), else the installed
// data folder (share/glimmet relative to the installed program). Always ends with "/".
std::string DataDir();

// A library of the program's own (the pixel library, the network module): beside the
// executable in the build tree, else in the installed library folder (lib/.../glimmet
// relative to the installed program).
std::string PackageLibraryPath(const std::string& file);
std::string PixelLibraryPath();   // PackageLibraryPath("libresample.so")

// The system's folder for temporary files ($TMPDIR or /tmp). Always ends with "/".
std::string TempDir();

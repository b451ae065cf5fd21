#pragma once
#include <string>

// The per-user folder that holds the program's writable files (Glimmet.ini, Glimmet.log,
// cameras.txt, ...): $GLIMMET_HOME if set, else $XDG_CONFIG_HOME/Glimmet, else
// ~/.config/Glimmet. Created on first use. Always ends with "/".
std::string ProgramDir();

// The folder of the running executable (read-only things: libresample.so, jpegtran, the
// user guide, the shipped cameras.txt). Always ends with "/".
std::string ExecutableDir();

// The system's folder for temporary files ($TMPDIR or /tmp). Always ends with "/".
std::string TempDir();

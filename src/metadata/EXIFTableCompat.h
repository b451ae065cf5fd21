#pragma once
// The EXIF table type of the information record. Until the EXIF reader is part of the
// build the record carries an empty stand-in, so everything else can be used already.
#if __has_include("metadata/EXIFReader.h")
#include "metadata/EXIFReader.h"
#define GLIMMET_HAVE_EXIF_READER 1
#else
#include <string>
#include <vector>
struct TagTable {
    bool notExif = true;
    std::string dump;
};
#define GLIMMET_HAVE_EXIF_READER 0
#endif

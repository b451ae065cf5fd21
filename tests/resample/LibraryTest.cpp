/*
 * Checks the built library as a binary: which dynamic symbols it defines, that it links no C++
 * runtime, the text version() writes, and how the dlopen binding ResampleLib reports a bad path or
 * a library without the routines. The first two tests run nm and ldd through popen and parse their
 * text output, so both tools must be on the PATH.
 */
#include "PixelBuffer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>

using namespace rstest;

TEST(ResampleLibrary, ExportsExactlyItsRoutines) {
    // With -D and --defined-only, nm lists only symbols the library itself exports, one per line
    // as address, type letter and name; the quotes keep a path with spaces as one argument.
    const std::string cmd = "nm -D --defined-only '" + ResampleLib::LibraryPath() + "'";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        char addr[64], type[8], name[256];
        // Lines with fewer than three fields are skipped, and the widths cap each field to its
        // buffer.
        if (std::sscanf(line, "%63s %7s %255s", addr, type, name) == 3) names.insert(name);
    }
    // A nonzero status means nm itself failed, for example on a path that is not a shared object.
    ASSERT_EQ(::pclose(pipe), 0) << cmd;
    const std::set<std::string> expected = {
        "version",   "ResampleDibDLL", "ConvolveDLL",    "Sharpen",  "Brighten", "BrightenAdditive",
        "Contrast",  "Gamma",          "ColorAdjust",    "makeGrey", "crop",     "histogram",
        "AutoLevel", "findHotPixels",  "removeBadPixel", "saturate", "changeHSV",
        "histogramOfWidth", "findHotPixelsOfWidth"};
    // Comparing whole sets fails both on a routine that is missing and on any extra exported
    // helper.
    EXPECT_EQ(names, expected);
}

TEST(ResampleLibrary, NeedsNoCppRuntime) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer build links its runtime (and the C++ one) into every library";
#endif
    const std::string cmd = "ldd '" + ResampleLib::LibraryPath() + "'";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char line[512];
    while (std::fgets(line, sizeof line, pipe))
        out += line;
    ::pclose(pipe);
    // The whole ldd output is searched, so a runtime pulled in under any path or version suffix is
    // found.
    EXPECT_EQ(out.find("libstdc++"), std::string::npos) << out;
    EXPECT_EQ(out.find("libgcc_s"), std::string::npos) << out;
}

TEST(ResampleLibrary, VersionCopiesTheDateText) {
    std::array<char, 256> buffer{};
    char* result = lib().version(buffer.data());
    EXPECT_EQ(result, buffer.data());
    EXPECT_EQ(std::string(buffer.data()), "2003.7.05.00.00.0  $");
    // Index 20 is the terminator; everything from there on must still be zero, so nothing is
    // written past it.
    EXPECT_TRUE(std::all_of(buffer.begin() + 20, buffer.end(), [](char c) { return c == 0; }));
    // The exact minimum the callers must supply.
    std::unique_ptr<char[]> exact(new char[21]);
    lib().version(exact.get());
    EXPECT_EQ(std::string(exact.get()), "2003.7.05.00.00.0  $");
}

TEST(ResampleLibrary, MissingFileIsAnErrorNotACrash) {
    // A bad path must leave ok() false, put the path in error() and leave every routine pointer
    // null.
    ResampleLib missing("/nonexistent/libresample.so");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("/nonexistent/libresample.so"), std::string::npos);
    EXPECT_EQ(missing.Brighten, nullptr);
}

TEST(ResampleLibrary, LibraryWithoutTheRoutinesIsAnError) {
    // libm loads but lacks the routines, so the error must name the missing ones and their
    // pointers stay null.
    ResampleLib other("libm.so.6");
    EXPECT_FALSE(other.ok());
    EXPECT_NE(other.error().find("ResampleDibDLL"), std::string::npos) << other.error();
    EXPECT_NE(other.error().find("changeHSV"), std::string::npos);
    EXPECT_EQ(other.ResampleDibDLL, nullptr);
    EXPECT_EQ(other.version, nullptr);
}

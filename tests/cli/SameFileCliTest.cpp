// Every job that writes files made from photos refuses an output that is one of its inputs,
// whatever name reaches it (its own folder, another input's name, a link), before it writes.
#include "support/TestSupport.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

// Each case starts from fresh folders holding a.jpg and b.jpg, which are copies of two different
// samples, plus a script and a bad-pixel map. The job is then run with the folder as its working
// directory. It must exit non-zero, name both paths in its same-file message, and leave both
// photos byte for byte as they were.
TEST(SameFileCli, NoJobWritesOverOneOfItsInputs) {
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    const struct {
        const char* name;
        // The folder path is joined straight to the names, as in d + "out", so it must end with a
        // separator.
        std::function<void(const std::string& dir)> setUp; // in the folder holding a.jpg, b.jpg
        const char* args;
        const char* output; // the file the job would have written over an input
        const char* input;
    } cases[] = {
        // The processed copies named after the photos, in the photos' own folder.
        {"batch into the photos' folder",
         {},
         "batch --yes --out . --mask %O --script s.txt a.jpg b.jpg",
         "a.jpg",
         "a.jpg"},
        {"batch repairing bad pixels",
         {},
         "batch --yes --out . --mask %O --remove-bad-pixels map.txt a.jpg",
         "a.jpg",
         "a.jpg"},
        // The first repaired copy would replace the second photo before it is read.
        {"badpixels onto a later photo",
         [](const std::string& d) { std::filesystem::create_directories(d + "out"); },
         "badpixels --yes --out out map.txt a.jpg out/a.jpg", "out/a.jpg", "out/a.jpg"},
        {"thumbnail that is a link to a photo",
         [](const std::string& d) {
             // The link has the name that thumbs gives a.jpg's thumbnail, so writing that
             // thumbnail would overwrite b.jpg.
             std::filesystem::create_directories(d + "thumbdir");
             std::filesystem::create_symlink(d + "b.jpg", d + "thumbdir/aThumb.jpg");
         },
         "thumbs --no-page a.jpg b.jpg", "thumbdir/aThumb.jpg", "b.jpg"},
        {"resized copy that is a link to a photo",
         [](const std::string& d) {
             std::filesystem::create_directories(d + "resized");
             std::filesystem::create_symlink(d + "b.jpg", d + "resized/aResized.jpg");
         },
         "thumbs --resized 50 a.jpg b.jpg", "resized/aResized.jpg", "b.jpg"},
        {"page named as a photo",
         [](const std::string& d) {
             // The thumbnails are made first so that page has something to list. The fatal
             // assertion only returns from this lambda, not from the test.
             ASSERT_EQ(testsupport::runCli("thumbs --no-page a.jpg b.jpg", d).status, 0);
         },
         "--set useImageDirectory=True --set txtFileName=b.jpg page .", "b.jpg", "b.jpg"},
        {"report that is a link to a photo",
         [](const std::string& d) {
             // report writes imageinf.txt into the working folder, which here leads to a.jpg.
             std::filesystem::create_symlink(d + "a.jpg", d + "imageinf.txt");
         },
         "report --tab a.jpg b.jpg", "imageinf.txt", "a.jpg"},
        {"saved data that is a link to a photo",
         [](const std::string& d) {
             // save-data names its output after a.jpg, and that name leads to b.jpg here.
             std::filesystem::create_symlink(d + "b.jpg", d + "aData.bin");
         },
         "save-data --yes a.jpg b.jpg", "aData.bin", "b.jpg"},
        {"transfer onto a hard link of the photo",
         [](const std::string& d) {
             // Both card/a.jpg and dst/a.jpg are the same file as a.jpg, so copying the one onto
             // the other would truncate the source while it is being read.
             std::filesystem::create_directories(d + "card");
             std::filesystem::create_directories(d + "dst");
             std::filesystem::create_hard_link(d + "a.jpg", d + "card/a.jpg");
             std::filesystem::create_hard_link(d + "a.jpg", d + "dst/a.jpg");
         },
         "transfer --yes card dst", "dst/a.jpg", "card/a.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh home and folder for each case keep one case's links and settings away from the
        // next.
        testsupport::TempDir home, dir;
        const std::string d = dir.path();
        testsupport::copySample(dir, "DSCN0010.jpg", "a.jpg");
        testsupport::copySample(dir, "DSCN0012.jpg", "b.jpg");
        writeFile(d + "s.txt", "Resample:64,48,2\n");
        writeFile(d + "map.txt", "1|1|2|2|1\n");
        if (c.setUp) c.setUp(d);
        // The snapshot is taken after setUp, because the page case's setUp writes thumbnails but
        // leaves the photos alone.
        const std::string a = readFile(d + "a.jpg"), b = readFile(d + "b.jpg");

        const testsupport::CliRun r =
            testsupport::runCli("--home '" + home.path() + "' " + c.args, d);
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_TRUE(
            has(r.err, "the output " + d + c.output + " is the same file as " + d + c.input))
            << r.err;
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing whole photos.
        EXPECT_TRUE(readFile(d + "a.jpg") == a);
        EXPECT_TRUE(readFile(d + "b.jpg") == b);
    }
}

// glimmet-cli badpixels, run as the program it is.
#include "editor/BadPixelMap.h"
#include "image/ImageTestSupport.h"
#include "image/cJPG.h"
#include "settings/cPrefs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Wraps an argument in single quotes, so a temp path holding spaces still reaches the command line
// as one argument.
std::string q(const std::string& s) { return "'" + s + "'"; }

// Returns an empty vector when the photo cannot be loaded. Callers must rule that out first, or
// two failed decodes would compare equal.
std::vector<uint8_t> decoded(const std::string& path)
{
    cJPG jpg;
    jpg.setFileName(path);
    if (!jpg.Load(cJPG::kReadWhole)) return {};
    return imagetest::pixelBytes(jpg.Picture());
}

class BadPixelsCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
        writeFile(dir_.file("a.jpg"), imagetest::makeJpeg(64, 48, TJPF_BGR, TJSAMP_444, 0));
        writeFile(dir_.file("small.jpg"), imagetest::makeJpeg(32, 24, TJPF_BGR, TJSAMP_444, 0));
        writeFile(dir_.file("PixelMap.txt"), "# test map\r\n3|4|5|4|1\r\n40|30|41|31|1\r\n");
    }
    testsupport::CliRun run(const std::string& args)
    {
        // The home folder goes before the subcommand name; everything a test passes follows
        // "badpixels".
        return testsupport::runCli("--home " + q(home_.path()) + " badpixels " + args);
    }
    // home_ is the --home folder, dir_ holds the inputs, and out_ receives the copies.
    testsupport::TempDir home_, dir_, out_;
};

} // namespace

// Each photo's copy holds what the image object's own repair gives; the photos stay as
// they were; a photo too small for a block is named and counted as failed.
TEST_F(BadPixelsCli, WritesRepairedCopiesAndNamesThePhotoABlockMisses)
{
    const std::string before = readFile(dir_.file("a.jpg"));
    const auto r = run(q(dir_.file("PixelMap.txt")) + " " + q(dir_.file("a.jpg")) + " " +
                       q(dir_.file("small.jpg")) + " --out " + q(out_.path() + "copies"));
    // One photo failed and one succeeded: status 1. Only the written copy is printed on standard
    // output.
    EXPECT_EQ(r.status, 1) << r.err;
    // The "copies" folder is never made by the test, so the run itself must create it.
    EXPECT_EQ(r.out, out_.path() + "copies/a.jpg\n");
    EXPECT_NE(r.err.find(dir_.file("small.jpg") + ": Line 3 of the Pixel Map File"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir_.file("a.jpg")), before);

    // Builds the expected copy independently: the same two blocks, repaired by the image object
    // and saved at a default cPrefs quality.
    cJPG ref;
    ref.setFileName(dir_.file("a.jpg"));
    ASSERT_TRUE(ref.Load(cJPG::kReadWhole));
    const std::vector<PixelBlock> blocks = {{3, 4, 5, 4, 1}, {40, 30, 41, 31, 1}};
    ASSERT_TRUE(ref.removeBadPixels(blocks));
    ref.setQuality(cPrefs().JPEGQuality());
    ref.setFileName(out_.file("ref.jpg"));
    ASSERT_TRUE(ref.Save());
    const std::vector<uint8_t> copy = decoded(out_.path() + "copies/a.jpg");
    ASSERT_FALSE(copy.empty());
    // Pixels are compared after decoding rather than as file bytes.
    EXPECT_EQ(copy, decoded(out_.file("ref.jpg")));
    EXPECT_NE(copy, decoded(dir_.file("a.jpg")));
}

TEST_F(BadPixelsCli, RefusesWhatWouldHarmAPhoto)
{
    const std::string before = readFile(dir_.file("a.jpg"));
    // The photo's own folder: the copy would replace it.
    auto r = run(q(dir_.file("PixelMap.txt")) + " " + q(dir_.file("a.jpg")) + " --out " + q(dir_.path()));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("is the same file as"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir_.file("a.jpg")), before);

    // A map that cannot be read: its message, nothing written.
    writeFile(dir_.file("bad.txt"), "1|2|3|x|1\n");
    // The fourth field is not a number.
    r = run(q(dir_.file("bad.txt")) + " " + q(dir_.file("a.jpg")) + " --out " + q(out_.path()));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("parsePixelMapFile Error # 13"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    // An existing copy is replaced only when the user says so.
    EXPECT_EQ(run(q(dir_.file("PixelMap.txt")) + " " + q(dir_.file("a.jpg")) + " --out " + q(out_.path())).status, 0);
    writeFile(out_.file("a.jpg"), "keep me");
    // --no and --yes come right after "badpixels"; with --no the existing copy stays and the
    // status is 2.
    EXPECT_EQ(run("--no " + q(dir_.file("PixelMap.txt")) + " " + q(dir_.file("a.jpg")) + " --out " + q(out_.path())).status, 2);
    EXPECT_EQ(readFile(out_.file("a.jpg")), "keep me");
    EXPECT_EQ(run("--yes " + q(dir_.file("PixelMap.txt")) + " " + q(dir_.file("a.jpg")) + " --out " + q(out_.path())).status, 0);
    EXPECT_NE(readFile(out_.file("a.jpg")), "keep me");

    // Usage errors.
    EXPECT_EQ(run(q(dir_.file("PixelMap.txt")) + " " + q(dir_.file("a.jpg"))).status, 2);   // no --out
    EXPECT_EQ(run(q(dir_.file("PixelMap.txt")) + " --out " + q(out_.path())).status, 2);      // no photo
    // An unknown option is a usage error, status 2.
    EXPECT_EQ(run(q(dir_.file("PixelMap.txt")) + " " + q(dir_.file("a.jpg")) + " --out " + q(out_.path()) + " --bogus").status, 2);
}

// glimmet-cli noise and hotpixels, run as the program they are, on a dark frame photo.
#include "image/ImageTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Wraps an argument in single quotes, so a temp path stays one argument on the command line.
std::string q(const std::string& s) { return "'" + s + "'"; }

struct Planted {
    int x, y, level;
};
// Grey hot pixels of different brightness in a black frame; 61 columns, so that the search
// reaches the last one.
const Planted kPlanted[] = {{0, 0, 120}, {60, 47, 250}, {20, 10, 200}, {45, 30, 160}};

class NoiseCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
        std::vector<uint8_t> rgb(61 * 48 * 3, 0);
        // Each planted pixel sets all three channels to its level. For {60, 47}: (47·61 + 60)·3 =
        // 8781, the first of its three bytes.
        for (const Planted& p : kPlanted) std::fill_n(&rgb[(p.y * 61 + p.x) * 3], 3, p.level);
        writeFile(dark(), imagetest::encodeJpeg(61, 48, rgb, TJPF_RGB, TJSAMP_444, 0, 100));
    }
    std::string dark() const { return dir_.file("dark.jpg"); }
    testsupport::CliRun run(const std::string& args)
    {
        return testsupport::runCli("--home " + q(home_.path()) + " " + args);
    }
    testsupport::TempDir home_, dir_;
};

} // namespace

TEST_F(NoiseCli, HotPixelsListsTheBrightestPlantedPixels)
{
    const std::string before = readFile(dark());
    const auto r = run("hotpixels --count 3 " + q(dark()));
    ASSERT_EQ(r.status, 0) << r.err;
    // The printed report holds no carriage returns: its lines end with a bare newline.
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    // rfind(…, 0) == 0 checks the text is a prefix of the output.
    EXPECT_EQ(r.out.rfind("4 \"hot pixels\" were found with a brightness in one or \n"
                          "more channels above the threshold of 10.\n"
                          "Below are the coordinates of the 3 brightest.\n",
                          0),
              0u)
        << r.out;
    // The three brightest, in the order the search meets them (bottom row first).
    for (const char* line : {"\n[60, 47]       \t", "\n[45, 30]       \t", "\n[20, 10]       \t"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    // The search starts at the bottom row, so row 47 is listed before row 30.
    EXPECT_LT(r.out.find("[60, 47]"), r.out.find("[45, 30]"));
    EXPECT_EQ(r.out.find("[0, 0]"), std::string::npos);
    EXPECT_EQ(readFile(dark()), before);

    // With the threshold at 210, only the planted pixel at 250 is above it.
    const auto threshold = run("--set hotPixelThreshold=210 hotpixels " + q(dark()));
    EXPECT_EQ(threshold.status, 0) << threshold.err;
    EXPECT_EQ(threshold.out.rfind("1 \"hot pixels\"", 0), 0u) << threshold.out;
}

TEST_F(NoiseCli, NoisePrintsTheTableOfThePhoto)
{
    const auto r = run("noise " + q(dark()));
    ASSERT_EQ(r.status, 0) << r.err;
    // The photo's path is printed as given, on the line after the title.
    EXPECT_EQ(r.out.rfind("***Noise Analysis Report***\n" + dark() + "\n(Shutter: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nBrightness\tBlue\tGreen\tRed\tRGB\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nStd Dev:  \t"), std::string::npos);
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
}

TEST_F(NoiseCli, UsageAndReadingErrors)
{
    const struct {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"hotpixels --count abc " + q(dark()), 2, "--count needs a whole number"},
        {"hotpixels", 2, ""},
        {"noise --fast " + q(dark()), 2, "--fast"},
        {"noise " + q(dark()) + " " + q(dark()), 2, "one photo"},
        {"noise " + q(dir_.file("missing.jpg")), 1, dir_.file("missing.jpg") + ": "},
        {"hotpixels " + q(dir_.file("missing.jpg")), 1, dir_.file("missing.jpg") + ": "},
    };
    // An empty expected error text is found at position 0 of any message, so the "hotpixels" case
    // checks only its status. Usage errors give 2 and an unreadable photo gives 1; each case
    // writes nothing to standard output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

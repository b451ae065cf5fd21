// glimmet-cli batch, run as the program it is: names, exit statuses, usage errors.
#include "image/ImageTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {
std::string q(const std::string& s) { return "'" + s + "'"; }
} // namespace

TEST(BatchCli, WritesNamedCopiesAndReportsFailures)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    testsupport::TempDir home, in, out;
    writeFile(in.file("IMG_0001.JPG"), imagetest::makeJpeg(64, 48, TJPF_BGR, TJSAMP_444, 0));
    writeFile(in.file("IMG_0002.jpg"), imagetest::makeJpeg(16, 16, TJPF_BGR, TJSAMP_444, 0));
    writeFile(in.file("script.txt"), "Resample:32,24,1\r\n");
    writeFile(in.file("map.txt"), "20|20|21|21|1\n");
    const std::string cli = "--home " + q(home.path()) + " batch ";

    // A folder stands for its photos; the default mask adds "_Processed".
    auto r = testsupport::runCli(cli + "--script " + q(in.file("script.txt")) + " --out " + q(out.path()) + " " +
                                 q(in.path()) + " --jobs 2");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out.file("IMG_0001_Processed.jpg") + "\n" + out.file("IMG_0002_Processed.jpg") + "\n");

    // The map's block lies outside the 16 x 16 photo: that photo fails, status 1.
    r = testsupport::runCli(cli + "--remove-bad-pixels " + q(in.file("map.txt")) + " --mask %O_fixed.jpg --out " +
                            q(out.path()) + " " + q(in.file("IMG_0001.JPG")) + " " + q(in.file("IMG_0002.jpg")));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, out.file("IMG_0001_fixed.jpg") + "\n");
    EXPECT_NE(r.err.find(in.file("IMG_0002.jpg") + ": \"RemoveBadPixels\" failed"), std::string::npos) << r.err;

    // Existing outputs without --yes: nothing done; both modes at once: usage error.
    r = testsupport::runCli(cli + "--no --script " + q(in.file("script.txt")) + " --out " + q(out.path()) + " " +
                            q(in.file("IMG_0001.JPG")));
    EXPECT_EQ(r.status, 2) << r.err;
    r = testsupport::runCli(cli + "--script a --remove-bad-pixels b " + q(in.file("IMG_0001.JPG")));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("exclude each other"), std::string::npos) << r.err;
    r = testsupport::runCli(cli + "--script " + q(in.file("missing.txt")) + " --out " + q(out.path()) + " " +
                            q(in.file("IMG_0001.JPG")));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
}

// glimmet-cli markers / exif / tags, run as the program it is.
#include "metadata/JpegBuilder.h"

#include "support/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::CliRun;

// The CLI runs through testsupport::runCli; each run returns its exit status and output for the
// checks below.
CliRun cli(const std::string& args) { return testsupport::runCli(args); }

} // namespace

TEST(MetadataCli, ManyFilesOneLinePerEntryAndFailuresAtTheEnd)
{
    // The test is skipped when the glimmet-cli binary isn't there or can't be run.
    if (::access((std::string(GLIMMET_BIN_DIR) + "/glimmet-cli").c_str(), X_OK) != 0)
        GTEST_SKIP() << "glimmet-cli is not built";
    testsupport::TempDir dir;
    ExifBuilder exif(ByteOrder::Little);
    exif.ascii(ExifDir::IFD0, 272, "A\tB\\\xC3\xA9").shorts(ExifDir::Exif, 34855, {200});
    ASSERT_EQ(JpegBuilder().soi().exif(exif).image(8, 8).save(dir.file("good.jpg")), 0);
    ASSERT_EQ(JpegBuilder().soi().jfif().image(8, 8).save(dir.file("plain.jpg")), 0);
    const std::string good = dir.file("good.jpg"), plain = dir.file("plain.jpg");
    const std::string missing = dir.file("missing.jpg");

    CliRun tags = cli("tags " + good + " " + missing + " " + plain);
    // The missing file makes the exit status 1, but the good file's rows still print, and the
    // plain file with no EXIF adds no row.
    EXPECT_EQ(tags.status, 1);
    EXPECT_NE(tags.out.find(good + "\tIFD Number 0\t1\t272\t2\t7\t"), std::string::npos);
    EXPECT_NE(tags.out.find("\tA\\tB\\\\\\xC3\\xA9\\x00\n"), std::string::npos) << tags.out;
    EXPECT_NE(tags.out.find(good + "\tEXIF sub-IFD\t1\t34855\t3\t1\t"), std::string::npos);
    EXPECT_EQ(tags.out.find(plain), std::string::npos);

    CliRun dump = cli("exif " + good + " " + plain);
    // The exif command gives status 0 even for a file without EXIF, which prints "Not EXIF" under
    // its own header.
    EXPECT_EQ(dump.status, 0);
    EXPECT_NE(dump.out.find(" Tag     Pos   Data Pos     Description = Value (II)\r\n"),
              std::string::npos);
    EXPECT_NE(dump.out.find("==> " + plain + " <==\nNot EXIF\n"), std::string::npos);

    CliRun markers = cli("markers " + good + " " + missing);
    EXPECT_EQ(markers.status, 1);
    // The first markers row for good.jpg holds position 3 and code E1, one past the SOI.
    EXPECT_EQ(markers.out.substr(0, good.size() + 6), good + "\t3\tE1\t");
}

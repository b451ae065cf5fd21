// glimmet-cli page, run as the program it is.
#include "metadata/JpegBuilder.h"
#include "web/PageHtml.h"

#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Each run uses the given home folder, so the CLI reads and writes no settings of the user.
testsupport::CliRun cli(const std::string& home, const std::string& args)
{
    return testsupport::runCli("--home '" + home + "' " + args);
}

} // namespace

TEST(PageCli, WritesThePageOfAFolderWithThumbnails)
{
    // Skipped when the CLI binary is not built or cannot be run.
    if (::access((std::string(GLIMMET_BIN_DIR) + "/glimmet-cli").c_str(), X_OK) != 0)
        GTEST_SKIP() << "glimmet-cli is not built";
    testsupport::TempDir home, dir;
    for (const char* name : {"a.jpg", "b.jpg"})
        ASSERT_EQ(JpegBuilder().soi().image(64, 48).save(dir.file(name)), 0);

    // A folder without thumbnails gets no page: the CLI exits with 2 and writes nothing.
    EXPECT_EQ(cli(home.path(), "page " + dir.path()).status, 2);   // no thumbnails yet
    EXPECT_NE(::access(dir.file("thumbs.htm").c_str(), F_OK), 0);

    // Thumbnails are made by hand at 16x12, using the same file names the page expects.
    ASSERT_EQ(std::system(("mkdir '" + dir.file("thumbdir") + "'").c_str()), 0);
    for (const char* name : {"a.jpg", "b.jpg"})
        ASSERT_EQ(JpegBuilder().soi().image(16, 12).save(dir.file("thumbdir/" + thumbnailFileName(name))), 0);
    // The title goes into the heading as given, markup included.
    testsupport::CliRun single = cli(home.path(), "page --title 'Two <I>pictures</I>' " + dir.path());
    EXPECT_EQ(single.status, 0);
    EXPECT_EQ(single.out, dir.file("thumbs.htm") + "\n");
    const std::string page = testsupport::readFile(dir.file("thumbs.htm"));
    EXPECT_NE(page.find("<H1>Two <I>pictures</I></H1>"), std::string::npos);
    // The second image's IMG is named "1", and its size comes from the 16x12 thumbnail, not from
    // the 64x48 original.
    EXPECT_NE(page.find("<IMG NAME=\"1\" SRC=\"thumbdir/bThumb.jpg\" WIDTH=\"16\" HEIGHT=\"12\""),
              std::string::npos);

    // The horizontal style writes a frame set: standard output still names thumbs.htm, and the
    // thumbnails go to a separate navigation page.
    testsupport::CliRun frames = cli(home.path(), "page --style=horizontal " + dir.path());
    EXPECT_EQ(frames.status, 0);
    EXPECT_EQ(frames.out, dir.file("thumbs.htm") + "\n");
    EXPECT_NE(testsupport::readFile(dir.file("thumbsNavbar.htm")).find("<!--Table end-->"),
              std::string::npos);

    // Each bad command line, including a missing folder argument, an unknown style and an unknown
    // option, exits with 2.
    for (const char* bad : {"page", "page --style diagonal x", "page --colour red x", "page a b"})
        EXPECT_EQ(cli(home.path(), bad).status, 2) << bad;
}

// glimmet-cli thumbs, run as the program it is.
#include "metadata/JpegBuilder.h"
#include "metadata/JpegSegments.h"
#include "web/PageHtml.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Runs glimmet-cli with the test's own home folder, quoted, in front of the given arguments.
testsupport::CliRun cli(const std::string& home, const std::string& args)
{
    return testsupport::runCli("--home '" + home + "' " + args);
}

// F_OK asks only whether the path exists, not whether it can be read or written.
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

} // namespace

TEST(ThumbsCli, MakesThumbnailsAndPageWithTheGivenSize)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    testsupport::TempDir home, dir;
    ASSERT_EQ(JpegBuilder().soi().image(400, 300).save(dir.file("a.jpg")), 0);
    ASSERT_EQ(JpegBuilder().soi().image(300, 400).save(dir.file("b.jpg")), 0);

    // One side given: the other follows each picture's shape.
    testsupport::CliRun run = cli(home.path(), "thumbs --method create --width 40 --jobs 2 " + dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // The page path goes to stdout; the summary goes to stderr with \n line ends.
    EXPECT_EQ(run.out, dir.file("thumbs.htm") + "\n");
    EXPECT_NE(run.err.find("Processed: 2 files\nExtracted: 0 files\nCreated: 2 files\n"
                           "Ignored/Failed: 0 files"),
              std::string::npos)
        << run.err;
    const std::string page = testsupport::readFile(dir.file("thumbs.htm"));
    // 400x300 at width 40 gives a height of 40*300/400 = 30; 300x400 gives 40*400/300 = 53.3,
    // written as 53.
    EXPECT_NE(page.find("SRC=\"thumbdir/aThumb.jpg\" WIDTH=\"40\" HEIGHT=\"30\""), std::string::npos);
    EXPECT_NE(page.find("SRC=\"thumbdir/bThumb.jpg\" WIDTH=\"40\" HEIGHT=\"53\""), std::string::npos);

    // Extracting from files without a preview: nothing made, exit 1, no page asked for.
    testsupport::TempDir other;
    ASSERT_EQ(JpegBuilder().soi().image(40, 30).save(other.file("c.jpg")), 0);
    // A single file is given rather than a folder, and --no-page is set.
    testsupport::CliRun none = cli(home.path(), "thumbs --method extract --no-page " + other.file("c.jpg"));
    // Exit status 1 means the run worked but made nothing; stdout stays empty because no page was
    // written.
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("No HTML page created"), std::string::npos);
    EXPECT_FALSE(exists(other.file("thumbs.htm")));

    // Each of these is a usage error and exits with 2 before any work starts.
    for (const char* bad : {"thumbs", "thumbs --method copy x.jpg", "thumbs --width 0 x.jpg",
                            "thumbs --percent 50 --height 10 x.jpg", "thumbs --quality 101 x.jpg",
                            "thumbs --size 3 x.jpg"})
        EXPECT_EQ(cli(home.path(), bad).status, 2) << bad;
    // Two files from different folders are also rejected with 2.
    EXPECT_EQ(cli(home.path(), "thumbs " + dir.file("a.jpg") + " " + other.file("c.jpg")).status, 2);
}

TEST(ThumbsCli, FrameStylesWithAndWithoutScript)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    testsupport::TempDir home, dir;
    ASSERT_EQ(JpegBuilder().soi().image(400, 300).save(dir.file("a.jpg")), 0);
    const struct {
        const char* options;
        const char* split;
        bool script;
    } cases[] = {{"--style vertical", "<FRAMESET COLS=", false},
                 {"--style horizontal --script", "<FRAMESET ROWS=", true}};
    for (const auto& c : cases) {
        testsupport::CliRun run =
            cli(home.path(), "thumbs --method create --width 40 " + std::string(c.options) + " " + dir.path());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, dir.file("thumbs.htm") + "\n");
        EXPECT_NE(testsupport::readFile(dir.file("thumbs.htm")).find(c.split), std::string::npos) << c.options;
        const std::string nav = testsupport::readFile(dir.file("thumbsNavbar.htm"));
        // Only the scripted style makes the navigation bar link to thumbsMain.htm#0.
        EXPECT_EQ(nav.find("HREF=\"thumbsMain.htm#0\"") != std::string::npos, c.script)
            << c.options;
    }
    // An unknown style, or --script without --style, exits with 2.
    for (const char* bad : {"thumbs --style diagonal x.jpg", "thumbs --script x.jpg"})
        EXPECT_EQ(cli(home.path(), bad).status, 2) << bad;
}

TEST(ThumbsCli, ResizedCopiesKeepTheExifAndAreLinked)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    testsupport::TempDir home, dir;
    testsupport::writeFile(dir.file("n.jpg"), testsupport::readFile(testsupport::samplesDir() + "DSCN0010.jpg"));
    // "320x" fixes the width at 320 and lets the height follow the picture's shape.
    testsupport::CliRun run = cli(home.path(), "thumbs --method create --width 40 --resized 320x " + dir.path());
    EXPECT_EQ(run.status, 0) << run.err;
    int16_t w = 0, h = 0;
    ASSERT_TRUE(GetJPEGFileDimensions(dir.file("resized/nResized.jpg"), w, h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    const testsupport::CliRun original = cli(home.path(), "exif " + dir.file("n.jpg"));
    EXPECT_NE(original.out.find("Model"), std::string::npos);
    // Identical exif output for the copy and the original shows that the EXIF block was carried
    // over.
    EXPECT_EQ(cli(home.path(), "exif " + dir.file("resized/nResized.jpg")).out, original.out);
    EXPECT_NE(testsupport::readFile(dir.file("thumbs.htm")).find("HREF=\"resized/nResized.jpg\""),
              std::string::npos);

    // A zero or missing width, 601, a zero height, and --resized together with --no-page all exit
    // with 2.
    for (const char* bad : {"--resized 0", "--resized x", "--resized 601", "--resized 10x0",
                            "--resized 10x --no-page"})
        EXPECT_EQ(cli(home.path(), "thumbs " + std::string(bad) + " " + dir.path()).status, 2) << bad;
}

// glimmet-cli rename, run as the program it is.
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Runs the real program with --home set to a scratch folder, so each test starts with nothing in
// it and the later undo calls see the rename made by the run before them.
testsupport::CliRun cli(const std::string& home, const std::string& args)
{
    return testsupport::runCli("--home '" + home + "' " + args);
}

TEST(RenameCli, DryRunRenameUndoAndExitStatus)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    TempDir home, dir;
    fs::copy_file(testsupport::samplesDir() + "/Nikon.jpg", dir.file("Nikon.jpg"));
    testsupport::writeFile(dir.file("b.jpg"), "no picture");

    // The mask builds a name from the capture date and the counter %C; the dry run plans Nikon.jpg
    // as 20010801 plus counter 001, and it keeps the .jpg extension.
    const std::string mask = " --set optYearFormat=0 --set optMonthFormat=2 --mask '%Y%M%D_%C' ";
    auto dry = cli(home.path(), "rename --dry-run" + mask + dir.file("Nikon.jpg"));
    // A dry run only prints the planned "old -> new" line and exits 0; the file must still have
    // its old name afterwards.
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.out, dir.file("Nikon.jpg") + " -> " + dir.file("20010801_001.jpg") + "\n");
    EXPECT_TRUE(fs::exists(dir.file("Nikon.jpg")));

    // The folder: b.jpg has no capture date, so it keeps its name and the run ends with 1.
    auto run = cli(home.path(), "rename" + mask + dir.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, dir.file("Nikon.jpg") + " -> " + dir.file("20010801_002.jpg") + "\n");
    EXPECT_NE(run.err.find(dir.file("b.jpg") + ": no capture date for %Y"), std::string::npos);
    EXPECT_NE(run.err.find("Renames failed: 1\n"), std::string::npos);

    // Undo reverses the folder run above, so Nikon.jpg gets its old name back.
    auto undo = cli(home.path(), "rename --undo");
    EXPECT_EQ(undo.status, 0);
    EXPECT_TRUE(fs::exists(dir.file("Nikon.jpg")));
    EXPECT_EQ(cli(home.path(), "rename --undo").status, 2);   // nothing left to undo

    // Each of these is a usage error, so each exits with 2 rather than the 1 used when some files
    // fail: a rename without a mask, a mask with a folder part, no file given, an unknown option,
    // and undo with a file.
    for (const char* bad : {"rename x.jpg", "rename --mask 'a/%C' x.jpg", "rename --mask x",
                            "rename --mask x --speed 2 x.jpg", "rename --undo x.jpg"})
        EXPECT_EQ(cli(home.path(), bad).status, 2) << bad;
}

} // namespace

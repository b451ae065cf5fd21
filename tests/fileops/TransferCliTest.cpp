// glimmet-cli transfer, run as the program it is.
#include "common/Formats.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

TEST(TransferCli, DatedFolderTypesDryRunAndExitStatus)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    TempDir home, root;
    const std::string card = root.file("card/"), pics = root.file("pics");
    fs::create_directories(card);
    for (const char* n : {"A.JPG", "b.mov", "c.txt"}) testsupport::writeFile(card + n, n);
    // Every call gets its own scratch --home and the transfer command word; only the arguments
    // vary.
    auto cli = [&](const std::string& args) {
        return testsupport::runCli("--home '" + home.path() + "' transfer " + args);
    };
    // The dated folder comes from today's local date, so the expected folder name is computed the
    // same way rather than written out.
    const std::string today = formatDateTime(localNow(), "yyyy-mm-dd");

    // The types are given as a comma list here and as a bar list in the move below; both forms
    // pick JPG and MOV.
    auto dry = cli("--dry-run --types JPG,MOV --dated yyyy-mm-dd " + card + " " + pics);
    EXPECT_EQ(dry.status, 0);
    EXPECT_NE(dry.out.find(card + "b.mov -> " + pics + "/" + today + "/b.mov\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(pics));

    auto run = cli("--move --types 'JPG|MOV' --dated yyyy-mm-dd " + card + " " + pics);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(pics + "/" + today + "/A.JPG"));
    EXPECT_TRUE(fs::exists(pics + "/" + today + "/b.mov"));
    // c.txt matches neither type, so the move leaves it on the card, while A.JPG is gone from it.
    EXPECT_EQ(fs::directory_entry(card + "c.txt").exists(), true);
    EXPECT_FALSE(fs::exists(card + "A.JPG"));
    EXPECT_NE(run.err.find("Transferred: 2 of 2\n"), std::string::npos);

    // After the move the card has no JPG left; finding nothing to transfer exits with 2.
    EXPECT_EQ(cli("--types JPG " + card + " " + pics).status, 2);   // nothing left to move
    EXPECT_EQ(cli("--move " + card + " " + card).status, 2);         // onto itself
    // These are usage errors: no or too few folders, too many folders, an empty date format and an
    // unknown option.
    for (const char* bad : {"", "one", "a b c", "--dated '' a b", "--speed 2 a b"})
        EXPECT_EQ(cli(bad).status, 2) << bad;
}

} // namespace

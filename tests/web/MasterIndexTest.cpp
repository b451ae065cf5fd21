/*
 * Tests the master index page. createMasterIndexPage looks at each immediate subfolder of a folder
 * and lists those holding a page of the configured name, each with a link, the size of its images
 * in KB and the image count, then a total row. It writes the result to MasterList.htm and reports
 * through the host's caption, status and message boxes. expectedPage rebuilds the whole page from
 * its template pieces so output is compared byte for byte, and duBytes checks the tests' own byte
 * sums against du. The fixture fixes the number separators to "." and "," so sizes read like
 * "1,954", and resets them afterwards.
 */
#include "web/MasterIndex.h"

#include "common/AtomicFile.h"
#include "common/Formats.h"
#include "web/PageSettings.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A fixed time makes the "Table created" comment in the page predictable.
const VBDateTime kNow{2026, 12, 11, 22, 27, 57};

// Builds page settings from default preferences with the given page name. As the tests show, font
// size position 0 yields SIZE "1" with headings "2", and position 2 yields "3" and "4".
PageSettings settings(int fontSizePosition = 0, const std::string& pageName = "thumbs.htm")
{
    cPrefs prefs;
    ControlState controls;
    controls.txtFileName = pageName;
    PageSettings s = makePageSettings(prefs, controls, {"Default"}, kNow);
    s.controls.optionsDialog.cmbFontSize = fontSizePosition;
    return s;
}

// One table row as text: link target, shown folder name, KB and image count. The total row uses
// only the last two.
struct Row {
    std::string href, name, kb, files;
};

// The page from its templates: head, table start, comments, header row, rows, total, end.
std::string expectedPage(const std::vector<Row>& rows, const Row& total, const std::string& size,
                         const std::string& headingSize)
{
    // Pieces are joined with CRLF line ends exactly as the page writes them. The page ends at
    // </HTML> with no final line break.
    const std::string q = "\"";
    const std::string face = q + "Default" + q;
    std::string p = "<html>\r\n\r\n<head>\r\n<Title>Master Index Page</Title>\r\n<Basefont face=" +
                    face + ">\r\n</head>\r\n\r\n<BODY BGCOLOR=\"000000\" TEXT=\"DDDDDD\" "
                    "LINK=\"FFFFFF\" VLINK=\"999999\">\r\n\r\n<center><h1>Master Index Page</h1>"
                    "</center>\r\n<P><BR>\r\n\r\n";
    p += "<Center>\r\n\r\n<table BORDER=\"0\" CELLPADDING=\"10\" CELLSPACING=\"0\">\r\n";
    p += "<!-- Table created by Glimmet 3.35 on Friday, December 11, 2026 at 10:27:57 PM -->\r\n"
         "<!-- Get Glimmet at https://glimmet.example.org/ -->\r\n\r\n";
    const std::string font = "<FONT FACE=" + face + " SIZE=" + q + size + q + ">";
    const std::string headFont = "<FONT FACE=" + face + " SIZE=" + q + headingSize + q + ">";
    p += "<tr>";
    for (const char* h : {"Folder", "Size", "Files"})
        p += "<td align=" + q + "center" + q + ">" + headFont + h + "</FONT></TD>";
    p += "</TR>\r\n\r\n";
    // The first cell is either the folder's link or the word TOTAL, and the size and count cells
    // share the body font.
    auto row = [&](const std::string& first, const Row& r) {
        return "<TR>\r\n<TD>" + font + first + "</TD>\r\n<TD>" + font + r.kb + " KB</TD>\r\n<TD>" +
               font + r.files + " images</TD>\r\n</TR>\r\n\r\n";
    };
    for (const Row& r : rows) p += row("<A HREF=" + q + r.href + q + ">" + r.name + "</A>", r);
    p += row("TOTAL", total);
    return p + "</TABLE>\r\n</CENTER>\r\n</BODY>\r\n</HTML>";
}

// What `du -b` says the images of a folder take (the files the index counts).
long long duBytes(const std::string& dir, const std::string& files)
{
    // -b counts apparent bytes, so a sparse file counts at its full length. -c adds a total line
    // that tail keeps. The file list is passed to the shell unquoted.
    const std::string cmd = "cd '" + dir + "' && du -bc " + files + " | tail -n 1";
    FILE* p = ::popen(cmd.c_str(), "r");
    long long bytes = -1;
    if (p) {
        // Gives -1 when the command cannot start or prints no number, which fails the caller's
        // ASSERT.
        if (std::fscanf(p, "%lld", &bytes) != 1) bytes = -1;
        ::pclose(p);
    }
    return bytes;
}

class MasterIndex : public ::testing::Test {
protected:
    // Fixed separators keep the expected text the same whatever the machine's locale.
    void SetUp() override { overrideNumberSeparators(NumberSeparators{".", ","}); }
    void TearDown() override { overrideNumberSeparators(std::nullopt); }
};

} // namespace

TEST_F(MasterIndex, ListsEachSubFolderWithItsSizeCountAndTheTotal)
{
    TempDir dir;
    namespace fs = std::filesystem;
    for (const char* sub : {"2026-12 Snow", "beach", "thumbs only"}) fs::create_directory(dir.file(sub));
    // 1536 bytes shows as 2 KB; thumbnails (exact case) are not counted, other cases are.
    writeFile(dir.file("beach/IMG_1.JPG"), std::string(1000, 'x'));
    // 1000 + 536 = 1536 bytes is 1.5 KB, shown rounded as "2".
    writeFile(dir.file("beach/IMG_2.jpeg"), std::string(536, 'x'));
    // Thumbnail names in their exact case are skipped, and the .txt file is not an image, so
    // neither adds to beach's size.
    writeFile(dir.file("beach/IMG_1Thumb.jpg"), std::string(4000, 't'));
    writeFile(dir.file("beach/notes.txt"), std::string(9000, 'n'));
    writeFile(dir.file("2026-12 Snow/a.jpg"), std::string(700000, 'a'));
    writeFile(dir.file("2026-12 Snow/b.jpg"), std::string(1300000, 'b'));
    // "THUMB" differs in case from "Thumb", so this file counts: 700000 + 1300000 + 1000 = 2001000
    // bytes, which is 1954.1 KB, shown as "1,954".
    writeFile(dir.file("2026-12 Snow/bTHUMB.jpg"), std::string(1000, 'b'));
    writeFile(dir.file("thumbs only/IMG_0001Thumb.jpg"), std::string(3000, 't'));
    fs::create_directory(dir.file("beach/thumbdir"));   // two levels deep: not listed
    // Only folders with their page are listed: "thumbs only" has none, and "other" has the
    // page of another name.
    writeFile(dir.file("beach/index.htm"), "page");
    writeFile(dir.file("2026-12 Snow/index.htm"), "page");
    fs::create_directory(dir.file("other"));
    writeFile(dir.file("other/thumbs.htm"), "page");
    writeFile(dir.file("other/c.jpg"), std::string(5000, 'c'));

    // Confirms the byte sums used below with an outside tool before the index is checked against
    // them.
    ASSERT_EQ(duBytes(dir.file("beach"), "IMG_1.JPG IMG_2.jpeg"), 1536);
    ASSERT_EQ(duBytes(dir.file("2026-12 Snow"), "a.jpg b.jpg bTHUMB.jpg"), 2001000);

    ScriptedJobHost host;
    MasterIndexResult result;
    // index.htm is the page name looked for, and font position 2 gives the sizes "3" and "4".
    ASSERT_TRUE(createMasterIndexPage(host, dir.path(), settings(2, "index.htm"), &result));
    EXPECT_EQ(result.page, dir.file("MasterList.htm"));
    EXPECT_EQ(result.total.bytes, 1536 + 2001000);
    EXPECT_EQ(result.total.count, 5);
    // Rows are sorted by folder name, and the space in the link is encoded as %20. The total is
    // 2002536 bytes, which is 1955.6 KB, shown as "1,956" with 5 images.
    EXPECT_EQ(readFile(dir.file("MasterList.htm")),
              expectedPage({{"2026-12%20Snow/index.htm", "2026-12 Snow", "1,954", "3"},
                            {"beach/index.htm", "beach", "2", "2"}},
                           {"", "", "1,956", "5"}, "3", "4"));
    // Folders without the page are reported by name in sorted order, including the one holding a
    // page under another name.
    EXPECT_EQ(result.withoutPage, (std::vector<std::string>{"other", "thumbs only"}));
    EXPECT_EQ(host.caption, "Creating Master Index Page");
    // The status is left at the last folder seen: the fourth of the four subfolders.
    EXPECT_EQ(host.status, "Processing: 4/4\r\nthumbs only");
    // The progress window is hidden again once the run ends.
    EXPECT_FALSE(host.visible);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().title, "Success!");
    EXPECT_EQ(host.boxes.back().text, "Master Index File saved in: " + dir.path() +
                                          "\r\n\r\nno thumbnail page in: other, thumbs only");
}

TEST_F(MasterIndex, FolderWithoutSubFoldersGetsAnEmptyTotalAndNamesAreEscaped)
{
    TempDir empty;
    ScriptedJobHost host;
    ASSERT_TRUE(createMasterIndexPage(host, empty.path(), settings()));
    // With no subfolders the table still gets its header and a TOTAL row, whose size and count
    // cells are empty.
    EXPECT_EQ(readFile(empty.file("MasterList.htm")), expectedPage({}, {"", "", "", ""}, "1", "2"));

    TempDir dir;
    // The name holds HTML-special characters: the link encodes them as percent escapes, and the
    // shown text uses entities.
    std::filesystem::create_directory(dir.file("<b>&co"));
    writeFile(dir.file("<b>&co/thumbs.htm"), "page");
    ASSERT_TRUE(createMasterIndexPage(host, dir.path(), settings()));
    EXPECT_NE(readFile(dir.file("MasterList.htm"))
                  .find("<A HREF=\"%3Cb%3E%26co/thumbs.htm\">&lt;b&gt;&amp;co</A>"),
              std::string::npos);
}

TEST_F(MasterIndex, GigabyteTotalsAddUpExactly)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("video"));
    // 5 GiB (sparse) and 300 bytes: 5,242,880.29 KB. Single precision would hold the sum as
    // 5 GiB + 512 and show 5,242,881.
    const std::string big = dir.file("video/big.jpg");
    writeFile(big, "");
    // truncate grows the file sparsely, so the test needs no 5 GiB of disk.
    ASSERT_EQ(::truncate(big.c_str(), 5LL << 30), 0);
    writeFile(dir.file("video/small.jpg"), std::string(300, 's'));
    writeFile(dir.file("video/thumbs.htm"), "page");
    ASSERT_EQ(duBytes(dir.file("video"), "big.jpg small.jpg"), (5LL << 30) + 300);

    ScriptedJobHost host;
    MasterIndexResult result;
    ASSERT_TRUE(createMasterIndexPage(host, dir.path(), settings(), &result));
    // The byte total is kept as an exact integer: 5368709120 + 300.
    EXPECT_EQ(result.total.bytes, (5LL << 30) + 300);
    const std::string page = readFile(dir.file("MasterList.htm"));
    // Both the folder row and the TOTAL row show 5,242,880, the fraction .29 dropped by rounding.
    EXPECT_NE(page.find(">5,242,880 KB</TD>\r\n<TD><FONT FACE=\"Default\" SIZE=\"1\">2 images"),
              std::string::npos);
    EXPECT_NE(page.find("TOTAL</TD>\r\n<TD><FONT FACE=\"Default\" SIZE=\"1\">5,242,880 KB"),
              std::string::npos);
}

TEST_F(MasterIndex, StopOrAWriteErrorLeavesTheOldPageOrNone)
{
    TempDir dir;
    for (const char* sub : {"a", "b", "c"}) std::filesystem::create_directory(dir.file(sub));
    // Counts only regular files directly in the folder, so the subfolders a, b and c never count
    // and any leftover temporary page would.
    const auto entries = [&] {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) n += e.is_regular_file();
        return n;
    };

    {   // Stop during the second folder, no page yet: none afterwards, no question asked.
        ScriptedJobHost host;
        // The host asks to stop at the given event numbers.
        host.stopAtEvents = {3};
        MasterIndexResult result;
        EXPECT_FALSE(createMasterIndexPage(host, dir.path(), settings(), &result));
        EXPECT_TRUE(result.stopped);
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_FALSE(host.visible);
        // No page and no partial file remain after the stop.
        EXPECT_EQ(entries(), 0u);
    }
    writeFile(dir.file("MasterList.htm"), "old page");
    {
        ScriptedJobHost host;
        // Stopping earlier still keeps an existing page untouched, as the page is replaced only
        // after a full write.
        host.stopAtEvents = {2};
        EXPECT_FALSE(createMasterIndexPage(host, dir.path(), settings()));
        EXPECT_EQ(readFile(dir.file("MasterList.htm")), "old page");
    }
    {   // The disk fills up: the error is shown, not "Success!".
        ScriptedJobHost host;
        // Atomic file writes fail once 600 bytes have been written, which is less than the page.
        AtomicFileFailAfterBytesForTesting(600);
        const bool done = createMasterIndexPage(host, dir.path(), settings());
        // Resets the limit before any expectation can end the block, so later tests write
        // normally.
        AtomicFileFailAfterBytesForTesting(SIZE_MAX);
        EXPECT_FALSE(done);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "HTML Error 61");
        // The failed write leaves the old page whole and no temporary file beside it.
        EXPECT_EQ(readFile(dir.file("MasterList.htm")), "old page");
        EXPECT_EQ(entries(), 1u);
    }
}

TEST_F(MasterIndex, OfferedAfterTheMultiFolderRun)
{
    TempDir dir;
    ScriptedJobHost host;
    host.answers = {MsgAnswer::No, MsgAnswer::Yes};
    // No to the offer writes nothing and returns false, and the following Yes makes the page.
    EXPECT_FALSE(offerMasterIndexPage(host, dir.path(), settings()));
    EXPECT_NE(::access(dir.file("MasterList.htm").c_str(), F_OK), 0);
    EXPECT_TRUE(offerMasterIndexPage(host, dir.path(), settings()));
    EXPECT_EQ(host.boxes[0].title, "Create Master Index");
    EXPECT_EQ(host.boxes[0].text,
              "Create a Master Index Page?\r\n\r\nThis is a page that contains links to the all "
              "of the individual thumbs.htm pages that Glimmet created.  The page will be stored "
              "in " + dir.path());
}

TEST(MasterIndexCli, WritesThePageAndKeepsItsExitCodes)
{
    // The command-line tests run only where the CLI binary was built.
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    TempDir home, dir;
    std::filesystem::create_directory(dir.file("one"));
    writeFile(dir.file("one/a.jpg"), std::string(2048, 'a'));
    writeFile(dir.file("one/thumbs.htm"), "page");
    const auto run = [&](const std::string& args) {
        // A separate home folder keeps the run away from the user's own settings.
        return testsupport::runCli("--home '" + home.path() + "' master-index " + args);
    };
    const testsupport::CliRun ok = run("'" + dir.path() + "'");
    EXPECT_EQ(ok.status, 0);
    // The page's path goes to standard output, and the success message goes to standard error.
    EXPECT_EQ(ok.out, dir.file("MasterList.htm") + "\n");
    EXPECT_NE(ok.err.find("Master Index File saved in: " + dir.path()), std::string::npos);
    // 2048 bytes show as 2 KB.
    EXPECT_NE(readFile(dir.file("MasterList.htm")).find(">2 KB</TD>"), std::string::npos);

    // Exit status 2 for no folder, two folders, an unknown option, and a folder that does not
    // exist.
    for (const std::string& bad : std::vector<std::string>{"", "a b", "--colour red x", "'" + dir.file("missing") + "'"})
        EXPECT_EQ(run(bad).status, 2) << bad;
}

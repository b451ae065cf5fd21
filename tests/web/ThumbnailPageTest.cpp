/*
 * Builds a folder of named images with JPEG thumbnails, runs scanWebPageParameters and then
 * CreateWebPage through a ScriptedJobHost, and compares the written page with the one expectedPage
 * assembles from the templates. The host records boxes, log lines and its visible flag, and plays
 * back scripted answers and stop points. ThumbExists must be set between the scan and the page
 * creation, with one slot per entry of the file list. Other tests feed pages to Python's HTML
 * parser through parsedTags, or cover escaping, aborting, a failed write, style switches, relative
 * links, illegal names, rebuilding and the URL, colour and number helpers.
 */
#include "web/cThumbnailPageMaker.h"
#include "web/RebuildWebPage.h"

#include "common/AtomicFile.h"
#include "common/FileFunctions.h"
#include "metadata/JpegBuilder.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A fixed time handed to makePageSettings, so the creation comment in every page is predictable
// and equals kCreated.
const VBDateTime kNow{2026, 12, 11, 22, 27, 57};
// The comment lines the writer puts after the table start when the time is kNow.
const std::string kCreated = "<!-- Table created by Glimmet 3.35 on Friday, December 11, 2026 "
                             "at 10:27:57 pm -->\r\n<!-- Get Glimmet at "
                             "https://glimmet.example.org/ -->\r\n";

// An image with w of 0 gets no thumbnail file, and the page leaves no cell for it. href is the
// name as safeURL escapes it.
struct Image {
    std::string name;
    int w = 0, h = 0;   // thumbnail size; 0: no thumbnail
    std::string href;   // the name as a link
};

// A folder of images (only their names matter) with thumbnails in thumbdir/.
std::vector<std::string> makeFolder(const TempDir& dir, const std::vector<Image>& images)
{
    // Entry 0 is the folder path, which ends in a slash because "thumbdir" is appended to it
    // directly. The names follow, in the shape scanWebPageParameters takes.
    std::vector<std::string> files{dir.path()};
    std::string cmd = "mkdir -p '" + dir.path() + "thumbdir'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    for (const Image& im : images) {
        writeFile(dir.file(im.name), "not read by the page writer");
        // The thumbnail is a real JPEG of the given size, because the writer reads WIDTH and
        // HEIGHT from it. The original's bytes are never read.
        if (im.w) writeFile(dir.file("thumbdir/" + thumbnailFileName(im.name)),
                            JpegBuilder().soi().image(im.w, im.h).str());
        files.push_back(im.name);
    }
    return files;
}

// Page type 0 writes one page. Types 1 and 2 write the table to a Navbar page and a frameset
// wrapper, with COLS for type 1 and ROWS for type 2.
struct Style {
    const char* label;
    int pageType;
    int perRowPosition;   // cmbPicsPerRow: 0 = "1" ... 20 = "ALL"
};

// The page the templates give: head, title block, table start, one cell per image with a
// thumbnail, the end marker, blank cells, the end text.
std::string expectedPage(const Style& st, const std::vector<Image>& images,
                         const std::string& title, const std::string& endText)
{
    const std::string q = "\"";
    std::string html = "<HTML>\r\n\r\n<HEAD>\r\n   <META HTTP-EQUIV=\"Content-Type\" "
                       "CONTENT=\"text/html; charset=UTF-8\">\r\n   <TITLE>" +
                       title + "</TITLE>\r\n</HEAD>\r\n\r\n"
                       "<BODY BGCOLOR=\"000000\" TEXT=\"DDDDDD\" LINK=\"FFFFFF\" VLINK=\"999999\">"
                       "<BASEFONT FACE=\"Default\">";
    const std::string tableStart = "<CENTER>\r\n\r\n<TABLE BORDER=0 CELLSPACING=0 "
                                   "CELLPADDING=10>\r\n" +
                                   kCreated + "\r\n<TR>";
    // Type 0 puts the title in an H1, type 1 in a small centred table, and type 2 in the first
    // cell of its single row.
    if (st.pageType == 0)
        html += "<CENTER><H1>" + title + "</H1></CENTER>\r\n<P><BR>\r\n\r\n" + tableStart;
    else if (st.pageType == 1)
        html += "<CENTER><TABLE><TR><TD ALIGN=CENTER WIDTH=100><B>" + title +
                "</B></TD></TR></TABLE></CENTER>\r\n<P><BR>\r\n\r\n" + tableStart;
    else
        html += tableStart + "\r\n    <TD VALIGN=TOP><B>" + title + "</B></TD>\r\n";

    const int n = static_cast<int>(images.size());
    // Position 20 ("ALL") or type 2 puts every image in one row. Otherwise the count is position +
    // 1, so position 3 gives 4. n counts images without thumbnails too.
    int perRow = st.perRowPosition == 20 || st.pageType == 2 ? n : st.perRowPosition + 1;
    const std::string target = st.pageType == 0 ? "" : " TARGET=\"main\"";
    int count = 0;
    bool closed = false;
    for (int i = 0; i < n; ++i) {
        const Image& im = images[static_cast<size_t>(i)];
        // Skipped images leave no cell, but i still advances, so IMG NAME keeps each image's place
        // in the list.
        if (!im.w) continue;
        // A row opens only when a cell follows a closed row, so the table never ends with an empty
        // TR.
        if (closed) html += "\r\n\r\n<TR>\r\n";
        closed = false;
        html += "\r\n  <TD ALIGN=CENTER VALIGN=TOP>\r\n";
        html += "  <A" + target + " HREF=" + q + im.href + q + ">\r\n";
        // The thumbnail link comes from the already escaped href: "b%20c.jpg" becomes
        // "b%20cThumb.jpg".
        std::string thumbHref = im.href.substr(0, im.href.rfind('.')) + "Thumb.jpg";
        html += "  <IMG NAME=\"" + std::to_string(i) + "\" SRC=\"thumbdir/" + thumbHref +
                "\" WIDTH=\"" + std::to_string(im.w) + "\" HEIGHT=\"" + std::to_string(im.h) +
                "\" ALT=\"Click to see " + im.name + "\"></A>\r\n";
        html += "  <BR><CENTER><FONT SIZE=\"1\">\r\n";
        html += "  </FONT></CENTER>\r\n";   // the information block with no fact chosen
        html += "  </TD>\r\n";
        ++count;
        if (st.pageType != 2 && count % perRow == 0) {
            html += "\r\n</TR>";
            closed = true;
        }
    }
    // When count is a multiple of perRow this equals perRow. With three images and three per row,
    // the marker says Blanks=3, yet the next test writes no empty cells. With four per row it
    // gives 1.
    const int blanks = perRow - count % perRow;
    html += "\r\n<!--|End|PicsPerRow=" + std::to_string(perRow) + "|Blanks=" +
            std::to_string(blanks) + "|-->";
    if (st.pageType == 2) html += "\r\n<!--Table end-->";
    else if (blanks > 0 && blanks < perRow)
        for (int b = 0; b < blanks; ++b)
            html += "\r\n   <TD ALIGN=CENTER VALIGN=TOP>&nbsp;<!--Empty Cell--></TD>";
    if (!closed) html += "\r\n</TR>";
    if (st.pageType == 2) {
        // Type 2 never closes its row early, so the "</TR>" just added is cut off, leaving "\r\n".
        // The end text then joins the same row as a last cell.
        html.resize(html.size() - 5);
        // End text of one character or less is not written; the missing-thumbnail test uses "x" to
        // check this.
        if (endText.size() > 1) html += "\r\n   <TD VALIGN=TOP>" + endText + "</TD>";
        html += "\r\n</TR></TABLE></CENTER>\r\n\r\n";
    } else {
        html += "\r\n</TABLE></CENTER>\r\n";
        if (endText.size() > 1) html += endText + "\r\n\r\n";
    }
    return html + "\r\n</BODY>\r\n</HTML>";
}

// Keeps the maker and host alive after writePage, so tests can inspect both. ok holds
// CreateWebPage's result.
struct PageRun {
    bool ok = false;
    cThumbnailPageMaker maker;
    ScriptedJobHost host;
};

void writePage(PageRun& r, const std::vector<std::string>& files, const std::vector<Image>& images,
               cPrefs prefs, ControlState c)
{
    // The images are not JPEGs: the information block names no fact (its own tests do).
    c.chkImageName = c.chkDate = c.chkTime = 0;
    // ASSERT in a void helper only returns from the helper, so callers must check r.ok themselves.
    ASSERT_TRUE(scanWebPageParameters(r.maker, c, prefs, files, "/nowhere", r.host));
    // Slot 0 stands for the folder entry of the file list; each image then takes its slot from
    // whether it got a thumbnail.
    r.maker.ThumbExists = {false};
    for (const Image& im : images) r.maker.ThumbExists.push_back(im.w != 0);
    r.ok = r.maker.CreateWebPage(r.host, makePageSettings(prefs, c, {"Default"}, kNow));
}

// Python's HTML parser over the page: the start tags in order, one per line, with their
// attributes as the parser decodes them.
std::string parsedTags(const std::string& page)
{
    // HTMLParser lowers tag and attribute names and decodes entities in values, so the tests
    // search for lowercase tags and raw text.
    const std::string script =
        "import sys, html.parser\n"
        "class P(html.parser.HTMLParser):\n"
        "    def handle_starttag(self, tag, attrs):\n"
        "        print(tag, ' '.join('%s=%s' % (k, v) for k, v in attrs))\n"
        "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n";
    TempDir tmp;
    writeFile(tmp.file("parse.py"), script);
    // The page is passed as a file path, not as HTML text.
    const std::string cmd = "python3 '" + tmp.file("parse.py") + "' '" + page + "'";
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t got = fread(buf, 1, sizeof buf, f)) out.append(buf, got);
        // A non-zero exit, such as a parse error or a missing python3, fails the test and shows
        // the output.
        EXPECT_EQ(pclose(f), 0) << out;
    }
    return out;
}

class PageStyles : public ::testing::TestWithParam<Style> {};

TEST_P(PageStyles, ThreeImagesGiveTheTemplateBytes)
{
    const Style st = GetParam();
    TempDir dir;
    // The space, '#' and ';' test link escaping; each href is the escaped form the page should
    // hold.
    const std::vector<Image> images = {{"IMG_0001.JPG", 160, 120, "IMG_0001.JPG"},
                                       {"b c.jpg", 120, 160, "b%20c.jpg"},
                                       {"d#e;1.jpg", 80, 60, "d%23e%3B1.jpg"}};
    const auto files = makeFolder(dir, images);
    cPrefs prefs;
    prefs.setPageType(st.pageType);
    prefs.setuseJavascript(false);   // the script version has its own tests
    ControlState c;
    c.cmbPicsPerRow = st.perRowPosition;
    c.txtPageTitle = "My <I>Trip</I>";   // the user's own HTML
    c.txtCustomTag = "<P>the end</P>";

    PageRun r;
    writePage(r, files, images, prefs, c);
    // On failure, shows the host's last log line.
    ASSERT_TRUE(r.ok) << r.host.log.back();
    const std::string pageName = st.pageType == 0 ? "thumbs.htm" : "thumbsNavbar.htm";
    EXPECT_EQ(readFile(dir.file(pageName)),
              expectedPage(st, images, "My <I>Trip</I>", "<P>the end</P>"));
    // The wrapper name is reported for every style, even when the table went to the Navbar page.
    EXPECT_EQ(r.maker.lastWrittenWebPageName(), dir.file("thumbs.htm"));
    EXPECT_FALSE(r.host.visible);
    EXPECT_TRUE(r.host.boxes.empty());
    if (st.pageType != 0) {
        // Automatic frame size: one column of the widest thumbnail (160) or the tallest
        // (160), each with (padding 10 + 40) x 2 around it.
        const std::string size = "260";
        EXPECT_EQ(readFile(dir.file("thumbs.htm")),
                  std::string("<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" "
                              "CONTENT=\"text/html; charset=UTF-8\">\r\n<TITLE>My <I>Trip</I>"
                              "</TITLE>\r\n</HEAD>\r\n\r\n<FRAMESET ") +
                      (st.pageType == 1 ? "COLS=\"" : "ROWS=\"") + size +
                      ", *\" FRAMEBORDER=0>\r\n\r\n   <FRAME SRC=\"thumbsNavbar.htm\" "
                      "NAME=\"navbar\" MARGINWIDTH=0 MARGINHEIGHT=0>\r\n   <FRAME SRC=\"\" "
                      "NAME=\"main\">\r\n</FRAMESET>\r\n</HTML>");
    }
}

// Four single-page layouts (4, 2, 3 and all per row) and both framed types. Each label becomes the
// test name.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PageStyles,
    ::testing::Values(Style{"single_four_per_row", 0, 3}, Style{"single_two_per_row", 0, 1},
                      Style{"single_three_per_row", 0, 2}, Style{"single_all", 0, 20},
                      Style{"vertical_one_per_row", 1, 0}, Style{"horizontal", 2, 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ThumbnailPage, ImageWithoutThumbnailLeavesNoCellButKeepsItsNumber)
{
    TempDir dir;
    const std::vector<Image> images = {{"a.jpg", 80, 60, "a.jpg"},
                                       {"b.jpg", 0, 0, "b.jpg"},
                                       {"cThumb.jpg", 80, 60, "cThumb.jpg"},
                                       {"d.jpg", 60, 80, "d.jpg"}};
    const auto files = makeFolder(dir, images);
    PageRun r;
    ControlState c;
    c.txtCustomTag = "x";   // one character: not written
    writePage(r, files, images, cPrefs{}, c);
    ASSERT_TRUE(r.ok);
    std::vector<Image> shown = images;
    shown[2].w = 0;   // a thumbnail's own name is never a page image
    EXPECT_EQ(readFile(dir.file("thumbs.htm")),
              expectedPage({"", 0, 3}, shown, "ThumbNails by Glimmet!", "x"));
    // NAME="3" shows that d.jpg keeps its list number after the skipped b.jpg and cThumb.jpg.
    EXPECT_NE(readFile(dir.file("thumbs.htm")).find("<IMG NAME=\"3\""), std::string::npos);
}

TEST(ThumbnailPage, EmptyListInOneRowGivesAnEmptyTable)
{
    // With "ALL" and no images, perRow is 0, and the marker reads PicsPerRow=0|Blanks=0.
    for (int pageType : {0, 2}) {
        SCOPED_TRACE(pageType);
        TempDir dir;
        cPrefs prefs;
        prefs.setPageType(pageType);
        ControlState c;
        c.cmbPicsPerRow = 20;
        PageRun r;
        writePage(r, {dir.path()}, {}, prefs, c);
        ASSERT_TRUE(r.ok);
        const std::string page = readFile(dir.file(pageType == 0 ? "thumbs.htm" : "thumbsNavbar.htm"));
        EXPECT_NE(page.find("<!--|End|PicsPerRow=0|Blanks=0|-->"), std::string::npos);
        const std::string tags = parsedTags(dir.file(pageType == 0 ? "thumbs.htm" : "thumbsNavbar.htm"));
        // The page still parses into a table that holds no image.
        EXPECT_NE(tags.find("table border=0"), std::string::npos) << tags;
        EXPECT_EQ(tags.find("img"), std::string::npos) << tags;
    }
}

TEST(ThumbnailPage, OutsideNamesAreEscapedAndThePageStillParses)
{
    // The folder's name becomes the title; the file name goes into a link, a source and ALT.
    TempDir base;
    const std::string folder = base.path() + "<b>Trip & \"more\"/";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "thumbdir'").c_str()), 0);
    const std::string name = "a\"<b>.jpg";
    writeFile(folder + name, "x");
    writeFile(folder + "thumbdir/" + thumbnailFileName(name),
              JpegBuilder().soi().image(40, 30).str());
    ControlState c;
    // chkUseDirName makes the folder's name the title, so markup and quotes in it must come out as
    // entities.
    c.chkUseDirName = 1;
    PageRun r;
    ASSERT_TRUE(scanWebPageParameters(r.maker, c, cPrefs{}, {folder, name}, "/", r.host));
    // Set by hand because writePage is not used here: slot 0 is the folder, slot 1 the image.
    r.maker.ThumbExists = {false, true};
    ASSERT_TRUE(r.maker.CreateWebPage(r.host, makePageSettings(cPrefs{}, c, {"Default"}, kNow)));

    const std::string page = readFile(folder + "thumbs.htm");
    EXPECT_NE(page.find("<TITLE>&lt;b&gt;Trip &amp; &quot;more&quot;</TITLE>"), std::string::npos);
    EXPECT_NE(page.find("HREF=\"a%22%3Cb%3E.jpg\""), std::string::npos);
    EXPECT_NE(page.find("SRC=\"thumbdir/a%22%3Cb%3EThumb.jpg\""), std::string::npos);
    const std::string tags = parsedTags(folder + "thumbs.htm");
    EXPECT_NE(tags.find("a href=a%22%3Cb%3E.jpg\n"), std::string::npos) << tags;
    // The parser decodes ALT back to the raw name, so the name was escaped for the attribute, not
    // mangled.
    EXPECT_NE(tags.find(" alt=Click to see a\"<b>.jpg\n"), std::string::npos) << tags;
    // Any line starting "b " would be a bold tag made from the name or folder text.
    EXPECT_EQ(tags.find("\nb "), std::string::npos) << "a <b> tag came out of a name: " << tags;
    // A comment holding markup, as an information block writes it.
    EXPECT_EQ(htmlEscape("</TABLE><SCRIPT>"), "&lt;/TABLE&gt;&lt;SCRIPT&gt;");
}

TEST(ThumbnailPage, StopAsksAndNoKeepsTheImagesAddedBefore)
{
    TempDir dir;
    const std::vector<Image> images = {{"a.jpg", 80, 60, "a.jpg"},
                                       {"b.jpg", 80, 60, "b.jpg"},
                                       {"c.jpg", 80, 60, "c.jpg"}};
    const auto files = makeFolder(dir, images);
    {
        PageRun r;
        // Answering Yes to the abort question ends the run with no page written.
        r.host.stopAtEvents = {2};   // while the second image is being added
        r.host.answers = {MsgAnswer::Yes};
        writePage(r, files, images, cPrefs{}, ControlState{});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.host.boxes.at(0).text, "Are you sure you want to abort?");
        EXPECT_FALSE(fileExists(dir.file("thumbs.htm")));
    }
    PageRun r;
    r.host.stopAtEvents = {2};
    r.host.answers = {MsgAnswer::No};
    // Answering No keeps only the image added before the stop. With the default four per row, one
    // cell gives Blanks=3.
    writePage(r, files, images, cPrefs{}, ControlState{});
    ASSERT_TRUE(r.ok);
    const std::string page = readFile(dir.file("thumbs.htm"));
    EXPECT_NE(page.find("<IMG NAME=\"0\""), std::string::npos);
    EXPECT_EQ(page.find("<IMG NAME=\"1\""), std::string::npos);
    EXPECT_NE(page.find("|Blanks=3|"), std::string::npos);
    EXPECT_FALSE(r.host.visible);
}

TEST(ThumbnailPage, FailedWriteKeepsTheEarlierPageAndSaysHtmlError)
{
    TempDir dir;
    const std::vector<Image> images = {{"a.jpg", 80, 60, "a.jpg"}};
    const auto files = makeFolder(dir, images);
    writeFile(dir.file("thumbs.htm"), "the earlier page");
    // Makes the atomic writer fail after 100 bytes. The setting is global, so it is reset before
    // any assertion could return early and leave later tests failing.
    AtomicFileFailAfterBytesForTesting(100);
    PageRun r;
    writePage(r, files, images, cPrefs{}, ControlState{});
    AtomicFileFailAfterBytesForTesting(SIZE_MAX);
    EXPECT_FALSE(r.ok);
    // The earlier page's bytes survive the failed write.
    EXPECT_EQ(readFile(dir.file("thumbs.htm")), "the earlier page");
    ASSERT_EQ(r.host.boxes.size(), 1u);
    EXPECT_EQ(r.host.boxes[0].title, "HTML Error 61");
    EXPECT_EQ(r.host.boxes[0].text.rfind("An error has occurred creating web page\r\n", 0), 0u);
}

// Switching the page style removes what the other style of the same name wrote before, and
// nothing else.
TEST(ThumbnailPage, StyleSwitchRemovesTheOtherStylesFiles)
{
    TempDir dir;
    const std::vector<Image> images = {{"a.jpg", 80, 60, "a.jpg"}};
    const auto files = makeFolder(dir, images);
    // Lists the names in the folder that contain ".htm", in the order folderContents gives.
    const auto pages = [&] {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : testsupport::folderContents(dir.path()))
            if (name.find(".htm") != std::string::npos) names.push_back(name);
        return names;
    };
    const auto run = [&](int pageType, bool script) {
        cPrefs prefs;
        prefs.setPageType(pageType);
        prefs.setuseJavascript(script);
        PageRun r;
        writePage(r, files, images, prefs, ControlState{});
        EXPECT_TRUE(r.ok);
    };
    writeFile(dir.file("notes.htm"), "the user's own page");
    // It holds the creation comment, but it belongs to another page name, so switching styles
    // leaves it.
    writeFile(dir.file("otherNavbar.htm"), kCreated);   // another page name's: stays
    run(1, false);
    EXPECT_EQ(pages(), (std::vector<std::string>{"notes.htm", "otherNavbar.htm", "thumbs.htm",
                                                 "thumbsNavbar.htm"}));
    // Going back to one page removes thumbsNavbar.htm, and thumbs.htm is rewritten as a table
    // instead of a frameset.
    run(0, false);
    EXPECT_EQ(pages(), (std::vector<std::string>{"notes.htm", "otherNavbar.htm", "thumbs.htm"}));
    EXPECT_EQ(readFile(dir.file("thumbs.htm")).find("FRAMESET"), std::string::npos);

    // A file of that name the writer did not produce is kept when the style is switched again.
    writeFile(dir.file("thumbsNavbar.htm"), "a page of the user's with that name");
    run(0, false);
    EXPECT_EQ(readFile(dir.file("thumbsNavbar.htm")), "a page of the user's with that name");
}

TEST(ThumbnailPage, PagesInAnotherFolderLinkBackRelatively)
{
    TempDir dir;
    const std::string images = dir.path() + "photos/";
    const std::string web = dir.path() + "web/";
    ASSERT_EQ(std::system(("mkdir -p '" + images + "' '" + web + "thumbdir'").c_str()), 0);
    writeFile(images + "a b.jpg", "x");
    // The thumbnail is read from the output folder's thumbdir, not from the images folder.
    writeFile(web + "thumbdir/a bThumb.jpg", JpegBuilder().soi().image(80, 60).str());
    cPrefs prefs;
    // The pages go to web/, so the image link becomes the relative "../photos/a%20b.jpg", escaped
    // by safeURL.
    prefs.setuseImageDirectory(false);
    prefs.setWebPageOutputDir(web);
    PageRun r;
    ASSERT_TRUE(scanWebPageParameters(r.maker, ControlState{}, prefs, {images, "a b.jpg"}, "/",
                                      r.host));
    r.maker.ThumbExists = {false, true};
    ASSERT_TRUE(
        r.maker.CreateWebPage(r.host, makePageSettings(prefs, ControlState{}, {"Default"}, kNow)));
    const std::string page = readFile(web + "thumbs.htm");
    EXPECT_NE(page.find("<A HREF=\"../photos/a%20b.jpg\">"), std::string::npos) << page;
    EXPECT_NE(page.find("WIDTH=\"80\" HEIGHT=\"60\""), std::string::npos);
}

TEST(ThumbnailPage, IllegalPageNamesBecomeThumbsHtm)
{
    // Names holding ':', '?' or a path part, the dot names and an empty name are each replaced by
    // thumbs.htm, with one box naming the bad input.
    for (const char* bad : {"my:page.htm", "../up.htm", "a/b.htm", ".", "..", "", "x?.htm"}) {
        SCOPED_TRACE(bad);
        ControlState c;
        c.txtFileName = bad;
        cThumbnailPageMaker m;
        ScriptedJobHost host;
        bool replaced = false;
        ASSERT_TRUE(scanWebPageParameters(m, c, cPrefs{}, {"/p/", "a.jpg"}, "/", host, &replaced));
        EXPECT_TRUE(replaced);
        EXPECT_EQ(m.FileName, "thumbs.htm");
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, std::string("You have specified an illegal filename: ") +
                                          bad + "\r\n\r\nPages will be saved as thumbs.htm");
    }
    ControlState c;
    c.txtFileName = "album.htm";
    cPrefs prefs;
    prefs.setPageType(1);
    cThumbnailPageMaker m;
    ScriptedJobHost host;
    // A legal name with page type 1 becomes the wrapper, and the table page gets Navbar before the
    // extension: album.htm gives albumNavbar.htm.
    ASSERT_TRUE(scanWebPageParameters(m, c, prefs, {"/p/", "a.jpg"}, "/", host));
    EXPECT_EQ(m.WrapperName, "album.htm");
    EXPECT_EQ(m.FileName, "albumNavbar.htm");
    EXPECT_TRUE(host.boxes.empty());
}

TEST(ThumbnailPage, RebuildUsesTheLastImagesWithTodaysSettings)
{
    ScriptedJobHost none;
    cThumbnailPageMaker empty;
    const PageSettings defaults = makePageSettings(cPrefs{}, ControlState{}, {"Default"}, kNow);
    // A maker that never wrote a page cannot rebuild: it returns false and shows one box.
    EXPECT_FALSE(RebuildLastWebPage(empty, defaults, "/", none));
    ASSERT_EQ(none.boxes.size(), 1u);
    EXPECT_EQ(none.boxes[0].title, "Cannot rebuild HTML page");

    TempDir dir;
    const std::vector<Image> images = {{"a.jpg", 80, 60, "a.jpg"}, {"b.jpg", 0, 0, "b.jpg"}};
    const auto files = makeFolder(dir, images);
    PageRun r;
    writePage(r, files, images, cPrefs{}, ControlState{});
    ASSERT_TRUE(r.ok);

    ControlState c;
    c.txtPageTitle = "Second title";
    c.txtFileName = "again.htm";
    const PageSettings now = makePageSettings(cPrefs{}, c, {"Default"}, kNow);
    ScriptedJobHost host;
    host.confirmAnswers = {MsgAnswer::No};
    // Declining the confirmation writes nothing and leaves exactly one log line, which starts with
    // the confirmation text and the last page's folder.
    EXPECT_FALSE(RebuildLastWebPage(r.maker, now, "/", host));
    EXPECT_FALSE(fileExists(dir.file("again.htm")));
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0].rfind("confirm Glimmet is about to rebuild the HTML code for the last "
                                "page it \r\ncreated: " + dir.path(), 0), 0u) << host.log[0];

    host.confirmAnswers = {MsgAnswer::Yes};
    // The rebuild uses the last run's images and ThumbExists with today's title and file name.
    ASSERT_TRUE(RebuildLastWebPage(r.maker, now, "/", host));
    EXPECT_EQ(r.maker.lastWrittenWebPageName(), dir.file("again.htm"));
    const std::string page = readFile(dir.file("again.htm"));
    EXPECT_NE(page.find("<H1>Second title</H1>"), std::string::npos);
    EXPECT_NE(page.find("<IMG NAME=\"0\""), std::string::npos);   // the flags of the last run
    EXPECT_EQ(page.find("<IMG NAME=\"1\""), std::string::npos);
}

TEST(PageHtml, UrlsColoursAndNumbers)
{
    // safeURL keeps letters, digits, '/', '-', '_', '.', '~', '\'', '(' and ')'. It
    // percent-encodes everything else, including '%' itself and each byte of a UTF-8 character.
    EXPECT_EQ(safeURL("my dir/a#1;b?c:d@e=f&g+h$i.jpg"),
              "my%20dir/a%231%3Bb%3Fc%3Ad%40e%3Df%26g%2Bh%24i.jpg");
    EXPECT_EQ(safeURL("100%\"<>\\\x01\x7f.jpg"), "100%25%22%3C%3E%5C%01%7F.jpg");
    EXPECT_EQ(safeURL("caf\xC3\xA9.jpg"), "caf%C3%A9.jpg");
    EXPECT_EQ(safeURL("../thumbdir/a-b_c.~d'e(f).jpg"), "../thumbdir/a-b_c.~d'e(f).jpg");
    // The decimal value's low byte comes first: 255 gives FF0000 and 65535 gives FFFF00. An empty
    // text gives 000000.
    for (auto [in, out] : {std::pair{"65535", "FFFF00"}, {"14540253", "DDDDDD"}, {"0", "000000"},
                           {"255", "FF0000"}, {"", "000000"}})
        EXPECT_EQ(htmlColor(in), out) << in;
    // Leading space and trailing letters are dropped, a non-number or "-0" gives "0", and leading
    // zeros go: "007" gives "7".
    for (auto [in, out] : {std::pair{"10", "10"}, {" 2.5px", "2.5"}, {"abc", "0"}, {"-0", "0"},
                           {"007", "7"}})
        EXPECT_EQ(numberText(in), out) << in;
    // The extension is replaced with Thumb.jpg or Resized.jpg; a name without one simply gets the
    // suffix appended.
    EXPECT_EQ(thumbnailFileName("IMG_0001.JPG"), "IMG_0001Thumb.jpg");
    EXPECT_EQ(resizedFileName("noext"), "noextResized.jpg");
    EXPECT_EQ(inFolder("thumbdir", "a.jpg"), "thumbdir/a.jpg");
    EXPECT_EQ(inFolder("", "a.jpg"), "a.jpg");
}

} // namespace

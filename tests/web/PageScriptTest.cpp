// The script version of the frame pages.
#include "web/cThumbnailPageMaker.h"

#include "common/FileFunctions.h"
#include "metadata/JpegBuilder.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A fixed time keeps the "Table created" comment the same on every run.
const VBDateTime kNow{2026, 12, 11, 22, 27, 57};

// Three images with thumbnails in thumbdir/, a page written with the information block
// naming each image.
struct ScriptPage {
    TempDir dir;
    cThumbnailPageMaker maker;
    ScriptedJobHost host;
    cPrefs prefs;
    ControlState c;
    // The folder first, then the image names: the list form that scanWebPageParameters reads.
    std::vector<std::string> files;

    // The page type is set before any page is written. Only the name goes in each information
    // block, so the blocks are short and easy to compare.
    ScriptPage(int pageType, const std::vector<std::string>& names)
    {
        prefs.setPageType(pageType);
        c.chkIncludeInfo = 1;
        c.chkImageName = 1;
        c.chkDate = c.chkTime = 0;
        c.txtPageTitle = "My <I>Trip</I>";
        // The thumbnail folder must exist before thumbnails are saved into it.
        EXPECT_EQ(std::system(("mkdir -p '" + dir.path() + "thumbdir'").c_str()), 0);
        files.push_back(dir.path());
        for (const std::string& n : names) {
            EXPECT_EQ(JpegBuilder().soi().image(80, 60).save(dir.file(n)), 0);
            // Each image gets a thumbnail under the name the page will link to.
            EXPECT_EQ(JpegBuilder().soi().image(80, 60).save(dir.file("thumbdir/" + thumbnailFileName(n))), 0);
            files.push_back(n);
        }
    }
    // Writes the page; the navigation page's bytes.
    std::string write(bool script)
    {
        // Only the script setting differs between the two versions of a page.
        prefs.setuseJavascript(script);
        // Parameters are scanned again on every write, so a shortened files list is seen.
        EXPECT_TRUE(scanWebPageParameters(maker, c, prefs, files, "/nowhere", host));
        // Marks every thumbnail as present, one flag per entry of files, so none is left out of
        // the page.
        maker.ThumbExists.assign(files.size(), true);
        EXPECT_TRUE(maker.CreateWebPage(host, makePageSettings(prefs, c, {"Default"}, kNow)));
        return readFile(dir.file("thumbsNavbar.htm"));
    }
};

// Fails the test when the text is missing. Being an ASSERT inside a void helper, it only leaves
// the helper, and the test goes on.
void replaceOnce(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

} // namespace

// The script version's navigation page is the plain one (its own tests hold it to the
// templates) with each thumbnail linking to the image frame's page and no blocks in the
// cells; the frameset opens that page's cover in the image frame, and the page carries
// the places and blocks.
TEST(PageScript, ThreeImagesGiveTheTemplateBytes)
{
    // Both frame layouts are checked the same way.
    for (int pageType : {1, 2}) {
        SCOPED_TRACE(pageType);
        ScriptPage p(pageType, {"IMG_0001.JPG", "b c.jpg", "d.jpg"});
        // The plain navigation page and the frame set, taken as the baseline the script version is
        // compared against.
        std::string expected = p.write(false);
        std::string wrapper = readFile(p.dir.file("thumbs.htm"));
        // The plain version writes no image frame page.
        EXPECT_FALSE(std::filesystem::exists(p.dir.file("thumbsMain.htm")));
        const std::string page = p.write(true);

        const struct {
            const char* href;
            const char* block;
        } cells[] = {{"IMG_0001.JPG", "IMG_0001.JPG"}, {"b%20c.jpg", "b c.jpg"}, {"d.jpg", "d.jpg"}};
        for (size_t i = 0; i < 3; ++i) {
            // In the script version each thumbnail links to the image frame page at the image's
            // index instead of to the image.
            replaceOnce(expected, std::string("<A TARGET=\"main\" HREF=\"") + cells[i].href + "\">",
                        "<A TARGET=\"main\" HREF=\"thumbsMain.htm#" + std::to_string(i) + "\">");
            // The script version's cells carry no information blocks, so each block line, with its
            // two leading spaces and CRLF, is cut out.
            replaceOnce(expected, std::string("  ") + cells[i].block + "<BR></FONT></CENTER>\r\n", "");
        }
        EXPECT_EQ(page, expected);
        // The frame set opens the image frame page in the main frame instead of an empty source.
        replaceOnce(wrapper, "<FRAME SRC=\"\" NAME=\"main\">", "<FRAME SRC=\"thumbsMain.htm\" NAME=\"main\">");
        EXPECT_EQ(readFile(p.dir.file("thumbs.htm")), wrapper);

        const std::string main = readFile(p.dir.file("thumbsMain.htm"));
        EXPECT_EQ(main.rfind("<HTML>\r\n\r\n<HEAD>\r\n", 0), 0u);
        // In the script strings "</" is written as "<\/" and quotes are escaped, so the text
        // cannot close the script early. Picture names are URL-encoded ("b%20c.jpg"), while blocks
        // keep the name as HTML.
        EXPECT_NE(main.find("   <TITLE>My <I>Trip</I></TITLE>\r\n<SCRIPT LANGUAGE=\"Javascript\">\r\n<!--\r\n\r\n"
                            "title=\"My <I>Trip<\\/I>\";\r\nfontTag=\"<FONT SIZE=\\\"1\\\">\";\r\n"
                            "pictures=[\r\n\"IMG_0001.JPG\", \r\n\"b%20c.jpg\", \r\n\"d.jpg\"];\r\n"
                            "blocks=[\r\n\"IMG_0001.JPG<BR><\\/FONT><\\/CENTER>\", \r\n"
                            "\"b c.jpg<BR><\\/FONT><\\/CENTER>\", \r\n"
                            "\"d.jpg<BR><\\/FONT><\\/CENTER>\"];\r\n"),
                  std::string::npos) << main;
        EXPECT_NE(main.find("<BODY BGCOLOR=\"000000\" TEXT=\"DDDDDD\" LINK=\"FFFFFF\" VLINK=\"999999\">"
                            "<BASEFONT FACE=\"Default\">\r\n<CENTER ID=\"picture\"></CENTER>\r\n"
                            "<!-- Table created by Glimmet"),
                  std::string::npos) << main;
        // The page works only on its own frame and never goes through parent.
        EXPECT_EQ(main.find("parent."), std::string::npos) << "no frame reaches into another";

        // Back to the plain version: the image frame's page goes with it.
        p.write(false);
        // Writing the plain version again removes the image frame page left by the script run.
        EXPECT_FALSE(std::filesystem::exists(p.dir.file("thumbsMain.htm")));
    }
}

// A second page of fewer images must not carry the blocks of the first.
TEST(PageScript, BlocksStartAfreshOnEveryPage)
{
    ScriptPage p(1, {"a.jpg", "b.jpg", "c.jpg"});
    p.write(true);
    // Keeps the folder and a.jpg only, so the second page has a single image.
    p.files.resize(2);
    p.write(true);
    const std::string page = readFile(p.dir.file("thumbsMain.htm"));
    // The blocks array holds only the one remaining image, so nothing from the first page carries
    // over.
    EXPECT_NE(page.find("blocks=[\r\n\"a.jpg<BR><\\/FONT><\\/CENTER>\"];\r\n"), std::string::npos) << page;
    EXPECT_EQ(page.find("b.jpg"), std::string::npos);
}

namespace {

// Runs the image frame page's script in node with a stand-in document: the page loaded
// without "#", then with "#0". Each frame content ends in a NUL, the picture's source in
// a line "SRC=...".
std::string runPageScripts(const std::string& page)
{
    // The python part gathers the text of every script element with the standard HTML parser. It
    // puts a minimal document, location and window before the scripts and writes the result out
    // for node. The node run calls window.onload and prints the frame's HTML and a NUL, then sets
    // the hash to "#0", calls onhashchange, and prints the HTML, "\nSRC=" with the image source,
    // and another NUL.
    const std::string py =
        "import sys, html.parser\n"
        "class P(html.parser.HTMLParser):\n"
        "    scripts, inside = [], False\n"
        "    def handle_starttag(self, tag, attrs):\n"
        "        if tag == 'script': self.inside = True; self.scripts.append('')\n"
        "    def handle_endtag(self, tag):\n"
        "        if tag == 'script': self.inside = False\n"
        "    def handle_data(self, d):\n"
        "        if self.inside: self.scripts[-1] += d\n"
        "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
        "js = 'var img = {src: \"\"}; var frame = {innerHTML: \"\", getElementsByTagName(t) { return [img]; }};\\n'\n"
        "js += 'var document = {getElementById(id) { return frame; }}; var location = {hash: \"\"}; var window = {};\\n'\n"
        "js += '\\n'.join(p.scripts)\n"
        "js += '\\nwindow.onload(); process.stdout.write(frame.innerHTML + \"\\\\0\");\\n'\n"
        "js += 'location.hash = \"#0\"; window.onhashchange();\\n'\n"
        "js += 'process.stdout.write(frame.innerHTML + \"\\\\nSRC=\" + img.src + \"\\\\0\");\\n'\n"
        "open(sys.argv[2], 'w', encoding='utf-8').write(js)\n";
    TempDir tmp;
    writeFile(tmp.file("extract.py"), py);
    const std::string cmd = "python3 '" + tmp.file("extract.py") + "' '" + page + "' '" +
                            tmp.file("page.js") + "' && node '" + tmp.file("page.js") + "' 2>&1";
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t got = fread(buf, 1, sizeof buf, f)) out.append(buf, got);
        // A nonzero status means either the extraction or node failed, and the output is printed
        // with the failure.
        EXPECT_EQ(pclose(f), 0) << out;
    }
    return out;
}

} // namespace

TEST(PageScript, OutsideTextStaysInsideItsScriptStrings)
{
    // Skipped where node cannot be run.
    if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
    // The name holds quotes, a backslash, CRLF and a percent escape, each of which could break out
    // of a script string.
    const std::string name = "it's \"a\\b\"\r\nc%41.jpg";
    // The comment tries to close the script and open a new one.
    const std::string comment = "x\\'\" \r\n</SCRIPT><SCRIPT>alert(1)</SCRIPT>";
    const std::string title = "Don't \"stop\" \\ <I>me</I>\r\n</SCRIPT>";
    ScriptPage p(1, {});
    p.files.push_back(name);
    EXPECT_EQ(JpegBuilder().soi().jfif().comment(comment).image(80, 60).save(p.dir.file(name)), 0);
    EXPECT_EQ(JpegBuilder().soi().image(80, 60).save(p.dir.file("thumbdir/" + thumbnailFileName(name))), 0);
    p.c.chkComments = 1;
    p.c.txtPageTitle = title;
    p.write(true);

    const std::string out = runPageScripts(p.dir.file("thumbsMain.htm"));
    // The first NUL ends the cover, shown without a hash, and what follows is the view of image 0.
    const size_t cut = out.find('\0');
    ASSERT_NE(cut, std::string::npos) << out;
    const std::string cover = out.substr(0, cut);
    const std::string image = out.substr(cut + 1);
    // The cover shows the title as given, markup included, once the script has decoded it.
    EXPECT_NE(cover.find("<H1>" + title + "</H1>"), std::string::npos) << cover;
    // The image source is the URL-encoded name, followed directly by the final NUL.
    EXPECT_NE(image.find("\nSRC=" + safeURL(name) + std::string(1, '\0')), std::string::npos) << image;
    // The block shows the escaped name and the escaped comment, so neither becomes markup in the
    // frame.
    EXPECT_NE(image.find(htmlEscape(name) + "<BR>"), std::string::npos) << image;
    EXPECT_NE(image.find(htmlEscape(comment)), std::string::npos) << image;
    // Output ends with the second NUL, so both views were printed and the script ran to its end.
    EXPECT_EQ(image.back(), '\0');
}

// The script version of the frame pages.
#include "web/cThumbnailPageMaker.h"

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

const VBDateTime kNow{2026, 12, 11, 22, 27, 57};

// Three images with thumbnails in thumbdir/, a page written with the information block
// naming each image.
struct ScriptPage {
    TempDir dir;
    cThumbnailPageMaker maker;
    ScriptedJobHost host;
    cPrefs prefs;
    ControlState c;
    std::vector<std::string> files;

    ScriptPage(int pageType, const std::vector<std::string>& names)
    {
        prefs.setPageType(pageType);
        c.chkIncludeInfo = 1;
        c.chkImageName = 1;
        c.chkDate = c.chkTime = 0;
        c.txtPageTitle = "My <I>Trip</I>";
        EXPECT_EQ(std::system(("mkdir -p '" + dir.path() + "thumbdir'").c_str()), 0);
        files.push_back(dir.path());
        for (const std::string& n : names) {
            EXPECT_EQ(JpegBuilder().soi().image(80, 60).save(dir.file(n)), 0);
            EXPECT_EQ(JpegBuilder().soi().image(80, 60).save(dir.file("thumbdir/" + thumbnailFileName(n))), 0);
            files.push_back(n);
        }
    }
    // Writes the page; the navigation page's bytes.
    std::string write(bool script)
    {
        prefs.setuseJavascript(script);
        EXPECT_TRUE(scanWebPageParameters(maker, c, prefs, files, "/nowhere", host));
        maker.ThumbExists.assign(files.size(), true);
        EXPECT_TRUE(maker.CreateWebPage(host, makePageSettings(prefs, c, {"Default"}, kNow)));
        return readFile(dir.file("thumbsNavbar.htm"));
    }
};

void replaceOnce(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// The head script with the default colours and font, line by line.
std::string expectedFunctions()
{
    const char* lines[] = {
        "<SCRIPT LANGUAGE=\"Javascript\">",
        "<!--",
        "",
        "bodyTag=\"<BODY BGCOLOR=\\\"000000\\\" TEXT=\\\"DDDDDD\\\" LINK=\\\"FFFFFF\\\" "
        "VLINK=\\\"999999\\\"><BASEFONT FACE=\\\"Default\\\">\";",
        "fontTag=\"<FONT SIZE=\\\"1\\\">\";",
        "",
        "function createPage(imageLocation, idx, frame)",
        "{",
        "parent.frames[frame].document.open();",
        "parent.frames[frame].document.write(\"<HTML>\\n<HEAD></HEAD>\\n\" + bodyTag + \"\\n<CENTER>\\n\");",
        "parent.frames[frame].document.write(\"<IMG SRC='\" + imageLocation + \"'>\\n\");",
        "parent.frames[frame].document.write(\"<BR>\\n\" + fontTag + \"\\n\");",
        "parent.frames[frame].document.write(blocks[idx] + \"\\n</CENTER>\\n</BODY>\\n</HTML>\");",
        "parent.frames[frame].document.close();",
        "}",
        "",
        "",
        "function showCoverPage(title, frame)",
        "{",
        "parent.frames[frame].document.open();",
        "parent.frames[frame].document.write(\"<HTML>\\n<HEAD></HEAD>\\n\" + bodyTag + \"\\n<CENTER><BR><BR>\\n\");",
        "parent.frames[frame].document.write(\"<H1>\"+ title + \"</H1>\\n\");",
        "parent.frames[frame].document.write(\"\\n</CENTER>\\n</BODY>\\n</HTML>\");",
        "parent.frames[frame].document.close();",
        "}",
        "",
        "",
        "//-->",
        "</SCRIPT>",
    };
    std::string js;
    for (const char* line : lines) js += std::string(line) + "\r\n";
    return js;
}

} // namespace

// The script page is the plain navigation page (its own tests hold it to the templates)
// with the script in the head, the cover page on loading, script anchors, and the blocks
// in a script array instead of the cells.
TEST(PageScript, ThreeImagesGiveTheTemplateBytes)
{
    for (int pageType : {1, 2}) {
        SCOPED_TRACE(pageType);
        ScriptPage p(pageType, {"IMG_0001.JPG", "b c.jpg", "d.jpg"});
        std::string expected = p.write(false);
        const std::string plainWrapper = readFile(p.dir.file("thumbs.htm"));
        const std::string page = p.write(true);

        replaceOnce(expected, "</TITLE>\r\n</HEAD>", "</TITLE>\r\n" + expectedFunctions() + "</HEAD>");
        replaceOnce(expected, "VLINK=\"999999\">",
                    "VLINK=\"999999\" onLoad=\"showCoverPage('My &lt;I&gt;Trip&lt;/I&gt;', 'main')\">");
        const struct {
            const char* href;
            const char* script;
            const char* block;
        } cells[] = {{"IMG_0001.JPG", "IMG_0001.JPG", "IMG_0001.JPG"},
                     {"b%20c.jpg", "b%2520c.jpg", "b c.jpg"},
                     {"d.jpg", "d.jpg", "d.jpg"}};
        for (size_t i = 0; i < 3; ++i) {
            replaceOnce(expected, std::string("<A TARGET=\"main\" HREF=\"") + cells[i].href + "\">",
                        std::string("<A HREF=\"javascript:createPage('") + cells[i].script + "', '" +
                            std::to_string(i) + "','main')\">");
            replaceOnce(expected, std::string("  ") + cells[i].block + "<BR></FONT></CENTER>\r\n", "");
        }
        replaceOnce(expected, "\r\n</BODY>",
                    "<SCRIPT LANGUAGE=\"Javascript\">\r\n<!--\r\n\r\nblocks=[\r\n"
                    "\"IMG_0001.JPG<BR><\\/FONT><\\/CENTER>\", \r\n"
                    "\"b c.jpg<BR><\\/FONT><\\/CENTER>\", \r\n"
                    "\"d.jpg<BR><\\/FONT><\\/CENTER>\"]\r\n\r\n//-->\r\n</SCRIPT>\r\n\r\n</BODY>");
        EXPECT_EQ(page, expected);
        EXPECT_EQ(readFile(p.dir.file("thumbs.htm")), plainWrapper);
    }
}

// A second page of fewer images must not carry the blocks of the first.
TEST(PageScript, BlocksStartAfreshOnEveryPage)
{
    ScriptPage p(1, {"a.jpg", "b.jpg", "c.jpg"});
    p.write(true);
    p.files.resize(2);
    const std::string page = p.write(true);
    EXPECT_NE(page.find("blocks=[\r\n\"a.jpg<BR><\\/FONT><\\/CENTER>\"]\r\n"), std::string::npos) << page;
    EXPECT_EQ(page.find("b.jpg<BR>"), std::string::npos);
}

namespace {

// Runs the page's scripts in node with a stand-in image frame: first the body's onLoad,
// then each thumbnail's link as a browser would (attribute decoded, then the javascript:
// URL percent-decoded). Each frame document written ends in a NUL.
std::string runPageScripts(const std::string& page)
{
    const std::string py =
        "import sys, html.parser, urllib.parse\n"
        "class P(html.parser.HTMLParser):\n"
        "    scripts, calls, inside = [], [], False\n"
        "    def handle_starttag(self, tag, attrs):\n"
        "        a = dict(attrs)\n"
        "        if tag == 'script': self.inside = True; self.scripts.append('')\n"
        "        if tag == 'body': self.calls.append(a['onload'])\n"
        "        href = a.get('href', '') if tag == 'a' else ''\n"
        "        if href.startswith('javascript:'): self.calls.append(urllib.parse.unquote(href[11:]))\n"
        "    def handle_endtag(self, tag):\n"
        "        if tag == 'script': self.inside = False\n"
        "    def handle_data(self, d):\n"
        "        if self.inside: self.scripts[-1] += d\n"
        "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()\n"
        "js = 'var out = \"\"; var parent = {frames: {main: {document: {open() { out = \"\"; }, "
        "write(t) { out += t; }, close() {}}}}};\\n'\n"
        "js += '\\n'.join(p.scripts)\n"
        "for c in p.calls: js += '\\n' + c + ';\\nprocess.stdout.write(out + \"\\\\0\");\\n'\n"
        "open(sys.argv[2], 'w', encoding='utf-8').write(js)\n";
    TempDir tmp;
    writeFile(tmp.file("extract.py"), py);
    const std::string cmd = "python3 '" + tmp.file("extract.py") + "' '" + page + "' '" +
                            tmp.file("page.js") + "' && node '" + tmp.file("page.js") + "' 2>&1";
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t got = fread(buf, 1, sizeof buf, f)) out.append(buf, got);
        EXPECT_EQ(pclose(f), 0) << out;
    }
    return out;
}

} // namespace

TEST(PageScript, OutsideTextStaysInsideItsScriptStrings)
{
    if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
    const std::string name = "it's \"a\\b\"\r\nc%41.jpg";
    const std::string comment = "x\\'\" \r\n</SCRIPT><SCRIPT>alert(1)</SCRIPT>";
    const std::string title = "Don't \"stop\" \\ <I>me</I>\r\n</SCRIPT>";
    ScriptPage p(1, {});
    p.files.push_back(name);
    EXPECT_EQ(JpegBuilder().soi().jfif().comment(comment).image(80, 60).save(p.dir.file(name)), 0);
    EXPECT_EQ(JpegBuilder().soi().image(80, 60).save(p.dir.file("thumbdir/" + thumbnailFileName(name))), 0);
    p.c.chkComments = 1;
    p.c.txtPageTitle = title;
    p.write(true);

    const std::string out = runPageScripts(p.dir.file("thumbsNavbar.htm"));
    const size_t cut = out.find('\0');
    ASSERT_NE(cut, std::string::npos) << out;
    const std::string cover = out.substr(0, cut);
    const std::string image = out.substr(cut + 1);
    EXPECT_NE(cover.find("<H1>" + title + "</H1>"), std::string::npos) << cover;
    EXPECT_NE(image.find("<IMG SRC='" + safeURL(name).replace(2, 1, "%27") + "'>"), std::string::npos) << image;
    EXPECT_NE(image.find(htmlEscape(name) + "<BR>"), std::string::npos) << image;
    EXPECT_NE(image.find(htmlEscape(comment)), std::string::npos) << image;
    EXPECT_EQ(image.back(), '\0');
}

#include "web/cThumbnailPageMaker.h"

#include <string>

// The script version of the frame pages. The image frame holds a page of its own (the page
// name + "Main.htm") that carries the pictures' places and information blocks and shows
// the one whose number follows "#" in its own address, or the cover page with the title
// when there is none. A thumbnail is an ordinary link to that page into the "main" frame,
// so no frame ever reads or writes another frame's document: browsers refuse that to pages
// opened from the disk, and the frames would stay blank.
//
// Everything that enters a script string goes through jsEscape once; text that also sits
// inside HTML was HTML-escaped before that.
namespace {

std::string scriptArray(const char* name, const std::vector<std::string>& entries)
{
    // Entry 0 is never an image: script index k - 1 holds image k.
    std::string js = std::string(name) + "=[\r\n";
    for (size_t k = 1; k < entries.size(); ++k) {
        js += "\"" + jsEscape(entries[k]) + "\"";
        js += k + 1 < entries.size() ? ", \r\n" : "";
    }
    return js + "];\r\n";
}

} // namespace

std::string cThumbnailPageMaker::scriptMainPageName() const
{
    return pageStyleNames(WrapperName).main;
}

std::string cThumbnailPageMaker::scriptAnchor(const std::string& target, int index) const
{
    return "<A TARGET=" + quoted(htmlEscape(target)) +
           " HREF=" + quoted(safeURL(scriptMainPageName()) + "#" + std::to_string(index - 1)) + ">";
}

std::string cThumbnailPageMaker::writeJavaScriptFunctions(const PageSettings& s) const
{
    const PageLook look = s.look();
    std::string js = "<SCRIPT LANGUAGE=\"Javascript\">\r\n<!--\r\n\r\n";
    js += "title=\"" + jsEscape(PageName) + "\";\r\n";
    js += "fontTag=\"" + jsEscape(fontTag(look)) + "\";\r\n";
    js += scriptArray("pictures", pictures_);
    js += scriptArray("blocks", blocks_);
    js += "\r\n"
          "function showPicture()\r\n"
          "{\r\n"
          "var frame = document.getElementById(\"picture\");\r\n"
          "var idx = parseInt(location.hash.substring(1), 10);\r\n"
          "if (!(idx >= 0 && idx < pictures.length) || pictures[idx] == \"\") {\r\n"
          "frame.innerHTML = \"<BR><BR>\\n<H1>\" + title + \"<\\/H1>\\n\";\r\n"
          "return;\r\n"
          "}\r\n"
          "frame.innerHTML = \"<IMG>\\n<BR>\\n\" + fontTag + \"\\n\" + blocks[idx];\r\n"
          "frame.getElementsByTagName(\"IMG\")[0].src = pictures[idx];\r\n"
          "}\r\n"
          "\r\n"
          "window.onload = showPicture;\r\n"
          "window.onhashchange = showPicture;\r\n"
          "\r\n//-->\r\n</SCRIPT>\r\n";
    return js;
}

std::string cThumbnailPageMaker::createScriptMainPage(const PageSettings& s) const
{
    std::string html = addHTMLHeader(PageName, s.look(), writeJavaScriptFunctions(s));
    html += "\r\n<CENTER ID=\"picture\"></CENTER>\r\n" + tableCreatedComments(s.now);
    return endHTMLPage(std::move(html));
}

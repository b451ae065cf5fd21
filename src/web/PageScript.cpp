#include "web/cThumbnailPageMaker.h"

#include <string>

// The script version of the frame pages: a click writes a small page with the image and
// its information block into the image frame, and the navigation page puts a cover page
// with the title there when it loads.
//
// Everything that enters a script string goes through jsEscape once; text that also sits
// inside an HTML attribute is HTML-escaped before that.
namespace {

std::string scriptQuoted(std::string_view text) { return "'" + jsEscape(text) + "'"; }

// A javascript: link is percent-decoded before it runs, so a "%" of the encoded path is
// encoded once more; the apostrophe is encoded because the image source it ends up in is
// written in apostrophes.
std::string javascriptUrlArgument(std::string_view location)
{
    std::string out;
    for (char c : safeURL(location)) {
        if (c == '%') out += "%25";
        else if (c == '\'') out += "%2527";
        else out += c;
    }
    return out;
}

} // namespace

std::string cThumbnailPageMaker::writeJavaScriptFunctions(const PageSettings& s) const
{
    const PageLook look = s.look();
    const std::string q = "\"";
    const std::string write = "parent.frames[frame].document.write(";
    std::string js = "<SCRIPT LANGUAGE=\"Javascript\">\r\n<!--\r\n\r\n";
    js += "bodyTag=" + q + jsEscape(bodyTag(look) + baseFontTag(look)) + q + ";\r\n";
    js += "fontTag=" + q + jsEscape(fontTag(look)) + q + ";\r\n\r\n";
    js += "function createPage(imageLocation, idx, frame)\r\n{\r\n"
          "parent.frames[frame].document.open();\r\n";
    js += write + q + "<HTML>\\n<HEAD></HEAD>\\n" + q + " + bodyTag + " + q + "\\n<CENTER>\\n" + q +
          ");\r\n";
    js += write + q + "<IMG SRC='" + q + " + imageLocation + " + q + "'>\\n" + q + ");\r\n";
    js += write + q + "<BR>\\n" + q + " + fontTag + " + q + "\\n" + q + ");\r\n";
    js += write + "blocks[idx] + " + q + "\\n</CENTER>\\n</BODY>\\n</HTML>" + q + ");\r\n";
    js += "parent.frames[frame].document.close();\r\n}\r\n\r\n\r\n";
    js += "function showCoverPage(title, frame)\r\n{\r\n"
          "parent.frames[frame].document.open();\r\n";
    js += write + q + "<HTML>\\n<HEAD></HEAD>\\n" + q + " + bodyTag + " + q +
          "\\n<CENTER><BR><BR>\\n" + q + ");\r\n";
    js += write + q + "<H1>" + q + "+ title + " + q + "</H1>\\n" + q + ");\r\n";
    js += write + q + "\\n</CENTER>\\n</BODY>\\n</HTML>" + q + ");\r\n";
    js += "parent.frames[frame].document.close();\r\n}\r\n\r\n\r\n//-->\r\n</SCRIPT>\r\n";
    return js;
}

std::string cThumbnailPageMaker::scriptAnchor(const std::string& location,
                                              const std::string& target, int index) const
{
    return "<A HREF=\"javascript:createPage(" + scriptQuoted(javascriptUrlArgument(location)) +
           ", " + scriptQuoted(std::to_string(index - 1)) + "," +
           scriptQuoted(htmlEscape(target)) + ")\">";
}

std::string cThumbnailPageMaker::blocksScript() const
{
    std::string js = "<SCRIPT LANGUAGE=\"Javascript\">\r\n<!--\r\n\r\nblocks=[\r\n";
    // Entry 0 is never an image: script index k - 1 holds image k.
    for (size_t k = 1; k < blocks_.size(); ++k) {
        js += "\"" + jsEscape(blocks_[k]) + "\"";
        js += k + 1 < blocks_.size() ? ", \r\n" : "";
    }
    // A page without any image gets an empty array rather than no script at all.
    return js + "]\r\n\r\n//-->\r\n</SCRIPT>\r\n";
}

std::string cThumbnailPageMaker::scriptBodyAttribute() const
{
    return "onLoad=" + quoted("showCoverPage(" + scriptQuoted(htmlEscape(PageName)) + ", 'main')");
}

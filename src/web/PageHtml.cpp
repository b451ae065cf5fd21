/*
 * Provides the shared text helpers for generated pages: escaping for HTML and JavaScript,
 * percent-encoding of paths, Val-style number reading, colour and font tags, page head and tail,
 * derived file names, and the atomic page write. Each function is a pure string transformation
 * except writePageFile and pageFileContains, which touch the disk. quoted adds no escaping of its
 * own, so callers pass text that has already been through htmlEscape or safeURL.
 */
#include "web/PageHtml.h"

#include "common/AtomicFile.h"
#include "common/FileFunctions.h"
#include "GlimmetVersion.h"
#include "common/JobHost.h"
#include "common/TextFunctions.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>

// The single quote is left alone because every attribute built here is wrapped in double quotes by
// quoted.
std::string htmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string jsEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // The loop is index-based so that the "<" case can consume the following "/"; for example,
    // "</script>" becomes "<\/script>".
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\'': out += "\\'"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '<':
            out += c;
            if (i + 1 < text.size() && text[i + 1] == '/') {
                out += "\\/";
                ++i;
            }
            break;
        default: out += c;
        }
    }
    return out;
}

std::string safeURL(std::string_view path)
{
    static const char digits[] = "0123456789ABCDEF";
    static constexpr std::string_view kEncoded = " ;?:@=&#+$%\"<>\\";
    std::string out;
    out.reserve(path.size());
    for (char ch : path) {
        // The byte is read unsigned so that UTF-8 bytes above 0x7E are caught; "é" (C3 A9) becomes
        // "%C3%A9", while "/" passes unchanged because it is neither a control byte nor in
        // kEncoded.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7E || kEncoded.find(ch) != std::string_view::npos) {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

double valOf(std::string_view text)
{
    // Only spaces and tabs are skipped, then an optional sign, digits and at most one point; for
    // example, " -2.5.1px" yields "-2.5". A sign or point with no digit gives 0, and no exponent
    // is read.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') digits = true;
        else if (c == '.' && !point) point = true;
        else break;
        number += c;
    }
    return digits ? std::strtod(number.c_str(), nullptr) : 0.0;
}

std::string numberText(std::string_view text)
{
    double v = valOf(text);
    // -0.0 compares equal to 0, so this assignment turns it into +0.
    if (v == 0) v = 0;   // no "-0"
    char buf[32];
    // to_chars without a format gives the shortest text that reads back as the same double, so
    // 2.50 prints "2.5"; 32 bytes covers any such double.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string htmlColor(std::string_view decimalColor)
{
    const double v = valOf(decimalColor);
    // Values below 0 or above 0xFFFFFF become colour 0, and fractions are cut off by the cast, so
    // "255.9" is treated as 255.
    const auto color = v < 0 || v > 0xFFFFFF ? 0u : static_cast<uint32_t>(v);
    return colorToHtml(color);
}

std::string fontTag(const PageLook& look, std::string_view attrName, std::string_view attrValue)
{
    std::string t = "<FONT";
    if (!look.fontFaceName.empty()) t += " FACE=" + quoted(htmlEscape(look.fontFaceName));
    t += " SIZE=" + quoted(std::to_string(look.FontSize + 1));
    if (!attrName.empty() && !attrValue.empty()) {
        t += ' ';
        t += attrName;
        // The attribute value is quoted but not escaped, so callers must pass safe text.
        t += '=' + quoted(attrValue);
    }
    return t + ">";
}

std::string bodyTag(const PageLook& look, std::string_view extra)
{
    std::string t = "<BODY BGCOLOR=" + quoted(htmlColor(look.BGColorLabel)) +
                    " TEXT=" + quoted(htmlColor(look.FontColorLabel)) +
                    " LINK=" + quoted(htmlColor(look.LinkColorLabel)) +
                    " VLINK=" + quoted(htmlColor(look.VLinkColorLabel));
    if (extra.size() > 1) {
        t += ' ';
        t += extra;
    }
    return t + ">";
}

std::string baseFontTag(const PageLook& look)
{
    return "<BASEFONT FACE=" + quoted(htmlEscape(look.baseFontName)) + ">";
}

std::string addHTMLHeader(std::string_view title, const PageLook& look,
                          std::string_view headScript, std::string_view bodyExtra)
{
    std::string h = "<HTML>\r\n\r\n<HEAD>\r\n"
                    "   <META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
                    "   <TITLE>";
    // The title and headScript go in unescaped, because they are the caller's own HTML.
    h += title;
    h += "</TITLE>\r\n";
    h += headScript;
    h += "</HEAD>\r\n\r\n";
    h += bodyTag(look, bodyExtra);
    h += baseFontTag(look);
    return h;
}

std::string endHTMLPage(std::string html)
{
    html += "\r\n</BODY>\r\n</HTML>";
    return html;
}

std::string link(std::string_view location, std::string_view target)
{
    std::string a = "<A";
    // The target is HTML-escaped and the location percent-encoded; for example, "My Pics/a#1.jpg"
    // becomes HREF="My%20Pics/a%231.jpg".
    if (!target.empty()) a += " TARGET=" + quoted(htmlEscape(target));
    return a + " HREF=" + quoted(safeURL(location)) + ">";
}

// isThumbnailJobPage searches for the start of this text, so changing its opening words changes
// which existing pages are recognised.
std::string tableCreatedComments(const VBDateTime& now)
{
    const std::string version = std::to_string(kVersionMajor) + "." +
                                std::to_string(kVersionMinor) + std::to_string(kVersionRevision);
    return std::string("<!-- Table created by ") + kProgramTitle + " " + version + " on " +
           formatDateTime(now, "dddd, mmmm d, yyyy") + " at " +
           formatDateTime(now, "h:nn:ss am/pm") + " -->\r\n" + "<!-- Get " + kProgramTitle +
           " at " + kProgramHomePage + " -->\r\n";
}

bool isValidPageFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && isValidFileName(name);
}

namespace {
std::string withEnding(std::string_view name, const char* ending)
{
    // Only the last dot counts, so "a.tar.gz" gives "a.tar" plus the ending, and ".jpg" gives just
    // the ending.
    const size_t dot = name.rfind('.');
    std::string base(dot == std::string_view::npos ? name : name.substr(0, dot));
    return base + ending;
}
} // namespace

std::string thumbnailFileName(std::string_view name) { return withEnding(name, "Thumb.jpg"); }

std::string resizedFileName(std::string_view name) { return withEnding(name, "Resized.jpg"); }

std::string inFolder(std::string_view folder, std::string_view name)
{
    std::string out(folder);
    // An empty folder gets no "/", so the result is the bare name.
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

VBError writePageFile(const std::string& path, std::string_view html)
{
    AtomicFile f(path);
    f.write(html);
    if (f.commit(false)) return {};
    return vbErrorFromErrno(f.error(), path);
}

UserMessage htmlErrorMessage(const VBError& error)
{
    return {"HTML Error " + std::to_string(error.number),
            "An error has occurred creating web page\r\n" + error.description};
}

PageStyleNames pageStyleNames(std::string_view pageName)
{
    // When there is no dot, rfind returns npos and substr keeps the whole name; "thumbs" gives
    // "thumbsNavbar.htm".
    const std::string_view base = pageName.substr(0, pageName.rfind('.'));
    return {std::string(base) + "Navbar.htm", std::string(base) + "Main.htm"};
}

bool isThumbnailJobPage(const std::string& path)
{
    return pageFileContains(path, std::string("<!-- Table created by ") + kProgramTitle + " ");
}

bool pageFileContains(const std::string& path, std::string_view text)
{
    // The whole file is read in binary and searched as one string; a file that cannot be opened
    // counts as not containing the text.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return content.find(text) != std::string::npos;
}

#pragma once
#include <string>
#include <string_view>

#include "common/Formats.h"
#include "common/UserMessage.h"
#include "common/VBError.h"

// The building blocks every generated page is made of: the thumbnail page, the frame and
// script pages, the information blocks and the master index all assemble their HTML from
// these, so escaping, links, colours, fonts and the way a page reaches the disk are decided
// once.
//
// Pages keep the program's upper-case HTML 3 style and end lines with CR LF. They are
// written in UTF-8 and say so in a META tag.
//
// What is escaped where:
//   - text that came from outside (file and folder names, metadata values, comments)
//     goes through htmlEscape before it enters a page;
//   - the title and end-of-page text the user typed are the user's own HTML and go in as
//     typed;
//   - every link or image source built from a path goes through safeURL (link() does it).

inline constexpr const char* kCRLF = "\r\n";

// & < > and the double quote as character references; everything else unchanged.
std::string htmlEscape(std::string_view text);

// Text as the inside of a JavaScript string in either kind of quote: backslash first, then
// both quotes, CR and LF, and "</" so the text can never close the SCRIPT element around it.
// Text that sits inside HTML is HTML-escaped first.
std::string jsEscape(std::string_view text);

// A path as a relative URL: "/" stays the separator; space ; ? : @ = & # + $ % " < > \,
// control bytes and every byte above 0x7E are percent-encoded ("%20", "%3A", "%C3%A9").
std::string safeURL(std::string_view path);

// A double quote + text + a double quote, nothing escaped (callers escape first).
std::string quoted(std::string_view text);

// The leading number of a text as a classic Val() reads it ("12px" is 12, "x" is 0), and
// that number written in its shortest decimal form ("10", "2.5").
double valOf(std::string_view text);
std::string numberText(std::string_view text);

// A colour setting (decimal text of a value with red in the low byte) as six upper-case
// hexadecimal digits red, green, blue: "65535" gives "FFFF00".
std::string htmlColor(std::string_view decimalColor);

// Colours and fonts of a page, as the settings and the options window give them.
struct PageLook {
    std::string BGColorLabel = "0";
    std::string FontColorLabel = "14540253";
    std::string LinkColorLabel = "16777215";
    std::string VLinkColorLabel = "10066329";
    std::string CommentColorLabel = "65535";
    // The entry selected in the options window's font list ("Default" is its first entry).
    std::string baseFontName = "Default";
    // The entry at cPrefs.FontFace; empty while FontFace is 0 (no FACE attribute).
    std::string fontFaceName;
    int FontSize = 0;   // list position 0..6; the page says FontSize + 1
};

// "<FONT" [FACE] SIZE [name=value] ">"; the attribute only when both are given.
std::string fontTag(const PageLook& look, std::string_view attrName = {},
                    std::string_view attrValue = {});
// "<BODY BGCOLOR=... TEXT=... LINK=... VLINK=..." [" " + extra when longer than one
// character] ">".
std::string bodyTag(const PageLook& look, std::string_view extra = {});
std::string baseFontTag(const PageLook& look);

// The head and the opening of the body: "<HTML>", the head with the charset META, the
// TITLE line, `headScript` (placed before "</HEAD>"), then body and base-font tags.
std::string addHTMLHeader(std::string_view title, const PageLook& look,
                          std::string_view headScript = {}, std::string_view bodyExtra = {});
// html + CRLF + "</BODY>" + CRLF + "</HTML>".
std::string endHTMLPage(std::string html);

// An opening anchor: "<A" [" TARGET=" target] " HREF=" safeURL(location) ">".
std::string link(std::string_view location, std::string_view target = {});

// "<!-- Table created by Glimmet 3.35 on Friday, December 11, 2026 at 10:27:57 pm -->"
// + CRLF + "<!-- Get Glimmet at <home page> -->" + CRLF.
std::string tableCreatedComments(const VBDateTime& now);

// A page's own file name: what the thumbnail job accepts for a name (isValidFileName),
// and in addition not empty, no "/" (it would leave the output folder), not "." or "..".
bool isValidPageFileName(std::string_view name);

// The files a page named `pageName` (thumbs.htm) has besides itself in the frame styles:
// the navigation page (thumbsNavbar.htm) and the image frame's page of the script version
// (thumbsMain.htm).
struct PageStyleNames {
    std::string navbar, main;
};
PageStyleNames pageStyleNames(std::string_view pageName);

// True when the file at `path` holds `text` (false when it cannot be read).
bool pageFileContains(const std::string& path, std::string_view text);

// True when the file carries the "Table created by" comment of tableCreatedComments.
bool isThumbnailJobPage(const std::string& path);

// The comment a page made from the marked images carries (pages and frameset).
inline constexpr const char* kMarkedPageMark = "<!-- Marked images -->";

// IMG_0001.JPG -> IMG_0001Thumb.jpg and IMG_0001Resized.jpg (a name without "." gets the
// ending appended to the whole name).
std::string thumbnailFileName(std::string_view name);
std::string resizedFileName(std::string_view name);

// A file in a folder setting: the folder gets its "/" when it lacks one ("thumbdir" is
// stored without it), an empty folder stays empty.
std::string inFolder(std::string_view folder, std::string_view name);

// Replaces `path` with the page in one step (atomic writer, current time): a failed write
// leaves any earlier page of that name as it was. number 0 on success.
VBError writePageFile(const std::string& path, std::string_view html);

// The message of a page that could not be made: title "HTML Error " + number, text
// "An error has occurred creating web page" + CRLF + description.
UserMessage htmlErrorMessage(const VBError& error);

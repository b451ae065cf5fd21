#pragma once
#include <string>
#include <vector>

#include "web/PageSettings.h"

class JobHost;
struct ImageInfo;

// Turns the result of a thumbnail run into the thumbnail page: a centred table of
// thumbnails, each linking to its image. One object lives for the whole program, so the
// last page can be rebuilt from the same image list.
//
// Page styles (PageType): 0 single page; 1 vertical and 2 horizontal frame page, where the
// table is the navigation page (FileName) of a frameset page (WrapperName).
//
// The parts other jobs add to a page are members defined beside this class, each in its
// own file, so the page loop stays here:
//   getImageInfoHTML    the information block under a thumbnail     (PageImageInfo.cpp)
//   addLinkToFullSized  the "Full Size Image" link of a resized copy (PageFullSizeLink.cpp)
//   createWrapperPage   the frameset page of the frame styles        (PageFrames.cpp)
//   the script version of the frame pages: the image frame's page   (PageScript.cpp)
class cThumbnailPageMaker {
public:
    cThumbnailPageMaker() { reset(); }

    // Element 0 the image folder ending in "/", 1..n bare file names (as SelectedFiles).
    std::vector<std::string> ImageArray;
    std::vector<bool> ResizedArray;   // per image: a resized copy was made
    std::vector<bool> ThumbExists;    // per image: a thumbnail exists
    int PageType = 0;
    std::string PageName;             // the title; the user's own HTML, written as typed
    std::string WrapperName;          // frame styles: the frameset page
    std::string FileName;             // the thumbnail (navigation) page
    int PicsPerRow = 4;               // 0 or less: all images in one row
    int LaunchInNewWindow = 0;        // 1: single-page links open a window named "TOP"
    bool useJavascript = false;       // frame styles: the script version
    // The page is made from the marked images: its files carry kMarkedPageMark, so a later
    // run of the marked images knows the page as its own.
    bool markedImagesPage = false;

    const std::string& lastWrittenWebPageName() const { return lastWrittenWebPageName_; }
    std::string lastDirectoryName() const { return ImageArray.empty() ? "" : ImageArray[0]; }
    // The image folder when pages go beside the images, else the web page folder (a
    // relative one is taken from the image folder).
    std::string absoluteWebPageOutputDir(const PageSettings& s) const;

    void reset();
    bool hasImages() const { return !ImageArray.empty() && !ImageArray[0].empty(); }

    // Writes the page (and the frameset page for the frame styles) with frmProcess showing
    // each image; Stop asks "Are you sure you want to abort?". False when nothing was
    // written: aborted, or an error that was shown as "HTML Error <n>". Pages of the other
    // style of the same name that an earlier run left in the folder (thumbsNavbar.htm beside
    // a single page thumbs.htm) are removed once the page is written.
    bool CreateWebPage(JobHost& host, const PageSettings& s);

    // ---- Parts other jobs add (each defined in its own file) ------------------------------
    // The block continuing "  <BR><CENTER>" + font tag; ends with "</FONT></CENTER>".
    // Values from the image go through htmlEscape.
    std::string getImageInfoHTML(const std::string& fileName, bool resizedImage,
                                 const PageSettings& s, JobHost& host) const;
    std::string addLinkToFullSized(const std::string& fileName, bool resizedImage,
                                   const PageSettings& s) const;
    std::string createWrapperPage(const PageSettings& s) const;
    // The script version: the image frame's page (scriptMainPageName) with its script,
    // which holds the places and blocks of the images written, and the thumbnail's link to
    // it, "<A TARGET=main HREF=thumbsMain.htm#i-1>".
    std::string scriptMainPageName() const;
    std::string createScriptMainPage(const PageSettings& s) const;
    std::string writeJavaScriptFunctions(const PageSettings& s) const;
    std::string scriptAnchor(const std::string& target, int index) const;

    // State of the page being written, for those parts.
    int currentIndex() const { return currentIndex_; }
    int widestThumbnail() const { return widest_; }
    int tallestThumbnail() const { return tallest_; }
    const std::vector<std::string>& blocks() const { return blocks_; }
    // Per image index: the image's place as a URL relative to the page ("" when skipped).
    const std::vector<std::string>& pictures() const { return pictures_; }
    // The link target of a thumbnail: "TOP" on a single page with LaunchInNewWindow 1,
    // "main" on the frame styles, else empty.
    std::string linkTarget() const;
    // A frame style with "Use Javascript".
    bool scriptVersion() const;

private:
    // False when Stop was pressed while images were being added.
    bool addCells(std::string& html, JobHost& host, const PageSettings& s);
    void removeOtherStyleFiles(const std::string& dir) const;

    std::string lastWrittenWebPageName_;
    std::string currentInfoBlock_;
    std::vector<std::string> blocks_;
    std::vector<std::string> pictures_;
    int currentIndex_ = 0;
    int widest_ = 0;
    int tallest_ = 0;
};

// The facts of an image's record that the page settings check, each line ending in "<BR>";
// every value and custom name HTML-escaped.
std::string imageInfoFactLines(const ImageInfo& info, const PageSettings& s);

// Loads the page settings of the main window's web page tab into the page maker:
// ImageArray from `selectedFiles` (the rebuild passes the page maker's own), the images per
// row, the title, the file names of the style, the script and new-window flags. An
// illegal page name gives "You have specified an illegal filename: ..." and "thumbs.htm"
// is used; `nameReplaced` (when given) tells the window to put it back into txtFileName.
// `currentDirectory` names the title when chkUseDirName is checked and the list has no
// folder.
bool scanWebPageParameters(cThumbnailPageMaker& pageMaker, const ControlState& controls,
                           const cPrefs& prefs, const std::vector<std::string>& selectedFiles,
                           const std::string& currentDirectory, JobHost& host,
                           bool* nameReplaced = nullptr);

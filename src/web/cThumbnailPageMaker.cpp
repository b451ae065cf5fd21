/*
 * Builds the thumbnail page from the results of a thumbnail run: ImageArray names the folder and
 * images, ThumbExists and ResizedArray say which get a cell and where each links.
 * scanWebPageParameters loads titles, file names, row length and flags from the window first;
 * CreateWebPage then writes the header, lets addCells add one table cell per image with a
 * thumbnail, closes the table and writes the page files. While adding cells, addCells fills
 * blocks_, pictures_, widest_ and tallest_, so the script page and frameset page built after it
 * see this page's images. Pages of another style left under the same names are removed only after
 * every file was written.
 */
#include "web/cThumbnailPageMaker.h"

#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "common/SameFile.h"
#include "metadata/JpegSegments.h"

#include <string>
#include <unistd.h>

namespace {

// An index past the end reads as false, so a flag vector shorter than ImageArray leaves the
// remaining images without a thumbnail or resized copy.
bool flagAt(const std::vector<bool>& flags, size_t i) { return i < flags.size() && flags[i]; }

} // namespace

// blocks_ and pictures_ keep an empty slot 0, so their indexes line up with ImageArray, whose
// element 0 is the folder.
void cThumbnailPageMaker::reset()
{
    ImageArray.clear();
    ResizedArray.clear();
    ThumbExists.clear();
    PageType = 0;
    FileName = "thumbs.htm";
    PageName = "Thumbnails by Glimmet!";
    WrapperName.clear();
    PicsPerRow = 4;
    LaunchInNewWindow = 0;
    useJavascript = false;
    markedImagesPage = false;
    blocks_.assign(1, std::string());
    pictures_.assign(1, std::string());
}

// An empty setting gives the image folder itself; a relative one such as "web" is appended to the
// image folder.
std::string cThumbnailPageMaker::absoluteWebPageOutputDir(const PageSettings& s) const
{
    const std::string imageDir = lastDirectoryName();
    if (s.prefs.useImageDirectory()) return imageDir;
    const std::string& dir = s.prefs.WebPageOutputDir();
    if (isAbsolutePath(dir)) return addBackslash(dir);
    // The program never goes by its working folder: a relative setting hangs off the images.
    return dir.empty() ? imageDir : addBackslash(imageDir + dir);
}

std::string cThumbnailPageMaker::linkTarget() const
{
    // The frame styles always target "main"; LaunchInNewWindow only counts on a single page.
    if (PageType == 1 || PageType == 2) return "main";
    return LaunchInNewWindow == 1 ? "TOP" : "";
}

bool cThumbnailPageMaker::scriptVersion() const
{
    return useJavascript && (PageType == 1 || PageType == 2);
}

bool cThumbnailPageMaker::CreateWebPage(JobHost& host, const PageSettings& s)
{
    // The stop flag is cleared so that a Stop from an earlier job does not end this page at its
    // first image.
    host.showProcess();
    host.setStopRequested(false);
    if (!hasImages()) {
        // Without an image folder there is no place the page could go.
        host.hideProcess();
        host.showMessage(htmlErrorMessage({76, vbErrorDescription(76)}), MsgIcon::Exclamation);
        return false;
    }
    // Blocks of an earlier page must not show up under this page's image numbers.
    blocks_.assign(1, std::string());
    pictures_.assign(1, std::string());
    const bool script = scriptVersion();
    const PageLook look = s.look();
    std::string html = addHTMLHeader(PageName, look);

    // Both layouts share this table start; for style 2 the title sits in the first cell of the
    // single row.
    const std::string tableStart =
        "<CENTER>\r\n\r\n<TABLE BORDER=" + numberText(s.options().txtBorder) +
        " CELLSPACING=" + numberText(s.options().txtCellSpacing) +
        " CELLPADDING=" + numberText(s.options().txtCellPadding) + ">\r\n" +
        tableCreatedComments(s.now) + "\r\n<TR>";
    if (PageType == 2) {
        html += tableStart + "\r\n    <TD VALIGN=TOP><B>" + PageName + "</B></TD>\r\n";
    } else {
        if (PageType == 1)
            html += "<CENTER><TABLE><TR><TD ALIGN=CENTER WIDTH=100><B>" + PageName +
                    "</B></TD></TR></TABLE></CENTER>";
        else
            html += "<CENTER><H1>" + PageName + "</H1></CENTER>";
        html += "\r\n<P><BR>\r\n\r\n" + tableStart;
    }

    // addCells returns false only after Stop. Yes ends without writing anything; No clears the
    // flag and goes on writing the page with the cells added before the stop.
    if (!addCells(html, host, s)) {
        if (host.askYesNo(kProgramTitle, kAbortQuestion, MsgIcon::Question)) return false;
        host.setStopRequested(false);
        host.showProcess();
        host.doEvents();
    }

    const std::string& endText = s.controls.txtCustomTag;
    if (PageType == 2) {
        // For style 2 addCells never closes a row inside its loop, so it always ends with
        // "\r\n</TR>", and these 5 characters are that "</TR>".
        html.resize(html.size() - 5);   // the closing "</TR>" of the one row
        // A custom tag of a single character is left out.
        if (endText.size() > 1) html += "\r\n   <TD VALIGN=TOP>" + endText + "</TD>";
        html += "\r\n</TR></TABLE></CENTER>\r\n\r\n";
    } else {
        html += "\r\n</TABLE></CENTER>\r\n";
        if (endText.size() > 1) html += endText + "\r\n\r\n";
    }
    html = endHTMLPage(std::move(html));
    // The same mark follows every file written (page, script page, frameset), so each of them is
    // known as a page of the marked images.
    const std::string mark = markedImagesPage ? std::string("\r\n") + kMarkedPageMark : "";
    html += mark;

    const std::string dir = absoluteWebPageOutputDir(s);
    const std::string page = dir + FileName;
    {
        // Every target is checked before any file is written, so a refused frameset page leaves
        // the navigation page unwritten too.
        const RunInputs inputs = RunInputs::ofSelection(ImageArray);
        UserMessage refused = inputs.refusal(page);
        if (refused.empty() && (PageType == 1 || PageType == 2)) refused = inputs.refusal(dir + WrapperName);
        if (!refused.empty()) {
            host.hideProcess();
            host.showMessage(refused, MsgIcon::Critical);
            return false;
        }
    }
    // For the frame styles lastWrittenWebPageName_ ends as the frameset page, the one to open; if
    // a later write fails it stays the navigation page.
    VBError err = writePageFile(page, html);
    if (err.number == 0) {
        lastWrittenWebPageName_ = page;
        if (script) err = writePageFile(dir + scriptMainPageName(), createScriptMainPage(s) + mark);
        if (err.number == 0 && (PageType == 1 || PageType == 2)) {
            const std::string wrapper = dir + WrapperName;
            err = writePageFile(wrapper, createWrapperPage(s) + mark);
            if (err.number == 0) lastWrittenWebPageName_ = wrapper;
        }
    }
    // Removing only after all writes succeeded keeps the old pages when the new ones could not be
    // written.
    if (err.number == 0) removeOtherStyleFiles(dir);
    host.hideProcess();
    if (err.number != 0) {
        host.showMessage(htmlErrorMessage(err), MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// Single page: both the navbar and the main name derived from FileName are stale; frame page
// without script: only the main name; script version: nothing.
void cThumbnailPageMaker::removeOtherStyleFiles(const std::string& dir) const
{
    const bool frames = PageType == 1 || PageType == 2;
    const PageStyleNames names = pageStyleNames(frames ? WrapperName : FileName);
    std::vector<std::string> stale;
    if (!frames) stale.push_back(names.navbar);
    if (!scriptVersion()) stale.push_back(names.main);
    // Only pages this job wrote: a file of the user's that happens to have the name stays.
    for (const std::string& name : stale)
        if (isThumbnailJobPage(dir + name)) ::unlink((dir + name).c_str());
}

bool cThumbnailPageMaker::addCells(std::string& html, JobHost& host, const PageSettings& s)
{
    const size_t n = ImageArray.empty() ? 0 : ImageArray.size() - 1;
    const std::string& D = ImageArray.empty() ? std::string() : ImageArray[0];
    const cPrefs& p = s.prefs;
    const PageLook look = s.look();
    // The member itself is changed: style 2, or "ALL" stored as -1, puts all n images in one row,
    // so the row never breaks; with n = 0 it becomes 0.
    if (PicsPerRow <= 0 || PageType == 2) PicsPerRow = static_cast<int>(n);
    widest_ = tallest_ = 0;
    int count = 0;
    bool rowClosed = false;
    bool stopped = false;
    const std::string target = linkTarget();
    const bool script = scriptVersion();
    const std::string thumbDirAbsolute = p.ThumbnailOutputDirAbsolute();

    for (size_t i = 1; i <= n; ++i) {
        const std::string& F = ImageArray[i];
        currentIndex_ = static_cast<int>(i);
        // Skipped images get no cell and are not counted, so rows break by cells written; their
        // blocks_ and pictures_ entries stay empty.
        if (!flagAt(ThumbExists, i) || isThumbnailName(F)) continue;
        host.setStatus("Adding " + D + F + " to web page");
        host.doEvents();
        // Checked after doEvents, which gives the window the chance to take a Stop click.
        if (host.stopRequested()) {
            host.hideProcess();
            stopped = true;
            break;
        }
        const std::string thumbName = thumbnailFileName(F);
        // This is the thumbnail on disk, read only for its size; the SRC below stays relative to
        // the page.
        const std::string thumbFile = isAbsolutePath(thumbDirAbsolute)
                                          ? inFolder(thumbDirAbsolute, thumbName)
                                          : D + inFolder(p.ThumbnailOutputDir(), thumbName);
        if (rowClosed) {
            html += "\r\n\r\n<TR>\r\n";
            rowClosed = false;
        }
        html += "\r\n  <TD ALIGN=CENTER VALIGN=TOP>\r\n";

        const bool resized = flagAt(ResizedArray, i);
        std::string location;
        std::string relative;
        // Resized image: the copy in the resized folder. Pages beside the images, or no relative
        // path from the page folder to D: the bare name.
        if (resized) location = inFolder(p.resizedOutputDir(), resizedFileName(F));
        else if (p.useImageDirectory() || !relativePath(p.WebPageOutputDir(), D, relative))
            location = F;
        else location = relative + F;
        const std::string anchor = script ? scriptAnchor(target, currentIndex_)
                                          : link(location, target);

        int16_t w = 0, h = 0;
        UserMessage readError;
        // An unreadable thumbnail gets WIDTH and HEIGHT 0; a message is shown only when the read
        // gave one.
        if (!GetJPEGFileDimensions(thumbFile, w, h, &readError)) {
            w = h = 0;
            if (!readError.empty()) host.showMessage(readError);
        }
        widest_ = std::max<int>(widest_, w);
        tallest_ = std::max<int>(tallest_, h);
        // NAME is zero-based (image 1 is "0"), matching the script anchor's "#i-1".
        std::string img = "<IMG NAME=" + quoted(std::to_string(i - 1)) +
                          " SRC=" + quoted(safeURL(inFolder(p.ThumbnailOutputDir(), thumbName)));
        if (s.controls.chkNoBorder == 1) img += " BORDER=" + quoted("0");
        img += " WIDTH=" + quoted(std::to_string(w)) + " HEIGHT=" + quoted(std::to_string(h)) +
               " ALT=" + quoted(htmlEscape("Click to see " + F)) + ">";

        html += "  " + anchor + "\r\n  " + img + "</A>\r\n  <BR><CENTER>" + fontTag(look) +
                addLinkToFullSized(F, resized, s) + "\r\n";
        if (s.controls.chkIncludeInfo == 1) {
            currentInfoBlock_ = getImageInfoHTML(F, resized, s, host);
            // The script version keeps the block only in blocks_, for the script page, not in the
            // table.
            if (!script) html += "  " + currentInfoBlock_ + "\r\n";
        } else {
            currentInfoBlock_.clear();
        }
        // Grown on demand so that index i is valid and matches ImageArray.
        if (blocks_.size() < i + 1) blocks_.resize(i + 1);
        blocks_[i] = currentInfoBlock_;   // escaped for a script by the script version
        if (pictures_.size() < i + 1) pictures_.resize(i + 1);
        pictures_[i] = safeURL(location);

        html += "  </TD>\r\n";
        ++count;
        // With 4 per row and 6 cells, the row closes after cell 4 and cell 5 opens a new one.
        if (PageType != 2 && PicsPerRow > 0 && count % PicsPerRow == 0) {
            html += "\r\n</TR>";
            rowClosed = true;
        }
    }

    // An empty list in one row has a row length of 0: an empty table, not a division by 0.
    const int blanks = PicsPerRow > 0 ? PicsPerRow - count % PicsPerRow : 0;
    // This comment records the row length and blanks in the page itself.
    html += "\r\n<!--|End|PicsPerRow=" + std::to_string(PicsPerRow) + "|Blanks=" +
            std::to_string(blanks) + "|-->";
    if (PageType == 2) {
        html += "\r\n<!--Table end-->";
    } else if (blanks > 0 && blanks < PicsPerRow) {
        for (int b = 0; b < blanks; ++b)
            html += "\r\n   <TD ALIGN=CENTER VALIGN=TOP>&nbsp;<!--Empty Cell--></TD>";
    }
    // With no cells at all this closes the "<TR>" that the table start opened.
    if (!rowClosed) html += "\r\n</TR>";
    return !stopped;
}

bool scanWebPageParameters(cThumbnailPageMaker& m, const ControlState& c, const cPrefs& p,
                           const std::vector<std::string>& selectedFiles,
                           const std::string& currentDirectory, JobHost& host,
                           bool* nameReplaced)
{
    if (nameReplaced) *nameReplaced = false;
    m.ImageArray = selectedFiles;

    // Positions 0..19 are "1".."20", position 20 "ALL" (value 0, stored as -1).
    const int perRow = c.cmbPicsPerRow >= 0 && c.cmbPicsPerRow < 20 ? c.cmbPicsPerRow + 1 : 0;
    m.PicsPerRow = perRow == 0 ? -1 : perRow;

    if (c.chkUseDirName == 1) {
        // Without a folder in the list, or with an empty one, the current directory names the
        // title.
        const std::string dir = selectedFiles.empty() || selectedFiles[0].empty()
                                    ? currentDirectory
                                    : selectedFiles[0];
        // A folder name is outside text: it must not become markup in the title.
        m.PageName = htmlEscape(fileNamePart(removeTrailingBackslash(dir)));
    } else {
        // The typed title goes in unescaped, as the user's own HTML.
        m.PageName = c.txtPageTitle;
    }

    std::string name = c.txtFileName;
    // The replacement is shown and reported through nameReplaced so the window can show
    // "thumbs.htm" in its field.
    if (!isValidPageFileName(name)) {
        host.showMessage({"", "You have specified an illegal filename: " + name +
                                  "\r\n\r\nPages will be saved as thumbs.htm"});
        name = "thumbs.htm";
        if (nameReplaced) *nameReplaced = true;
    }

    m.useJavascript = false;
    m.PageType = p.PageType();
    // Frame styles: the typed name becomes the frameset page and the table page takes the navbar
    // name derived from it. LaunchInNewWindow is left as it was, since linkTarget ignores it here.
    if (m.PageType == 1 || m.PageType == 2) {
        m.WrapperName = name;
        m.FileName = pageStyleNames(name).navbar;
        m.useJavascript = p.useJavascript();
    } else {
        m.FileName = name;
        // The options dialog's checkbox counts once the dialog was loaded; otherwise the stored
        // setting does.
        m.LaunchInNewWindow = c.optionsDialog.loaded ? c.optionsDialog.chkLaunchInNewWindow
                                                     : p.LaunchInNewWindow();
    }
    // Always true: an illegal name is replaced, never refused.
    return true;
}

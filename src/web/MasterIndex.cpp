/*
 * Builds the master index page, an HTML table with one row per sub-folder that holds a thumbnail
 * page. Each row links to that page and shows the size and count of the folder's JPEG images, and
 * a total row ends the table. createMasterIndexPage lists the sub-folders, then streams the head,
 * rows and total row into one AtomicFile that replaces the page only on commit. Folders with no
 * thumbnail page and folders that cannot be read are collected in MasterIndexResult and reported
 * afterwards. folderImageTotals does the per-folder counting, and offerMasterIndexPage puts a
 * Yes/No question in front of the whole run.
 */
#include "web/MasterIndex.h"

#include "GlimmetVersion.h"
#include "common/AtomicFile.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/Formats.h"
#include "common/JobHost.h"
#include "common/VBError.h"
#include "web/PageHtml.h"
#include "web/PageSettings.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const char* const kTitle = "Master Index Page";

// Returns everything up to and including the opening TABLE tag: the title, the base font, the body
// colours through htmlColor, the centred heading, and the two creation comments.
std::string head(const PageSettings& s, const PageLook& look)
{
    const auto& o = s.options();
    std::string h = std::string("<html>\r\n\r\n<head>\r\n<Title>") + kTitle + "</Title>\r\n" +
                    "<Basefont face=" + quoted(htmlEscape(look.baseFontName)) + ">\r\n" +
                    "</head>\r\n\r\n" + "<BODY BGCOLOR=" + quoted(htmlColor(look.BGColorLabel)) +
                    " TEXT=" + quoted(htmlColor(look.FontColorLabel)) +
                    " LINK=" + quoted(htmlColor(look.LinkColorLabel)) +
                    " VLINK=" + quoted(htmlColor(look.VLinkColorLabel)) + ">\r\n\r\n" +
                    "<center><h1>" + kTitle + "</h1></center>\r\n<P><BR>\r\n\r\n";
    // The box texts as typed; escaped only so a stray quote cannot end the attribute.
    h += "<Center>\r\n\r\n<table BORDER=" + quoted(htmlEscape(o.txtBorder)) +
         " CELLPADDING=" + quoted(htmlEscape(o.txtCellPadding)) +
         " CELLSPACING=" + quoted(htmlEscape(o.txtCellSpacing)) + ">\r\n";
    // Minor and revision are joined without a dot between them, so minor 3 and revision 5 give
    // ".35" after the major number.
    const std::string version = std::to_string(kVersionMajor) + "." +
                                std::to_string(kVersionMinor) + std::to_string(kVersionRevision);
    h += std::string("<!-- Table created by ") + kProgramTitle + " " + version + " on " +
         formatDateTime(s.now, "dddd, mmmm d, yyyy") + " at " +
         formatDateTime(s.now, "h:nn:ss AMPM") + " -->\r\n" + "<!-- Get " + kProgramTitle +
         " at " + kProgramHomePage + " -->\r\n\r\n";
    return h;
}

// Each field holds an attribute value that is already quoted and escaped, so cell and headingCell
// paste it in unchanged.
struct Fonts {
    std::string face, size, headingSize;
};

std::string cell(const Fonts& f, const std::string& content)
{
    return "<TD><FONT FACE=" + f.face + " SIZE=" + f.size + ">" + content + "</TD>\r\n";
}

std::string headingCell(const Fonts& f, const char* text)
{
    return "<td align=\"center\"><FONT FACE=" + f.face + " SIZE=" + f.headingSize + ">" + text +
           "</FONT></TD>";
}

} // namespace

// The totals are zeroed first, so a failed listing never leaves a partial sum behind.
int folderImageTotals(const std::string& directory, FolderImageTotals& totals)
{
    totals = {};
    DIR* d = ::opendir(directory.c_str());
    if (!d) return errno;
    const int fd = ::dirfd(d);
    // readdir returns null both at the end and on error, and only errno tells the two apart, so
    // errno is cleared before every read.
    errno = 0;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        // Names starting with "." are skipped, which also drops "." and "..", and so are files the
        // run made as thumbnails.
        if (name[0] == '.' || !isJpegName(name) || name.find("Thumb.jpg") != name.npos) {
            errno = 0;
            continue;
        }
        struct stat st {};
        // fstatat with flags 0 follows symbolic links, so a link to a regular file is counted with
        // the target's size; entries that cannot be stat'ed are simply not counted.
        if (::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
            totals.bytes += st.st_size;
            ++totals.count;
        }
        errno = 0;
    }
    const int err = errno;
    ::closedir(d);
    // A read error in the middle of the listing discards what was summed so far.
    if (err) totals = {};
    return err;
}

bool createMasterIndexPage(JobHost& host, const std::string& path, const PageSettings& settings,
                           MasterIndexResult* result)
{
    MasterIndexResult local;
    // Callers that pass no result still get one filled in, held locally; it is reset so that stale
    // lists never carry over.
    MasterIndexResult& r = result ? *result : local;
    r = {};
    const PageLook look = settings.look();
    // Both sizes are written as quoted text; for example, list entry 2 gives cells SIZE "3" and
    // headings SIZE "4".
    const int sizeNumber = settings.options().cmbFontSize + 1;   // the list holds "1".."7"
    const Fonts fonts{quoted(htmlEscape(look.baseFontName)), quoted(std::to_string(sizeNumber)),
                      quoted(std::to_string(sizeNumber + 1))};
    const std::string dir = addBackslash(path);

    UserMessage listError;
    std::vector<std::string> subDirs = listSubdirectories(dir, &listError);
    // A folder that cannot be listed ends the run before any file or progress window is created,
    // and no message is shown.
    if (!listError.empty()) return false;

    std::string html = head(settings, look);
    html += "<tr>" + headingCell(fonts, "Folder") + headingCell(fonts, "Size") +
            headingCell(fonts, "Files") + "</TR>\r\n\r\n";

    JobProgress progress(host, {.caption = "Creating Master Index Page"}, "");
    const std::string pageFile = dir + kMasterIndexFileName;
    AtomicFile page(pageFile);
    page.write(html);
    const size_t k = subDirs.size() - 1;
    const std::string& pageName = settings.controls.txtFileName;
    for (size_t i = 1; i <= k; ++i) {
        const std::string& sub = subDirs[i];
        progress.status("Processing: " + std::to_string(i) + "/" + std::to_string(k) + "\r\n" + sub);
        // Returning here lets AtomicFile go without commit.
        if (progress.shouldStop()) {   // the temporary file goes, the old page stays
            r.stopped = true;
            return false;
        }
        // Only folders with the page named in the settings get a row, because a link to a missing
        // page would be dead.
        if (!fileExists(dir + sub + "/" + pageName)) {
            r.withoutPage.push_back(sub);
            continue;
        }
        FolderImageTotals t;
        if (folderImageTotals(dir + sub, t) != 0) {
            r.unreadable.push_back(sub);
            continue;
        }
        // The totals sum only the rows that were written, not the folders that were left out.
        r.total.bytes += t.bytes;
        r.total.count += t.count;
        // The folder name is escaped for display, while the link target is percent-encoded by
        // link(); for example, 1,536,000 bytes show as 1,536,000 / 1024 = 1500 KB.
        page.write("<TR>\r\n" + cell(fonts, link(sub + "/" + pageName) + htmlEscape(sub) + "</A>") +
                   cell(fonts, formatNumber(static_cast<double>(t.bytes) / 1024, "#,###,###") + " KB") +
                   cell(fonts, std::to_string(t.count) + " images") + "</TR>\r\n\r\n");
    }
    page.write(
        "<TR>\r\n" + cell(fonts, "TOTAL") +
        cell(fonts, formatNumber(static_cast<double>(r.total.bytes) / 1024, "#,###,###,###") + " KB") +
        cell(fonts, formatNumber(static_cast<double>(r.total.count), "#,###,###") + " images") +
        "</TR>\r\n\r\n</TABLE>\r\n</CENTER>\r\n</BODY>\r\n</HTML>");
    // The page reaches the disk only here; on failure the earlier file of that name stays as it
    // was.
    const bool written = page.commit(false);
    // The progress window is closed before any message box opens.
    progress.finish();
    if (!written) {
        host.showMessage(htmlErrorMessage(vbErrorFromErrno(page.error(), pageFile)),
                         MsgIcon::Critical);
        return false;
    }
    r.page = pageFile;
    if (!r.unreadable.empty()) {
        std::string names;
        // Unreadable folders are listed one per line with their full path.
        for (const std::string& s : r.unreadable) names += "\r\n" + dir + s;
        host.messageBox("Master Index",
                        "These folders could not be read and are not listed:" + names,
                        MsgButtons::OK, MsgIcon::Exclamation);
    }
    std::string summary = "Master Index File saved in: " + dir;
    if (!r.withoutPage.empty()) {
        summary += "\r\n\r\nno thumbnail page in: ";
        // Folders without a page are joined with ", " after a single label.
        for (size_t i = 0; i < r.withoutPage.size(); ++i)
            summary += (i ? ", " : "") + r.withoutPage[i];
    }
    host.messageBox("Success!", summary, MsgButtons::OK, MsgIcon::None);
    return true;
}

bool offerMasterIndexPage(JobHost& host, const std::string& path, const PageSettings& settings,
                          MasterIndexResult* result)
{
    const std::string question =
        "Create a Master Index Page?\r\n\r\nThis is a page that contains links to the all of the "
        "individual " +
        settings.controls.txtFileName + " pages that " + kProgramTitle + " created.  " +
        "The page will be stored in " + path;
    // On No, result is left untouched and nothing is written.
    if (!host.askYesNo("Create Master Index", question)) return false;
    return createMasterIndexPage(host, path, settings, result);
}

std::string masterIndexChooserText(const std::string& pageFileName)
{
    return std::string("Select a directory and ") + kProgramTitle +
           " will create a master index page with links to the " + pageFileName +
           " file in each subdirectory of the selected directory.  " + kProgramTitle +
           " will only process sub-directories one level deep.";
}

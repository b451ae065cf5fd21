#pragma once
#include <cstdint>
#include <string>
#include <vector>

class JobHost;
struct PageSettings;

// The master index: after thumbnail pages were made for the sub-folders of one folder, a
// page in that folder lists each sub-folder (one level deep) that has a thumbnail page, with
// a link to it, the size and number of its images, and a total row. Sub-folders without
// the page are left out (a link to nothing helps no one) and named in the summary.

inline constexpr const char* kMasterIndexFileName = "MasterList.htm";

// The images of one folder as the index counts them: the JPEG names the folder listing takes,
// without those containing "Thumb.jpg" (exact case: the thumbnails the run made). Sizes are
// 64-bit, so folders of many gigabytes add up exactly.
struct FolderImageTotals {
    int64_t bytes = 0;
    int64_t count = 0;
};
// 0 or the errno of a folder that could not be listed.
int folderImageTotals(const std::string& directory, FolderImageTotals& totals);

struct MasterIndexResult {
    std::string page;                     // the page written
    FolderImageTotals total;
    std::vector<std::string> unreadable;  // sub-folders left out: they could not be listed
    std::vector<std::string> withoutPage; // sub-folders left out: no thumbnail page in them
    bool stopped = false;                 // the user pressed Stop
};

// Writes path + "MasterList.htm" (path ends in "/") over the sub-folders of path, with
// "Creating Master Index Page" showing each one, then says "Master Index File saved in:".
// The page reaches the disk in one step when it is complete: Stop (no question) or a write
// error leaves the earlier page, or none. False when nothing was written (stopped, path not
// listable, or a write error, which is shown). Opening the page in the browser when
// "Launch in web browser" is checked is left to the caller.
bool createMasterIndexPage(JobHost& host, const std::string& path, const PageSettings& settings,
                           MasterIndexResult* result = nullptr);

// The end of the multi-folder thumbnail run: "Create a Master Index Page?" (Yes/No), and on
// Yes the page over path. True when a page was written.
bool offerMasterIndexPage(JobHost& host, const std::string& path, const PageSettings& settings,
                          MasterIndexResult* result = nullptr);

// The explanation the folder chooser shows for "Create Master Index Web Page...".
std::string masterIndexChooserText(const std::string& pageFileName);

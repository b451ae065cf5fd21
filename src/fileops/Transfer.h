#pragma once
#include "common/Formats.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class JobHost;
class WriteFaults;

// Image transfer: the files of one folder (a camera's memory card) copied or moved into a
// destination folder, filtered by type, with overwrite questions, merging of same-named
// text files, a running status and a summary with the speed.
//
// A copy goes through the atomic writer (common/AtomicFile.h): it takes the target's name
// only once it is complete, so a failed copy never leaves a half file under the real name nor harms
// one that was there. In "Move" mode a source file is deleted only after its copy has been
// flushed to the disk and its size (with `verify` also its content, read back from the
// disk) matches the source's; a failed merge deletes nothing.

// The "File Types to Transfer:" list, in order; an entry is extensions joined by "|". The
// last entry, "JPG|RAW|VIDEO", stands for what cameras write today: JPEG, the raw formats,
// HEIF, video, and the XMP/THM side files that go with them.
inline constexpr int kTransferTypeCount = 14;
extern const char* const kTransferTypes[kTransferTypeCount];
// The entry at a list position; an out-of-range position gives the first entry.
const char* transferTypeEntry(int position);
// The extensions of an entry; "ALL FILES" (any case) gives "*", every file.
std::vector<std::string> transferExtensions(const std::string& entry);

// The folders a source stands for. A card's "DCIM" folder, or a folder that holds nothing
// but camera folders ("100NIKON", "101CANON": three digits from 100, five letters, digits
// or "_"), stands for those camera folders in name order; any other folder for itself.
// Each ends in "/".
std::vector<std::string> transferSourceFolders(const std::string& source);

// MakeFileArray: the names of the regular files in `directory` that end in "." + one of the
// extensions (any letter case; "*" every file), extension by extension in the list's order,
// each group sorted as the viewer sorts. Dot-files are skipped. Returns 0 or the errno.
int MakeFileArray(const std::string& directory, const std::vector<std::string>& extensions,
                  std::vector<std::string>& names);

// True when a list element equals the name without regard to case.
bool isInList(const std::string& name, const std::vector<std::string>& list);

// The date sub-folder: today formatted by the pattern (cPrefs.dateFormat). "/" and control
// characters become "-", so the pattern "mm/dd/yy" makes one folder, not three; "" when the
// result is "", "." or "..".
std::string transferDateFolder(const std::string& pattern, const VBDateTime& today);

struct TransferOptions {
    std::vector<std::string> extensions{"JPG"};
    bool move = false;
    bool overwriteWithoutPrompting = false;
    bool mergeTextFiles = false;
    // Compare each copy's content with its source (read back from the disk) before a move
    // deletes the source.
    bool verify = false;
    // List the planned copies (TransferReport::lines) and change nothing; asks nothing.
    bool dryRun = false;
    // "Skip pictures already transferred": a file whose destination has the same name, size
    // and modification time (to the FAT card's two seconds) is left alone and counted as
    // skipped, so the same card inserted twice copies only its new pictures.
    bool skipAlreadyTransferred = false;
    WriteFaults* faults = nullptr;   // tests: make the copies fail
    // Only the files this keeps (a source folder ending in "/", a name) are transferred, as
    // when the picks of a cull are copied; none: every file of the types.
    std::function<bool(const std::string& folder, const std::string& name)> include;
};

struct TransferReport {
    int files = 0;          // n, the files found in the source
    int reached = 0;        // n after a complete run, else the index the run stopped at
    int transferred = 0;
    int merged = 0;
    int declined = 0;       // "Not Transferred": overwrites declined, failed merges
    int skipped = 0;        // already at the destination (skipAlreadyTransferred)
    uint64_t bytes = 0;
    double seconds = 0;     // without the time questions stood open
    bool stopped = false;   // "Stop Transfer" or Cancel: the summary still comes
    bool ended = false;     // an error or a refused folder ended it: no summary
    // One line per file: "SOURCE -> TARGET" (with " (merge)", " (replace)" or, when it would
    // ask, " (exists)"); in a dry run what would happen.
    std::vector<std::string> lines;
    std::vector<std::string> problems;   // files that were kept back, with the reason
    std::string status;     // the last text of lblTransferStatus (the summary at the end)
};

// The summary text of lblTransferStatus ("Transferred: 2 of 2" ...), with a "Skipped: n"
// line when files were skipped. The speed divides by at least 0.1 s.
std::string transferSummaryText(const TransferReport& r);

// transferImages (source, destination, extensions): the files of the source's folders
// (transferSourceFolders) as one list into the destination. The status text goes through
// host.setStatus, "Stop" is host.stopRequested() between files.
TransferReport transferImages(JobHost& host, const std::string& source,
                              const std::string& destination, const TransferOptions& options);


#pragma once
#include "fileops/TransformKind.h"

#include <string>
#include <vector>

class JobHost;

// Lossless transformations of JPEG files through jpegtran. The image is copied to a
// temporary file beside it, jpegtran writes its result to another one there, the result is
// checked (the tool's exit status, a whole JPEG of the expected size) and only then renamed
// over the image in one step. Whatever fails, the image stays as it was.

// What to do with a file whose partial edge blocks a rotation or flip cannot move.
enum class ImperfectEdges { Ask, Trim, Skip };

struct TransformOptions {
    std::vector<std::string> toolDirs;   // folders searched for jpegtran before PATH ("/" at end)
    long waitMs = 100000;                // WAIT_TIME
    bool keepFileDate = true;            // the image keeps its access and write times
    bool resetOrientation = true;        // EXIF orientation 1, thumbnail transformed too
    // The transformation is meant for the picture as shown upright (AutoOrientation): with
    // resetOrientation, the file's own orientation is taken into the turn.
    bool uprightView = false;
    ImperfectEdges imperfect = ImperfectEdges::Ask;
    std::string programDir;              // shown in the diagnostic block of error messages
    std::string tempDir;
};

struct TransformReport {
    std::vector<std::string> done;      // files replaced by their transformed version
    std::vector<std::string> failed;    // files left as they were after an error
    std::vector<std::string> skipped;   // files the user chose not to transform
    bool stopped = false;               // "No" to "Continue?", or nothing to do
};

// One file. Errors are shown to the user (and the file named in report.failed); false then.
bool transformFile(JobHost& host, const std::string& image, TransformKind kind,
                   const TransformOptions& options, TransformReport& report);

// Every file of a list laid out like SelectedFiles (element 0 the folder ending in "/").
// After a failed file the user is asked whether to go on. False when the list holds no
// file or the user stopped.
bool transformList(JobHost& host, const std::vector<std::string>& list, TransformKind kind,
                   const TransformOptions& options, TransformReport& report);

// The same over full paths.
bool transformFiles(JobHost& host, const std::vector<std::string>& paths, TransformKind kind,
                    const TransformOptions& options, TransformReport& report);

// True when images are marked and the user wants them transformed instead of the current one.
bool askApplyToMarked(JobHost& host, size_t markedCount);

// The command of the windows: the current image (or, when the user says so, the marked ones).
struct TransformRequest {
    std::string currentImage;            // "": nothing loaded
    bool imageModified = false;          // the picture was edited and not saved
    bool showConfirmDialog = true;       // mnuShowConfirmDialog
    std::vector<std::string> markedImages;   // full paths
};
TransformReport transformImage(JobHost& host, const TransformRequest& request, TransformKind kind,
                               const TransformOptions& options);

// The message texts the windows and the command line share.
extern const char* const kTransformModifiedText;
extern const char* const kTransformNoImageText;
// The confirmation's note on thumbnails says what the orientation option does.
std::string transformConfirmText(bool thumbnailsToo);

/*
 * Replaces JPEG images on disk by a lossless turn, flip or trim made by the jpegtran program.
 * transformImage checks the request and asks the user, and transformFiles walks the paths,
 * clearing stale temporaries once per folder. For each image, FileTransform::run takes a lock on
 * the resolved path, and prepare reads the JPEG frame and picks the switches, possibly folding in
 * the EXIF orientation. attempt then copies the image to a temporary file, runs the tool into a
 * second temporary, checks the result and commits it over the image through the atomic writer. The
 * first attempt uses generated names, and run tries once more with fixed names only when the tool
 * produced no output file.
 */
#include "fileops/Transform.h"

#include "common/AtomicFile.h"
#include "common/FileLock.h"
#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "common/MappedFile.h"
#include "common/VBError.h"
#include "common/cHourGlass.h"
#include "common/cTraceLog.h"
#include "fileops/ExifOrientation.h"
#include "fileops/JpegFrame.h"
#include "fileops/ProcessRunner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const kTransformModifiedText =
    "Glimmet's lossless JPEG transformation features work only on files that are saved on disk.  "
    "The current file has been modified since it was loaded.  Thus, the transformation that you "
    "have selected would affect the image that is saved on disk, not the modified one that is "
    "currently shown.  If you would like to transform this image, you should save it first, and "
    "then retry this transformation.";

const char* const kTransformNoImageText =
    "Glimmet cannot find the image you are trying to rotate.  (Perhaps you have renamed it?)\r\n"
    "Reload the image and try this again.";

// Called with options.resetOrientation, which also selects the EXIF fix that turns the embedded
// thumbnail, so the note matches what the run will do.
std::string transformConfirmText(bool thumbnailsToo)
{
    const std::string note =
        thumbnailsToo
            ? "Note: A rotation or flip turns the thumbnail contained within the file as well, and "
              "sets the file's EXIF orientation to normal, so that other programs show the "
              "picture as Glimmet does."
            : "Note: This modification will not affect any thumbnails contained within the file.  "
              "Thus, Glimmet will show the results of the transformation, but if Glimmet is set to "
              "display thumbnails, you will not see the results next time the image is selected, "
              "unless you turn off the thumbnail display option.";
    return "Glimmet is about to use JPEGTRAN to transform one or more images.  This will "
           "permanently modify your original image(s).  In order for Glimmet to use JPEGTRAN, it "
           "must be able to find it.  Put JPEGTRAN in the same directory as Glimmet, or anywhere "
           "in your PATH, such as the /usr/bin directory.  If Glimmet is unable to access "
           "JPEGTRAN, no transformation will occur.\r\n\r\n" +
           note + "\r\n\r\nDo you want to continue?";
}

namespace {

const char* const kCrLf = "\r\n";

bool logging()
{
    return TraceLog().Trace_Debug(8);
}

void log(const std::string& text)
{
    // Callers log freely; the text is printed only when logging() allows it.
    if (logging()) TraceLog().LogPrint(text);
}

// An error that ends one file's transformation: the classic number and description, the
// step it happened in, and (when known) what really went wrong, on a line of its own.
struct Failure {
    int number = 0;
    std::string description;
    double step = 0;
    std::string cause;
};

// Takes the number and description from vbErrorFromErrno and keeps the step and cause as given.
Failure osFailure(int err, double step, const std::string& path, std::string cause = {})
{
    VBError e = vbErrorFromErrno(err, path);
    return {e.number, e.description, step, std::move(cause)};
}

std::string stepText(double step)
{
    char buf[16];
    // %g prints 4.5 as 4.5 and 3 as 3, so whole steps show without decimals.
    std::snprintf(buf, sizeof buf, "%g", step);
    return buf;
}

std::string firstLine(const std::string& s)
{
    // Only the first line of the tool's error output is used, without a trailing CR or spaces.
    std::string line = s.substr(0, s.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// What the tool's run says about a missing or unusable result.
std::string toolCause(const std::string& tool, const ProcessResult& run)
{
    // A run that ended with status 0, or that is in any other state, gives "". Callers read "" as
    // no complaint from the tool, and a timeout is handled before this is asked.
    if (run.state == ProcessResult::State::NotStarted)
        return "jpegtran could not be started: " + tool + ": " + std::strerror(run.startError);
    if (run.state == ProcessResult::State::Ended && run.exitStatus != 0) {
        std::string s = "jpegtran ended with exit status " + std::to_string(run.exitStatus);
        const std::string said = firstLine(run.errorOutput);
        return said.empty() ? s : s + ": " + said;
    }
    return {};
}

std::string resolveLinks(std::string path)
{
    char buf[PATH_MAX];
    // When realpath fails, for example on a missing file, the path is used as given and the next
    // steps report the error.
    if (::realpath(path.c_str(), buf)) return buf;
    return path;
}

int copyInto(const std::string& from, int toFd)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    int err = 0;
    while (true) {
        // In the kernel, and a shared extent where the file system can make one.
        ssize_t n = ::copy_file_range(in, nullptr, toFd, nullptr, 1 << 30, 0);
        if (n == 0) break;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        // These errors mean the kernel cannot copy between these files. The read and write loop
        // then continues from where copy_file_range stopped, because both file offsets moved with
        // it. Any other error ends the copy.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
            err = errno;
            break;
        }
        char buf[1 << 16];
        ssize_t got;
        while ((got = ::read(in, buf, sizeof buf)) > 0)
            if (::write(toFd, buf, static_cast<size_t>(got)) != got) {
                err = errno ? errno : EIO;
                break;
            }
        if (got < 0) err = errno;
        break;
    }
    ::close(in);
    return err;
}

bool exists(const std::string& path)
{
    struct stat st{};
    // Uses lstat, so a link left at a temporary name counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

void removeQuietly(const std::string& path)
{
    // An empty path is passed over, so a temporary name that was never chosen causes no unlink.
    if (!path.empty()) ::unlink(path.c_str());
}

// Transforms one image in a single run call. Its fields carry state from prepare into attempt and
// into showFailure, whose message shows tool_, command_, src_ and dst_.
class FileTransform {
public:
    FileTransform(JobHost& host, const std::string& image, TransformKind kind,
                  const TransformOptions& options)
        : host_(host), image_(image), kind_(kind), options_(options)
    {
    }

    // True when replaced or skipped by choice; false (after a message) on an error.
    bool run(TransformReport& report);

private:
    bool prepare(TransformReport& report, bool& skip);
    // One try with the given temporary names; nullopt when the tool made no result at all.
    std::optional<bool> attempt(bool second, TransformReport& report);
    bool fail(const Failure& f, TransformReport& report);
    void showFailure(const Failure& f);
    bool askTrim();

    JobHost& host_;
    std::string image_, target_, folder_;
    TransformKind kind_;
    // A reference: the options must outlive the object, as they do in transformFile, where both
    // live for one call.
    const TransformOptions& options_;
    struct stat original_{};
    JpegFrame frame_;
    std::vector<std::string> extraSwitches_;
    bool trim_ = false;
    bool orientationOnly_ = false;   // the turn asked for is the one the file's EXIF makes
    // src_ is the temporary copy given to the tool and dst_ is the tool's output; command_ is the
    // command line text used in logs and messages.
    std::string src_, dst_, tool_, command_;
    ProcessResult run_;
    // What the tool's run said when an attempt found no output; it becomes the cause if the second
    // attempt also fails.
    std::string retryCause_;
};

bool FileTransform::run(TransformReport& report)
{
    cHourGlass busy;
    log("About to perform this transformation: " + transformKeyword(kind_) + ", on this file: " +
        image_);
    // Looked for first, so that a message about the image can tell whether the tool is there.
    tool_ = findProgram("jpegtran", options_.toolDirs);
    // Held from the first look at the image until the result has taken its place: another
    // process turning the same image waits and then turns this result, not the original.
    const FileLock lock(resolveLinks(image_));
    // The lock is taken on the resolved path, so two links to one file resolve to one lock path.
    if (!lock.locked()) return fail({513, lock.message(), 0.5, {}}, report);
    bool skip = false;
    if (!prepare(report, skip)) return false;
    if (skip) {
        report.skipped.push_back(image_);
        return true;
    }
    // attempt returns true or false once the matter is settled; it returns nullopt only when the
    // tool left no output, and only that case is retried.
    if (auto r = attempt(false, report)) return *r;
    log("  About to retry transformation using temporary files with fixed names in the image's "
        "folder");
    if (auto r = attempt(true, report)) return *r;
    const std::string text =
        "JPEGTRAN failed to rotate " + image_ +
        " after two attempts.  The first attempt failed using temporary files named by the system "
        "in the image's folder.  The second attempt failed using temporary files with fixed names "
        "in the same folder.";
    log(text);
    // retryCause_ now holds what the second attempt's run said.
    return fail({513, text, 4.5, retryCause_}, report);
}

bool FileTransform::prepare(TransformReport& report, bool& skip)
{
    // The file a link points to is the one replaced; the link stays a link.
    target_ = resolveLinks(image_);
    folder_ = directoryPart(target_);
    // original_ keeps the mode and times from before the copy; the commit later uses these times.
    if (::stat(target_.c_str(), &original_) != 0) return fail(osFailure(errno, 1, target_), report);
    if (!S_ISREG(original_.st_mode)) return fail(osFailure(EISDIR, 1, target_), report);
    // A file nobody may write was marked read-only by its owner; root would replace it anyway.
    if ((original_.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)
        return fail(osFailure(EACCES, 8, target_), report);
    {
        // The mapping lives only inside this block, so it is released before the image is copied
        // and replaced.
        MappedFile file(target_);
        if (!file.ok()) return fail(osFailure(file.error(), 1, target_), report);
        if (!readJpegFrame(file.bytes(), frame_))
            return fail({513, image_ + " is not a JPEG image that jpegtran can read.", 1.5, {}},
                        report);
        // The user turns the picture as shown: after the turn that stands it upright. With the
        // orientation reset the file then holds exactly what the user asked to see.
        if (options_.uprightView && options_.resetOrientation && isGeometric(kind_)) {
            if (const auto upright = uprightTransform(ExifOrientation(file.bytes()))) {
                const std::optional<TransformKind> both = composeTransforms(*upright, kind_);
                log("  As shown upright, this is: " +
                    (both ? transformKeyword(*both) : std::string("no turn, orientation reset only")));
                // orientationOnly_ later selects resetExifOrientation over fixExifAfterTransform.
                orientationOnly_ = !both;
                kind_ = both.value_or(TransformKind::Trim);   // -trim alone copies losslessly
            }
        }
    }
    if (isGeometric(kind_)) {
        if (isPerfectTransform(frame_, kind_)) {
            // jpegtran itself confirms it: should our reading of the blocks ever differ from
            // its own, the run fails and the image stays as it was.
            extraSwitches_ = {"-perfect"};
        } else {
            ImperfectEdges choice = options_.imperfect;
            // Ask is settled per image by a question. Skip returns true with skip set, so run
            // lists the image as skipped and shows no message.
            if (choice == ImperfectEdges::Ask) choice = askTrim() ? ImperfectEdges::Trim : ImperfectEdges::Skip;
            if (choice == ImperfectEdges::Skip) {
                skip = true;
                return true;
            }
            trim_ = true;
            // trim_ tells expectedSize that the partial blocks are cut off, so the size check
            // expects the smaller picture.
            extraSwitches_ = {"-trim"};
        }
    }
    return true;
}

bool FileTransform::askTrim()
{
    int w = 0, h = 0;
    expectedSize(frame_, kind_, true, w, h);
    // Example: a 4000 x 3001 picture in 16 x 16 blocks, with a kind that needs whole heights, sets
    // only height and names the bottom edge.
    const bool width = needsWholeWidth(kind_) && frame_.width % frame_.blockWidth != 0;
    const bool height = needsWholeHeight(kind_) && frame_.height % frame_.blockHeight != 0;
    const std::string edge = width && height ? "right and bottom edges"
                             : width         ? "right edge"
                                             : "bottom edge";
    const std::string text =
        image_ + kCrLf + kCrLf + "This picture is " + std::to_string(frame_.width) + " x " +
        std::to_string(frame_.height) + " pixels, not a whole number of its " +
        std::to_string(frame_.blockWidth) + " x " + std::to_string(frame_.blockHeight) +
        " pixel blocks.  This transformation cannot move the partial blocks along the " + edge +
        ": they would stay where they are and spoil that edge." + kCrLf + kCrLf +
        "Click Yes to trim those pixels off (the result is " + std::to_string(w) + " x " +
        std::to_string(h) + " pixels), or No to leave this file unchanged.";
    return host_.messageBox("Partial edge blocks", text, MsgButtons::YesNo, MsgIcon::Question) ==
           MsgAnswer::Yes;
}

std::optional<bool> FileTransform::attempt(bool second, TransformReport& report)
{
    double step = 0.5;
    int srcFd = -1;
    if (!second) {
        // Names of the atomic writer's pattern in the image's own folder (the result is
        // renamed over the image, which only works within one file system): hidden, and
        // removed by the next job in this folder should a crash leave them behind.
        std::string s, d;
        // O_EXCL claims a name that no file holds yet. Up to 100 names are tried while the names
        // are taken; any other error stops at once.
        for (int tries = 0; tries < 100 && srcFd < 0; ++tries) {
            s = AtomicFile::temporaryNameFor(target_);
            srcFd = ::open(s.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (srcFd < 0 && errno != EEXIST) break;
        }
        if (srcFd < 0) return fail(osFailure(errno, 1, s), report);
        int dFd = -1;
        for (int tries = 0; tries < 100 && dFd < 0; ++tries) {
            d = AtomicFile::temporaryNameFor(target_);
            dFd = ::open(d.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (dFd < 0 && errno != EEXIST) break;
        }
        // The source temporary is closed and removed before the failure is reported.
        if (dFd < 0) {
            const int err = errno;
            ::close(srcFd);
            ::unlink(s.c_str());
            return fail(osFailure(err, 2, d), report);
        }
        ::close(dFd);
        src_ = s;
        dst_ = d;
    } else {
        // With fixed names, a file left over from an earlier second try is deleted first, below.
        src_ = folder_ + "/tmpSrcXX.@#$";
        dst_ = folder_ + "/tmpDstXX.@#$";
    }
    log("Temporary filenames to be used during transformation:   Tempfile1 = " + src_ +
        " Tempfile2 = " + dst_);
    // Closes a source descriptor that is still open and removes both temporaries; most failures
    // after the names are set call it.
    auto cleanUp = [&] {
        if (srcFd >= 0) ::close(srcFd);
        removeQuietly(src_);
        removeQuietly(dst_);
    };
    if (second) {
        ::unlink(src_.c_str());
        // If an old file at the fixed name cannot be removed, the attempt fails instead of reusing
        // that file.
        if (exists(src_)) return fail({513, "Could not delete " + src_, step, {}}, report);
        step = 1;
        srcFd = ::open(src_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (srcFd < 0) return fail(osFailure(errno, step, src_), report);
    }
    step = 1;
    // The tool reads the copy, not the image, so the image stays untouched until the commit.
    if (int err = copyInto(target_, srcFd)) {
        cleanUp();
        return fail(osFailure(err, step, target_, "Could not copy " + image_ + " to " + src_), report);
    }
    ::close(srcFd);
    srcFd = -1;
    log("Copied file to rotate to " + src_ + ". File size is " +
        std::to_string(static_cast<long long>(original_.st_size)) + " bytes.");
    step = 2;
    ::unlink(dst_.c_str());
    step = 2.5;
    if (exists(dst_)) {
        cleanUp();
        return fail({513, "Could not delete " + dst_, step, {}}, report);
    }

    step = 3;
    // Arguments are the transform switches, then -perfect or -trim, then -copy all so that the
    // extra markers are kept, then the output name and the input.
    std::vector<std::string> argv = {tool_.empty() ? "jpegtran" : tool_};
    for (const std::string& s : transformSwitches(kind_)) argv.push_back(s);
    for (const std::string& s : extraSwitches_) argv.push_back(s);
    for (const char* s : {"-copy", "all", "-outfile"}) argv.push_back(s);
    argv.push_back(dst_);
    argv.push_back(src_);
    command_ = commandLineText(argv);
    // A missing tool is reported only here, after the command text is built, so the message can
    // show the planned command.
    if (tool_.empty()) {
        cleanUp();
        const std::string where = options_.toolDirs.empty() ? std::string() : options_.toolDirs[0];
        const std::string text = "Glimmet cannot find JPEGTRAN in this location: " + where + "Found: ";
        log(text);
        return fail({513, text, 3.2,
                     "jpegtran is neither beside the program nor on PATH (Debian: install "
                     "libjpeg-turbo-progs)."},
                    report);
    }
    log("About to execute this system command: " + command_);

    step = 4;
    const auto started = std::chrono::steady_clock::now();
    cProcessRunner runner;
    // RunProcess is given options_.waitMs as its limit; a run that exceeds it comes back TimedOut.
    run_ = runner.RunProcess(argv, options_.waitMs);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", seconds);
    log("System command returned " + std::to_string(run_.waitResult()) + ", and took " + secs +
        " seconds to execute.");
    // A timed-out run fails at once without a retry.
    if (run_.state == ProcessResult::State::TimedOut) {
        cleanUp();
        return fail({513, "Batch command returned: 258", 4.2,
                     "jpegtran did not finish within " + std::to_string(options_.waitMs) +
                         " milliseconds (WAIT_TIME)."},
                    report);
    }

    step = 4.5;
    struct stat out{};
    // A missing output file is the one case that attempt hands back as nullopt for run to retry,
    // with the tool's message kept in retryCause_.
    if (::stat(dst_.c_str(), &out) != 0) {
        log(dst_ + " does not exist.  This should have been created by JPEGTRAN as the "
                   "transformed image.");
        retryCause_ = toolCause(tool_, run_);
        cleanUp();
        return std::nullopt;
    }
    log(dst_ + " was created, and is " + std::to_string(static_cast<long long>(out.st_size)) +
        " bytes.");

    step = 5;
    std::string reason = toolCause(tool_, run_);
    // The output is checked only when the tool raised no complaint and wrote more than one byte.
    // The EXIF fix runs before the check, so the check reads the final file.
    if (reason.empty() && out.st_size > 1) {
        if (options_.resetOrientation) {
            // A note from the fix means the embedded thumbnail was left as it was; it is only
            // logged and does not fail the file.
            ExifFixResult fx = orientationOnly_ ? resetExifOrientation(dst_) : fixExifAfterTransform(dst_, kind_);
            if (!fx.note.empty()) log("EXIF thumbnail of " + image_ + " left as it was: " + fx.note);
        }
        MappedFile result(dst_);
        int w = 0, h = 0;
        // checkTransformOutput compares the result with the width and height expected from the
        // frame, the kind and trimming. A non-empty reason fails the file.
        expectedSize(frame_, kind_, trim_, w, h);
        reason = result.ok() ? checkTransformOutput(result.bytes(), w, h)
                             : vbErrorFromErrno(result.error(), dst_).description;
    }
    // These failures show a plain message instead of the TransformError box, and they return
    // false, not nullopt, so no retry follows.
    if (out.st_size <= 1 || !reason.empty()) {
        cleanUp();
        std::string text = std::string("Something didn't work!") + kCrLf +
                           "Original image has not been modified";
        if (!reason.empty()) text += std::string(kCrLf) + kCrLf + image_ + kCrLf + reason;
        host_.messageBox("Transform error", text, MsgButtons::OK, MsgIcon::None);
        report.failed.push_back(image_);
        return false;
    }

    step = 6;
    // The source temporary is no longer needed; dst_ becomes the image at the commit.
    removeQuietly(src_);
    // The result takes the image's place in one step, with its permission bits, its owner
    // where allowed, and (when asked) its access and write times: at every moment the
    // image's name holds either the old or the new picture.
    AtomicFile result = AtomicFile::adopt(target_, dst_);
    CommitOptions commit;
    // The times from before the copy read the image (which may have moved its access time).
    commit.setTimes = options_.keepFileDate;
    commit.times[0] = original_.st_atim;
    commit.times[1] = original_.st_mtim;
    // On a failed commit, cleanUp removes dst_ together with the result it holds.
    if (!result.commit(commit)) {
        const int err = result.error();
        cleanUp();
        return fail(osFailure(err, 9, target_), report);
    }
    log("Successfully rotated " + image_);
    report.done.push_back(image_);
    return true;
}

bool FileTransform::fail(const Failure& f, TransformReport& report)
{
    showFailure(f);
    report.failed.push_back(image_);
    return false;
}

void FileTransform::showFailure(const Failure& f)
{
    std::string text = f.description;
    if (!f.cause.empty()) text += kCrLf + f.cause;
    text += std::string(kCrLf) + kCrLf;
    // The advice depends on f.number and on whether the tool was found.
    if (f.number == 53 && tool_.empty()) {
        text += "Glimmet is having a problem finding a file.  It appears that Glimmet can not find "
                "JPEGTRAN.  Try putting this file in the same directory as Glimmet and trying this "
                "transformation again.";
    } else if (f.number == 53) {
        text += "Glimmet is having a problem finding a file.  It appears that Glimmet can find "
                "JPEGTRAN, but is having a problem locating or accessing the image to be "
                "transformed (" + image_ + ").  Please report the following information to the "
                "author (through the project's issue tracker).  Thanks!\r\n\r\n";
    } else if (f.number == 75) {
        text += "This error (" + f.description +
                ") can occur when trying to transform a read-only file.\r\n"
                "Check to make sure that the file you are trying to transform is not read-only "
                "and retry.";
    } else {
        text += "Oops...Unexpected error!";
    }
    // Free space of the image's folder, or of the root when no folder is known yet, is part of the
    // report.
    const int64_t freeKB = freeDiskSpaceKB(folder_.empty() ? "/" : folder_);
    text += std::string(kCrLf) + kCrLf + "FileToRotate = " + image_ + kCrLf + "Batch Command = " +
            command_ + kCrLf + kCrLf + "Temp Directory = " + addBackslash(folder_) + kCrLf +
            "App Directory = " + options_.programDir + kCrLf + "Current Directory = " +
            addBackslash(folder_) + kCrLf + "Free Space = " + std::to_string(freeKB) + " KB" +
            kCrLf + kCrLf + "TempFile1 = " + src_ + kCrLf + "TempFile2 = " + dst_ + kCrLf + kCrLf +
            "Debug Code = " + stepText(f.step);
    host_.messageBox("TransformError # " + std::to_string(f.number), text, MsgButtons::OK,
                     MsgIcon::Critical);
}

} // namespace

bool transformFile(JobHost& host, const std::string& image, TransformKind kind,
                   const TransformOptions& options, TransformReport& report)
{
    // A new FileTransform for each image, so no state carries over from one file to the next.
    return FileTransform(host, image, kind, options).run(report);
}

bool transformList(JobHost& host, const std::vector<std::string>& list, TransformKind kind,
                   const TransformOptions& options, TransformReport& report)
{
    std::vector<std::string> paths;
    // list[0] is the folder and the later entries are names in it, joined with addBackslash; empty
    // names are dropped. Example: {"/pics", "a.jpg", "", "b.jpg"} gives the paths of a.jpg and
    // b.jpg in /pics.
    for (size_t i = 1; i < list.size(); ++i)
        if (!list[i].empty()) paths.push_back(addBackslash(list[0]) + list[i]);
    return transformFiles(host, paths, kind, options, report);
}

bool transformFiles(JobHost& host, const std::vector<std::string>& paths, TransformKind kind,
                    const TransformOptions& options, TransformReport& report)
{
    bool any = false;
    std::vector<std::string> folders;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        any = true;
        // What a crash of an earlier job left in this folder goes before new work starts.
        const std::string folder = directoryPart(path);
        // Stale temporaries in a folder are removed the first time one of its paths comes up,
        // before its first image is transformed.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
            removeStaleTemporaries(folder);
        }
        // After a failed image the user decides whether to go on; No marks the report stopped and
        // leaves the remaining paths untouched. Skipped images count as success and bring no
        // question.
        if (transformFile(host, path, kind, options, report)) continue;
        if (host.messageBox("Continue?",
                            "An error has occurred.  \r\n\r\nWould you like to try to continue "
                            "transforming images?",
                            MsgButtons::YesNo, MsgIcon::None) != MsgAnswer::Yes) {
            report.stopped = true;
            return false;
        }
    }
    // A list of only empty paths counts as stopped and returns false.
    if (!any) report.stopped = true;
    return any;
}

bool askApplyToMarked(JobHost& host, size_t markedCount)
{
    // With no marked images the loaded image is transformed, and nothing is asked.
    if (markedCount == 0) return false;
    const std::string text =
        "Do you want to apply this transformation to the " + std::to_string(markedCount) +
        " currently marked image" + (markedCount > 1 ? "s" : "") + "?\r\n\r\n" +
        "Click Yes to transform all marked images, or No to transform the currently loaded "
        "image.\r\nHint: If you unmark all images, you won't see this message again.";
    return host.messageBox("Apply to marked images?", text, MsgButtons::YesNo, MsgIcon::Question) ==
           MsgAnswer::Yes;
}

TransformReport transformImage(JobHost& host, const TransformRequest& request, TransformKind kind,
                               const TransformOptions& options)
{
    TransformReport report;
    // The checks run in this order: modified image, no image, then confirmation. Each refusal
    // returns a stopped report with nothing changed.
    if (request.imageModified) {
        host.messageBox(kProgramTitle, kTransformModifiedText, MsgButtons::OK, MsgIcon::None);
        report.stopped = true;
        return report;
    }
    if (request.currentImage.empty()) {
        host.messageBox(kProgramTitle, kTransformNoImageText, MsgButtons::OK, MsgIcon::None);
        report.stopped = true;
        return report;
    }
    if (request.showConfirmDialog && host.confirm(transformConfirmText(options.resetOrientation)) == MsgAnswer::No) {
        report.stopped = true;
        return report;
    }
    // No transforms only the current image, even when images are marked.
    if (askApplyToMarked(host, request.markedImages.size()))
        transformFiles(host, request.markedImages, kind, options, report);
    else
        transformFiles(host, {request.currentImage}, kind, options, report);
    return report;
}

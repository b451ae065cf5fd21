/*
 * Runs a batch over a list of photos. Every output is named first with the file mask, and the
 * whole run is refused on a clash or on a name that is one of the inputs. Workers then decode,
 * change and encode the photos while the calling thread takes their results in file order. For
 * each photo that thread shows the worker's gathered messages and log lines, skips the photo when
 * it has no name or no JPEG, and asks before replacing an existing file. It then hands the bytes
 * to an atomic file in a write group, whose callback records success or failure. Stop is checked
 * while waiting and before each save, and a closing summary counts written, failed and kept files
 * and lists ignored script lines.
 */
#include "batch/cBatchProcessor.h"

#include "common/AtomicFile.h"
#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "common/OrderedParallel.h"
#include "common/SameFile.h"
#include "common/cTraceLog.h"
#include "image/Orientation.h"
#include "image/cJPG.h"
#include "metadata/ImageDataBlock.h"
#include "metadata/JpegSegments.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

// How long the job thread waits for one worker result before it yields to the host and checks Stop
// again, so Stop takes effect within about this time even while a photo is slow.
constexpr auto kPoll = std::chrono::milliseconds(20);

// What a worker hands the job thread for one photo: the new JPEG, or why there is none,
// and the messages and log lines, which the job thread gives out in file order.
struct Processed {
    // Left empty when loading, a command or encoding failed; the job thread counts an empty jpeg
    // as a failed photo.
    std::string jpeg;
    std::vector<std::pair<UserMessage, MsgIcon>> messages;
    std::vector<std::string> log;
};

// Folds spellings such as "a/./b" and "a/x/../b" into one key so two photos mapped to the same
// path are caught; being lexical, it does not follow links.
std::string normal(const std::string& path)
{
    return std::filesystem::path(path).lexically_normal().string();
}

// The text is built by the caller whether or not this trace level is on; it is printed only when
// the level is enabled.
void log64(const std::string& text)
{
    if (TraceLog().Trace_Debug(64)) TraceLog().LogPrint(text);
}

// Runs on a worker thread and touches no host. cJPG's messages are caught by the sink, prefixed
// with the file and stored in p, for the job thread to show later. Load, every script command in
// order, then encode; the first failure returns with p.jpeg empty. singleCommand only chooses the
// log wording for the menu job, whose one command has no script line.
Processed processOne(const std::string& file, const BatchScript& script, int quality,
                     const BatchOptions& options, bool singleCommand)
{
    Processed p;
    cJPG jpg;
    // p is captured by reference, which holds because jpg is declared after p and so is destroyed
    // before it.
    jpg.setMessageSink([&](const UserMessage& m, MsgIcon icon) {
        p.messages.push_back({{m.title, file + ": " + m.text}, icon});
    });
    jpg.setAutoOrientation(options.autoOrientation);
    jpg.setFileName(file);
    if (!jpg.Load(cJPG::kReadWhole)) {
        // A load failure that cJPG already explained through the sink keeps that message; only a
        // silent failure gets this generic one.
        if (p.messages.empty()) p.messages.push_back({{{}, file + ": could not be read."}, MsgIcon::Exclamation});
        p.log.push_back("Failed to open " + fileNamePart(file) + " during batch process");
        return p;
    }
    for (const BatchCommand& c : script.commands) {
        std::string why;
        if (runBatchCommand(jpg, c, why)) continue;
        // A photo whose commands did not all work is not saved: the result would not be what
        // the script asked for.
        const std::string where = c.line > 0 ? "line " + std::to_string(c.line) + " (" + c.text + ")"
                                             : "\"" + c.text + "\"";
        p.messages.push_back({{{}, file + ": " + where + " failed" + (why.empty() ? "." : ": " + why + ".") +
                                       "  Nothing was saved for this file."},
                              MsgIcon::Exclamation});
        p.log.push_back(singleCommand ? "Failed to perform function: " + std::to_string(c.function) +
                                            " during batch process"
                                      : "Failed to perform line " + std::to_string(c.line) + " of the script on " +
                                            fileNamePart(file) + " during batch process");
        return p;
    }
    // Set after all commands ran, from the value runBatch chose: the script's own quality if it
    // has one, else the option.
    jpg.setQuality(quality);
    if (!jpg.Encode(p.jpeg)) {
        p.jpeg.clear();
        p.log.push_back("Failed to save JPG during batch process");
        return p;
    }
    // Upright pixels under a carried block that still says how to turn them would be turned
    // twice by every viewer.
    if (options.keepImageData && carryImageData(file, p.jpeg) && jpg.LoadedUpright())
        MarkExifUpright(p.jpeg);
    return p;
}

// plural(1, "file", "files") gives "1 file"; 0 and 2 take the plural form.
std::string plural(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Lines are joined with CR LF. `total` is the whole list, so a run of 10 photos stopped after 4
// saves reads "Batch processing stopped: 4 files of 10 saved in DIR.".
std::string summaryText(const BatchResult& r, size_t total, const std::string& dir)
{
    std::string s = "Batch processing " + std::string(r.stopped ? "stopped" : "finished") + ": " +
                    plural(r.written.size(), "file", "files") + " of " + std::to_string(total) + " saved in " +
                    dir + ".";
    if (!r.failed.empty()) s += "\r\n" + plural(r.failed.size(), "file", "files") + " failed.";
    if (!r.kept.empty()) s += "\r\n" + plural(r.kept.size(), "existing file was", "existing files were") + " kept.";
    if (!r.ignoredLines.empty()) {
        // A few lines are enough to see a misspelling; a file that is no script at all
        // would otherwise fill the screen.
        constexpr size_t kListed = 10;
        s += "\r\n\r\n" + plural(r.ignoredLines.size(), "script line was", "script lines were") +
             " ignored (unknown keyword):";
        // With 13 ignored lines, the first 10 are listed, followed by "... and 3 more".
        for (size_t i = 0; i < r.ignoredLines.size() && i < kListed; ++i) s += "\r\n" + r.ignoredLines[i];
        if (r.ignoredLines.size() > kListed)
            s += "\r\n... and " + std::to_string(r.ignoredLines.size() - kListed) + " more";
    }
    return s;
}

// Estimates the remaining time from the average so far: whole seconds spent divided by photos
// done, times photos left, rounded. With 40 s spent on 4 of 10 photos, each photo takes 10 s and 6
// remain, shown as ", 1:00 left". Before the first photo and after the last it returns nothing.
// Time is truncated to whole seconds first, so less than a second spent gives 0:00.
std::string timeLeft(std::chrono::steady_clock::duration spent, size_t done, size_t total)
{
    if (done == 0 || done >= total) return {};
    const auto each = std::chrono::duration_cast<std::chrono::seconds>(spent).count() / static_cast<double>(done);
    const long left = static_cast<long>(each * static_cast<double>(total - done) + 0.5);
    char buf[32];
    std::snprintf(buf, sizeof buf, ", %ld:%02ld left", left / 60, left % 60);
    return buf;
}

} // namespace

// Gives names and errors one slot per file, so indexes match files. A bad mask refuses the whole
// list before any name is made. A name that expands empty is skipped and left as "", with its
// reason for runBatch to report per photo. Every other name gets the folder prefix and is checked
// against names already made and against the input photos.
UserMessage batchOutputNames(const std::vector<std::string>& files, const BatchOptions& options,
                             std::vector<std::string>& names, std::vector<std::string>& errors)
{
    names.assign(files.size(), {});
    errors.assign(files.size(), {});
    if (const std::string why = checkFileMask(options.outputMask); !why.empty())
        return {"Error", "The output file mask \"" + options.outputMask + "\" cannot be used: " + why};
    const std::string dir = addBackslash(removeTrailingBackslash(options.outputDirectory));
    std::map<std::string, size_t> outputs;
    // Built once from the whole list, so each output name is checked against every photo,
    // including photos later in the list.
    const RunInputs inputs(files);
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string name =
            expandFileMask(files[i], options.outputMask, static_cast<int>(i + 1), options.maskOptions, &errors[i]);
        if (name.empty()) continue;
        names[i] = dir + name;
        const std::string key = normal(names[i]);
        // The first photo to claim a key keeps it. The second makes the whole list refused, naming
        // both inputs, because writing both would leave only one file.
        if (auto [at, fresh] = outputs.emplace(key, i); !fresh)
            return {"Error", files[at->second] + " and " + files[i] + " would both be saved as " + names[i] +
                                 ".  Choose an output file mask that gives every file its own name (%O or %C)."};
        // Its own photo included: the photos are never written.
        if (UserMessage refused = inputs.refusal(names[i]); !refused.empty()) return refused;
    }
    return {};
}

// A broken script, a refused name list or an output folder that cannot be made each shows one
// critical message and returns with ran false, before any photo is read. After that, workers
// process photos in parallel while this thread takes them by index, so messages and overwrite
// questions follow list order.
BatchResult runBatch(JobHost& host, const std::vector<std::string>& files, const BatchScript& script,
                     const BatchOptions& options)
{
    BatchResult r;
    if (!script.ok()) {
        host.showMessage(script.error, MsgIcon::Critical);
        return r;
    }
    std::vector<std::string> outputs, nameErrors;
    if (const UserMessage refused = batchOutputNames(files, options, outputs, nameErrors); !refused.empty()) {
        host.showMessage(refused, MsgIcon::Critical);
        return r;
    }
    UserMessage dirError;
    const std::string dir = removeTrailingBackslash(options.outputDirectory);
    // An empty folder option is refused too. dirError is used only when makeDirectoryPath filled
    // it; otherwise a generic message names the folder.
    if (dir.empty() || !makeDirectoryPath(dir, &dirError)) {
        host.showMessage(dirError.empty() ? UserMessage{"Error", "Cannot make the batch output folder " + dir}
                                          : dirError,
                         MsgIcon::Critical);
        return r;
    }
    // From here the run counts as started, even if Stop ends it before the first photo.
    r.ran = true;
    for (const BatchScriptLine& l : script.unknownLines)
        r.ignoredLines.push_back("line " + std::to_string(l.number) + ": " + l.text);
    // A quality given in the script overrides the setting for every photo of this run.
    const int quality = script.quality.value_or(options.quality);
    const bool single = script.commands.size() == 1 && script.commands[0].line == 0;

    JobProgress progress(host, JobStyle{}, "");
    const size_t n = files.size();
    // Zero or a negative job count still gets one worker.
    const int jobs = std::max(1, options.jobs);
    OrderedWorkers<Processed> workers(n, jobs, 2 * static_cast<size_t>(jobs), [&](size_t i) {
        // A photo with no output name is never decoded; its empty result is reported below with
        // the name error.
        if (outputs[i].empty()) return Processed{};
        return processOne(files[i], script, quality, options, single);
    });
    const auto started = std::chrono::steady_clock::now();
    // Counts failures only for the log line at the end; the summary counts r.failed instead.
    size_t errors = 0;
    // The new files become durable in groups; each is reported once it is in place.
    WriteGroup group;
    // Makes the completion callback for photo i. i is captured by value because the callback runs
    // later, at a flush, after the loop has moved on. err is an errno value: zero appends the
    // output to r.written, and anything else shows the save-failed message for that output and
    // counts the photo as failed.
    auto saved = [&](size_t i) {
        return [&, i](const std::string&, int err) {
            if (err == 0) {
                r.written.push_back(outputs[i]);
                return;
            }
            const UserMessage m = cJPG::SaveFailedMessage(err, std::strerror(err));
            host.showMessage({m.title, outputs[i] + ": " + m.text}, MsgIcon::Exclamation);
            log64("Failed to save JPG during batch process");
            r.failed.push_back(files[i]);
            ++errors;
        };
    };
    try {
        for (size_t i = 0; i < n; ++i) {
            const std::string name = fileNamePart(files[i]);
            // When photo i+1 is announced, i photos are done, so the first photo shows no time
            // estimate.
            const std::string counter = " (" + std::to_string(i + 1) + " of " + std::to_string(n) +
                                        timeLeft(std::chrono::steady_clock::now() - started, i, n) + ")";
            progress.status("Loading: " + name + counter);
            bool stop = progress.stopRequested();
            // Waits in kPoll slices so Stop is noticed even while a worker is busy. A stop breaks
            // out before the result is taken, so that photo is neither reported nor saved.
            while (!stop && !workers.waitFor(i, kPoll)) {
                progress.yield();
                stop = progress.stopRequested();
            }
            if (stop) {
                r.stopped = true;
                break;
            }
            Processed p = workers.take(i);
            // The worker's messages and log lines are given out here, on this thread, so they come
            // in file order.
            for (const auto& [m, icon] : p.messages) host.showMessage(m, icon);
            for (const std::string& line : p.log) log64(line);
            // A missing name is reported after the worker's own messages, which for such a photo
            // are empty.
            if (outputs[i].empty()) {
                host.showMessage({"Error", files[i] + ": no output name: " + nameErrors[i]}, MsgIcon::Exclamation);
                r.failed.push_back(files[i]);
                ++errors;
                continue;
            }
            if (p.jpeg.empty()) {
                r.failed.push_back(files[i]);
                ++errors;
                continue;
            }
            // Asked on this thread, in file order. Answering No keeps the old file and records the
            // photo as kept, not failed.
            if (fileExists(outputs[i]) &&
                !host.askYesNo("Confirm", "File exists.  Overwrite " + outputs[i] + "?")) {
                r.kept.push_back(files[i]);
                continue;
            }
            // Checked again just before writing, so a Stop given while the question was open
            // prevents this save.
            if (progress.stopRequested()) {
                r.stopped = true;
                break;
            }
            progress.status("Saving (Quality=" + std::to_string(quality) + "): " + fileNamePart(outputs[i]) + counter);
            // The new file appears only once complete; an old one stays until then.
            AtomicFile out(outputs[i], options.faults);
            // Whether the bytes reach their place is known only when the group calls saved(i).
            out.write(AsBytes(p.jpeg));
            group.add(std::move(out), {}, saved(i));
        }
        // Inside the try, so anything the last flush throws is handled like an error from the
        // loop.
        group.flush();
    } catch (const std::exception& e) {
        // Writes already added are still completed and reported before the workers are cancelled.
        // r.summary becomes the exception text rather than the counted summary.
        group.flush();
        workers.cancel();
        progress.finish();
        log64("Uncaught error during batch process, Total errors: " + std::to_string(errors));
        host.showMessage({"Batch error", e.what()}, MsgIcon::Critical);
        r.summary = e.what();
        return r;
    }
    group.flush();
    workers.cancel();
    progress.finish();
    if (errors > 0) log64("Batch process finished, Total errors: " + std::to_string(errors));
    // Built after the final flush, so the counts include every write callback.
    r.summary = summaryText(r, n, dir);
    // Any failed photo or a stop turns the closing message into a warning; kept files alone do
    // not.
    host.showMessage({"Batch Process", r.summary},
                     r.failed.empty() && !r.stopped ? MsgIcon::Information : MsgIcon::Exclamation);
    return r;
}

// The script file is read once. Maps are loaded only when reading worked; otherwise runBatch shows
// script.error, so a bad script stops before any photo is read.
BatchResult batchProcessScript(JobHost& host, const std::vector<std::string>& files,
                               const std::string& scriptFile, const PixelMapOptions& maps,
                               const BatchOptions& options)
{
    BatchScript script = readBatchScript(scriptFile);
    if (script.ok()) loadBatchMaps(script, maps);
    return runBatch(host, files, script, options);
}

BatchResult batchRemoveBadPixels(JobHost& host, const std::vector<std::string>& files,
                                 const std::string& mapFile, const PixelMapOptions& maps,
                                 const BatchOptions& options)
{
    // A one-command script whose argument is the map file. Its map loads the same way as a
    // script's, and runBatch's script.ok() check is what stops the run if the script is not
    // usable.
    BatchScript script = singleBatchCommand(batchfn::RemoveBadPixels, {mapFile});
    loadBatchMaps(script, maps);
    return runBatch(host, files, script, options);
}

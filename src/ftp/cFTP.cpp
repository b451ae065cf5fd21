/*
 * Builds and checks the command script for a cFTP upload, and runs the upload through an
 * FtpTransport. The file list holds the local folder at index 0 and the file names after it.
 * writeFTPScript rejects line breaks, then writes the login, modes, the local folder, a mkdir/cd
 * pair for each part of the remote folder, and a put for each file; remoteFolders reuses the same
 * folder parsing. runFtpUpload validates through the script, logs a copy with the password masked,
 * totals the file sizes, prepares the transport, then sends each file on a worker thread while the
 * calling thread polls for Stop and reports progress.
 */
#include "ftp/cFTP.h"

#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "settings/cPrefs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

const char* const kParseError =
    "An error occured trying to parse requested remote directory name...try something simpler!";

bool hasLineBreak(const std::string& s)
{
    return s.find_first_of("\r\n") != std::string::npos;
}

uint64_t fileSize(const std::string& path)
{
    struct stat st{};
    // A file that cannot be stat'ed counts as 0 bytes, so the totals still add up.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

} // namespace

// These values stand until useSettingsFromPreferences replaces them.
cFTP::cFTP()
    : serverName("ftp.example.com"), username("anonymous"), password(""), ftpDir("/")
{
}

void cFTP::useSettingsFromPreferences(const cPrefs& prefs)
{
    serverName = prefs.serverName();
    username = prefs.username();
    password = prefs.password();
    ftpDir = prefs.ftpDir();
    port = prefs.ftpPort();
}

std::string ftpLogPath(const std::string& logftpFilename, const std::string& perUserFolder)
{
    // Empty and absolute names are kept as given; "ftp.log" with folder F becomes addBackslash(F)
    // followed by "ftp.log".
    if (logftpFilename.empty() || isAbsolutePath(logftpFilename)) return logftpFilename;
    return addBackslash(perUserFolder) + logftpFilename;
}

bool cFTP::MkRemoteDirRecursive(std::vector<std::string>& lines, const std::string& pathName)
{
    std::string path = pathName;
    // Backslashes become forward slashes before splitting, so "a\b" and "a/b" give the same parts.
    std::replace(path.begin(), path.end(), '\\', '/');
    std::vector<std::string> parts;
    if (!splitPath(path, parts)) return false;
    for (const std::string& c : parts) {
        // Empty parts are skipped so they never produce a bare mkdir or cd.
        if (c.empty()) continue;
        lines.push_back("mkdir " + c);
        lines.push_back("cd " + c);
    }
    return true;
}

std::vector<std::string> cFTP::remoteFolders() const
{
    std::vector<std::string> lines, folders;
    // A folder that cannot be parsed gives an empty list.
    if (!MkRemoteDirRecursive(lines, ftpDir)) return folders;
    for (const std::string& l : lines)
        if (l.rfind("cd ", 0) == 0) folders.push_back(l.substr(3));
    return folders;
}

bool cFTP::writeFTPScript(std::vector<std::string>& lines, UserMessage& error) const
{
    lines.clear();
    // A line break would end a command early and start another one of the sender's choice.
    for (const std::string* s : {&serverName, &username, &password, &ftpDir})
        if (hasLineBreak(*s)) {
            error = {"writeFTPScript", "A server, user name, password or folder may not hold a line break."};
            return false;
        }
    for (const std::string& f : fileList_)
        if (hasLineBreak(f)) {
            error = {"writeFTPScript", "A file name holds a line break and cannot be sent: " + f};
            return false;
        }
    // The order matters: maskedScript hides line index 1, which is the password written here.
    lines.push_back(username);
    lines.push_back(password);
    lines.push_back("binary");
    lines.push_back("hash");
    // fileList_[0] is the local folder; an empty list gives a bare "lcd ".
    lines.push_back("lcd " + (fileList_.empty() ? std::string() : fileList_[0]));
    if (!MkRemoteDirRecursive(lines, ftpDir)) {
        error = {"writeFTPScript", kParseError};
        return false;
    }
    // Starts at 1 because index 0 is the folder, not a file.
    for (size_t i = 1; i < fileList_.size(); ++i) lines.push_back("put " + fileList_[i]);
    lines.push_back("bye");
    return true;
}

std::string cFTP::maskedScript(const std::vector<std::string>& lines)
{
    std::string text;
    // For example, {user, secret, binary} is logged as user, ********, binary, each line ending in
    // CRLF.
    for (size_t i = 0; i < lines.size(); ++i) text += (i == 1 ? std::string("********") : lines[i]) + "\r\n";
    return text;
}

size_t FtpUploadResult::failed() const
{
    return static_cast<size_t>(std::count_if(files.begin(), files.end(), [](const FtpFileResult& f) { return !f.ok; }));
}

std::string FtpUploadResult::summary() const
{
    // Every file not marked failed counts as sent.
    const size_t sent = files.size() - failed();
    std::string text = std::to_string(sent) + " of " + std::to_string(files.size()) + " file(s) uploaded.";
    if (stopped) text += " Stopped by the user.";
    for (const FtpFileResult& f : files)
        if (!f.ok) text += "\n" + f.name + ": " + f.error;
    return text;
}

namespace {

// Runs one transfer on a worker thread; the job thread polls it so Stop and repainting
// keep working while a large file is on its way.
std::string putOnWorker(FtpTransport& transport, const cFTP& ftp, const std::string& local,
                        const std::string& name, JobHost& host, FtpProgress& progress,
                        const std::function<void(const FtpProgress&)>& onProgress, uint64_t allBefore)
{
    // Atomics, because the worker writes done and total and reads stop while this thread reads and
    // writes them.
    std::atomic<uint64_t> done{0}, total{0};
    std::atomic<bool> stop{false};
    // finished and error are guarded by m, and set together by the worker.
    bool finished = false;
    std::mutex m;
    std::condition_variable cv;
    std::string error;
    std::thread worker([&] {
        std::string e = transport.put(ftp, local, name, [&](uint64_t d, uint64_t t) {
            done = d;
            total = t;
            // The callback returns false once this thread has seen Stop.
            return !stop.load();
        });
        std::lock_guard<std::mutex> lock(m);
        error = std::move(e);
        finished = true;
        cv.notify_one();
    });
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m);
            // Waits up to 30 ms per round; the predicate also catches a finish that happened
            // before the wait began.
            if (cv.wait_for(lock, std::chrono::milliseconds(30), [&] { return finished; })) break;
        }
        host.doEvents();
        if (host.stopRequested()) stop = true;
        progress.fileDone = done.load();
        // The stat size stays as the file total unless the transport reports a non-zero total.
        if (total.load() > 0) progress.fileTotal = total.load();
        progress.allDone = allBefore + progress.fileDone;
        if (onProgress) onProgress(progress);
    }
    // The worker captures these locals by reference, so it must be joined before they go out of
    // scope.
    worker.join();
    // One last report with the final byte counts after the worker has finished.
    progress.fileDone = done.load();
    progress.allDone = allBefore + progress.fileDone;
    if (onProgress) onProgress(progress);
    return error;
}

void appendLog(const std::string& path, const std::string& text)
{
    if (path.empty()) return;
    // Opened in binary append mode, so CRLF line ends are written unchanged.
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << text;
}

} // namespace

FtpUploadResult runFtpUpload(const cFTP& ftp, FtpTransport& transport, JobHost& host,
                             const std::function<void(const FtpProgress&)>& onProgress,
                             const std::string& logPath)
{
    FtpUploadResult result;
    std::vector<std::string> script;
    // A failed check leaves its message in stopMessage, writes no log, and leaves started false.
    if (!ftp.writeFTPScript(script, result.stopMessage)) return result;
    if (!logPath.empty()) {
        // Each upload truncates the log and starts it with the masked script.
        std::ofstream(logPath, std::ios::trunc | std::ios::binary)
            << "Upload to " << ftp.serverName << "\r\n" << cFTP::maskedScript(script);
    }

    const auto& list = ftp.FileList();
    FtpProgress progress;
    // The folder entry is not a file; for example {folder, a, b} gives 2.
    progress.fileCount = list.empty() ? 0 : list.size() - 1;
    for (size_t i = 1; i < list.size(); ++i) progress.allTotal += fileSize(addBackslash(list[0]) + list[i]);
    if (onProgress) onProgress(progress);

    JobStyle style;
    style.caption = "FTP Upload";
    // The job display lasts until the function returns.
    JobProgress job(host, style, "Connecting to " + ftp.serverName + "...");
    // The session is opened and the remote folders entered before any file is sent.
    const std::string why = transport.prepare(ftp);
    if (!why.empty()) {
        result.stopMessage = {"FTP Upload", "Could not reach the remote folder " + ftp.ftpDir + " on " +
                                                ftp.serverName + ":\n" + why};
        appendLog(logPath, "Stopped: " + why + "\r\n");
        return result;
    }
    result.started = true;

    uint64_t allBefore = 0;
    for (size_t i = 1; i < list.size(); ++i) {
        // Stop is checked before each file as well as during each send.
        if (job.stopRequested()) {
            result.stopped = true;
            break;
        }
        const std::string local = addBackslash(list[0]) + list[i];
        progress.fileIndex = i;
        progress.fileName = list[i];
        progress.fileDone = 0;
        progress.fileTotal = fileSize(local);
        job.status("Uploading " + list[i] + " (" + std::to_string(i) + " of " +
                       std::to_string(progress.fileCount) + ")");
        if (onProgress) onProgress(progress);
        FtpFileResult r;
        r.name = list[i];
        r.error = putOnWorker(transport, ftp, local, list[i], host, progress, onProgress, allBefore);
        r.ok = r.error.empty();
        // A failure while Stop is pending is recorded as "stopped". A file that still finished
        // keeps its ok, and the next check before the following file ends the loop.
        if (job.stopRequested() && !r.ok) {
            r.error = "stopped";
            result.stopped = true;
        }
        appendLog(logPath, "put " + list[i] + ": " + (r.ok ? std::string("ok") : r.error) + "\r\n");
        result.files.push_back(r);
        // Advances by the file's total, which may have been replaced by the size the transport
        // reported.
        allBefore += progress.fileTotal;
        if (result.stopped) break;
    }
    // The summary closes the log whether the loop ended normally or was stopped.
    appendLog(logPath, result.summary() + "\r\n");
    return result;
}

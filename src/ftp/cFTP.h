#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/UserMessage.h"

class cPrefs;
class JobHost;

// One upload: the connection settings, the files and the plan of FTP commands that carries
// them out. The plan has the lines of the classic command script (user, password, binary,
// hash, lcd, mkdir/cd per remote folder, put per file, bye); the program speaks FTP itself
// and follows that same plan, so the script is what the log shows (password masked).
class cFTP {
public:
    cFTP();

    std::string serverName;   // HOST, or HOST:PORT (that port wins over `port`)
    int port = 21;
    std::string username;
    std::string password;
    std::string ftpDir;       // remote folder, "/"- or "\"-separated
    // AUTH TLS is asked for on the control connection (certificates verified); a server
    // that refuses it is used in plain FTP on that same connection unless TLS is required.
    bool useTls = true;
    bool requireTls = false;  // refuse a server without TLS

    // Element 0 the local folder, 1..n bare file names.
    const std::vector<std::string>& FileList() const { return fileList_; }
    void setFileList(const std::vector<std::string>& list) { fileList_ = list; }

    void useSettingsFromPreferences(const cPrefs& prefs);

    // The command lines in order; false (and `error` set) when the remote folder can't be
    // split or a name could smuggle a command into the session (CR or LF).
    bool writeFTPScript(std::vector<std::string>& lines, UserMessage& error) const;
    // Adds the mkdir/cd pairs of `pathName`; false when it holds no separator at all.
    static bool MkRemoteDirRecursive(std::vector<std::string>& lines, const std::string& pathName);
    // The script as text for the log: CR LF lines, the password line masked.
    static std::string maskedScript(const std::vector<std::string>& lines);

    // The remote folder components the plan enters, in order.
    std::vector<std::string> remoteFolders() const;

private:
    std::vector<std::string> fileList_;
};

// What an upload reports while it runs (called on the job's thread).
struct FtpProgress {
    size_t fileIndex = 0;      // 1-based file being sent; 0 while connecting
    size_t fileCount = 0;
    uint64_t fileDone = 0, fileTotal = 0;
    uint64_t allDone = 0, allTotal = 0;
    std::string fileName;
};

// The result of one file.
struct FtpFileResult {
    std::string name;
    bool ok = false;
    std::string error;         // why it failed
};

struct FtpUploadResult {
    bool started = false;      // the plan was valid and the server took the login and folder
    UserMessage stopMessage;   // why the job ended early (login, folder, plan), else empty
    std::vector<FtpFileResult> files;
    bool stopped = false;      // the user pressed Stop
    size_t failed() const;
    std::string summary() const;
};

// Where "Write FTP Session to Log File" writes: the setting itself when it is an absolute
// path (as the default, the per-user folder's ftplog.txt, is), else that name in
// `perUserFolder`.
std::string ftpLogPath(const std::string& logftpFilename, const std::string& perUserFolder);

// The network side, replaceable in tests. `remoteFolders` are entered (and made when
// missing) below the login folder before the file is stored under `name`.
class FtpTransport {
public:
    virtual ~FtpTransport() = default;
    // Logs in and enters/makes the remote folders; "" on success, else why not.
    virtual std::string prepare(const cFTP& ftp) = 0;
    // Sends one local file; "" on success. `progress(done, total)` returns false to abort.
    virtual std::string put(const cFTP& ftp, const std::string& localPath, const std::string& name,
                            const std::function<bool(uint64_t, uint64_t)>& progress) = 0;
};

// libcurl, in the network module (common/NetModule.h), opened on the first prepare():
// explicit TLS tried (or required) with certificate checks, the password only through the
// login options, every path component URL-encoded. A missing module is the error of
// prepare().
std::unique_ptr<FtpTransport> makeCurlFtpTransport();

// The whole upload: checks the plan, logs the masked script when `logPath` is not empty,
// prepares the server, then sends every file on a worker thread while this thread keeps
// the host's window alive and honours Stop. A failed file is reported and the job goes on.
FtpUploadResult runFtpUpload(const cFTP& ftp, FtpTransport& transport, JobHost& host,
                             const std::function<void(const FtpProgress&)>& onProgress,
                             const std::string& logPath = {});

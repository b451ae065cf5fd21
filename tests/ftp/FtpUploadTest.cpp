/*
 * Tests the FTP upload from end to end against a real FTP server that runs as a child process on
 * loopback. LoopbackServer spawns the Python server script, takes its port from the first line the
 * script prints, and kills it on stop() or destruction. uploadTo fills a cFTP with that server,
 * fixed credentials and three sample files. runFtpUpload then sends them through a curl transport
 * while a ScriptedJobHost stands in for the user interface. Other tests check the command script
 * writeFTPScript builds, the masked copy of it, a wrong password, a server stopped halfway, TLS
 * being required but not offered, and where the log path lands.
 */
#include "ftp/cFTP.h"
#include "common/ProgramDir.h"
#include "settings/cPrefs.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so the server inherits this process's environment.
extern char** environ;

namespace {

using testsupport::readFile;
using testsupport::TempDir;

// Given to both the server's command line and the client. The space makes the password more than
// one word, and the tests search logs and messages for it to show it never appears there.
const char* const kPassword = "s3cret pass";

// A real FTP server on loopback (python3-pyftpdlib) serving a scratch folder.
class LoopbackServer {
public:
    // `log` (when given) receives the server's session log.
    explicit LoopbackServer(const std::string& root, const std::string& log = {})
    {
        // out[1] becomes the child's stdout and out[0] is read here for the port. If pipe() fails,
        // pid_ stays -1 and port_ stays empty, so running() reports false.
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The write end stands in for the child's stdout, and the read end is closed in the child
        // so only the parent reads from it.
        posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        const std::string script = std::string(GLIMMET_SOURCE_DIR) + "/tests/ftp/ftpserver.py";
        // Debian's own interpreter, where python3-pyftpdlib lives (another python3 may come first on PATH).
        std::vector<std::string> words{"/usr/bin/python3", script, root, kPassword};
        // The session log path is passed as an optional last argument; without it the script gets
        // three arguments.
        if (!log.empty()) words.push_back(log);
        std::vector<char*> argv;
        // argv points into the strings held by words, so words must outlive the posix_spawn call.
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, "/usr/bin/python3", &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        port_ = line;
    }
    ~LoopbackServer() { stop(); }
    // Kills the child and reaps it with waitpid, then resets pid_ so a second call, such as from
    // the destructor after an explicit stop, does nothing. A progress callback also calls it in
    // the middle of an upload.
    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    // Needs both a spawned process and a non-empty port line; an empty line means the server never
    // reported a port.
    bool running() const { return pid_ > 0 && !port_.empty(); }
    std::string server() const { return "127.0.0.1:" + port_; }

private:
    pid_t pid_ = -1;
    std::string port_;
};

// The first element is the folder and the rest are file names in it. The upload test joins
// files[0] + files[i] to find each source file.
std::vector<std::string> threeSamples()
{
    return {testsupport::samplesDir(), "Canon_40D.jpg", "DSCN0010.jpg", "Apple.jpg"};
}

// User "photo" and the default password match what the server was started with, so passing any
// other password leads to a refused login.
cFTP uploadTo(const LoopbackServer& s, const std::string& dir, const std::string& password = kPassword)
{
    cFTP ftp;
    ftp.serverName = s.server();
    ftp.username = "photo";
    ftp.password = password;
    ftp.ftpDir = dir;
    ftp.setFileList(threeSamples());
    return ftp;
}

TEST(FtpPlan, CommandsFollowTheRemoteFolderAndRefuseWhatCouldInjectCommands)
{
    // expectedMiddle holds only the folder steps; the fixed head and tail of the script are added
    // around them below.
    struct Case {
        std::string dir;
        std::vector<std::string> files;
        std::vector<std::string> expectedMiddle;   // lines after "lcd DIR", before "put"
        std::string error;                         // "" = accepted
    };
    const std::string parse =
        "An error occured trying to parse requested remote directory name...try something simpler!";
    // Folders with a separator are split into mkdir/cd pairs, and a backslash works like a slash;
    // "/" adds no steps. The bare relative name "photos" is rejected. A line break in a file name
    // or in the folder is rejected with its own message.
    const std::vector<Case> cases = {
        {"/", {"/p", "a.jpg"}, {}, ""},
        {"pics/2001/", {"/p", "a.jpg"}, {"mkdir pics", "cd pics", "mkdir 2001", "cd 2001"}, ""},
        {"/photos/2001", {"/p", "a.jpg"}, {"mkdir photos", "cd photos", "mkdir 2001", "cd 2001"}, ""},
        {"pics\\old", {"/p", "a.jpg"}, {"mkdir pics", "cd pics", "mkdir old", "cd old"}, ""},
        {"photos", {"/p", "a.jpg"}, {}, parse},
        {"/", {"/p", "a\nput /etc/passwd.jpg"}, {}, "A file name holds a line break and cannot be sent: a\nput /etc/passwd.jpg"},
        {"/x\r\ndele y", {"/p", "a.jpg"}, {}, "A server, user name, password or folder may not hold a line break."},
    };
    for (const Case& c : cases) {
        cFTP ftp;
        ftp.username = "me";
        ftp.password = "two words";
        ftp.ftpDir = c.dir;
        ftp.setFileList(c.files);
        std::vector<std::string> lines;
        UserMessage error;
        const bool ok = ftp.writeFTPScript(lines, error);
        EXPECT_EQ(ok, c.error.empty()) << c.dir;
        if (!ok) {
            EXPECT_EQ(error.title, "writeFTPScript");
            EXPECT_EQ(error.text, c.error);
            continue;
        }
        // The script is the user, the password, binary mode, hash marks, the local folder from
        // files[0], the folder steps, one put per file, and then bye.
        std::vector<std::string> expected{"me", "two words", "binary", "hash", "lcd /p"};
        expected.insert(expected.end(), c.expectedMiddle.begin(), c.expectedMiddle.end());
        expected.push_back("put a.jpg");
        expected.push_back("bye");
        EXPECT_EQ(lines, expected) << c.dir;
        // The first 14 characters are "me\r\n" (4) and "********\r\n" (10): the password line is
        // replaced by eight asterisks and lines end in CRLF.
        const std::string masked = cFTP::maskedScript(lines);
        EXPECT_EQ(masked.find("two words"), std::string::npos);
        EXPECT_EQ(masked.substr(0, 14), "me\r\n********\r\n");
    }
}

class FtpUpload : public ::testing::Test {
protected:
    // Each test gets fresh temporary folders: root is the folder the server serves and home holds
    // the logs.
    TempDir root, home;
};

TEST_F(FtpUpload, ThreeSamplesArriveByteForByteInANewNestedFolderAndTheLogHoldsNoPassword)
{
    LoopbackServer server(root.path());
    ASSERT_TRUE(server.running()) << "python3-pyftpdlib missing?";
    const cFTP ftp = uploadTo(server, "/new/2026");
    auto transport = makeCurlFtpTransport();
    ScriptedJobHost host;
    // Updated by the progress callback. fileIndex must never go backwards and ends at 3 after the
    // three files.
    size_t lastIndex = 0;
    uint64_t lastAll = 0;
    const std::string log = home.file("ftplog.txt");
    const FtpUploadResult r = runFtpUpload(ftp, *transport, host, [&](const FtpProgress& p) {
        EXPECT_GE(p.fileIndex, lastIndex);
        lastIndex = p.fileIndex;
        lastAll = p.allDone;
    }, log);
    ASSERT_TRUE(r.stopMessage.empty()) << r.stopMessage.text;
    ASSERT_EQ(r.files.size(), 3u);
    EXPECT_EQ(r.failed(), 0u) << r.summary();
    const auto files = threeSamples();
    // Starts at 1 because element 0 is the source folder. Both levels of new/2026 did not exist
    // before the upload, so this also checks that they were created.
    for (size_t i = 1; i < files.size(); ++i)
        EXPECT_EQ(readFile(root.path() + "new/2026/" + files[i]), readFile(files[0] + files[i])) << files[i];
    EXPECT_EQ(lastIndex, 3u);
    EXPECT_GT(lastAll, 0u);
    const std::string logText = readFile(log);
    EXPECT_NE(logText.find("put Apple.jpg: ok"), std::string::npos) << logText;
    // The client's log must not contain the password.
    EXPECT_EQ(logText.find(kPassword), std::string::npos);
    EXPECT_FALSE(host.visible);
}

TEST_F(FtpUpload, AWrongPasswordStopsBeforeAnyFileWithTheLoginMessage)
{
    LoopbackServer server(root.path());
    ASSERT_TRUE(server.running());
    auto transport = makeCurlFtpTransport();
    ScriptedJobHost host;
    // An empty callback means no progress reports. With a wrong password nothing starts, no file
    // results are kept, the folder "x" is never created, and the message does not echo the
    // password that was given.
    const FtpUploadResult r = runFtpUpload(uploadTo(server, "/x/", "wrong"), *transport, host, {});
    EXPECT_FALSE(r.started);
    EXPECT_TRUE(r.files.empty());
    EXPECT_NE(r.stopMessage.text.find("refused the login"), std::string::npos) << r.stopMessage.text;
    EXPECT_EQ(r.stopMessage.text.find("wrong"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root.path() + "x"));
}

TEST_F(FtpUpload, AServerThatGoesAwayHalfWayFailsTheRestAndTheSummaryNamesThem)
{
    LoopbackServer server(root.path());
    ASSERT_TRUE(server.running());
    auto transport = makeCurlFtpTransport();
    ScriptedJobHost host;
    // Stops the server once progress reports index 2. The test then expects the first file to have
    // been sent and the second, DSCN0010.jpg, to have failed.
    const FtpUploadResult r = runFtpUpload(uploadTo(server, "/"), *transport, host, [&](const FtpProgress& p) {
        if (p.fileIndex == 2) server.stop();
    });
    ASSERT_TRUE(r.started);
    // At least two results, so the list may end at the failure, while the summary still counts
    // against all 3 files.
    ASSERT_GE(r.files.size(), 2u);
    EXPECT_TRUE(r.files[0].ok);
    EXPECT_FALSE(r.files[1].ok);
    EXPECT_NE(r.summary().find("DSCN0010.jpg: "), std::string::npos) << r.summary();
    EXPECT_NE(r.summary().find("of 3 file(s) uploaded"), std::string::npos) << r.summary();
}

// A server without TLS: AUTH TLS is refused and the upload goes on in plain FTP on the
// same control connection, one connection for the whole upload; with "Require TLS" the
// server is refused before anything is sent.
TEST_F(FtpUpload, AServerWithoutTlsTakesTheUploadOnOneConnection)
{
    const std::string log = home.file("server.log");
    LoopbackServer server(root.path(), log);
    ASSERT_TRUE(server.running());
    cFTP ftp = uploadTo(server, "/one");
    auto transport = makeCurlFtpTransport();
    ScriptedJobHost host;
    const FtpUploadResult r = runFtpUpload(ftp, *transport, host, {});
    ASSERT_TRUE(r.stopMessage.empty()) << r.stopMessage.text;
    EXPECT_EQ(r.failed(), 0u) << r.summary();
    server.stop();
    const std::string session = readFile(log);
    size_t connections = 0;
    // Counts each "session opened" line; ++at moves one character past a match before the next
    // search. A count of exactly one means every command and file went over one control
    // connection.
    for (size_t at = 0; (at = session.find("session opened", at)) != std::string::npos; ++at) ++connections;
    EXPECT_EQ(connections, 1u) << session;
    // "AUTH TLS" in the log shows the client asked for TLS first and carried on in plain FTP after
    // the server refused it.
    EXPECT_NE(session.find("AUTH TLS"), std::string::npos) << "TLS is asked for first:\n" << session;

    // A second server with no log, serving the same root. With requireTls set, the upload must
    // stop before it starts and must not create the "required" folder.
    LoopbackServer plain(root.path());
    ftp = uploadTo(plain, "/required");
    ftp.requireTls = true;
    auto again = makeCurlFtpTransport();
    const FtpUploadResult refused = runFtpUpload(ftp, *again, host, {});
    EXPECT_FALSE(refused.started);
    EXPECT_NE(refused.stopMessage.text.find("does not offer TLS"), std::string::npos) << refused.stopMessage.text;
    EXPECT_FALSE(std::filesystem::exists(root.path() + "required"));
}

// The log goes into the per-user folder, not into a path made of it twice.
TEST(FtpLog, PathIsThePerUserFilesName)
{
    const cPrefs fresh;
    // The default name is joined to the per-user folder and an absolute name is kept as it is. A
    // relative name gets a slash added when the folder lacks one, and an empty name gives an empty
    // path.
    EXPECT_EQ(ftpLogPath(fresh.logftpFilename(), ProgramDir()), ProgramDir() + "ftplog.txt");
    EXPECT_EQ(ftpLogPath("/var/log/upload.txt", "/home/me/.config/Glimmet/"), "/var/log/upload.txt");
    EXPECT_EQ(ftpLogPath("mine.txt", "/home/me/.config/Glimmet"), "/home/me/.config/Glimmet/mine.txt");
    EXPECT_EQ(ftpLogPath("", "/home/me/.config/Glimmet/"), "");
}

} // namespace

// FTP upload against curl, in the same run on the same files: 40 files of 5 MB sent to a
// loopback FTP server (python3-pyftpdlib, no TLS, so AUTH TLS is refused as by many home
// servers) by
//   cli      `glimmet-cli ftp` (process start, login, TLS asked and refused, the files),
//   curl     one `curl -T "{f1,...,f40}"` run (the same, without asking for TLS),
//   job      the upload job in this process (runFtpUpload with the libcurl transport),
// each a fresh login. Goal: cli within 10 % of curl. Wall time is the measure here (the
// time a user waits; the server is another process on this machine), with the CPU time of
// the child as a counter. Run it on a quiet machine and compare the rows of one run.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include "ftp/cFTP.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 40;
constexpr size_t kFileSize = 5u << 20;
const char* const kPassword = "bench pass";

const char* const kServer = R"(import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer
config_logging(level=logging.WARNING)
auth = DummyAuthorizer()
auth.add_user("photo", sys.argv[2], sys.argv[1], perm="elradfmwMT")
FTPHandler.authorizer = auth
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.address[1], flush=True)
server.serve_forever(handle_exit=False)
)";

struct Setup {
    std::string dir, files, remote, port, passwordFile;
    std::vector<std::string> names;
    pid_t server = -1;
    bool ok = false;

    Setup()
    {
        char tmpl[] = "/tmp/glimmet-bench-ftp-XXXXXX";
        if (!::mkdtemp(tmpl)) return;
        dir = tmpl;
        files = dir + "/files/";
        remote = dir + "/remote/";
        fs::create_directories(files);
        fs::create_directories(remote);
        fs::create_directories(dir + "/home");
        ::setenv("GLIMMET_HOME", (dir + "/home").c_str(), 1);   // never the user's settings
        // Incompressible bytes, the same for every tool.
        std::string block(kFileSize, '\0');
        uint64_t r = 88172645463325252ull;
        for (int i = 0; i < kFiles; ++i) {
            for (char& c : block) {
                r ^= r << 13, r ^= r >> 7, r ^= r << 17;
                c = static_cast<char>(r);
            }
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i + 1);
            names.push_back(name);
            std::ofstream(files + name, std::ios::binary).write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        passwordFile = dir + "/password";
        std::ofstream(passwordFile) << kPassword << "\n";
        std::ofstream(dir + "/server.py") << kServer;

        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<std::string> words{"/usr/bin/python3", dir + "/server.py", remote, kPassword};
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        if (posix_spawn(&server, argv[0], &fa, nullptr, argv.data(), environ) != 0) server = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') port += c;
        ::close(out[0]);
        ok = server > 0 && !port.empty();
    }
    ~Setup()
    {
        if (server > 0) {
            ::kill(server, SIGKILL);
            ::waitpid(server, nullptr, 0);
        }
        if (!dir.empty()) fs::remove_all(dir);
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

std::string binDir()
{
    return fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

// Runs a tool with stdin from `input` ("" for /dev/null); its wall seconds, -1 on failure.
double timedRun(std::vector<std::string> args, const std::string& input, rusage& usage)
{
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int started = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (started != 0) return -1;
    int status = 0;
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void runTool(benchmark::State& state, const std::vector<std::string>& args, const std::string& input)
{
    if (!setup().ok) {
        state.SkipWithError("no loopback FTP server (python3-pyftpdlib)");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        rusage ru{};
        const double s = timedRun(args, input, ru);
        if (s < 0) {
            state.SkipWithError((args[0] + " failed").c_str());
            return;
        }
        state.SetIterationTime(s);
        cpu += benchsupport::cpuSeconds(ru);
    }
    state.counters["child_cpu_s"] = benchmark::Counter(cpu / static_cast<double>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
}

void BM_FtpUpload_cli(benchmark::State& state)
{
    Setup& s = setup();
    std::vector<std::string> args{binDir() + "glimmet-cli", "--set", "logftp=False", "ftp",
                                  "--server", "127.0.0.1:" + s.port, "--user", "photo",
                                  "--dir", "/cli/", "--password-stdin"};
    for (const std::string& n : s.names) args.push_back(s.files + n);
    runTool(state, args, s.passwordFile);
}

void BM_FtpUpload_curl(benchmark::State& state)
{
    Setup& s = setup();
    std::string glob = s.files + "{";
    for (size_t i = 0; i < s.names.size(); ++i) glob += (i ? "," : "") + s.names[i];
    glob += "}";
    runTool(state,
            {"curl", "-s", "--ftp-create-dirs", "-u", std::string("photo:") + kPassword, "-T", glob,
             "ftp://127.0.0.1:" + s.port + "/curl/"},
            "");
}

void BM_FtpUpload_job(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ok) {
        state.SkipWithError("no loopback FTP server (python3-pyftpdlib)");
        return;
    }
    cFTP ftp;
    ftp.serverName = "127.0.0.1:" + s.port;
    ftp.username = "photo";
    ftp.password = kPassword;
    ftp.ftpDir = "/job/";
    std::vector<std::string> list{s.files};
    list.insert(list.end(), s.names.begin(), s.names.end());
    ftp.setFileList(list);
    benchsupport::SilentJobHost host;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto transport = makeCurlFtpTransport();
        const FtpUploadResult r = runFtpUpload(ftp, *transport, host, {});
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!r.stopMessage.empty() || r.failed()) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFiles * static_cast<int64_t>(kFileSize));
}

} // namespace

BENCHMARK(BM_FtpUpload_curl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FtpUpload_cli)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FtpUpload_job)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();

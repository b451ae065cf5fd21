// A job killed with SIGKILL at any moment leaves every photo either as it was or completely
// new, and the next job in that folder leaves no temporary file behind. glimmet-cli runs over
// many copies and is killed at random moments within the time a whole run takes.
#include "metadata/JpegComment.h"
#include "metadata/JpegSegments.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

constexpr const char* kSample = "ExifTool.jpg";

pid_t startCli(std::vector<std::string> args)
{
    args.insert(args.begin(), std::string(GLIMMET_BIN_DIR) + "/glimmet-cli");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A group of its own, so that a kill takes jpegtran with it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return pid;
}

// Runs the job to its end; returns how long it took.
std::chrono::microseconds runWhole(const std::vector<std::string>& args)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = startCli(args);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    EXPECT_TRUE(pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[0];
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

void runAndKill(const std::vector<std::string>& args, std::chrono::microseconds after)
{
    const pid_t pid = startCli(args);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(after);
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Name -> bytes of the photos (not the hidden files) of a folder.
std::map<std::string, std::string> photosIn(const std::string& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n[0] != '.') out[n] = readFile(e.path().string());
    }
    return out;
}

std::vector<std::string> leftovers(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (n.find(".glimmet-") != std::string::npos || n.rfind(".tmp", 0) == 0) names.push_back(n);
    }
    return names;
}

// What a crash leaves is older than a minute by the time a user runs the next job.
void ageLeftovers(const std::string& dir)
{
    const struct timespec old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    for (const std::string& n : leftovers(dir)) ::utimensat(AT_FDCWD, (dir + n).c_str(), old, 0);
}

struct Folder {
    TempDir dir;
    std::vector<std::string> paths;
    std::vector<std::string> args(std::vector<std::string> job) const
    {
        job.push_back(dir.path());
        return job;
    }
};

void fill(Folder& f, const std::string& bytes, int copies)
{
    for (int i = 0; i < copies; ++i) {
        f.paths.push_back(f.dir.file("p" + std::to_string(1000 + i) + ".jpg"));
        writeFile(f.paths.back(), bytes);
    }
}

// Kills `rounds` runs of a rewriting job; after each, every file must be in the state it had
// or in the next one (`next` gives the next content of a file from its current one). Then one
// run to the end must leave every file new and no temporary name in the folder.
void killRounds(Folder& f, int rounds, const std::function<std::vector<std::string>(int)>& job,
                const std::function<std::string(const std::string&, int)>& next)
{
    std::mt19937 rng(20261213);
    std::vector<std::string> current;
    for (const auto& p : f.paths) current.push_back(readFile(p));
    // A first whole run measures how long a run takes.
    const auto whole = runWhole(f.args(job(0)));
    for (size_t i = 0; i < current.size(); ++i) {
        current[i] = next(current[i], 0);
        ASSERT_EQ(readFile(f.paths[i]), current[i]) << f.paths[i];
    }
    for (int round = 1; round <= rounds; ++round) {
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, whole.count())(rng));
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " +
                     std::to_string(delay.count()) + " us of " + std::to_string(whole.count()));
        runAndKill(f.args(job(round)), delay);
        size_t changed = 0;
        for (size_t i = 0; i < current.size(); ++i) {
            const std::string now = readFile(f.paths[i]);
            if (now == current[i]) continue;
            const std::string expected = next(current[i], round);
            ASSERT_EQ(now, expected) << f.paths[i] << " is neither as it was nor completely new";
            current[i] = expected;
            ++changed;
        }
        ::testing::Test::RecordProperty("changed_round_" + std::to_string(round), static_cast<int>(changed));
    }
    ageLeftovers(f.dir.path());
    runWhole(f.args(job(rounds + 1)));
    for (size_t i = 0; i < current.size(); ++i)
        ASSERT_EQ(readFile(f.paths[i]), next(current[i], rounds + 1)) << f.paths[i];
    EXPECT_EQ(leftovers(f.dir.path()), std::vector<std::string>{});
}

} // namespace

TEST(KilledJob, CommentsLeaveEveryPhotoOldOrNewAndNoTemporaryFile)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli not built";
    Folder f;
    fill(f, readFile(testsupport::samplesDir() + kSample), 200);
    auto text = [](int round) { return "comment of round " + std::to_string(round); };
    killRounds(f, 4, [&](int round) { return std::vector<std::string>{"comment", "--add", text(round)}; },
               [&](const std::string& bytes, int round) {
                   const auto b = AsBytes(bytes);
                   return SpliceComment(b, FindCommentBlock(b), text(round)).value_or("");
               });
}

TEST(KilledJob, TransformsLeaveEveryPhotoOldOrNewAndNoTemporaryFile)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli not built";
    // The states a photo goes through, from one file transformed step by step to the end.
    TempDir ref;
    const std::string one = ref.file("one.jpg");
    // A photo whose every transposition changes its bytes.
    writeFile(one, readFile(testsupport::samplesDir() + "Canon_40D.jpg"));
    std::vector<std::string> states = {readFile(one)};
    const std::vector<std::string> transpose = {"transform", "-transpose"};
    for (int k = 0; k < 6; ++k) {
        std::vector<std::string> a = transpose;
        a.push_back(one);
        runWhole(a);
        states.push_back(readFile(one));
    }
    // jpegtran runs once per photo, so fewer photos keep the test within seconds.
    Folder f;
    fill(f, states[0], 60);
    killRounds(f, 4, [&](int) { return transpose; }, [&](const std::string& bytes, int) {
        for (size_t s = 0; s + 1 < states.size(); ++s)
            if (states[s] == bytes) return states[s + 1];
        return std::string("not a state of the photo");
    });
}

// Batch outputs are new files: after a kill each one is either absent or complete.
TEST(KilledJob, BatchOutputsAreAbsentOrCompleteAndNoTemporaryFile)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli not built";
    Folder f;
    fill(f, readFile(testsupport::samplesDir() + "Canon_40D.jpg"), 100);
    TempDir work;
    const std::string script = work.file("script.txt");
    writeFile(script, "Resample:120,80,2\n");
    fs::create_directories(work.file("out"));
    fs::create_directories(work.file("reference"));
    auto job = [&](const std::string& out) {
        return std::vector<std::string>{"--yes", "batch", "--jobs", "1", "--script", script,
                                        "--out", out, f.dir.path()};
    };
    const auto whole = runWhole(job(work.file("reference")));
    const auto reference = photosIn(work.file("reference"));
    ASSERT_EQ(reference.size(), 100u);

    std::mt19937 rng(20261213);
    const std::string out = work.file("out/");
    for (int round = 1; round <= 4; ++round) {
        for (const auto& [name, bytes] : photosIn(out)) fs::remove(out + name);
        const auto delay = std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, whole.count())(rng));
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay.count()) + " us");
        runAndKill(job(out), delay);
        const auto made = photosIn(out);
        ::testing::Test::RecordProperty("outputs_round_" + std::to_string(round), static_cast<int>(made.size()));
        for (const auto& [name, bytes] : made) {
            ASSERT_TRUE(reference.count(name)) << name;
            ASSERT_EQ(bytes, reference.at(name)) << name << " is not complete";
        }
    }
    ageLeftovers(out);
    runWhole(job(out));
    EXPECT_EQ(photosIn(out), reference);
    EXPECT_EQ(leftovers(out), std::vector<std::string>{});
}

#pragma once
// Shared by the benchmark programs: the sample files, and running a reference tool.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <cmath>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <vector>

#include "common/JobHost.h"

extern char** environ;

namespace benchsupport {

// Every *.jpg of the samples folder, sorted; read once per program.
inline const std::vector<std::string>& sampleJpegs()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(GLIMMET_SAMPLES_DIR, ec)) {
            std::string ext = e.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (e.is_regular_file() && ext == ".jpg") out.push_back(e.path().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }();
    return files;
}

// Starts args[0] (looked up on PATH) with args and waits for it. Returns its exit status,
// -1 when it could not be started, -2 when it did not end normally. `usage` (optional)
// receives the child's resource usage (its waited-for children included), for CPU-time
// comparisons. `quiet` sends the child's output and messages to /dev/null.
inline int spawnAndWait(std::vector<std::string> args, rusage* usage = nullptr, bool quiet = false)
{
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    if (usage) *usage = ru;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// User + system CPU seconds of a finished child, from spawnAndWait's `usage`.
inline double cpuSeconds(const rusage& ru)
{
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + 1e-6 * (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

// Encodes top-down RGB pixels (w x h) as a 4:2:0 JPEG of the given quality; empty on failure.
inline std::string encodeRgbJpeg(const std::vector<uint8_t>& px, int w, int h, int quality)
{
    tjhandle tj = tjInitCompress();
    if (!tj) return {};
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    std::string out;
    if (tjCompress2(tj, px.data(), w, 0, h, TJPF_RGB, &buf, &size, TJSAMP_420, quality, 0) == 0)
        out.assign(reinterpret_cast<char*>(buf), size);
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

// A job host that shows nothing and answers No, for jobs run without a window.
class SilentJobHost : public JobHost {
public:
    void setProcessCaption(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void showProcess() override {}
    void hideProcess() override {}
    void doEvents() override {}
    bool stopRequested() const override { return stop_; }
    void setStopRequested(bool on) override { stop_ = on; }
    MsgAnswer messageBox(const std::string&, const std::string&, MsgButtons buttons, MsgIcon) override
    {
        return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::No;
    }
    MsgAnswer confirm(const std::string&) override { return MsgAnswer::No; }

private:
    bool stop_ = false;
};

// A photo-like picture: soft shapes of several sizes with colour, and a fine grain, so the
// files have a camera's size (about 4 MB at quality 90) and decode like one.
inline std::string photoLikeJpeg(uint32_t seed, int width, int height)
{
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 3);
    const double a = 0.002 + 0.0003 * (seed % 7), b = 0.013 + 0.001 * (seed % 5);
    // Every term depends on x, y or x + y alone: tables keep the making quick.
    std::vector<double> sx(width), fx(width), cy(height), fy(height), sxy(width + height);
    std::vector<double> colour(static_cast<size_t>(3) * width);
    for (int x = 0; x < width; ++x) {
        sx[x] = 60 * std::sin(x * a + seed);
        fx[x] = 12 * std::sin(x * 0.09);
        for (int c = 0; c < 3; ++c) colour[static_cast<size_t>(c) * width + x] = 30 * std::sin(c * 2.1 + x * 0.0011 * (c + 1));
    }
    for (int y = 0; y < height; ++y) {
        cy[y] = std::cos(y * a * 1.3);
        fy[y] = std::sin(y * 0.07);
    }
    for (int i = 0; i < width + height; ++i) sxy[i] = 25 * std::sin(i * b);
    uint32_t r = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = px.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            r = r * 1664525u + 1013904223u;
            const double base = 128 + sx[x] * cy[y] + sxy[x + y] + fx[x] * fy[y];
            const int grain = static_cast<int>(r >> 27) - 16;
            for (int c = 0; c < 3; ++c) {
                const int v = static_cast<int>(base + colour[static_cast<size_t>(c) * width + x]) + grain;
                row[x * 3 + c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        }
    }
    return encodeRgbJpeg(px, width, height, 90);
}

} // namespace benchsupport

/*
 * Checks transformFile, transformImage and transformList on sample JPEGs, with the tool folders
 * left at TransformOptions' defaults. The pixel test runs jpegtran itself through posix_spawnp
 * into a second file and compares both results after decoding them with TurboJPEG. The other tests
 * check the replaced file's mode and times, the EXIF orientation together with the embedded
 * thumbnail, and the command's refusals, confirmation and "Continue?" prompt as recorded by
 * ScriptedJobHost. Every case works in its own TempDir, so an entry count or listing reveals any
 * temporary file left behind.
 */
#include "fileops/JpegFrame.h"
#include "fileops/Transform.h"
#include "image/EmbeddedThumbnail.h"
#include "metadata/EXIFReader.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

// Passed to posix_spawnp so the child gets this process's environment, including the PATH used to
// find "jpegtran".
extern char** environ;

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::copySample;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Takes args by value so data() yields the writable char* that argv needs. It returns the child's
// exit status, -1 if it could not be spawned, or -2 if it did not exit normally (for example, when
// killed by a signal).
int run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// The defaulted == compares width, height and every RGB byte. An image that failed to decode has
// an empty rgb.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool operator==(const Pixels&) const = default;
};

// The header is read first for the size, and the buffer holds 3 bytes per pixel; 640 x 480 needs
// 921600 bytes. A pitch of 0 means rows are width*3 bytes apart. A failed decode clears rgb and a
// failed header leaves 0 x 0, so callers can check rgb.empty().
Pixels decode(const std::string& bytes)
{
    Pixels p;
    tjhandle tj = tjInitDecompress();
    int sub = 0, cs = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (tjDecompressHeader3(tj, b, bytes.size(), &p.width, &p.height, &sub, &cs) == 0) {
        p.rgb.resize(size_t(p.width) * p.height * 3);
        if (tjDecompress2(tj, b, bytes.size(), p.rgb.data(), p.width, 0, p.height, TJPF_RGB, 0) != 0)
            p.rgb.clear();
    }
    tjDestroy(tj);
    return p;
}

// An empty toolDir leaves toolDirs as TransformOptions sets it. waitMs is generous because the
// real tool runs here.
TransformOptions optionsWithTool(const std::string& toolDir = {})
{
    TransformOptions o;
    if (!toolDir.empty()) o.toolDirs = {toolDir};
    o.waitMs = 20000;
    return o;
}

// Counts every entry, folders included, without needing their names.
size_t entriesIn(const std::string& dir)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

// Each kind's jpegtran switches, used to build the reference command line by hand in the pixel
// test.
const std::vector<std::pair<TransformKind, std::vector<std::string>>> kAllKinds = {
    {TransformKind::Rotate90, {"-rotate", "90"}},
    {TransformKind::Rotate180, {"-rotate", "180"}},
    {TransformKind::Rotate270, {"-rotate", "270"}},
    {TransformKind::FlipHorizontal, {"-flip", "horizontal"}},
    {TransformKind::FlipVertical, {"-flip", "vertical"}},
    {TransformKind::Transpose, {"-transpose"}},
    {TransformKind::Transverse, {"-transverse"}},
    {TransformKind::Grayscale, {"-grayscale"}},
    {TransformKind::Trim, {"-trim"}},
};

} // namespace

// Every transformation gives the pixels jpegtran gives by hand: on a picture of whole blocks,
// and (trimmed, as the user chose) on one whose bottom row of blocks is partial.
TEST(Transform, PixelsEqualJpegtranByHand)
{
    // The second sample's bottom row of blocks is partial, so -trim is added by hand for geometric
    // kinds, matching the ImperfectEdges::Trim chosen for transformFile below.
    for (auto [sample, trim] : {std::pair{"DSCN0010.jpg", false}, {"11-tests.jpg", true}}) {
        for (const auto& [kind, switches] : kAllKinds) {
            SCOPED_TRACE(std::string(sample) + " " + transformKeyword(kind));
            TempDir dir;
            const std::string ours = copySample(dir, sample, "ours.jpg");
            const std::string theirs = dir.file("theirs.jpg");
            std::vector<std::string> args = {"jpegtran"};
            args.insert(args.end(), switches.begin(), switches.end());
            if (trim && isGeometric(kind)) args.push_back("-trim");
            for (const char* s : {"-copy", "all", "-outfile"}) args.push_back(s);
            args.push_back(theirs);
            // jpegtran reads the untouched sample, not ours.jpg, so the reference cannot depend on
            // what transformFile did to its copy.
            args.push_back(testsupport::samplesDir() + sample);
            ASSERT_EQ(run(args), 0);

            ScriptedJobHost host;
            TransformOptions o = optionsWithTool();
            o.imperfect = ImperfectEdges::Trim;
            TransformReport report;
            // On failure the text of the first message box is printed, if there is one.
            ASSERT_TRUE(transformFile(host, ours, kind, o, report)) << (host.boxes.empty() ? "" : host.boxes[0].text);
            EXPECT_TRUE(host.boxes.empty());
            const Pixels a = decode(readFile(ours)), b = decode(readFile(theirs));
            ASSERT_FALSE(a.rgb.empty());
            EXPECT_EQ(a.width, b.width);
            EXPECT_EQ(a.height, b.height);
            EXPECT_TRUE(a == b);
            // The two entries are ours.jpg and theirs.jpg.
            EXPECT_EQ(entriesIn(dir.path()), 2u);   // no temporary file left behind
        }
    }
}

// The replaced image keeps its mode and, with "keep file date", its times; without, it is new.
TEST(Transform, ReplacementKeepsModeAndTimesAsAsked)
{
    for (bool keep : {true, false}) {
        TempDir dir;
        const std::string image = copySample(dir, "DSCN0010.jpg");
        ::chmod(image.c_str(), 0640);
        // utimensat takes access time first and modification time second, so atime is 1000000000
        // and mtime is 1100000000.
        const timespec old[2] = {{1000000000, 0}, {1100000000, 0}};
        ::utimensat(AT_FDCWD, image.c_str(), old, 0);
        ScriptedJobHost host;
        TransformOptions o = optionsWithTool();
        o.keepFileDate = keep;
        TransformReport report;
        ASSERT_TRUE(transformFile(host, image, TransformKind::Rotate180, o, report));
        struct stat st{};
        ASSERT_EQ(::stat(image.c_str(), &st), 0);
        // 07777 keeps the permission bits along with setuid, setgid and sticky, so any change to
        // them shows.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (keep) {
            EXPECT_EQ(st.st_mtime, 1100000000);
            EXPECT_EQ(st.st_atime, 1000000000);
        } else {
            // Without keepFileDate the modification time is the time of the transform, well past
            // the old value.
            EXPECT_GT(st.st_mtime, 1100000000);
        }
    }
}

// After a rotation the EXIF orientation no longer asks other viewers to turn the picture, and
// the embedded thumbnail is turned with it; with the option off both stay as they were.
TEST(Transform, RotationResetsOrientationAndTurnsTheThumbnail)
{
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset);
        TempDir dir;
        // 0x0112 is the EXIF Orientation tag.
        const std::string image = copySample(dir, "canon_hdr_NO.jpg");   // orientation 6
        ScriptedJobHost host;
        TransformOptions o = optionsWithTool();
        o.resetOrientation = reset;
        TransformReport report;
        ASSERT_TRUE(transformFile(host, image, TransformKind::Rotate90, o, report));
        const std::string bytes = readFile(image);
        const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXIFData exif = GetEXIFData(span);
        EXPECT_EQ(exif.GetTagString(0x0112), reset ? "1" : "6");
        const std::span<const uint8_t> thumb = FindEmbeddedThumbnail(span);
        ASSERT_FALSE(thumb.empty());
        JpegFrame t;
        ASSERT_TRUE(readJpegFrame(thumb, t));
        // With the reset the rotated thumbnail must be portrait; without it the thumbnail is
        // expected to stay landscape.
        EXPECT_EQ(t.width < t.height, reset) << t.width << " x " << t.height;
    }
}

// The window's command: refusals, the confirmation, the marked images, and "Continue?"
// after a failed file.
TEST(Transform, CommandRefusesAsksAndGoesOnAsTold)
{
    TempDir dir;
    const std::string a = copySample(dir, "DSCN0010.jpg", "a.jpg");
    const std::string b = copySample(dir, "DSCN0012.jpg", "b.jpg");
    const std::string before = readFile(a);
    const TransformOptions o = optionsWithTool();
    // Builds a request that names only the current image. Each block sets the other fields it
    // needs.
    auto request = [&](std::string current) {
        TransformRequest r;
        r.currentImage = std::move(current);
        return r;
    };
    {
        // Three refusals, each on its own host: a modified image, no current image, and the
        // confirmation answered No. Only the first two show a box, and the file stays unchanged.
        ScriptedJobHost host;
        TransformRequest r = request(a);
        r.imageModified = true;
        transformImage(host, r, TransformKind::Rotate90, o);
        ScriptedJobHost host2;
        transformImage(host2, request(""), TransformKind::Rotate90, o);
        ScriptedJobHost host3;
        host3.confirmAnswers = {MsgAnswer::No};
        transformImage(host3, request(a), TransformKind::Rotate90, o);
        EXPECT_EQ(host.boxes, (std::vector<UserMessage>{{"Glimmet", kTransformModifiedText}}));
        EXPECT_EQ(host2.boxes, (std::vector<UserMessage>{{"Glimmet", kTransformNoImageText}}));
        EXPECT_TRUE(host3.boxes.empty());
        EXPECT_EQ(readFile(a), before);
    }
    {
        // Two marked images, "Yes": both are turned, the current one is not asked about.
        ScriptedJobHost host;
        // confirmAnswers answers the confirmation and answers answers the "Apply to marked
        // images?" box. current.jpg does not exist, and report.done names only a and b, so the
        // current image is not transformed.
        host.confirmAnswers = {MsgAnswer::Yes};
        host.answers = {MsgAnswer::Yes};
        TransformRequest r = request(dir.file("current.jpg"));
        r.markedImages = {a, b};
        TransformReport report = transformImage(host, r, TransformKind::Rotate180, o);
        EXPECT_EQ(report.done, (std::vector<std::string>{a, b}));
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "Apply to marked images?");
        EXPECT_NE(host.boxes[0].text.find("to the 2 currently marked images?\r\n"), std::string::npos);
    }
    // "missing.jpg" fails first and gives an error box, then "Continue?". No stops before b.jpg
    // and returns false; Yes goes on, turns b and returns true, even though one file failed.
    for (MsgAnswer goOn : {MsgAnswer::No, MsgAnswer::Yes}) {
        ScriptedJobHost host;
        host.answers = {goOn};
        TransformReport report;
        // b is read again on each pass because the Yes pass changes it.
        const std::string now = readFile(b);
        EXPECT_EQ(transformList(host, {dir.path(), "missing.jpg", "b.jpg"}, TransformKind::Rotate180, o,
                                report),
                  goOn == MsgAnswer::Yes);
        ASSERT_EQ(host.boxes.size(), 2u);
        EXPECT_EQ(host.boxes[0].title, "TransformError # 53");
        EXPECT_EQ(host.boxes[1].title, "Continue?");
        EXPECT_EQ(readFile(b) == now, goOn == MsgAnswer::No);
    }
}

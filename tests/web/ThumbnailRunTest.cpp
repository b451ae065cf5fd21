/*
 * Tests the thumbnail run: the target-size arithmetic, the per-file loop in its three methods,
 * stopping, counted failures, the choice of thumbnail folder and the multi-folder job. Each test
 * puts pictures in a TempDir, either copies of the sample camera files or small JPEGs from
 * JpegBuilder. It then runs the code through a ScriptedJobHost, which records status lines and
 * message boxes and answers questions from its answers list. Finally it compares the files
 * written, the ThumbnailCounts and the recorded dialogue. The file lists given to the loop start
 * with the folder path, followed by bare file names.
 */
#include "web/ThumbnailRun.h"

#include "common/AtomicFile.h"
#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "common/MappedFile.h"
#include "image/EmbeddedThumbnail.h"
#include "image/cDIBSection.h"
#include "image/JpegCodec.h"
#include "image/cJPG.h"
#include "metadata/JpegSegments.h"
#include "metadata/JpegBuilder.h"
#include "web/PageSettings.h"
#include "web/cThumbnailPageMaker.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A fixed timestamp given to makePageSettings, so that two runs in one test build their pages from
// identical settings.
const VBDateTime kNow{2026, 12, 11, 22, 27, 57};

// Maps each file name directly inside dir to its contents, without recursing. The error_code
// overload turns a missing folder into an empty map instead of an exception, which the tests use
// to check that nothing was written. std::map keeps the names sorted, so two maps compare equal
// whatever order the directory listing gave.
std::map<std::string, std::string> filesIn(const std::string& dir)
{
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        out[e.path().filename().string()] = readFile(e.path().string());
    return out;
}

// Every status line and message box of a run, without the event polls (whose number depends
// on how long the job thread waited).
std::vector<std::string> dialogue(const ScriptedJobHost& host)
{
    std::vector<std::string> out;
    // Only lines that are exactly "events" are dropped; every status line and box text stays, in
    // order.
    for (const std::string& line : host.log)
        if (line != "events") out.push_back(line);
    return out;
}

// Returns the list in the shape the run expects: element 0 is the folder, then the copied file
// names in the order sampleJpegs() gives them.
std::vector<std::string> copySamples(const TempDir& dir)
{
    std::vector<std::string> files{dir.path()};
    for (const std::string& path : testsupport::sampleJpegs()) {
        writeFile(dir.file(fileNamePart(path)), readFile(path));
        files.push_back(fileNamePart(path));
    }
    return files;
}

// The 24-bit bottom-up picture of a BMP file as djpeg writes it.
std::unique_ptr<cDIBSection> readBmp(const std::string& bytes)
{
    // Reads a little-endian 32-bit value at a byte offset; for example the bytes 36 00 00 00 give
    // 54.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) |
                                     static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                     static_cast<uint8_t>(bytes[at + 2]) << 16 |
                                     static_cast<uint8_t>(bytes[at + 3]) << 24);
    };
    auto pic = std::make_unique<cDIBSection>();
    // 54 bytes is the 14-byte file header plus the 40-byte info header; anything shorter cannot
    // hold the fields read below.
    if (bytes.size() < 54) return nullptr;
    // In the BMP header, offset 10 holds where the pixels start, 18 the width and 22 the height.
    const uint32_t offset = u32(10), w = u32(18), h = u32(22);
    if (!pic->Create(static_cast<int>(w), static_cast<int>(h))) return nullptr;
    // The pixel block is copied in one piece, so the file's row order and row padding are taken
    // over as they stand.
    const size_t size = static_cast<size_t>(pic->BytesPerScanLine()) * h;
    // The whole block must lie inside the file before memcpy runs; a truncated file gives nullptr
    // instead.
    if (bytes.size() < offset + size) return nullptr;
    std::memcpy(pic->DIBSectionBitsPtr(), bytes.data() + offset, size);
    return pic;
}

// Encodes the picture at the given quality and decodes it again at the same size, so a reference
// suffers the same lossy step as a thumbnail. Returns nullptr if either step fails.
std::unique_ptr<cDIBSection> jpegRoundTrip(const cDIBSection& pic, int quality)
{
    std::string jpeg;
    jpegcodec::Codec encoder(jpegcodec::Codec::Kind::Compress);
    if (!encoder.encode(pic.DIBSectionBitsPtr(), pic.Width(), pic.BytesPerScanLine(), pic.Height(),
                        quality, jpeg))
        return nullptr;
    auto out = std::make_unique<cDIBSection>();
    jpegcodec::Codec decoder(jpegcodec::Codec::Kind::Decompress);
    if (!out->Create(pic.Width(), pic.Height()) ||
        decoder.decode(AsBytes(jpeg), 1, out->DIBSectionBitsPtr(), out->BytesPerScanLine()) !=
            jpegcodec::DecodeStatus::Ok)
        return nullptr;
    return out;
}

// Averages the absolute difference of every colour byte: 3 bytes per pixel, row by row, so row
// padding is skipped. For example, if every byte differs by 2 the result is 2.0. The second
// picture must be at least as large as the first.
double meanDifference(const cDIBSection& a, const cDIBSection& b)
{
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y) {
        const uint8_t* ra = a.DIBSectionBitsPtr() + static_cast<size_t>(y) * a.BytesPerScanLine();
        const uint8_t* rb = b.DIBSectionBitsPtr() + static_cast<size_t>(y) * b.BytesPerScanLine();
        for (int x = 0; x < 3 * a.Width(); ++x) sum += std::abs(int(ra[x]) - int(rb[x]));
    }
    return sum / (3.0 * a.Width() * a.Height());
}

// Builds run options as a user would type them: width and height stay text, and an empty side
// follows the picture's shape. Method 0 is extract only and 1 is extract or create, as the scoped
// traces name them; 2 is the method under which no preview is compared. Quality 90 is the value
// jpegRoundTrip reuses.
ThumbnailOptions pixels(int method, const std::string& w, const std::string& h, int jobs = 1)
{
    ThumbnailOptions o;
    o.method = static_cast<ThumbMethod>(method);
    o.widthText = w;
    o.heightText = h;
    o.quality = 90;
    o.jobs = jobs;
    return o;
}

// A small picture carrying a byte pattern that only looks like an embedded JPEG.
std::string withFakePreview()
{
    // The 12-byte comment starts and ends with the JPEG start- and end-of-image markers, so a
    // plain byte scan could take it for a preview.
    return JpegBuilder()
        .soi()
        .comment(std::string("\xFF\xD8\xFF\xDB fake \xFF\xD9", 12))
        .image(32, 24)
        .str();
}

} // namespace

TEST(ThumbnailSize, TargetSizeFromBoxesAndPercent)
{
    // One side given: the other follows the ratio, e.g. 1600x1200 at width 80 gives 80*1200/1600 =
    // 60. Both given: used as they are, even when the shape differs. Percent: 50 of 1600x1200
    // gives 800x600, and 50 of 5x5 gives 2.5, which rounds to 2.
    const struct {
        int width, height, w, h;
        bool percent;
        int p, wantW, wantH;
    } cases[] = {
        {1600, 1200, 80, 0, false, 0, 80, 60},
        {1600, 1200, 0, 60, false, 0, 80, 60},
        {1200, 1600, 80, 60, false, 0, 80, 60},   // both given: distorted
        {1600, 1200, 0, 0, true, 50, 800, 600},
        {1000, 1000, 0, 0, true, 25, 250, 250},
        {5, 5, 0, 0, true, 50, 2, 2},             // 2.5 rounds to even
    };
    for (const auto& c : cases) {
        // w and h are both input and output; 0 means that side was not given.
        int w = c.w, h = c.h;
        computeTargetSize(c.width, c.height, w, h, c.percent, c.p);
        EXPECT_EQ(w, c.wantW) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.wantH) << c.width << "x" << c.height;
    }
    // Zero, negative, 100 and unparsable text all fall back to 20; a fraction such as 33.6 rounds
    // to the nearest whole percent, 34.
    for (const char* bad : {"0", "-5", "100", "abc", ""}) EXPECT_EQ(thumbnailPercent(bad), 20) << bad;
    EXPECT_EQ(thumbnailPercent("33.6"), 34);
}

// Each method over the camera files: the same thumbnails, counts, page and messages with one
// worker as with four; extracted thumbnails are the embedded preview byte for byte.
TEST(ThumbnailRun, SameResultWithOneOrFourWorkers)
{
    TempDir dir;
    const std::vector<std::string> files = copySamples(dir);
    for (int method = 0; method <= 2; ++method) {
        SCOPED_TRACE("method " + std::to_string(method));
        std::map<std::string, std::string> thumbs[2];
        std::string page[2];
        std::vector<std::string> talk[2];
        ThumbnailCounts counts[2];
        // Run 0 uses one worker and run 1 uses four; everything collected below must match between
        // the two.
        for (int run = 0; run < 2; ++run) {
            // Emptied before each run, so each map holds only what that run wrote.
            std::filesystem::remove_all(dir.file("thumbdir"));
            ScriptedJobHost host;
            cThumbnailPageMaker maker;
            const PageSettings page0 = makePageSettings(cPrefs(), ControlState(), {"Default"}, kNow);
            // Writes the thumbnails into dir/thumbdir and the page to dir/thumbs.htm, and fills in
            // the counts.
            ASSERT_TRUE(makeThumbnailsAndPage(host, files, pixels(method, "160", "", run == 0 ? 1 : 4),
                                              maker, page0, dir.path(), &counts[run]));
            thumbs[run] = filesIn(dir.file("thumbdir"));
            page[run] = readFile(dir.file("thumbs.htm"));
            talk[run] = dialogue(host);
        }
        EXPECT_EQ(counts[0], counts[1]);
        EXPECT_EQ(page[0], page[1]);
        EXPECT_EQ(talk[0], talk[1]);
        EXPECT_TRUE(thumbs[0] == thumbs[1]);
        // Entry 0 is the folder, so it is left out of the file count.
        const int32_t n = static_cast<int32_t>(files.size() - 1);
        EXPECT_EQ(counts[0].processed, n);
        // A failed file writes nothing, so the folder holds exactly the extracted plus the created
        // thumbnails.
        EXPECT_EQ(static_cast<int32_t>(thumbs[0].size()), counts[0].extracted + counts[0].created);
        // Method 0 never creates; method 1 falls back to creating, so no sample fails under it.
        if (method == 0) {
            EXPECT_EQ(counts[0].created, 0);
        } else if (method == 1) {
            EXPECT_EQ(counts[0].failed(), 0);
        }

        int previews = 0;
        // For each file with a preview, under methods 0 and 1, the thumbnail must be the preview's
        // bytes exactly. Under method 0, a file without a preview must get no thumbnail at all.
        for (size_t i = 1; i < files.size(); ++i) {
            MappedFile map(dir.file(files[i]));
            const auto preview = FindEmbeddedThumbnail(map.bytes());
            const auto it = thumbs[0].find(thumbnailFileName(files[i]));
            if (method == 2 || preview.empty()) {
                if (method == 0) {
                    EXPECT_TRUE(it == thumbs[0].end()) << files[i];
                }
                continue;
            }
            ++previews;
            ASSERT_TRUE(it != thumbs[0].end()) << files[i];
            EXPECT_EQ(it->second, std::string(reinterpret_cast<const char*>(preview.data()), preview.size()))
                << files[i];
        }
        // Method 2 extracts nothing, so this check applies only to the other two methods.
        if (method != 2) {
            EXPECT_EQ(previews, counts[0].extracted);
        }
    }
}

// A created thumbnail has the asked size and the pixels of the smallest reduced decoding that
// is large enough (eighth included), resampled as the library does; or of the whole picture.
TEST(ThumbnailRun, CreatedThumbnailMatchesReducedDecodeAndResample)
{
    const std::string sample = testsupport::samplesDir() + "42_IndexError.jpg";
    // djpegScale is the reduced decoding expected for the asked size under load method 1; load
    // method 2 decodes the whole picture, so its reference uses 1/1. The reference is resampled
    // with method 0 under load method 1, and with the same method as the thumbnail under load
    // method 2.
    const struct {
        int loadMethod, resampleMethod, w, h;
        const char* djpegScale;   // the reduced decoding the size calls for
        int referenceMethod;      // how the reference is resampled
    } cases[] = {{1, 2, 200, 150, "1/8", 0}, {1, 2, 600, 450, "1/4", 0}, {1, 0, 1500, 1000, "1/2", 0},
                 {2, 1, 200, 150, "1/1", 1}, {2, 2, 200, 150, "1/1", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("load method " + std::to_string(c.loadMethod) + ", resample " +
                     std::to_string(c.resampleMethod) + ", " + std::to_string(c.w));
        TempDir dir;
        writeFile(dir.file("big.jpg"), readFile(sample));
        // Create with both sides given, so the thumbnail is exactly w x h.
        ThumbnailOptions o = pixels(2, std::to_string(c.w), std::to_string(c.h));
        o.loadMethod = c.loadMethod;
        o.resampleMethod = c.resampleMethod;
        ScriptedJobHost host;
        // The thumbnail is written into the given output folder under the name bigThumb.jpg.
        ASSERT_TRUE(createThumbnail(host, dir.path(), "big.jpg", dir.path(), o));
        cJPG thumb;
        thumb.setFileName(dir.file("bigThumb.jpg"));
        ASSERT_TRUE(thumb.Load(cJPG::kReadWhole));
        ASSERT_EQ(thumb.Picture().Width(), c.w);
        ASSERT_EQ(thumb.Picture().Height(), c.h);

        const std::string bmp = dir.file("ref.bmp");
        // djpeg decodes the sample at the expected reduction into a BMP; both paths are quoted in
        // case they contain spaces.
        const std::string cmd = std::string("djpeg -scale ") + c.djpegScale + " -bmp -outfile '" +
                                bmp + "' '" + sample + "'";
        // Any nonzero exit skips the case, including the one where djpeg is missing.
        if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "djpeg is not installed";
        const auto decoded = readBmp(readFile(bmp));
        ASSERT_TRUE(decoded);
        const auto resampled = decoded->Resample(c.w, c.h, c.referenceMethod);
        ASSERT_TRUE(resampled);
        // The thumbnail went through the encoder (4:2:0 at quality 90), which alone moves the
        // pixels of a detailed picture by 3 to 4 levels: the reference goes through it too.
        const auto reference = jpegRoundTrip(*resampled, o.quality);
        ASSERT_TRUE(reference);
        // The bound is a mean of 3 levels per colour byte, after both sides have been through the
        // encoder.
        EXPECT_LT(meanDifference(thumb.Picture(), *reference), 3.0);
    }
}

// Stop clicked while the third file is shown: Yes to the question ends the run with whole
// thumbnails of the first three files and nothing else in the folder.
TEST(ThumbnailRun, StopAfterTheThirdFileLeavesOnlyWholeFiles)
{
    // Raises the stop flag from inside the status callback as soon as a line naming the third file
    // appears, that is, while that file is shown.
    struct StopAtThird : ScriptedJobHost {
        std::string third;
        void setStatus(const std::string& text) override
        {
            ScriptedJobHost::setStatus(text);
            if (text.find(third) != std::string::npos) setStopRequested(true);
        }
    };
    TempDir dir;
    const std::vector<std::string> all = copySamples(dir);
    // The folder plus the first eight samples, so files[3] is the third picture.
    const std::vector<std::string> files(all.begin(), all.begin() + 9);
    for (int jobs : {1, 4}) {
        SCOPED_TRACE(std::to_string(jobs) + " workers");
        std::filesystem::remove_all(dir.file("thumbdir"));
        StopAtThird host;
        host.third = files[3];
        // Yes answers the abort question, so the run ends.
        host.answers = {MsgAnswer::Yes};
        std::vector<bool> exists;
        ThumbnailCounts counts;
        // A stopped run returns false, with one worker and with four alike.
        EXPECT_FALSE(ThumbnailExtractLoop(host, files, pixels(2, "80", "", jobs), exists, counts));
        EXPECT_EQ(counts.processed, 3);
        EXPECT_EQ(host.boxes.back().text, "Are you sure you want to abort?");
        EXPECT_FALSE(host.visible);
        const auto written = filesIn(dir.file("thumbdir"));
        // Files that other workers had started after the third leave neither thumbnails nor
        // partial files behind.
        ASSERT_EQ(written.size(), 3u);
        for (int i = 1; i <= 3; ++i) {
            ASSERT_EQ(written.count(thumbnailFileName(files[i])), 1u) << files[i];
            cJPG jpg;
            jpg.setFileName(dir.file("thumbdir/" + thumbnailFileName(files[i])));
            // Loading the whole file with no decode warning shows that each thumbnail was written
            // completely.
            EXPECT_TRUE(jpg.Load(cJPG::kReadWhole) && jpg.DecodeWarning().empty()) << files[i];
        }
    }
}

// Files that give no thumbnail are counted, not fatal: a pattern that only looks like a
// preview, a header claiming 60000 x 60000 pixels, thumbnails of an earlier run, and
// thumbnails that cannot be written.
TEST(ThumbnailRun, FailuresAreCountedAndTheRunGoesOn)
{
    TempDir dir;
    writeFile(dir.file("fake.jpg"), withFakePreview());
    // An SOF0 header claiming 60000 x 60000 pixels, followed by a token scan.
    writeFile(dir.file("huge.jpg"), JpegBuilder().soi().dqt().sof0(60000, 60000).dht().sos().raw("\x12\x34").eoi().str());
    writeFile(dir.file("good.jpg"), JpegBuilder().soi().image(64, 48).str());
    // A name ending in Thumb is treated as an earlier run's thumbnail and gives no new one.
    writeFile(dir.file("oldThumb.jpg"), JpegBuilder().soi().image(8, 8).str());
    const std::vector<std::string> files{dir.path(), "fake.jpg", "huge.jpg", "good.jpg", "oldThumb.jpg"};

    {
        SCOPED_TRACE("extract only: the fake pattern is no preview");
        ScriptedJobHost host;
        std::vector<bool> exists;
        ThumbnailCounts c;
        // Counts are {processed, extracted, created}, matching the summary text below: four files
        // processed and nothing extracted, so the fake pattern was not taken as a preview.
        ASSERT_TRUE(ThumbnailExtractLoop(host, files, pixels(0, "", ""), exists, c));
        EXPECT_EQ(c, (ThumbnailCounts{4, 0, 0}));
        EXPECT_TRUE(filesIn(dir.file("thumbdir")).empty());
    }
    {
        SCOPED_TRACE("extract or create");
        ScriptedJobHost host;
        std::vector<bool> exists;
        ThumbnailCounts c;
        // Created: fake.jpg and good.jpg. The huge header fails with one message box, and
        // oldThumb.jpg is ignored.
        ASSERT_TRUE(ThumbnailExtractLoop(host, files, pixels(1, "32", "", 4), exists, c));
        EXPECT_EQ(c, (ThumbnailCounts{4, 0, 2}));
        // exists runs parallel to files, index 0 being the folder, and is true only where a
        // thumbnail was made.
        EXPECT_EQ(exists, (std::vector<bool>{false, true, false, true, false}));
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_NE(host.boxes[0].text.find("(60000 x 60000) is beyond what can be decoded"), std::string::npos);
        // Ignored/Failed is processed minus extracted minus created: 4 - 0 - 2 = 2. Lines end in
        // \r\n.
        EXPECT_EQ(thumbnailSummaryText(c, 0, ""),
                  "Processed: 4 files\r\nExtracted: 0 files\r\nCreated: 2 files\r\n"
                  "Ignored/Failed: 2 files\r\n\r\nNo HTML page created\r\n");
    }
    {
        SCOPED_TRACE("a full disk: nothing counts as created");
        std::filesystem::remove_all(dir.file("thumbdir"));
        std::filesystem::create_directory(dir.file("thumbdir"));
        // With 0, every write fails from the first byte. The limit is put back before any ASSERT,
        // because an early return from a failed ASSERT would otherwise leave it set for later
        // tests.
        AtomicFileFailAfterBytesForTesting(0);
        ScriptedJobHost host;
        std::vector<bool> exists;
        ThumbnailCounts c;
        const bool ran = ThumbnailExtractLoop(host, {dir.path(), "good.jpg", "fake.jpg"},
                                              pixels(2, "32", ""), exists, c);
        AtomicFileFailAfterBytesForTesting(SIZE_MAX);
        ASSERT_TRUE(ran);
        // Both pictures fail to save, one box each; a failed write is not counted as created and
        // leaves no file in the folder.
        EXPECT_EQ(c, (ThumbnailCounts{2, 0, 0}));
        ASSERT_EQ(host.boxes.size(), 2u);
        EXPECT_NE(host.boxes[0].text.find("Sorry!  Failed to save to JPG"), std::string::npos);
        EXPECT_TRUE(filesIn(dir.file("thumbdir")).empty());
    }
}

// An empty width and a blank height give a single message, a false result and no thumbdir, before
// any file is read.
TEST(ThumbnailRun, NoSizeGivenIsOneMessageBeforeTheRun)
{
    TempDir dir;
    writeFile(dir.file("a.jpg"), JpegBuilder().soi().image(16, 16).str());
    writeFile(dir.file("b.jpg"), JpegBuilder().soi().image(16, 16).str());
    ScriptedJobHost host;
    std::vector<bool> exists;
    ThumbnailCounts c;
    EXPECT_FALSE(ThumbnailExtractLoop(host, {dir.path(), "a.jpg", "b.jpg"}, pixels(1, "", " "), exists, c));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].text.find("No thumbnail size is set"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("thumbdir")));
    // Extracting alone needs no size.
    EXPECT_TRUE(thumbnailSizeProblem(pixels(0, "", "")).empty());
}

// "." places the thumbnail folder under the source folder. An absolute web folder is used as it
// is, and a relative one falls back to the source folder plus outputDir.
TEST(ThumbnailRun, ThumbnailFolderFollowsTheSettings)
{
    ThumbnailOptions o;
    o.outputDir = "thumbdir/";
    o.outputDirAbsolute = ".";
    EXPECT_EQ(thumbnailDirectory("/photos/", o), "/photos/thumbdir/");
    o.outputDirAbsolute = "/web/thumbdir/";   // web page folder + thumbnail folder
    EXPECT_EQ(thumbnailDirectory("/photos/", o), "/web/thumbdir/");
    o.outputDirAbsolute = "web/thumbdir/";    // a relative web page folder
    EXPECT_EQ(thumbnailDirectory("/photos/", o), "/photos/thumbdir/");
}

// The multi-folder job: one page per sub-folder, the counts added up; a folder without
// sub-folders says so.
TEST(ThumbnailRun, EverySubFolderGetsItsThumbnailsAndPage)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("one"));
    std::filesystem::create_directories(dir.file("two"));
    writeFile(dir.file("one/a.jpg"), JpegBuilder().soi().image(40, 30).str());
    writeFile(dir.file("two/b.jpg"), JpegBuilder().soi().image(40, 30).str());
    writeFile(dir.file("two/c.jpg"), JpegBuilder().soi().image(40, 30).str());
    const PageSettings page = makePageSettings(cPrefs(), ControlState(), {"Default"}, kNow);
    cThumbnailPageMaker maker;
    ScriptedJobHost host;
    // Yes answers the confirmation box that the multi-folder job opens first.
    host.answers = {MsgAnswer::Yes};
    ThumbnailCounts c;
    // Each sub-folder gets its own thumbdir and thumbs.htm, and the counts are summed: 1 + 2
    // files, all created.
    ASSERT_TRUE(subBatchThumbExtract(host, dir.path(), listSubdirectories(dir.path()),
                                     pixels(1, "20", "", 2), maker, page, c));
    EXPECT_EQ(c, (ThumbnailCounts{3, 0, 3}));
    EXPECT_EQ(host.boxes[0].title, "Confirmation");
    EXPECT_TRUE(std::filesystem::exists(dir.file("one/thumbdir/aThumb.jpg")));
    EXPECT_NE(readFile(dir.file("two/thumbs.htm")).find("cThumb.jpg"), std::string::npos);

    // one/thumbdir/ has no sub-folders, so the job returns false after one message box.
    ScriptedJobHost empty;
    ThumbnailCounts none;
    EXPECT_FALSE(subBatchThumbExtract(empty, dir.file("one/thumbdir/"), listSubdirectories(dir.file("one/thumbdir/")),
                                      pixels(1, "20", ""), maker, page, none));
    ASSERT_EQ(empty.boxes.size(), 1u);
    EXPECT_NE(empty.boxes[0].text.find("does not appear to have any subdirectories"), std::string::npos);
}

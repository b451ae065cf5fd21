// GGInfo over built files (JFIF + APP12, comments, broken files) and over the real camera
// files, whose values must agree with exiftool's.
#include "metadata/GGInfo.h"
#include "metadata/InfoPanelText.h"
#include "metadata/PhotoCalc.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>

namespace {

std::string segment(uint8_t code, const std::string& payload)
{
    size_t len = payload.size() + 2;
    return std::string{'\xFF', static_cast<char>(code), static_cast<char>(len >> 8),
                       static_cast<char>(len & 0xFF)} + payload;
}

std::string jfif(uint16_t xd, uint16_t yd)
{
    std::string p("JFIF\0\x01\x02\x01", 8);
    p += {static_cast<char>(xd >> 8), static_cast<char>(xd), static_cast<char>(yd >> 8),
          static_cast<char>(yd), '\0', '\0'};
    return segment(0xE0, p);
}

std::string frame(uint16_t w, uint16_t h)
{
    std::string p = {8, static_cast<char>(h >> 8), static_cast<char>(h), static_cast<char>(w >> 8),
                     static_cast<char>(w), 1, 1, 0x11, 0};
    return segment(0xC0, p);
}

const std::string kSoi = "\xFF\xD8";
const std::string kEoi = "\xFF\xD9";
const std::string kThumb = std::string("\xFF\xD8\xFF\xDB", 4) + std::string(20, '\x01') + kEoi;

std::span<const uint8_t> span(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

InfoOptions utc24()
{
    InfoOptions o;
    o.TimeZoneCorrection = 11;
    o.Time24Hour = true;
    o.customNames = {"Type=", "", "", ""};
    return o;
}

// An old camera's file: JFIF, a JFIF extension with a thumbnail, APP12 text, a comment.
std::string app12File(bool withComment)
{
    std::string app12 = std::string("CAMERA X\0 1\r\n[picture info]\r\nTimeDate=909698819\r\n", 48) +
                        "Shutter=33363\r\nFlash=0\r\nResolution=2\r\nFNumber=F2.8\r\nZoom=x1.0\r\n"
                        "Macro=1\r\nType=SR55\r\nVersion=v55-76\r\nQ=82\r\nP#=12\r\nExpBias=0.0\r\n";
    return kSoi + jfif(144, 72) + segment(0xE0, std::string("JFXX\0\x10", 6) + kThumb) +
           segment(0xEC, app12) + (withComment ? segment(0xFE, "hello") : "") +
           segment(0xDB, std::string(65, '\0')) + frame(640, 480) + std::string(10, '\x55') + kEoi;
}

TEST(GGInfo, JFIFAndAPP12FileFillsTheRecord)
{
    std::string file = app12File(true);
    std::vector<UserMessage> msgs;
    ImageInfo i = GGInfoFromBytes(span(file), utc24(), CameraDatabase{}, &msgs);
    EXPECT_TRUE(msgs.empty());
    EXPECT_EQ(i.xResolution, 144);
    EXPECT_EQ(i.yResolution, 72);
    EXPECT_EQ(i.imageWidth, 640);
    EXPECT_EQ(i.imageHeight, 480);
    EXPECT_EQ(i.fileSize, static_cast<int32_t>(file.size()));
    EXPECT_TRUE(i.hasThumbnail);
    // From the byte after the extension's marker up to the thumbnail's end marker.
    int32_t e = i.Markers[1].position;
    EXPECT_EQ(i.thumbnailSize, static_cast<int32_t>(file.find(kEoi, e) + 1) - (e + 11));
    EXPECT_EQ(i.app12Position, i.Markers[2].position);
    EXPECT_EQ(i.make, "CAMERA X 1");
    EXPECT_EQ(i.captureDate, "Oct 29 1998");
    EXPECT_EQ(i.captureTime, "22:06:59");
    EXPECT_EQ(i.shutter, "1/30");
    EXPECT_EQ(i.flash, "Off");
    EXPECT_EQ(i.macro, "On");
    EXPECT_EQ(i.resolutionMode, "HQ");
    EXPECT_EQ(i.aperture, "F2.8");
    EXPECT_EQ(i.zoom, "x1.0");
    EXPECT_EQ(i.software, "v55-76");
    EXPECT_EQ(i.quality, "82");
    EXPECT_EQ(i.pictureNumber, "12");
    EXPECT_EQ(i.evBias, "0.0");
    EXPECT_EQ(i.customValues[0], "SR55");
    EXPECT_EQ(i.app12Text.substr(0, 21), "StartHere=CAMERA X 1\r");
    EXPECT_EQ(i.exposureValue, "7.8");
    EXPECT_EQ(i.brightnessValue, "7.8");
    EXPECT_EQ(i.comment, "hello");
    EXPECT_EQ(i.commentStart, i.Markers[3].position);
    EXPECT_EQ(i.commentLength, 7);
    EXPECT_EQ(i.commentEnd, i.commentStart + 8);
    EXPECT_EQ(file.substr(static_cast<size_t>(i.commentEnd) - 1, 1), "o");

    InfoPanelTexts panel = ShowInfoPanelText(i, utc24());
    EXPECT_TRUE(panel.hasInfo);
    EXPECT_NE(panel.left.find("\r\nFOV (h,v): , \r\n"), std::string::npos);
}

TEST(GGInfo, NewCommentGoesBeforeTheFrame)
{
    std::string file = app12File(false);
    ImageInfo i = GGInfoFromBytes(span(file), utc24(), CameraDatabase{});
    EXPECT_EQ(i.commentLength, 0);
    EXPECT_EQ(file.substr(static_cast<size_t>(i.commentStart) - 1, 2), "\xFF\xC0");
    EXPECT_EQ(i.commentEnd, i.commentStart - 1);
}

TEST(GGInfo, BrokenFilesComeBackWithTheirMessage)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* title;
    } cases[] = {
        {"not a JPEG", "GIF89a and more text here", "Invalid File"},
        {"empty", "", "Invalid File"},
        {"segment longer than the file", kSoi + std::string("\xFF\xE1\x40\x00", 4) + "abc", "Invalid File"},
    };
    for (const Case& c : cases) {
        std::vector<UserMessage> msgs;
        ImageInfo i = GGInfoFromBytes(span(c.bytes), utc24(), CameraDatabase{}, &msgs);
        ASSERT_FALSE(msgs.empty()) << c.what;
        EXPECT_EQ(msgs.back().title, c.title) << c.what;
        EXPECT_EQ(i.fileSize, static_cast<int32_t>(c.bytes.size())) << c.what;
    }
    std::vector<UserMessage> msgs;
    GGInfo("/nonexistent/x.jpg", InfoOptions{}, &msgs);
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].title, "GGInfo Error # 53");
    EXPECT_EQ(msgs[0].text, "File not found: No such file or directory (its folder is gone)\n/nonexistent/x.jpg");
}

// ---- real camera files against exiftool ----------------------------------------------------

std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

double shutterSeconds(const std::string& s)
{
    return s.rfind("1/", 0) == 0 ? 1.0 / NumericValue(s.substr(2)) : NumericValue(s);
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Deliberate differences from exiftool, by file:
// - 30-type_error.jpg stores its EXIF sub-directory offset as text; the reader takes the
//   entry as it is stored and finds no sub-directory, so date, exposure and flash stay empty.
const char* const kNoSubIFD[] = {"30-type_error.jpg"};

TEST(GGInfo, SamplesAgreeWithExiftool)
{
    if (testsupport::commandOutput("command -v exiftool").empty()) GTEST_SKIP() << "exiftool is not installed";
    if (testsupport::sampleJpegs().empty()) GTEST_SKIP() << "no sample files";
    enum { Name, Original, Digitized, Exposure, FNumber, ISO, Focal, Flash, Make, Model, Width,
           Height, TvApex, A12Date, A12Exposure, A12FNumber, A12Flash, Columns };
    const char* const tags[Columns] = {
        "FileName", "EXIF:DateTimeOriginal", "EXIF:CreateDate", "EXIF:ExposureTime", "EXIF:FNumber",
        "EXIF:ISO", "EXIF:FocalLength", "EXIF:Flash", "EXIF:Make", "EXIF:Model", "File:ImageWidth",
        "File:ImageHeight", "EXIF:ShutterSpeedValue", "PictureInfo:DateTimeOriginal",
        "PictureInfo:ExposureTime", "PictureInfo:FNumber", "PictureInfo:Flash"};
    std::string cmd = "exiftool -T -n -q -q";
    for (const char* t : tags) cmd += std::string(" -") + t;
    cmd += " -ext jpg '" + testsupport::samplesDir() + "'";
    std::map<std::string, std::vector<std::string>> expected;
    std::istringstream out(testsupport::commandOutput(cmd));
    for (std::string line; std::getline(out, line);) {
        std::vector<std::string> cols;
        std::istringstream l(line);
        for (std::string c; std::getline(l, c, '\t');) cols.push_back(c == "-" ? "" : c);
        cols.resize(Columns);
        expected[cols[Name]] = cols;
    }
    ASSERT_FALSE(expected.empty());
    auto cameras = CurrentCameraDatabase();
    int compared = 0, originalDates = 0;
    for (const std::string& path : testsupport::sampleJpegs()) {
        std::string name = path.substr(path.rfind('/') + 1);
        SCOPED_TRACE(name);
        std::string bytes = testsupport::readFile(path);
        std::vector<UserMessage> msgs;
        ImageInfo i = GGInfoFromBytes(span(bytes), utc24(), *cameras, &msgs);
        for (const UserMessage& m : msgs)
            EXPECT_EQ(m.title.rfind("GGInfo Error", 0), std::string::npos) << m.title << ": " << m.text;
        // The command-line tool runs on every file too.
        EXPECT_EQ(std::system(("'" GLIMMET_BIN_DIR "/glimmet-cli' info '" + path + "' >/dev/null 2>&1").c_str()), 0);
        auto it = expected.find(name);
        ASSERT_NE(it, expected.end());
        std::vector<std::string> x = it->second;
        if (std::find(std::begin(kNoSubIFD), std::end(kNoSubIFD), name) != std::end(kNoSubIFD)) continue;
        const bool app12 = i.exifText.empty() && i.app12Position != 0;
        if (app12) {
            x[Original] = x[A12Date];
            x[Exposure] = x[A12Exposure];
            x[FNumber] = x[A12FNumber];
            x[Flash] = x[A12Flash];
        }
        ++compared;
        // "--" is the record's mark for a value that is not known, as empty is.
        auto known = [](const std::string& v) { return v == "--" ? std::string() : v; };
        // Only the first 64 KiB are searched for the frame size of an EXIF file; a frame
        // header further on leaves the size 0.
        if (i.imageWidth != 0) {
            EXPECT_EQ(std::to_string(i.imageWidth), x[Width]);
            EXPECT_EQ(std::to_string(i.imageHeight), x[Height]);
        }
        // Make keeps its trailing blanks as the camera wrote them; exiftool trims them. An
        // APP12 file's make is the first line of its text, which exiftool does not name. A
        // file without a Model entry has the model "unknown".
        if (!app12) {
            EXPECT_EQ(trimmed(i.make), trimmed(x[Make]));
            if (!i.exifText.empty()) { EXPECT_EQ(i.model, x[Model].empty() ? "unknown" : trimmed(x[Model])); }
        }
        // DateTimeOriginal is the capture time whenever a file has one; DateTimeDigitized
        // stands in only without it.
        auto isDate = [](const std::string& w) { return w.size() >= 19 && w.substr(0, 4) != "0000"; };
        std::string when = isDate(x[Original]) || app12 ? x[Original] : x[Digitized];
        if (isDate(when)) {
            int y = std::stoi(when.substr(0, 4)), mo = std::stoi(when.substr(5, 2)), d = std::stoi(when.substr(8, 2));
            EXPECT_EQ(i.captureDate, std::string(kMonths[mo - 1]) + " " + std::to_string(d) + " " + std::to_string(y));
            EXPECT_EQ(i.captureTime, when.substr(11, 8));
            if (!app12 && when == x[Original]) ++originalDates;
        }
        if (!x[Exposure].empty()) {
            double want = NumericValue(x[Exposure]), got = shutterSeconds(i.shutter);
            EXPECT_NEAR(got, want, want * 0.03) << i.shutter;
        } else if (x[TvApex].empty()) {
            EXPECT_EQ(i.shutter, "");
        }
        if (!x[FNumber].empty()) { EXPECT_NEAR(NumericValue(i.aperture.substr(1)), NumericValue(x[FNumber]), 0.051) << i.aperture; }
        // Without the EXIF tag the ISO may come from the maker note.
        if (!x[ISO].empty()) { EXPECT_EQ(i.iso, x[ISO]); }
        if (!x[Focal].empty()) { EXPECT_NEAR(NumericValue(i.focalLength), NumericValue(x[Focal]), 0.051) << i.focalLength; }
        // Only "no flash" (0) and "fired" (1) are named; every other flash code leaves it empty.
        std::string flash = x[Flash] == "0" ? "Off" : x[Flash] == "1" ? "On" : "";
        EXPECT_EQ(known(i.flash), flash);
    }
    EXPECT_GE(compared, 60);
    EXPECT_GE(originalDates, 50);
    std::printf("exiftool comparison: %d files, %d with DateTimeOriginal\n", compared, originalDates);
}

} // namespace

namespace {

// Without the dump and the table every other field comes out the same, on every sample and
// on the built old-camera file; and the maker-note values read from the entries are the
// first pairs of the list the dump builds.
TEST(GGInfo, RecordWithoutTheDumpIsTheSame)
{
    auto cameras = CurrentCameraDatabase();
    std::vector<std::string> files;
    for (const std::string& path : testsupport::sampleJpegs()) files.push_back(testsupport::readFile(path));
    files.push_back(app12File(true));
    size_t exifFiles = 0, pairs = 0;
    for (const std::string& bytes : files) {
        std::vector<UserMessage> fullMsgs, msgs;
        ImageInfo full = GGInfoFromBytes(span(bytes), utc24(), *cameras, &fullMsgs, EXIFDetail::Full);
        ImageInfo fast = GGInfoFromBytes(span(bytes), utc24(), *cameras, &msgs, EXIFDetail::Values);
        EXPECT_EQ(fullMsgs, msgs);
        EXPECT_EQ(fast.hasEXIF, !full.exifText.empty());
        EXPECT_TRUE(fast.exifText.empty() && fast.exifTable.rows.empty());
        EXPECT_EQ(ShowInfoPanelText(fast, utc24()).left, ShowInfoPanelText(full, utc24()).left);
        full.exifText.clear();
        full.exifTable = TagTable{};
        EXPECT_TRUE(full == fast) << full.make << " " << full.model;
        if (fast.hasEXIF) ++exifFiles;

        const EXIFData d = GetEXIFData(span(bytes));
        std::map<std::string, std::string> first;
        for (const auto& [key, value] : d.MakerNoteValues()) first.emplace(key, value);
        for (const auto& [key, value] : first) {
            EXPECT_EQ(d.GetMakerNoteValue(key), value) << key;
            ++pairs;
        }
    }
    EXPECT_GT(exifFiles, 60u);
    EXPECT_GT(pairs, 50u);
}

} // namespace

// The derived photographic values, the APP12 reader, the camera database lookups and the
// information panel texts, against worked examples.
#include "common/Formats.h"
#include "metadata/APP12.h"
#include "metadata/CaptureTime.h"
#include "metadata/CameraDatabase.h"
#include "metadata/GGInfo.h"
#include "metadata/InfoPanelText.h"
#include "metadata/PhotoCalc.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

// By the TimeDate examples, index 11 leaves the clock as stored, each step moves it an hour, and
// DST adds one more. TimeDate=86400 is one day after 1970-01-01 00:00. It reads Jan 2 1970
// 00:00:00 at index 11 and 02:00:00 at index 12 with DST. At index 0 it reads eleven hours
// earlier, 1:00:00 pm on Jan 1.
InfoOptions tz(int index, bool dst, bool time24 = true)
{
    InfoOptions o;
    o.TimeZoneCorrection = index;
    o.TimeZoneDST = dst;
    o.Time24Hour = time24;
    return o;
}

// Runs the APP12 reader over text as it comes from the segment, into an empty record. Control
// bytes such as 0x01 and NUL are dropped from the first line, which becomes the make. That example
// passes sizeof − 1 so its embedded NUL stays in the text.
ImageInfo fromAPP12(const std::string& lines, const InfoOptions& o = InfoOptions{})
{
    ImageInfo info;
    ReadAPP12Fields(info, APP12Text(lines), o);
    return info;
}

// Lines end in CRLF, and the S10 section writes spaces around "=", which lookups still read as
// 6.5. Models with no section fall back to [unknown].
const CameraDatabase kCameras = CameraDatabase::FromText(
    "[unknown]\r\nActual Focal Length=5\r\nEquivalent Focal Length=40\r\n"
    "[E995]\r\nActual Focal Length=8\r\nEquivalent Focal Length=38\r\n"
    "[Canon PowerShot S10]\r\nActual Focal Length = 6.5\r\nEquivalent Focal Length=35\r\nISO100=125\r\n");

// Applies focal length f with converter factor k to a landscape image, taking the reference from
// kCameras. E995's 8→38 is a factor of 4.75. TELEPHOTO 1 gives factor 2, so 16 mm, 76 mm and zoom
// 2.0x; the factor ignores letter case and surrounding spaces. An unknown model uses [unknown],
// 5→40, so 10 mm becomes *80.0mm and zoom 10/5 = 2.0x.
ImageInfo withFocal(const std::string& model, double f, double k, int w = 1600, int h = 1200)
{
    ImageInfo info;
    info.imageWidth = w;
    info.imageHeight = h;
    ApplyFocalLength(info, f, k, FocalReferenceFor(kCameras, model));
    return info;
}

// Each example is a closure, so one loop can check results of different functions and a failure
// names its row.
struct Example {
    const char* what;
    std::function<std::string()> actual;
    const char* expected;
};

// APEX aperture 3 is √2³ ≈ 2.83 and shutter 7.9658 is 2^7.9658 ≈ 250. EV is log2(N²/t): 2.8² × 250
// = 1960, log2 ≈ 10.94, printed 10.9. Brightness subtracts log2(ISO/100) and adds the bias, so
// 10.9 − 2 + 0.3 = 9.2. ISO "0" and empty count as 100, and "1" as 200. Field of view is
// 2·atan(36/(2·38)) = 50.7°. APP12 Shutter=8000 reads as microseconds, 1/125 s.
const Example kExamples[] = {
    {"ExposureTime 10/2500 keeps the sign blank", [] { return ExposureTimeText("10/2500"); }, "1/ 250"},
    {"ExposureTime 1/250 as it is", [] { return ExposureTimeText("1/250"); }, "1/250"},
    {"ExposureTime of two seconds", [] { return ExposureTimeText("20/10"); }, "2"},
    {"FNumber 28/10", [] { return FNumberText("28/10"); }, "F2.8"},
    {"APEX aperture 3, formula", [] { return APEXApertureText(3, false); }, "F 2.8"},
    {"APEX aperture 3, smart", [] { return APEXApertureText(3, true); }, "F2.8"},
    {"APEX aperture 0", [] { return APEXApertureText(0, true); }, "F???"},
    {"APEX shutter -1 is two seconds", [] { return APEXShutterText(-1, false); }, " 2"},
    {"APEX shutter 3 by formula even when smart", [] { return APEXShutterText(3, true); }, "1/ 8"},
    {"APEX shutter 1/250 smart picks the dial speed", [] { return APEXShutterText(7.9658, true); }, "1/ 250"},
    {"APEX shutter 1/250 formula", [] { return APEXShutterText(7.9658, false); }, "1/ 250"},
    {"APEX shutter 1/125 smart", [] { return APEXShutterText(6.9658, true); }, "1/ 125"},
    {"APEX shutter 1/60 smart", [] { return APEXShutterText(5.9069, true); }, "1/ 60"},
    {"APEX shutter whole stop 7 is 1/125", [] { return APEXShutterText(7, true); }, "1/ 125"},
    {"EV of 1/250 at F2.8", [] { return CalcExposureValue("1/250", "F2.8"); }, "10.9"},
    {"EV of 1/ 250 at F 2.8", [] { return CalcExposureValue("1/ 250", "F 2.8"); }, "10.9"},
    {"EV without shutter", [] { return CalcExposureValue("", "F2.8"); }, "--"},
    {"EV of a 2048 s exposure", [] { return CalcExposureValue("2048", "F1"); }, "--"},
    {"ISO 0 counts as 100", [] { return CalcBrightnessValue("10.9", "", "0"); }, "10.9"},
    {"empty ISO counts as 100", [] { return CalcBrightnessValue("10.9", "", ""); }, "10.9"},
    {"ISO index 1 is 200", [] { return CalcBrightnessValue("10.9", "", "1"); }, "9.9"},
    {"ISO 400 with +0.30 ev bias", [] { return CalcBrightnessValue("10.9", "+0.30 ev", "400"); }, "9.2"},
    {"brightness without EV", [] { return CalcBrightnessValue("--", "", "100"); }, "--"},
    {"field of view of 38 mm over 36 mm", [] { return FieldOfViewText(38, 36); }, "50.7"},
    {"field of view without focal length", [] { return FieldOfViewText(0, 36); }, "0.0"},
    {"APP12 Shutter=8000", [] { return fromAPP12("x\r\nShutter=8000\r\n").shutter; }, "1/125"},
    {"APP12 Shutter=10 leaves it empty", [] { return fromAPP12("x\r\nShutter=10\r\n").shutter; }, ""},
    {"APP12 Q=-- falls back to QF=", [] { return fromAPP12("x\r\nQ=--\r\nQF=7\r\n").quality; }, "7"},
    {"APP12 Resolution=3", [] { return fromAPP12("x\r\nResolution=3\r\n").resolutionMode; }, "SHQ"},
    {"APP12 Flash=2 unchanged", [] { return fromAPP12("x\r\nFlash=2\r\n").flash; }, "2"},
    {"APP12 key in other letter case", [] { return fromAPP12("x\r\nfnumber=F4.0\r\n").aperture; }, "F4.0"},
    {"APP12 key on the last line without break", [] { return fromAPP12("x\r\nZoom=x2.0").zoom; }, "--"},
    {"APP12 first line becomes make", [] { static const char t[] = "OLY\x01MPUS\0 7\r\nZoom=1\r\n"; return fromAPP12(std::string(t, sizeof t - 1)).make; }, "OLYMPUS 7"},
    {"TimeDate=86400 at index 11", [] { return fromAPP12("x\nTimeDate=86400\n", tz(11, false)).captureDate; }, "Jan 2 1970"},
    {"TimeDate=86400 time at index 11", [] { return fromAPP12("x\nTimeDate=86400\n", tz(11, false)).captureTime; }, "00:00:00"},
    {"TimeDate=86400 at index 12 with DST", [] { return fromAPP12("x\nTimeDate=86400\n", tz(12, true)).captureTime; }, "02:00:00"},
    {"TimeDate=86400 at index 0 goes back a day", [] { return fromAPP12("x\nTimeDate=86400\n", tz(0, false)).captureDate; }, "Jan 1 1970"},
    {"TimeDate=86400 at index 0, 12-hour clock", [] { return fromAPP12("x\nTimeDate=86400\n", tz(0, false, false)).captureTime; }, "1:00:00 pm"},
    {"TimeDate=1000 is no date", [] { return fromAPP12("x\nTimeDate=1000\n").captureDate; }, ""},
    {"known camera: no star", [] { return withFocal("E995", 8, 1).focalLength35; }, "38.0mm"},
    {"E995 with TELEPHOTO 1 doubles the focal length", [] { return withFocal("E995", 8, ConverterFactor("TELEPHOTO 1\0")).focalLength; }, "16.0mm"},
    {"E995 with TELEPHOTO 1: equivalent", [] { return withFocal("E995", 8, ConverterFactor("telephoto 1")).focalLength35; }, "76.0mm"},
    {"E995 with TELEPHOTO 1: zoom", [] { return withFocal("E995", 8, ConverterFactor(" TELEPHOTO 1 ")).zoom; }, "2.0x"},
    {"WIDE ADAPTER factor", [] { return NumberText(ConverterFactor("WIDE ADAPTER")); }, "0.6316"},
    {"unknown camera uses [unknown] and a star", [] { return withFocal("Mystery 1", 10, 1).focalLength35; }, "*80.0mm"},
    {"unknown camera zoom", [] { return withFocal("Mystery 1", 10, 1).zoom; }, "2.0x"},
    {"unknown camera without [unknown]", [] {
         // A 4x3 image and a model that matches no section in an empty database.
         ImageInfo i; i.imageWidth = 4; i.imageHeight = 3;
         // Without an [unknown] section, 6 mm becomes 36 mm, a factor of 6, still marked with the
         // star.
         ApplyFocalLength(i, 6, 1, FocalReferenceFor(CameraDatabase{}, "Mystery 1"));
         // Fields of view use a 36×24 frame rather than the image's 4:3 shape: 2·atan(36/72) =
         // 53.1 and 2·atan(24/72) = 36.9. Portrait images swap the two.
         return i.focalLength35 + " " + i.fovHorizontal + "," + i.fovVertical; }, "*36.0mm 53.1,36.9"},
    {"portrait swaps the fields of view", [] { auto i = withFocal("E995", 8, 1, 1200, 1600); return i.fovHorizontal + "," + i.fovVertical; }, "35.1,50.7"},
    {"model with a parenthesised suffix is known", [] { return withFocal("Canon PowerShot S10 (Rev 2)", 6.5, 1).focalLength35; }, "35.0mm"},
    {"suffix lookup of another key", [] { return kCameras.Lookup("Canon PowerShot S10 (Rev 2)", "ISO100"); }, "125"},
    {"suffix lookup falls back to [unknown]", [] { return kCameras.Lookup("Canon PowerShot S10 (Rev 2)", "Actual Focal Length", true) + "|" + kCameras.Lookup("Canon PowerShot S10 (x)", "Equivalent Focal Length"); }, "6.5|35"},
    {"no parenthesis, no section: [unknown] directly", [] { return kCameras.Lookup("Other", "Actual Focal Length"); }, "5"},
    {"sections and keys ignore letter case", [] { return kCameras.Get("canon powershot s10", "actual focal length"); }, "6.5"},
};

TEST(InfoValues, WorkedExamples)
{
    // EXPECT keeps the loop going after a failure, and the label names the failing row.
    for (const Example& e : kExamples) EXPECT_EQ(e.actual(), e.expected) << e.what;
}

TEST(APP12, ExtractInfoFindsValuesUpToTheLineBreak)
{
    // Key matching ignores letter case, and the value runs to the first CR or LF with its spaces
    // kept, as " v " shows below.
    EXPECT_EQ(ExtractInfo("a\r\nZoom=2.1\r\n", "zoom="), "2.1");
    EXPECT_EQ(ExtractInfo("Zoom=2.1\nx\r\n", "Zoom="), "2.1");   // LF before CR ends it
    // An empty value, a missing key and an empty key all give "--".
    EXPECT_EQ(ExtractInfo("Zoom=\r\n", "Zoom="), "--");
    EXPECT_EQ(ExtractInfo("a\r\n", "Zoom="), "--");
    EXPECT_EQ(ExtractInfo("a\r\n", ""), "--");
    // Far into a long text too (positions are not limited to 16 bits).
    EXPECT_EQ(ExtractInfo(std::string(40000, 'x') + "Key= v \r\n", "key="), " v ");
}

TEST(APP12, KeepPrintableKeepsTextAndLineControls)
{
    // By this example NUL, 0x80 and 0xFF are dropped while 0x7F, tab, CR, LF and backspace stay.
    // The length 11 is passed so the embedded NUL reaches the function.
    EXPECT_EQ(KeepPrintable(std::string("a\0b\x7F\x80\xFF\t\r\n\b~", 11)), "ab\x7F\t\r\n\b~");
}

TEST(APP12, CustomValuesAndPrintableText)
{
    InfoOptions o;
    // An empty name gives "" while a name with no match gives "--", and "zoom=" finds the same
    // value as "Zoom=".
    o.customNames = {"Zoom=", "", "zoom=", "Nothing="};
    ImageInfo info = fromAPP12("CAM\r\nZoom=2.1\r\n\x01", o);
    EXPECT_EQ(info.customValues[0], "2.1");
    EXPECT_EQ(info.customValues[1], "");
    EXPECT_EQ(info.customValues[2], "2.1");
    EXPECT_EQ(info.customValues[3], "--");
    // The record holds a fifth slot beyond the four names, left empty.
    EXPECT_EQ(info.customValues[4], "");
    // The stored text gets "StartHere=" before its first line, and the trailing 0x01 byte is gone.
    EXPECT_EQ(info.app12Text, "StartHere=CAM\r\nZoom=2.1\r\n");
}

// Fixed texts for the panel layout; the values need not be consistent with each other, since the
// panel only places them.
ImageInfo panelSample()
{
    ImageInfo i;
    i.exifText = std::string(30, 'x');
    i.captureDate = "Mar 7 1999";
    i.captureTime = "2:05:09 pm";
    i.zoom = "2.0x";
    i.focalLength = "16.0mm";
    i.focalLength35 = "*76.0mm";
    i.fovHorizontal = "26.3";
    i.fovVertical = "17.9";
    i.shutter = "1/250";
    i.aperture = "F2.8";
    i.evBias = "--";
    i.iso = "100";
    i.exposureValue = "10.9";
    i.brightnessValue = "10.9";
    i.make = "NIKON";
    i.model = "E995";
    i.flash = "Off";
    i.macro = "--";
    // 1536 KiB, so the size line reads 1,536 with a grouping comma.
    i.fileSize = 1536 * 1024;
    // By the expected right column, a distance of "0.00 M" is left out while the AF point shows as
    // Focus.
    i.manualFocusDistance = "0.00 M";
    i.afPoint = "Center";
    return i;
}

TEST(InfoPanel, ColumnsLikeTheMainWindow)
{
    InfoOptions o;
    // Default options give the 12-hour clock and the starred 35 mm focal length, and the weekday
    // is computed from the date. The "--" values, EV bias and macro, leave no line.
    InfoPanelTexts t = ShowInfoPanelText(panelSample(), o);
    EXPECT_TRUE(t.hasInfo);
    EXPECT_EQ(t.left, "Sun, Mar 7, 1999\r\n2:05:09 pm\r\n--------------\r\nZoom: 2.0x\r\n"
                      "Focal Len: *76.0mm\r\nFOV (h,v): 26.3, 17.9\r\n  \r\nShutter: 1/250\r\n"
                      "Aperture: F2.8\r\n  \r\nISO Speed: 100\r\nExp. Value EV: 10.9\r\n"
                      "Brightness EV: 10.9");
    EXPECT_EQ(t.right, "Make: NIKON\r\nModel: E995\r\n  \r\nFlash: Off\r\nSize (KB): 1,536\r\n  \r\n"
                       "Focus: Center\r\n");

    o.Time24Hour = true;
    o.ConvertFocalLengths = false;
    ImageInfo i = panelSample();
    i.captureDate.clear();
    i.manualFocusDistance = "Inf";
    t = ShowInfoPanelText(i, o);
    // An empty date leaves an empty first line. The 40 characters cover exactly the date, time,
    // rule and zoom lines.
    EXPECT_EQ(t.left.substr(0, 40), "\r\n14:05:09\r\n--------------\r\nZoom: 2.0x\r\n");
    EXPECT_NE(t.left.find("Focal Len: 16.0mm"), std::string::npos);
    // "Inf" is shown as a manual focus line.
    EXPECT_NE(t.right.find("\r\nMan. Foc: Inf\r\n"), std::string::npos);
}

TEST(InfoPanel, NothingToShowWithoutEXIFOrAPP12)
{
    ImageInfo i = panelSample();
    // This five-character EXIF text gives no panel, while the 30-character one above does.
    i.exifText = "short";
    EXPECT_FALSE(ShowInfoPanelText(i, InfoOptions{}).hasInfo);
    EXPECT_EQ(ShowInfoPanelText(i, InfoOptions{}).left, "");
    // A nonzero APP12 position alone is enough for info.
    i.app12Position = 4049;
    EXPECT_TRUE(ShowInfoPanelText(i, InfoOptions{}).hasInfo);
}

TEST(InfoPanel, Caption)
{
    ImageInfo i;
    i.imageWidth = 640;
    i.imageHeight = 480;
    i.fileSize = 61264;
    EXPECT_EQ(ShowCaptionInfoText(i).caption, "640x480  Size: 61,264 bytes  No Thumb");
    EXPECT_FALSE(ShowCaptionInfoText(i).thumbnailMark);
    i.hasThumbnail = true;
    i.thumbnailSize = 5000;
    // The thumbnail is reported 2 bytes smaller than thumbnailSize: 5000 gives 4,998.
    EXPECT_EQ(ShowCaptionInfoText(i).caption, "640x480  Size: 61,264 bytes  Thumb: 4,998 bytes");
    EXPECT_TRUE(ShowCaptionInfoText(i).thumbnailMark);
}

} // namespace

// The record writes its numbers, dates and times without the pattern engine; the engine
// stays the reference.
TEST(InfoValues, DirectTextsMatchThePatternEngine)
{
    // Values on or near a rounding boundary for 0, 1 or 2 decimals, negative zero, and very large
    // and very small magnitudes.
    std::vector<double> values = {0,      -0.0,   0.05,   0.15,    0.25,   2.675,  -0.04,   -0.05,
                                  999.95, 9.95,   99.995, 1e15 + 0.5, 123456789.125, 1e-20,
                                  -1e-7,  0.0049, 0.005,  19.999999999999999, 6.02e19};
    // Every multiple of 0.005 from -15 to 15, each close to a tie at two decimals.
    for (int k = -3000; k <= 3000; ++k) values.push_back(k * 0.005);
    uint64_t seed = 42;
    for (int k = 0; k < 3000; ++k) {
        // A 64-bit linear congruential step from a fixed seed, so the same 3000 values come every
        // run.
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        // The top 53 bits over 2^53 give a mantissa in [0, 1). The low bit picks the sign, and
        // int(seed >> 40) % 40 − 20 picks a power of ten from −20 to 19.
        const double mantissa = double(seed >> 11) / double(1ull << 53);
        values.push_back((seed & 1 ? -1 : 1) * mantissa * std::pow(10.0, int(seed >> 40) % 40 - 20));
    }
    // Both decimal marks, with a space for grouping, so the direct text must follow the separator
    // setting the same way the engine does.
    for (const char* point : {".", ","}) {
        overrideNumberSeparators(NumberSeparators{point, " "});
        for (double v : values)
            for (auto [decimals, pattern] : {std::pair{0, "0"}, {1, "##0.0"}, {2, "0.00"}})
                ASSERT_EQ(FixedText(v, decimals), formatNumber(v, pattern)) << v << " " << pattern;
    }
    // Restores the default separators, since the checks below would otherwise run under ",".
    overrideNumberSeparators(std::nullopt);
    for (double v : values)
        for (int digits : {7, 15}) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*g", digits, v);
            // Compared with printf's %g at 7 and 15 significant digits. Zero, including -0.0, is
            // expected as plain "0", where %g would print "-0" for negative zero.
            ASSERT_EQ(NumberText(v, digits), v == 0 ? "0" : buf) << v;
        }

    // Three- and four-digit years, every month, and days 1, 4, ..., 31.
    for (int year : {100, 999, 2024, 9999})
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; day += 3) {
                CaptureMoment m{year, month, day};
                ASSERT_EQ(CaptureDateText(m), formatDateTime(m, "mmm d yyyy"));
            }
    // Every hour with minutes 0, 7, ..., 56 and seconds 0, 9, 10 and 59, covering one- and
    // two-digit fields and both sides of noon in both clock styles.
    for (int hour = 0; hour < 24; ++hour)
        for (int minute = 0; minute < 60; minute += 7)
            for (int second : {0, 9, 10, 59}) {
                CaptureMoment m{2024, 1, 1, hour, minute, second};
                ASSERT_EQ(CaptureTimeText(m, true), formatDateTime(m, "Hh:nn:ss"));
                ASSERT_EQ(CaptureTimeText(m, false), formatDateTime(m, "h:nn:ss am/pm"));
            }
}

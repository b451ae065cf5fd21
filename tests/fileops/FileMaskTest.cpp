/*
 * Tests how rename masks expand into file names: date and time codes in each format choice, the
 * counter and its start value, camera fields made fit for a file name, and the original name. A
 * mask is refused with a reason when it names a folder or needs a date or time that the record
 * lacks. Some tests read real camera samples and check the result against times derived
 * independently with std::chrono; others feed a hand-built ImageInfo. Also checked: the record is
 * only read when a code needs it, the checkbox-built mask keeps a fixed code order, and a
 * date-only read agrees with a full read.
 */
#include "fileops/FileMask.h"
#include "common/FileFunctions.h"
#include "settings/ControlState.h"

#include "support/TestSupport.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

using testsupport::samplesDir;

// The capture times of some camera files as `exiftool -DateTimeOriginal` prints them.
struct SampleTime {
    const char* file;
    const char* dateTimeOriginal;
};
// The expected times are parsed and turned into each expected name independently of the code under
// test.
const SampleTime kSamples[] = {
    {"DSCN0010.jpg", "2008:10:22 16:28:39"}, {"Canon_40D.jpg", "2008:05:30 15:56:01"},
    {"Nikon.jpg", "2001:08:01 12:57:23"},    {"Kodak.jpg", "2002:05:01 10:22:28"},
    {"Olympus.jpg", "1999:12:06 16:38:40"},  {"FujiFilm.jpg", "2001:05:19 18:36:41"},
    {"Casio.jpg", "2000:03:31 10:44:15"},    {"Panasonic.jpg", "2004:08:28 15:55:46"},
};

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Zero-pads to two digits: 5 gives "05".
std::string two(int v)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

TEST(FileMask, DateAndTimeCodesOverCameraFiles)
{
    FileMaskOptions o;
    for (const SampleTime& s : kSamples) {
        SCOPED_TRACE(s.file);
        int y, mo, d, h, mi, se;
        ASSERT_EQ(std::sscanf(s.dateTimeOriginal, "%d:%d:%d %d:%d:%d", &y, &mo, &d, &h, &mi, &se), 6);
        const auto ymd = std::chrono::year{y} / mo / d;
        // c_encoding() numbers Sunday as 0, which matches the order of kDays.
        const int wd = static_cast<int>(std::chrono::weekday{std::chrono::sys_days{ymd}}.c_encoding());
        const std::string path = samplesDir() + "/" + s.file;

        o.formats = {0, 2, 0, 0, "001"};   // 1999, 03, Friday, 24 hour
        EXPECT_EQ(expandFileMask(path, "%Y-%M-%D_%H%N%S_%W", 1, o),
                  std::to_string(y) + "-" + two(mo) + "-" + two(d) + "_" + two(h) + two(mi) +
                      two(se) + "_" + kDays[wd] + ".jpg");

        o.formats = {1, 1, 1, 1, "001"};   // 99, Mar, Fri, 12 hour
        // The 12-hour hour is not padded: (h + 11) % 12 + 1 maps 0 to 12, 12 to 12 and 15 to 3.
        EXPECT_EQ(expandFileMask(path, "%Y%M%D %W %H.%N%P", 1, o),
                  two(y % 100) + std::string(kMonths[mo - 1]).substr(0, 3) + two(d) + " " +
                      std::string(kDays[wd]).substr(0, 3) + " " + std::to_string((h + 11) % 12 + 1) +
                      "." + two(mi) + (h < 12 ? "am" : "pm") + ".jpg");

        // Month format 0 is the full month name, as against the three-letter form checked above.
        o.formats.monthFormat = 0;
        EXPECT_EQ(expandFileMask(path, "%M", 1, o), std::string(kMonths[mo - 1]) + ".jpg");
    }
}

ImageInfo infoAt(const std::string& date, const std::string& time)
{
    ImageInfo i;
    i.captureDate = date;
    i.captureTime = time;
    return i;
}

TEST(FileMask, Codes)
{
    ImageInfo march = infoAt("Mar 5 2001", "3:07:09 pm");
    march.shutter = "1/250";
    march.aperture = "F2.8";
    march.flash = "On/Red\neye";            // a camera's text with a "/" and a control character
    march.zoom = "3.0x\xff\t";              // unprintable bytes dropped, the tab made safe
    march.quality = "Fine";
    const ImageInfo midnight = infoAt("Jan 1 2000", "00:00:05");
    const ImageInfo noon = infoAt("Jan 1 2000", "12:00:00");
    struct Case {
        const ImageInfo* info;
        std::string path, mask;
        int position;
        MaskFormats formats;
        std::string expected;
    };
    const MaskFormats std{};               // 99, March, Fri, 12 hour, "001"
    const MaskFormats iso{0, 2, 1, 0, "001"};
    auto start = [](std::string s) { MaskFormats f; f.counterStart = std::move(s); return f; };
    // The counter is start + position - 1, padded to the width of the start text: start "9" at 12
    // gives 20, "0001" at 12 gives "0012", "099" at 2 grows to "100".
    const Case cases[] = {
        {&march, "/p/a.jpg", "Image%C.jpg", 1, std, "Image001.jpg"},
        {&march, "/p/a.jpg", "Image%C.jpg", 3, std, "Image003.jpg"},
        {&march, "/p/a.jpg", "Image%C", 0, std, "Image001.jpg"},   // position 0 counts as 1
        {&march, "/p/a.jpg", "%C", 12, start("0001"), "0012.jpg"},
        {&march, "/p/a.jpg", "%C", 12, start("9"), "20.jpg"},
        {&march, "/p/a.jpg", "%C", 2, start("099"), "100.jpg"},
        {&march, "/p/a.jpg", "%C", 1, start("x1"), "001.jpg"},      // not a number: "001"
        {&march, "/p/a.jpg", "%C", 1, start("99999999999"), "001.jpg"},   // above 2^31
        {&march, "/p/a.jpg", "%Y-%M-%D", 1, iso, "2001-03-05.jpg"},
        {&march, "/p/a.jpg", "%H%N", 1, std, "307.jpg"},
        {&march, "/p/a.jpg", "%H%N%S", 1, iso, "150709.jpg"},
        {&midnight, "/p/a.jpg", "%H %P", 1, std, "12 am.jpg"},
        {&midnight, "/p/a.jpg", "%H %P", 1, iso, "00 am.jpg"},
        {&noon, "/p/a.jpg", "%H%P", 1, std, "12pm.jpg"},
        {&march, "/p/a.jpg", "100%%", 1, std, "100%.jpg"},
        {&march, "/p/a.jpg", "%x", 1, std, ".jpg"},
        {&march, "/p/a.jpg", "end%", 1, std, "end.jpg"},
        {&march, "/p/a.jpg", "%U", 1, std, "1-250.jpg"},
        {&march, "/p/a.jpg", "%A %Q %F %Z", 1, std, "F2.8 Fine On-Red-eye 3.0x-.jpg"},
        {&march, "/p/IMG_0001.JPG", "%O-%C", 1, std, "IMG_0001-001.jpg"},
        {&march, "/p/a.jpg", "Shot.JPEG", 1, std, "Shot.JPEG"},
        {&march, "/p/a.jpg", "Shot.jpg.bak", 1, std, "Shot.jpg.bak.jpg"},
        // Refused: a mask with a folder, a date or time code without that value.
        {&march, "/p/a.jpg", "../%C", 1, std, ""},
        {&march, "/p/a.jpg", "%O/x", 1, std, ""},
        {&noon, "/p/a.jpg", "%U%Y", 1, std, "00.jpg"},   // an empty shutter: nothing
        {&midnight, "/p/a.jpg", "%D", 1, std, "01.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask + " @" + std::to_string(c.position));
        std::string why;
        EXPECT_EQ(expandFileMaskWithInfo(*c.info, c.path, c.mask, c.position, c.formats, &why),
                  c.expected);
        // A reason is given exactly when the result is refused as empty.
        EXPECT_EQ(why.empty(), !c.expected.empty()) << why;
    }
    const ImageInfo none;
    // With no capture date or time at all, each date and time code is refused with a reason rather
    // than expanded to nothing.
    for (const char* mask : {"%Y", "%M", "%W", "%D", "%H", "%N", "%S", "%P"}) {
        std::string why;
        EXPECT_EQ(expandFileMaskWithInfo(none, "/p/a.jpg", mask, 1, std, &why), "") << mask;
        EXPECT_NE(why, "") << mask;
    }
}

TEST(FileMask, RecordReadOnlyWhenTheMaskNeedsIt)
{
    EXPECT_TRUE(maskNeedsInfo("x%Y"));
    EXPECT_TRUE(maskNeedsInfo("%Z"));
    EXPECT_FALSE(maskNeedsInfo("Image%C%O"));
    // "%%" is a literal percent, so the "Y" after it is plain text and no record is needed.
    EXPECT_FALSE(maskNeedsInfo("%%Y"));   // a "%" and a "Y"
    FileMaskOptions o;
    // A file that does not exist is never opened for a counter mask...
    EXPECT_EQ(expandFileMask("/nonexistent/IMG_1.JPG", "%O_%C", 4, o), "IMG_1_004.jpg");
    // ...and gives the reading error for one that needs its record.
    std::string why;
    EXPECT_EQ(expandFileMask("/nonexistent/IMG_1.JPG", "%Y", 1, o, &why), "");
    // The reading error from opening the missing file is passed on as the reason.
    EXPECT_EQ(why, "Path not found");
}

} // namespace

TEST(FileMask, BuiltFromTheCheckBoxesInTheirOrder)
{
    ControlState c;
    c.chkRenameCounter = 0;
    // With the counter unchecked and no other box, only the extension is left.
    EXPECT_EQ(fileMaskFromCheckBoxes(c), ".jpg");
    c.chkRenameQuality = 1;
    c.chkRenameYear = 1;
    c.chkRenameCounter = 1;
    c.chkRenameDay = 1;
    // The codes follow a fixed order of counter, day, year and quality, not the order in which the
    // boxes were set.
    EXPECT_EQ(fileMaskFromCheckBoxes(c), "Image%C-%W-%Y-%Q.jpg");
}

namespace {

// A date mask reads only the capture time; it must give what the whole record gives, on
// every camera file, with either clock.
TEST(FileMask, DateMaskAgreesWithTheWholeRecord)
{
    // Both clock settings are tried, since the hour and am/pm codes depend on them.
    for (bool clock24 : {false, true}) {
        FileMaskOptions o;
        o.info.Time24Hour = clock24;
        o.formats = {0, 2, 0, 0, "001"};
        for (const std::string& path : testsupport::sampleJpegs()) {
            SCOPED_TRACE(path);
            std::string quickWhy, fullWhy;
            const std::string quick = expandFileMask(path, "%Y%M%D-%H%N%S%P%W", 1, o, &quickWhy);
            // %O joins in, so the whole record is read for the same codes.
            const std::string full = expandFileMask(path, "%O|%Y%M%D-%H%N%S%P%W", 1, o, &fullWhy);
            const std::string stem = stripExtension(fileNamePart(path));
            // When the full read fails, the quick one must fail too and give the same reason;
            // otherwise the two must agree code for code once the stem and "|" are removed.
            if (full.empty()) {
                EXPECT_EQ(quick, "");
                EXPECT_EQ(quickWhy, fullWhy);
            } else {
                EXPECT_EQ(stem + "|" + quick, full);
            }
        }
    }
}

} // namespace

#include "fileops/FileTimes.h"
#include "fileops/FixFileDate.h"
#include "fileops/QuickCaptureTime.h"
#include "metadata/GGInfo.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::copySample;
using testsupport::TempDir;

namespace {

// Runs the test body in a zone with daylight-saving time, whatever the machine's zone is.
class BerlinTime {
public:
    BerlinTime()
    {
        if (const char* tz = std::getenv("TZ")) old_ = tz, hadOld_ = true;
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
    }
    ~BerlinTime()
    {
        if (hadOld_) ::setenv("TZ", old_.c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

time_t utc(int y, int mo, int d, int h, int mi, int s)
{
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return ::timegm(&tm);
}

time_t mtimeOf(const std::string& path)
{
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtime;
}

void setMtime(const std::string& path, time_t t)
{
    const timespec ts[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), ts, 0), 0);
}

FixFileDateOptions noCorrection()
{
    return FixFileDateOptions{InfoOptions{}, nullptr};
}

} // namespace

// The offset is the one in force on the capture date: summer photos get +2 h, winter +1 h,
// whenever the job runs; the day rolls over with the zone.
TEST(FileTimes, CaptureTimeUsesTheOffsetOfItsOwnDate)
{
    BerlinTime zone;
    struct Case {
        const char* date;
        const char* time;
        time_t expected;
    } cases[] = {
        {"Sep 3 2007", "16:03:45", utc(2007, 9, 3, 14, 3, 45)},
        {"Nov 29 2007", "4:16:21 pm", utc(2007, 11, 29, 15, 16, 21)},
        {"Jan 1 2008", "12:30:00 am", utc(2007, 12, 31, 23, 30, 0)},
        {"Jul 1 2008", "01:30:00", utc(2008, 6, 30, 23, 30, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        FILETIME_ACCESS_CREATE_WRITE t = captureTimeToFileTimes(c.date, c.time);
        EXPECT_EQ(t.write.tv_sec, c.expected);
        EXPECT_FALSE(isZeroTime(t.access));
    }
    for (auto [d, tm] : {std::pair{"--", "16:03:45"}, {"Sep 3 2007", ""}, {"Feb 30 2007", "1:00:00"}}) {
        FILETIME_ACCESS_CREATE_WRITE t = captureTimeToFileTimes(d, tm);
        EXPECT_TRUE(isZeroTime(t.write) && isZeroTime(t.access)) << d << " " << tm;
    }
    // The log's two halves are of the classic 1601-based count.
    EXPECT_EQ(fileTimeValue(timespec{0, 0}), 116444736000000000ULL);
}

TEST(FileTimes, ZeroTimesLeaveTheFileAlone)
{
    TempDir dir;
    const std::string a = dir.file("a"), b = dir.file("b");
    testsupport::writeFile(a, "x");
    testsupport::writeFile(b, "y");
    setMtime(a, 1000000000);
    FILETIME_ACCESS_CREATE_WRITE none;
    EXPECT_EQ(setFileTimes(a, none), 0);
    EXPECT_EQ(mtimeOf(a), 1000000000);
    EXPECT_EQ(copyFileTimes(a, b), 0);
    EXPECT_EQ(mtimeOf(b), 1000000000);
    EXPECT_NE(copyFileTimes(dir.file("missing"), b), 0);
    EXPECT_EQ(mtimeOf(b), 1000000000);
}

// A summer and a winter photo, fixed at any time of year, get their capture moment; a file
// without a capture time keeps its times and is named.
TEST(FixFileDate, SummerAndWinterPhotosGetTheirCaptureTime)
{
    BerlinTime zone;
    TempDir dir;
    const std::string summer = copySample(dir, "11-tests.jpg");      // 2007:09:03 16:03:45
    const std::string winter = copySample(dir, "22-canon_tags.jpg"); // 2007:11:29 16:16:21
    const std::string none = copySample(dir, "AFCP.jpg");            // no capture time
    setMtime(none, 1234567890);

    FixFileDateReport current;
    EXPECT_TRUE(FixFileDate(summer, noCorrection(), &current));
    EXPECT_EQ(mtimeOf(summer), utc(2007, 9, 3, 14, 3, 45));

    ScriptedJobHost host;
    FixFileDateReport r = FixFileDateMultiple(host, {dir.path(), "22-canon_tags.jpg", "AFCP.jpg"},
                                              noCorrection());
    EXPECT_EQ(mtimeOf(winter), utc(2007, 11, 29, 15, 16, 21));
    EXPECT_EQ(mtimeOf(none), 1234567890);
    EXPECT_EQ(r.fixed, 1);
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(r.failed[0], none + ": No time data found");
    EXPECT_EQ(host.status, "Fixing Time/Date Stamp for:\r\nAFCP.jpg");
    EXPECT_FALSE(host.visible);
    EXPECT_FALSE(host.stop);
    EXPECT_FALSE(FixFileDate(none, noCorrection()));
    EXPECT_FALSE(FixFileDate("", noCorrection()));
}

// The directory job works on the sub-folders one level down (not the chosen folder itself,
// not deeper), and "Stop" ends it before the next file.
TEST(FixFileDate, DirectoryJobCoversSubfoldersOnlyAndStops)
{
    BerlinTime zone;
    TempDir dir;
    const std::string top = copySample(dir, "11-tests.jpg");
    const std::string a = copySample(dir, "11-tests.jpg", "a/one.jpg");
    const std::string b = copySample(dir, "22-canon_tags.jpg", "b/two.jpg");
    const std::string deep = copySample(dir, "11-tests.jpg", "b/deeper/three.jpg");
    for (const std::string& f : {top, a, b, deep}) setMtime(f, 1000000000);

    ScriptedJobHost host;
    FixFileDateReport r = FixFileDateMultipleDir(host, dir.path(), noCorrection());
    EXPECT_EQ(r.fixed, 2);
    EXPECT_EQ(mtimeOf(a), utc(2007, 9, 3, 14, 3, 45));
    EXPECT_EQ(mtimeOf(b), utc(2007, 11, 29, 15, 16, 21));
    EXPECT_EQ(mtimeOf(top), 1000000000);
    EXPECT_EQ(mtimeOf(deep), 1000000000);
    EXPECT_EQ(host.status, "Fixing Time/Date Stamp for:\r\n" + b);

    setMtime(a, 1000000000);
    setMtime(b, 1000000000);
    ScriptedJobHost stopper;
    stopper.stopAtEvents = {3};   // the events after the first status: before "b/two.jpg"
    r = FixFileDateMultipleDir(stopper, dir.path(), noCorrection());
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.fixed, 1);
    EXPECT_EQ(mtimeOf(b), 1000000000);
    EXPECT_FALSE(stopper.visible);
}

// The quick reader the time-stamp job uses gives the record's own capture texts, with
// either clock, wherever it finds one; elsewhere the job reads the whole record.
TEST(FixFileDate, QuickCaptureTimeAgreesWithTheRecord)
{
    int found = 0;
    for (const std::string& path : testsupport::sampleJpegs()) {
        const std::string bytes = testsupport::readFile(path);
        const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        for (bool clock24 : {false, true}) {
            auto quick = QuickCaptureTexts(span, clock24);
            if (!quick) continue;
            InfoOptions o;
            o.Time24Hour = clock24;
            const ImageInfo info = GGInfoFromBytes(span, o, CameraDatabase());
            EXPECT_EQ(quick->date, info.captureDate) << path;
            EXPECT_EQ(quick->time, info.captureTime) << path;
            found += clock24;
        }
    }
    EXPECT_GT(found, 40);
}

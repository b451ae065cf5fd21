/*
 * Checks cTraceLog, which appends stamped, CR/LF-ended lines to a log file when logging is on and
 * a positive area code is set, and TraceLogLine, which formats one such line. The fixture points
 * each log at a file in a fresh temporary folder. setSwitches then governs both whether
 * Trace_Debug reports a level as traced and whether LogPrint writes anything.
 */
#include "common/ProgramDir.h"
#include "common/cTraceLog.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace fs = std::filesystem;

namespace {

class TraceLogTest : public testing::Test {
protected:
    void SetUp() override { log_.setFileName(dir_.file("Glimmet.log")); }
    void set(bool keep, int16_t code) { log_.setSwitches(keep, code); }
    // The file's existence is the only sign that LogPrint wrote something, which is why each case
    // deletes it first.
    bool written() const { return fs::exists(log_.FileName()); }

    testsupport::TempDir dir_;
    cTraceLog log_;
};

} // namespace

TEST_F(TraceLogTest, SwitchesAndMasks)
{
    struct Case {
        bool keep;
        int16_t code;
        int level;
        bool traced, printed;
    } cases[] = {
        {false, 255, 32, false, false}, // master switch off
        {true, 0, 32, false, false},    // no area chosen
        {true, 0, -1, false, false},
        {true, 32, 16, false, true},
        {true, 32, 32, true, true},
        {true, 32, 48, true, true},
        {true, 127, 64, true, true},
        {true, -1, 1, true, false},     // every bit set, yet not a positive code
        {true, -1, 1 << 20, true, false},
    };
    // With logging on, Trace_Debug is true exactly when the code and the level share a bit (32 and
    // 48 share 32; 32 and 16 share none). LogPrint writes only with logging on and a positive
    // code, so -1 traces every level yet writes nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keep << " " << c.code << " " << c.level);
        set(c.keep, c.code);
        fs::remove(log_.FileName());
        EXPECT_EQ(log_.Trace_Debug(c.level), c.traced);
        // LogPrint reports success even when the switches make it write nothing.
        EXPECT_TRUE(log_.LogPrint("entry"));
        EXPECT_EQ(written(), c.printed);
        EXPECT_EQ(log_.logOn(), c.keep);
    }
}

TEST_F(TraceLogTest, EntriesAreAppendedWithStampAndCrLf)
{
    set(true, 32);
    log_.LogPrint("Loading file...");
    log_.logError(5, "Invalid procedure call or argument", "", 0);
    log_.logError(53, "File not found", "in GGInfo", 2);
    std::string text = testsupport::readFile(log_.FileName());
    const std::string stamp = R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d -- )";
    // An error line is "Error: " plus the number, a comma and the text, two blanks, the last
    // argument in parentheses, a blank, and the context, which may be empty.
    EXPECT_TRUE(std::regex_match(
        text, std::regex(stamp + R"(Loading file\.\.\.\r\n)" + stamp +
                         R"(Error: 5, Invalid procedure call or argument  \(0\) \r\n)" + stamp +
                         R"(Error: 53, File not found  \(2\) in GGInfo\r\n)")))
        << text;
}

TEST(TraceLogLine, MonthDayYearAnd24HourClock)
{
    // TZ is saved and restored so later tests keep the original zone. tzset makes the time
    // conversion read the changed variable.
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Under UTC each line gives month/day/two-digit year and a 24-hour clock, then " -- ", the
    // text and CR/LF.
    EXPECT_EQ(TraceLogLine(1797026709, "Loading file..."),
              "12/11/26 22:05:09 -- Loading file...\r\n");
    EXPECT_EQ(TraceLogLine(1767229384, "x"), "01/01/26 01:03:04 -- x\r\n");
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(TraceLogTest, CreationDeletesTheLogOfAnEarlierRun)
{
    set(false, 0);
    // A log made with the default constructor uses this name in the program folder and deletes any
    // file already there.
    std::string path = ProgramDir() + "Glimmet.log";
    testsupport::writeFile(path, "old run\r\n");
    cTraceLog fresh;
    EXPECT_EQ(fresh.FileName(), path);
    EXPECT_FALSE(fs::exists(path));
    fresh.LogPrint("nothing, logging is off");
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(TraceLogTest, UnwritableLogDoesNotThrow)
{
    set(true, 127);
    log_.setFileName(dir_.file("no/such/folder/Glimmet.log"));
    // A missing folder makes LogPrint return false instead of throwing.
    EXPECT_FALSE(log_.LogPrint("lost"));
}

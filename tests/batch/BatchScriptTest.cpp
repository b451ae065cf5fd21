// Reading batch scripts: which lines run, and how their pieces become numbers.
#include "batch/BatchScript.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

TEST(BatchScript, WhichLinesRun)
{
    const struct {
        const char* line;
        int function;   // 0: ignored
        bool unknown;   // ignored for its keyword, and so listed
    } cases[] = {
        {"MakeGray:", batchfn::MakeGray, false},
        {"MakeGray: x", 0, false},                     // one piece, none taken
        {"MakeGray:   ", batchfn::MakeGray, false},    // blank: no piece
        {"Resample:800,600", 0, false},                // two pieces, three needed
        {"Resample:800,600,1,", batchfn::Resample, false},   // a trailing comma adds nothing
        {"Resample:800,600,1,,", 0, false},
        {"#Resample:800,600,1", 0, false},
        {" Resample:800,600,1", 0, true},              // keywords are not trimmed
        {"Resample :800,600,1", 0, true},
        {"resample:800,600,1", 0, true},               // nor compared without case
        {"Resample 800,600,1", 0, false},              // no ":"
        {"Nothing:", 0, true},
        {"sharpen:1", 0, true},
        {"Filter:0,-1,0,-1,5,-1,0,-1,0,1,0,a", batchfn::Filter, false},
        {"Crop:1,2,3,4", batchfn::Crop, false},
        {"ScriptFile:other.txt", 0, false},            // recognised, does nothing in a script
    };
    for (const auto& c : cases) {
        const BatchScript s = parseBatchScript(std::string("# first\r\n") + c.line + "\r\n");
        ASSERT_TRUE(s.ok()) << c.line;
        // Only commands[0] is read, since each script holds at most one runnable line.
        EXPECT_EQ(s.commands.empty() ? 0 : s.commands[0].function, c.function) << c.line;
        ASSERT_EQ(s.unknownLines.size(), c.unknown ? 1u : 0u) << c.line;
        if (c.unknown) {
            // Unknown lines keep their 1-based number and exact text, leading spaces included.
            EXPECT_EQ(s.unknownLines[0].number, 2) << c.line;
            EXPECT_EQ(s.unknownLines[0].text, c.line);
        }
    }
}

TEST(BatchScript, PiecesBecomeNumbersAndChannels)
{
    const BatchScript s = parseBatchScript(
        "# sharpen, red brighter\n"
        "Filter:0,-1,0,-1,5,-1,0,-1,0, 1.5 ,-2,a\n"
        "Brightness:10,R\n"
        "Brightness:10, r\n"
        "Contrast:12.5,g\n"
        "Resample:2.5,3.5,99999\n"
        "ColorAdjust:-1e20,1e20,-2.5\n"
        "JPGQuality:90\n"
        "JPGQuality:70\n");
    ASSERT_TRUE(s.ok()) << s.error.text;
    // Eight non-comment lines, but JPGQuality sets s.quality rather than adding a command, so six
    // commands remain.
    ASSERT_EQ(s.commands.size(), 6u);
    const BatchCommand& f = s.commands[0];
    EXPECT_EQ(f.ints, (std::vector<int32_t>{0, -1, 0, -1, 5, -1, 0, -1, 0, -2}));
    EXPECT_FLOAT_EQ(f.number, 1.5f);
    EXPECT_EQ(f.channel, -1);
    EXPECT_EQ(f.line, 2);
    EXPECT_EQ(s.commands[1].channel, -1);   // an upper-case letter is no channel letter
    EXPECT_EQ(s.commands[2].channel, 2);
    EXPECT_EQ(s.commands[3].channel, 1);
    EXPECT_FLOAT_EQ(s.commands[3].number, 12.5f);
    EXPECT_EQ(s.commands[4].ints, (std::vector<int32_t>{2, 4, 32767}));   // halves to even, 16-bit
    EXPECT_EQ(s.commands[5].ints, (std::vector<int32_t>{INT32_MIN, INT32_MAX, -2}));
    EXPECT_EQ(s.quality, 70);   // the last one is the run's quality
}

// Empty, nan, inf, hex, a bare exponent, an inner space and a second decimal point are each
// refused. One bad piece fails the whole script with error 13, even after a valid first line.
TEST(BatchScript, APieceThatIsNoNumberStopsTheScript)
{
    for (const char* line : {"Resample:800,abc,1", "Brightness:,r", "Brightness:nan,r", "Brightness:inf,r",
                             "Brightness:0x10,r", "Brightness:1e,r", "Gamma:1 2,r", "Crop:1,2,3,4.5.6"}) {
        const BatchScript s = parseBatchScript(std::string("MakeGray:\n") + line + "\n");
        EXPECT_EQ(s.error.title, "Batch error: 13") << line;
        EXPECT_EQ(s.error.text, "An error occurred trying to execute commands in batch script file:\r\nType mismatch");
    }
    // A missing script file gives an error quoting its path, while an empty file parses as ok.
    testsupport::TempDir dir;
    const BatchScript missing = readBatchScript(dir.file("BatchScript.txt"));
    EXPECT_EQ(missing.error.text, "Cannot perform any batch processing because the specified script file (" +
                                      dir.file("BatchScript.txt") +
                                      ") does not exist.\r\nPlease select a valid script file and try again.");
    testsupport::writeFile(dir.file("empty.txt"), "");
    EXPECT_TRUE(readBatchScript(dir.file("empty.txt")).ok());
}

// An empty name gets index 0, the same as no keyword, and index 20 has no keyword text.
TEST(BatchScript, KeywordTable)
{
    EXPECT_EQ(batchKeywordIndex("Crop"), 12);
    EXPECT_EQ(batchKeywordIndex("ScriptFile"), 31);
    EXPECT_EQ(batchKeywordIndex(""), 0);
    EXPECT_FALSE(validKeyword("Nothing"));
    EXPECT_TRUE(validKeyword("HSV"));
    EXPECT_EQ(batchParameterCount(batchfn::Filter), 12);
    EXPECT_EQ(batchKeyword(20), "");
}

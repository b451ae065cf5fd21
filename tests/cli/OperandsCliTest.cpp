// glimmet-cli's word rules that scripts rely on: "--" ends the options of every command,
// --set takes only what the settings file would, and a file that is no JPEG prints no record.
#include "metadata/JpegBuilder.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class OperandsCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    }
    testsupport::CliRun run(const std::string& args) const {
        return testsupport::runCli("--home '" + home_.path() + "' " + args, work_.path(),
                                   "TZ=UTC ");
    }
    testsupport::TempDir home_, work_;
};

} // namespace

// Every command, once with "--" before an operand that starts with "-" (it must be taken as
// a file and the command must do its work) and once without (an unknown option, exit 2).
TEST_F(OperandsCliTest, DoubleDashEndsTheOptionsOfEveryCommand) {
    testsupport::copySample(work_, "DSCN0010.jpg", "-p.jpg");
    testsupport::copySample(work_, "DSCN0010.jpg", "-d/-q.jpg");
    std::filesystem::create_directories(work_.file("-out"));
    writeFile(work_.file("-map.txt"), "1|1|2|2|1\n");
    writeFile(work_.file("-script.txt"), "Resample:64,48,2\n");
    const std::string p = work_.file("-p.jpg");
    const struct {
        const char* args; // "--" stands before the operands that start with "-"
        int status;
        const char* output; // on stdout
    } cases[] = {
        {"info --fields imageWidth -- -p.jpg", 0, "imageWidth=640"},
        {"exif -- -p.jpg", 0, "NIKON"},
        {"tags -- -p.jpg", 0, "IFD Number 0"},
        {"markers -- -p.jpg", 0, "-p.jpg\t3\tE1"},
        {"hotpixels --count 1 -- -p.jpg", 0, ""},
        {"noise -- -p.jpg", 0, ""},
        {"rename --dry-run --mask %O-x -- -p.jpg", 0, "-p-x.jpg"},
        {"report --tab -- -d", 0, "imageinf.txt"},
        {"thumbs --no-page -- -d", 0, ""},
        {"page -- -d", 0, "thumbs.htm"},
        {"master-index -- -d", 0, ""},
        {"save-data -- -p.jpg", 0, "-pData.bin"},
        {"badpixels --out out -- -map.txt -p.jpg", 0, "out/-p.jpg"},
        {"batch --out out2 --mask %O.jpg --script -script.txt -- -p.jpg", 0, "out2/-p.jpg"},
        {"transfer --dry-run -- -d -out", 0, "-q.jpg"},
        {"rate --stars 2 -- -p.jpg", 0, ""},
        {"select --min-stars 2 -- -p.jpg", 0, "-p.jpg"},
        {"comment --add hello -- -p.jpg", 0, ""},
        {"touch -- -p.jpg", 0, ""},
        {"transform --trim-edges -rotate 90 -- -p.jpg", 0, "-p.jpg"},
        {"demo -- -demo", 0, ""},
        {"version --", 0, "Glimmet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const testsupport::CliRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_FALSE(has(r.out, "usage:")) << r.out;
        EXPECT_TRUE(has(r.out, c.output)) << r.out;

        std::string without = c.args;
        const size_t dashes = without.find(" -- ");
        if (dashes == std::string::npos) continue; // nothing follows it
        without.erase(dashes, 3);
        const testsupport::CliRun plain = run(without);
        EXPECT_EQ(plain.status, 2) << without;
        EXPECT_TRUE(has(plain.err, "unknown option -")) << without << ": " << plain.err;
    }
    EXPECT_TRUE(has(readFile(p), "hello"));
    // "--help" after "--" is a file too.
    const testsupport::CliRun help = run("info -- --help");
    EXPECT_EQ(help.status, 1);
    EXPECT_FALSE(has(help.out, "usage:"));
}

// The settings file keeps each value within what its readers can take; --set must too.
TEST_F(OperandsCliTest, SetRefusesWhatTheSettingsFileRefuses) {
    ASSERT_EQ(JpegBuilder().soi().jfif().image(8, 8).save(work_.file("a.jpg")), 0);
    const struct {
        const char* set;
        const char* message; // "" = accepted
    } cases[] = {
        {"TimeZoneCorrection=-2147483648", "TimeZoneCorrection: \"-2147483648\" is outside 0..23"},
        {"TimeZoneCorrection=2147483647", "TimeZoneCorrection: \"2147483647\" is outside 0..23"},
        {"TimeZoneCorrection=24", "is outside 0..23"},
        {"TimeZoneCorrection=23", ""},
        {"LoadMethod=3", "LoadMethod: \"3\" is outside 0..2"},
        {"JPEGQuality=100", "JPEGQuality: \"100\" is outside 1..99"},
        {"EXIFFontSize=0", "EXIFFontSize: \"0\" is outside 1..72"},
        {"Border=40000", "Border: \"40000\" is outside -32768..32767"},
        {"hotPixelCount=40000", ""},
        {"BGColorLabel=red", "BGColorLabel: \"red\" is not a whole number"},
        {"BGColorLabel=16777216", "is outside 0..16777215"},
        {"optMonthFormat=3", "optMonthFormat: \"3\" is outside 0..2"},
        {"optMonthFormat=2", ""},
        {"hsbThumbQuality=0", "hsbThumbQuality: \"0\" is outside 1..99"},
        {"cmbPicsPerRow=21", "cmbPicsPerRow: \"21\" is outside 0..20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const testsupport::CliRun r =
            run(std::string("--set ") + c.set + " info --fields captureDate a.jpg");
        if (*c.message == 0) {
            EXPECT_EQ(r.status, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(has(r.err, c.message)) << r.err;
    }
}

// A file whose segments cannot be read as a JPEG's is an error, never an empty record.
TEST_F(OperandsCliTest, FileThatIsNoReadableJpegPrintsNoRecord) {
    writeFile(work_.file("soi-eoi.jpg"), std::string("\xFF\xD8\xFF\xD9", 4));
    writeFile(work_.file("cut.jpg"), std::string("\xFF\xD8\xFF\xE1\x40\x00Exif", 10));
    writeFile(work_.file("text.jpg"), "not a picture at all\n");
    writeFile(work_.file("empty.jpg"), "");
    for (const char* command : {"info", "exif", "tags"})
        for (const char* file : {"soi-eoi.jpg", "cut.jpg", "text.jpg", "empty.jpg"}) {
            SCOPED_TRACE(std::string(command) + " " + file);
            const testsupport::CliRun r = run(std::string(command) + " " + file);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(has(r.err, work_.file(file) + ": ")) << r.err;
        }
}

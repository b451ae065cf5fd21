// glimmet-cli's framework: global options, usage errors, folders, the working directory.
#include "GlimmetVersion.h"
#include "metadata/JpegBuilder.h"

#include "support/TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

using testsupport::CliRun;

// Single quotes make the shell pass a path containing spaces as one argument.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Runs glimmet-cli in `dir` with `args` (already quoted where needed), input from /dev/null.
CliRun cliIn(const std::string& dir, const std::string& args) { return testsupport::runCli(args, dir); }

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Builds a minimal JFIF JPEG of width x 8. Because this helper returns void, an ASSERT failure
// here ends only the helper, not the calling test.
void writeJpeg(const std::string& path, uint16_t width)
{
    ASSERT_EQ(JpegBuilder().soi().jfif().image(width, 8).save(path), 0) << path;
}

// home_ holds the settings file each run reads through --home; work_ is the folder glimmet-cli
// starts in.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GLIMMET_BIN_DIR comes from the build. X_OK tests that the binary exists and may be
        // executed.
        if (::access((std::string(GLIMMET_BIN_DIR) + "/glimmet-cli").c_str(), X_OK) != 0)
            GTEST_SKIP() << "glimmet-cli is not built";
    }
    testsupport::TempDir home_, work_;
    std::string homeOption() const { return "--home " + quoted(home_.path()); }
};

} // namespace

// A saved browsing folder holding a file of the same name must not change which file a
// relative argument names.
TEST_F(CliTest, RelativeFileMeansTheStartingFolderWhateverTheSettingsSay)
{
    // Both folders hold an x.jpg, but of different widths (24 in other, 16 in work_), so the width
    // printed shows which one was read.
    testsupport::TempDir other;
    writeJpeg(other.file("x.jpg"), 24);
    writeJpeg(work_.file("x.jpg"), 16);
    writeFile(home_.file("Glimmet.ini"),
              "[Glimmet]\r\nVersion=3.3\r\n[Options]\r\nCurrentDirectory=" + other.path() + "\r\n");

    // The settings' CurrentDirectory points at other, yet the relative name must resolve against
    // work_, the starting folder.
    const CliRun r = cliIn(work_.path(), homeOption() + " info x.jpg");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "== " + work_.file("x.jpg") + "\n")) << r.out;
    EXPECT_TRUE(has(r.out, "\nimageWidth=16\n")) << r.out;
}

// Each case must exit with status 2, print nothing on stdout and explain itself on stderr;
// SCOPED_TRACE labels any failure with its arguments.
TEST_F(CliTest, UsageErrorsEndWithStatusTwoAndNoOutput)
{
    writeJpeg(work_.file("a.jpg"), 8);
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"info --field make a.jpg", "glimmet-cli info: unknown option --field"},
        {"info --fields make,x a.jpg", "glimmet-cli info: no field is called \"x\""},
        {"info --fields , a.jpg", "--fields needs at least one field name"},
        {"info a.jpg --recursive=no", "unknown option --recursive=no"},
        {"--bogus info a.jpg", "unknown option --bogus"},
        {"info", "nothing to work on"},
        {"version now", "too many arguments"},
        {"--set NoSuchSetting=1 info a.jpg", "no setting is called \"NoSuchSetting\""},
        {"--set chkDate=7 info a.jpg", "chkDate: \"7\" is outside 0..2"},
        {"--set chkDate info a.jpg", "--set needs NAME=VALUE"},
        {"--jobs 0 info a.jpg", "--jobs needs a number"},
        {"info a.jpg --home", "--home needs a folder"},
        {"frobnicate a.jpg", "unknown command 'frobnicate'"},
        {"help frobnicate", "unknown command 'frobnicate'"},
        {"", "usage: glimmet-cli"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CliRun r = cliIn(work_.path(), homeOption() + " " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(has(r.err, c.message)) << r.err;
    }
}

TEST_F(CliTest, UnreadableFilePrintsItsErrorAndNoRecord)
{
    writeJpeg(work_.file("a.jpg"), 8);
    const CliRun r = cliIn(work_.path(), homeOption() + " info missing.jpg a.jpg");
    EXPECT_EQ(r.status, 1);
    // rfind(x, 0) == 0 tests that stdout starts with a.jpg's record, so the missing file, although
    // named first, produced no record.
    EXPECT_EQ(r.out.rfind("== " + work_.file("a.jpg") + "\n", 0), 0u) << r.out;
    EXPECT_FALSE(has(r.out, "missing.jpg"));
    // The error names the missing file by its absolute path, not as typed.
    EXPECT_TRUE(has(r.err, work_.file("missing.jpg") + ": GGInfo Error # ")) << r.err;
}

TEST_F(CliTest, FolderMeansItsJpegsInListingOrderAndRecursiveAddsSubFolders)
{
    // Names mix case and extensions, and include a hidden file, a text file and two levels of
    // subfolder, to test what a folder expands to.
    for (const char* name : {"b.JPG", "A.jpg", "c.jpeg", ".hidden.jpg", "sub/d.jpg", "sub/deeper/e.jpg"}) {
        std::filesystem::create_directories(std::filesystem::path(work_.file(name)).parent_path());
        writeJpeg(work_.file(name), 8);
    }
    writeFile(work_.file("notes.txt"), "not a picture");

    // Collects each "== path" header up to its newline, joined with ';'.
    auto filesIn = [](const std::string& out) {
        std::string names;
        for (size_t at = 0; (at = out.find("== ", at)) != std::string::npos; at += 3)
            names += out.substr(at + 3, out.find('\n', at) - at - 3) + ";";
        return names;
    };
    const std::string d = work_.path();
    CliRun flat = cliIn(d, homeOption() + " info .");
    EXPECT_EQ(flat.status, 0) << flat.err;
    // Without --recursive, sub's pictures, the hidden file and notes.txt are left out; .JPG and
    // .jpeg count as pictures.
    EXPECT_EQ(filesIn(flat.out), d + "A.jpg;" + d + "b.JPG;" + d + "c.jpeg;");

    // Run from sub on "..", the paths still come out absolute. The parent's files come first, then
    // sub's, then deeper's.
    CliRun deep = cliIn(d + "sub", homeOption() + " --quiet info --recursive ..");
    EXPECT_EQ(deep.status, 0) << deep.err;
    EXPECT_EQ(filesIn(deep.out), d + "A.jpg;" + d + "b.JPG;" + d + "c.jpeg;" + d + "sub/d.jpg;" +
                                     d + "sub/deeper/e.jpg;");
}

TEST_F(CliTest, SetChangesTheSettingsForThisRunOnly)
{
    ExifBuilder exif(ByteOrder::Little);
    exif.ascii(ExifDir::Exif, 36867, "2003:04:05 14:30:00");
    ASSERT_EQ(JpegBuilder().soi().exif(exif).image(8, 8).save(work_.file("t.jpg")), 0);
    // The settings file asks for 12-hour time; there the setting is spelled "24 Hour Time", while
    // --set uses the name Time24Hour.
    writeFile(home_.file("Glimmet.ini"), "[Glimmet]\r\nVersion=3.35\r\n[Options]\r\n24 Hour Time=False\r\n");

    const CliRun twelve = cliIn(work_.path(), homeOption() + " info t.jpg");
    const CliRun twentyFour = cliIn(work_.path(), homeOption() + " --set Time24Hour=True info t.jpg");
    EXPECT_EQ(twelve.status, 0);
    EXPECT_EQ(twentyFour.status, 0);
    // 14:30:00 prints as 2:30:00 pm under the file's setting.
    EXPECT_TRUE(has(twelve.out, "captureTime=2:30:00 pm")) << twelve.out;
    EXPECT_FALSE(has(twentyFour.out, " pm")) << twentyFour.out;
    EXPECT_TRUE(has(twentyFour.out, "captureTime=14:30:00")) << twentyFour.out;
    // After the --set run, the file still says False, so --set changed this run only and saved
    // nothing.
    EXPECT_TRUE(has(readFile(home_.file("Glimmet.ini")), "24 Hour Time=False"));
}

TEST_F(CliTest, HelpAndVersion)
{
    const CliRun all = cliIn(work_.path(), "help");
    EXPECT_EQ(all.status, 0);
    for (const char* part : {"  info FILE...", "  version ", "--set NAME=VALUE", "--jobs N"})
        EXPECT_TRUE(has(all.out, part)) << part;

    const CliRun info = cliIn(work_.path(), "help info");
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.out.rfind("usage: glimmet-cli [GLOBAL OPTIONS] info FILE...", 0), 0u) << info.out;
    EXPECT_TRUE(has(info.out, "--recursive"));
    // info --help must print exactly what help info prints.
    EXPECT_EQ(cliIn(work_.path(), "info --help").out, info.out);

    const CliRun version = cliIn(work_.path(), "--quiet version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("Glimmet ") + GLIMMET_VERSION + "\n");
}

// The help list is the one list of commands: each must show how it is typed, and the README's
// command table must name it, so a new command cannot go undocumented.
TEST_F(CliTest, EveryCommandHasAnExampleAndARowInTheReadme)
{
    const CliRun all = cliIn(work_.path(), "help");
    ASSERT_EQ(all.status, 0);
    std::vector<std::string> names;
    // 11 is the length of "\ncommands:\n". Each following line is two spaces and then the name up
    // to the next space, until a blank line.
    std::istringstream list(all.out.substr(all.out.find("\ncommands:\n") + 11));
    for (std::string line; std::getline(list, line) && !line.empty();)
        names.push_back(line.substr(2, line.find(' ', 2) - 2));
    // Requiring more than 20 names keeps a parsing failure from letting the loop below pass with
    // nothing checked.
    ASSERT_GT(names.size(), 20u) << all.out;

    const std::string readme = readFile(std::string(GLIMMET_SOURCE_DIR) + "/README.md");
    const size_t section = readme.find("\n## Command-line tool\n");
    ASSERT_NE(section, std::string::npos);
    // The table text runs from the section heading to the next "## " heading, or to the file's end
    // if there is none.
    const std::string table = readme.substr(section, readme.find("\n## ", section + 1) - section);

    for (const std::string& name : names) {
        const CliRun help = cliIn(work_.path(), "help " + name);
        const size_t at = help.out.find("\nexample:\n  glimmet-cli ");
        EXPECT_NE(at, std::string::npos)
            << "\"glimmet-cli help " << name << "\" shows no example: end its help text with\n"
            << "example:\n  glimmet-cli ... " << name << " ...";
        if (at != std::string::npos) {
            // The example block runs up to the next blank line, and must contain the command name
            // with spaces on both sides.
            const std::string example = help.out.substr(at, help.out.find("\n\n", at + 1) - at);
            EXPECT_TRUE(has(example, " " + name + " ")) << example;
        }
        EXPECT_TRUE(has(table, "\n| `" + name + "` |"))
            << "README.md's \"Command-line tool\" table has no row for " << name;
    }
}

TEST_F(CliTest, CommentAndReportCommands)
{
    writeJpeg(work_.file("a.jpg"), 16);
    writeJpeg(work_.file("b.jpg"), 24);
    std::filesystem::create_directory(work_.file("sub"));
    writeJpeg(work_.file("sub/c.jpg"), 32);

    // A missing file is named and makes the status 1; the others are changed.
    const CliRun added = cliIn(work_.path(), homeOption() + " comment --add '=hi' a.jpg gone.jpg");
    EXPECT_EQ(added.status, 1);
    EXPECT_TRUE(has(added.err, work_.file("gone.jpg") + ": ")) << added.err;
    // FF FE is the JPEG comment marker, so a.jpg gained a comment even though gone.jpg failed.
    EXPECT_TRUE(has(readFile(work_.file("a.jpg")), "\xFF\xFE"));
    // --add together with --remove is a usage error.
    EXPECT_EQ(cliIn(work_.path(), homeOption() + " comment --add x --remove a.jpg").status, 2);

    // chkComments=1 adds the comment column. The report is written to imageinf.txt beside the
    // pictures, and its path is printed.
    const CliRun report = cliIn(work_.path(), homeOption() + " --set chkComments=1 report --tab a.jpg b.jpg");
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out, work_.file("imageinf.txt") + "\n");
    // Name, date, time (the defaults) and the comment, which is no formula.
    EXPECT_TRUE(has(readFile(work_.file("imageinf.txt")), "\ta.jpg\t\t\t'=hi\r\n"))
        << readFile(work_.file("imageinf.txt"));
    // The report goes beside the pictures, so they must share a folder.
    EXPECT_EQ(cliIn(work_.path(), homeOption() + " report a.jpg sub/c.jpg").status, 2);

    const CliRun merged = cliIn(work_.path(), homeOption() + " report --recursive --merge .");
    EXPECT_EQ(merged.status, 0) << merged.err;
    // stdout lists sub's report and then the master list in the starting folder, which includes
    // c.jpg from the subfolder.
    EXPECT_EQ(merged.out, work_.file("sub/imageinf.txt") + "\n" + work_.file("imageinf master list.txt") + "\n");
    EXPECT_TRUE(has(readFile(work_.file("imageinf master list.txt")), "\tc.jpg"));
}

TEST_F(CliTest, InfoFieldsInRecordOrderAndJobsInArgumentOrder)
{
    ExifBuilder exif(ByteOrder::Little);
    exif.ascii(ExifDir::IFD0, 271, "Maker\tX").ascii(ExifDir::Exif, 36867, "2003:04:05 14:30:00");
    ASSERT_EQ(JpegBuilder().soi().exif(exif).image(24, 8).save(work_.file("e.jpg")), 0);
    // Fields are asked for in one order but printed in record order, and the tab in the maker text
    // is escaped as \t.
    const CliRun one = cliIn(work_.path(), homeOption() + " --set Time24Hour=True info --fields "
                                                          "make,imageWidth,captureDate,exifTable e.jpg");
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "== " + work_.file("e.jpg") +
                           "\nimageWidth=24\ncaptureDate=Apr 5 2003\nexifTable=3\nmake=Maker\\tX\n");

    // Many files on several threads come out as on one, in argument order, with the missing
    // file's error in its place.
    std::string args;
    // Twelve files f0 to f11 of width 8 + k, so f11 is 19 wide. f5 is never written and so fails.
    for (int k = 0; k < 12; ++k) {
        const std::string name = "f" + std::to_string(k) + ".jpg";
        if (k != 5) writeJpeg(work_.file(name), static_cast<uint16_t>(8 + k));
        args += " " + name;
    }
    // Both the full record and a field subset are checked. --jobs works both before the command
    // and after it.
    for (const char* fields : {"", " --fields imageWidth,fileSize"}) {
        const CliRun serial = cliIn(work_.path(), homeOption() + " --jobs 1 info" + fields + args);
        const CliRun parallel = cliIn(work_.path(), homeOption() + " info --jobs 3" + fields + args);
        EXPECT_EQ(serial.status, 1);
        EXPECT_EQ(parallel.status, 1);
        // Three threads must give stdout and stderr identical to one thread, missing-file error
        // included.
        EXPECT_EQ(parallel.out, serial.out);
        EXPECT_EQ(parallel.err, serial.err);
        EXPECT_TRUE(has(serial.out, "imageWidth=19\n")) << serial.out;
        EXPECT_LT(serial.out.find("f4.jpg"), serial.out.find("f6.jpg"));
        EXPECT_TRUE(has(serial.err, "f5.jpg: GGInfo Error # 53")) << serial.err;
    }
}

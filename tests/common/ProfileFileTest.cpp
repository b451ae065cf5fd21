/*
 * Tests reading and writing INI-style profiles through VBGetString, VBWriteString and the
 * ProfileFile class. Section and key names match without regard to case or surrounding blanks, and
 * only the first section of a given name is consulted. A write changes or adds one line and keeps
 * every other line, their order and the file's line endings. Reading trims blanks and outer
 * quotes, writing flattens line breaks and cuts at NULs and at a length limit, and a failed save
 * leaves the file as it was.
 */
#include "common/AtomicFile.h"
#include "common/ProfileFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <array>
#include <optional>
#include <vector>
#include <cerrno>
#include <cstdint>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Holds a comment, a key before any section, blanks around a key and value, a quoted value, a
// value with '=' and quotes, a line without '=', an empty line and a second section reusing a
// name.
const char* kSample =
    "; written by hand\r\n"
    "top=before any section\r\n"
    "[Web Page]\r\n"
    "Filename=thumbs.htm\r\n"
    "  Pictures Per Row =  3  \r\n"
    "Page Title=\"Quoted Title\"\r\n"
    "Custom Tag=<A HREF=\"x\">y</A>\r\n"
    "; a comment inside\r\n"
    "NoEquals\r\n"
    "\r\n"
    "[data]\r\n"
    "Date= 1\r\n"
    "[Web Page]\r\n"
    "Filename=second section is never used\r\n"
    "Extra=only in the second\r\n";

} // namespace

TEST(ProfileFile, ReadsLikeTheSystemProfileFunctions)
{
    testsupport::TempDir dir;
    writeFile(dir.file("a.ini"), kSample);
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"Web Page", "Filename", "thumbs.htm"},
        {"WEB PAGE", "filename", "thumbs.htm"},
        {" web page ", "FILENAME ", "thumbs.htm"},
        {"Web Page", "Pictures Per Row", "3"},
        {"Web Page", "Page Title", "Quoted Title"},
        {"Web Page", "Custom Tag", "<A HREF=\"x\">y</A>"},
        {"Web Page", "NoEquals", ""},
        {"Web Page", "Extra", ""},            // only the first section of a name counts
        {"Web Page", "; a comment inside", ""},
        {"Data", "date", "1"},
        {"", "top", "before any section"},
        {"Missing", "Filename", ""},
    };
    // A missing section or key, a line without '=' and a comment used as a key all read as empty.
    // The outer quotes of Page Title are dropped, while those inside Custom Tag are kept.
    for (const auto& c : cases)
        EXPECT_EQ(VBGetString(c.section, c.key, dir.file("a.ini")), c.expected) << c.section << "|" << c.key;
    // An absent file reads as empty as well.
    EXPECT_EQ(VBGetString("Web Page", "Filename", dir.file("absent.ini")), "");
}

TEST(ProfileFile, WritingKeepsEveryOtherLine)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("a.ini");
    writeFile(path, kSample);

    // The existing key is matched without case. Its line is rewritten with the file's spelling of
    // the key and the value exactly as given, leading blank included.
    ASSERT_EQ(VBWriteString("web page", "PICTURES PER ROW", " 5", path), 0);
    ASSERT_EQ(VBWriteString("Data", "Time", " 0", path), 0);
    // A section not yet present is appended at the end of the file.
    ASSERT_EQ(VBWriteString("Rename", "RenameMask", "Image%C.jpg", path), 0);
    // A new key goes after the section's last non-empty line, ahead of the blank line that follows
    // it.
    ASSERT_EQ(VBWriteString("Web Page", "Border", "2", path), 0);

    EXPECT_EQ(readFile(path),
              "; written by hand\r\n"
              "top=before any section\r\n"
              "[Web Page]\r\n"
              "Filename=thumbs.htm\r\n"
              "Pictures Per Row= 5\r\n"
              "Page Title=\"Quoted Title\"\r\n"
              "Custom Tag=<A HREF=\"x\">y</A>\r\n"
              "; a comment inside\r\n"
              "NoEquals\r\n"
              "Border=2\r\n"
              "\r\n"
              "[data]\r\n"
              "Date= 1\r\n"
              "Time= 0\r\n"
              "[Web Page]\r\n"
              "Filename=second section is never used\r\n"
              "Extra=only in the second\r\n"
              "[Rename]\r\n"
              "RenameMask=Image%C.jpg\r\n");
    // Reading trims the blank that the write kept.
    EXPECT_EQ(VBGetString("Web Page", "Pictures Per Row", path), "5");
}

// One profile written to many times, as a settings save does: every key added to a section
// moves the sections after it, and each lookup afterwards still finds its own section.
TEST(ProfileFile, ManyWritesToOneProfileFindTheirSections)
{
    // Works on text in memory, so no file is touched. Parsing text() again below shows that what
    // was written reads back the same.
    ProfileFile p = ProfileFile::FromText(kSample);
    const std::vector<std::array<const char*, 3>> writes = {
        {"Data", "Time", "0"},           {"", "second top", "x"},     {"Web Page", "Border", "2"},
        {"data", "Zone", "+1"},          {"Rename", "Mask", "%C"},    {"web page", "Filename", "a.htm"},
        {"Rename", "Start", "001"},      {"", "top", "changed"},      {"Web Page", "Extra", "now first"},
        {"Data", "Date", "2"},
    };
    for (const auto& [section, key, value] : writes) p.set(section, key, value);
    // Removed from the object, the key is also missing after the text is parsed again.
    p.remove("Data", "Zone");
    const ProfileFile again = ProfileFile::FromText(p.text());
    for (const auto& [section, key, value] : writes) {
        SCOPED_TRACE(std::string(section) + "|" + key);
        EXPECT_EQ(p.get(section, key), again.get(section, key));
        if (std::string(key) != "Zone") {
            // Extra existed only in the second Web Page section, so the write adds it to the
            // first, where reads look.
            EXPECT_EQ(p.get(section, key), std::optional<std::string>(value));
        }
    }
    EXPECT_EQ(p.get("Data", "Zone"), std::nullopt);
    EXPECT_EQ(p.get("Web Page", "Custom Tag"), again.get("Web Page", "Custom Tag"));
}

TEST(ProfileFile, ValuesRoundTripAsWritten)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("new.ini");
    struct Case {
        std::string written, read;
    } cases[] = {
        {"plain", "plain"},
        {" 3", "3"},                          // the blank of a written number is not kept
        {"a=b=c", "a=b=c"},
        {"; not a comment", "; not a comment"},
        {"[not a section]", "[not a section]"},
        {"two\r\nlines", "two  lines"},      // a line break would split the file's line
        {std::string("cut\0here", 8), "cut"},
        {"", ""},
        {std::string(9000, 'x'), std::string(8191, 'x')},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own key in section S of one file, so earlier lines must survive later
        // writes.
        std::string key = "Key" + std::to_string(n++);
        ASSERT_EQ(VBWriteString("S", key, c.written, path), 0);
        EXPECT_EQ(VBGetString("S", key, path), c.read) << key;
    }
    // A new file starts with the section header and uses CR LF line ends.
    EXPECT_EQ(readFile(path).substr(0, 15), "[S]\r\nKey0=plain");
}

TEST(ProfileFile, TruncatedLastLineAndLfFiles)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("a.ini");
    // LF line ends, and a last line without any line end.
    writeFile(path, "[A]\nx=1\n[B]\ny=tru");
    EXPECT_EQ(VBGetString("B", "y", path), "tru");
    // The new key is inserted into A with LF, and the unterminated last line stays as it is.
    ASSERT_EQ(VBWriteString("A", "z", "2", path), 0);
    EXPECT_EQ(readFile(path), "[A]\nx=1\nz=2\n[B]\ny=tru") << "line ends follow the file";
    // Appending after the unterminated line first ends that line with LF.
    ASSERT_EQ(VBWriteString("B", "w", "3", path), 0);
    EXPECT_EQ(readFile(path), "[A]\nx=1\nz=2\n[B]\ny=tru\nw=3\n");

    // A header without ']' names no section, so the read finds nothing; the write then makes k
    // readable under Half, matched without case.
    writeFile(path, "[Half");
    EXPECT_EQ(VBGetString("Half", "k", path), "");
    ASSERT_EQ(VBWriteString("Half", "k", "v", path), 0);
    EXPECT_EQ(VBGetString("half", "K", path), "v");
}

TEST(ProfileFile, FailedWriteLeavesTheFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("a.ini");
    writeFile(path, kSample);
    DiskFullAfter diskFull(20);   // the disk fills up half-way
    ProfileFile profile(path);
    profile.set("Web Page", "Filename", "other.htm");
    // save returns the error number, and the file keeps its former text.
    EXPECT_EQ(profile.save(&diskFull), ENOSPC);
    EXPECT_EQ(readFile(path), kSample);
}

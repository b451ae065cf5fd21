/*
 * These tests cover the path-string helpers, the file helpers, the injected opener and wait-cursor
 * hooks, cHourGlass, and the mapping from errno values to numbered errors. The failing helpers
 * fill a UserMessage whose title carries the error number and whose text joins its lines with
 * "\r\n". The numbers match the vbErrorFromErrno table at the end. The hooks are globals, so each
 * test that sets one resets it to nullptr before checking, and the next test starts clean.
 */
#include "common/FileFunctions.h"
#include <cstdlib>

#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "common/ProgramDir.h"
#include "common/VBError.h"
#include "common/cHourGlass.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

using Strings = std::vector<std::string>;
using Scratch = testsupport::TempDir;

TEST(PathHelpers, NameRoutines)
{
    // Each row gives one input and what directoryPart, fileNamePart, stripExtension and
    // fileExtension must return for it. Where there is no extension, the last two return the whole
    // input.
    struct Case {
        const char* in;
        const char* directory;
        const char* file;
        const char* stripped;
        const char* extension;
    } cases[] = {
        {"/a/b.jpg", "/a", "b.jpg", "/a/b", "jpg"},
        {"b.jpg", "", "b.jpg", "b", "jpg"},   // bare name: no folder
        {"/b.jpg", "/", "b.jpg", "/b", "jpg"},  // the root, as a bare drive once was
        {"/a/b.c.jpg", "/a", "b.c.jpg", "/a/b.c", "jpg"},   // only the last extension
        {"/a/README", "/a", "README", "/a/README", "/a/README"},   // no dot: whole text
        {"/home/u/.config/x", "/home/u/.config", "x", "/home/u/.config/x",
         "/home/u/.config/x"},   // a dotted folder is no extension
        {"/a/b/", "/a/b", "", "/a/b/", "/a/b/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directoryPart(c.in), c.directory) << c.in;
        EXPECT_EQ(fileNamePart(c.in), c.file) << c.in;
        EXPECT_EQ(stripExtension(c.in), c.stripped) << c.in;
        EXPECT_EQ(fileExtension(c.in), c.extension) << c.in;
    }
    // A "/" is added only when it is missing, and an empty path becomes "/".
    EXPECT_EQ(addBackslash("/a"), "/a/");
    EXPECT_EQ(addBackslash("/a/"), "/a/");
    EXPECT_EQ(addBackslash(""), "/");
    EXPECT_EQ(removeTrailingBackslash("/a/"), "/a");
    EXPECT_EQ(removeTrailingBackslash("/a"), "/a");
    // Exactly one leading separator of either kind is removed, and a trailing one is kept.
    EXPECT_EQ(removeLeadingSlash("/a"), "a");
    EXPECT_EQ(removeLeadingSlash("\\a"), "a");
    EXPECT_EQ(removeLeadingSlash("a/"), "a/");
}

TEST(PathHelpers, NameTests)
{
    // The extension test ignores case and looks only at the last extension.
    EXPECT_TRUE(isJpegName("IMG_0001.JPG"));
    EXPECT_TRUE(isJpegName("a.jpeg"));
    EXPECT_FALSE(isJpegName("a.jpg.txt"));
    EXPECT_EQ(ensureJpgExtension("a"), "a.jpg");
    EXPECT_EQ(ensureJpgExtension("a.JPEG"), "a.JPEG");
    // isThumbnailName ignores the case of "Thumb", but isOriginalImageName excludes only the exact
    // spelling. "dscn1thumb.jpg" therefore counts as an original.
    EXPECT_TRUE(isThumbnailName("dscn1Thumb.jpg"));
    EXPECT_TRUE(isThumbnailName("dscn1thumb.JPG"));
    EXPECT_FALSE(isOriginalImageName("dscn1Thumb.jpg"));
    EXPECT_TRUE(isOriginalImageName("dscn1thumb.jpg"));   // exact case here
    EXPECT_FALSE(isOriginalImageName("dscn1Resized.jpg"));
    EXPECT_FALSE(isOriginalImageName(""));
    EXPECT_TRUE(isAbsolutePath("/a"));
    EXPECT_FALSE(isAbsolutePath("a/b"));
    EXPECT_FALSE(isAbsolutePath(""));
    EXPECT_TRUE(isValidFileName("2026-12-13 08.15.00.jpg"));
    // A colon is accepted only as the second character.
    EXPECT_TRUE(isValidFileName("C:x"));                  // a colon at position 2
    EXPECT_FALSE(isValidFileName("ab:c"));
    // The last view has an explicit length of 3, so it holds an embedded NUL.
    for (std::string_view bad : std::initializer_list<std::string_view>{
             "a*", "a?", "a\"b", "a<b", "a>b", "a|b", {"a\0b", 3}})
        EXPECT_FALSE(isValidFileName(bad)) << bad;
    // A relative name is placed under ProgramDir(), which already ends with a separator, and an
    // absolute name is kept as it is.
    EXPECT_EQ(inProgramDirectory("cameras.txt"), ProgramDir() + "cameras.txt");
    EXPECT_EQ(inProgramDirectory("/etc/cameras.txt"), "/etc/cameras.txt");
}

TEST(PathHelpers, SplitPath)
{
    // An absolute path yields an empty first part and a trailing separator adds no empty last
    // part. A path with no separator returns false and leaves parts as {""}.
    Strings parts;
    EXPECT_TRUE(splitPath("/a/b", parts));
    EXPECT_EQ(parts, (Strings{"", "a", "b"}));
    EXPECT_TRUE(splitPath("/a/b/", parts));   // no empty last component
    EXPECT_EQ(parts, (Strings{"", "a", "b"}));
    EXPECT_TRUE(splitPath("a/b", parts));
    EXPECT_EQ(parts, (Strings{"a", "b"}));
    EXPECT_FALSE(splitPath("plain", parts));
    EXPECT_EQ(parts, (Strings{""}));
}

TEST(PathHelpers, RelativePath)
{
    struct Case {
        const char* from;
        const char* to;
        bool ok;
        const char* expected;
    } cases[] = {
        {"/a/b", "/a/c/d", true, "../c/d/"},
        {"/a/b/c", "/a/x", true, "../../x/"},
        {"/a", "/a/b/c", true, "b/c/"},
        {"/a/b", "/a", true, "../"},
        {"/a/b/", "/a/b", true, ""},
        {"/a/x/c", "/a/y/c", true, "../../y/c/"},   // a shared name after a difference
        {"/a/Photos", "/a/photos", true, "../photos/"},   // Linux names are case-sensitive
        {"a/b", "/a", false, ""},
        {"/a", "b", false, ""},
    };
    for (const Case& c : cases) {
        // out starts as "junk" to prove that relativePath sets it even when it fails, in which
        // case it becomes "".
        std::string out = "junk";
        EXPECT_EQ(relativePath(c.from, c.to, out), c.ok) << c.from << " -> " << c.to;
        EXPECT_EQ(out, c.expected) << c.from << " -> " << c.to;
    }
}

TEST(FileHelpers, ExistenceAndLongNames)
{
    Scratch dir;
    // A dotfile sits beside the photo, so the patterns below run over hidden names as well.
    testsupport::writeFile(dir.file("IMG_1.JPG"), "x");
    testsupport::writeFile(dir.file(".hidden.jpg"), "x");
    EXPECT_TRUE(fileExists(dir.file("IMG_1.JPG")));
    EXPECT_TRUE(fileExists(dir.path()));   // a folder counts
    // Patterns match without regard to case, so *.jpg finds IMG_1.JPG.
    EXPECT_TRUE(fileExists(dir.file("*.jpg")));   // patterns ignore case
    EXPECT_TRUE(fileExists(dir.file("img_?.jpg")));
    EXPECT_FALSE(fileExists(dir.file("*.png")));
    EXPECT_FALSE(fileExists(dir.file("missing.jpg")));
    EXPECT_FALSE(fileExists(""));

    ASSERT_EQ(::mkdir(dir.file("sub").c_str(), 0777), 0);
    // longPathName resolves ".." and returns "" when a folder on the path does not exist.
    std::string canonical = longPathName(dir.path());
    EXPECT_EQ(longPathName(dir.file("sub/../IMG_1.JPG")), canonical + "/IMG_1.JPG");
    EXPECT_EQ(longPathName(dir.file("nowhere/IMG_1.JPG")), "");
}

TEST(FileHelpers, MakeDirectoryPath)
{
    Scratch dir;
    std::string deep = dir.file("a/b/c");
    EXPECT_TRUE(makeDirectoryPath(deep));
    EXPECT_TRUE(fileExists(deep));
    EXPECT_TRUE(makeDirectoryPath(deep + "/"));   // an existing folder is fine

    // A file in the way is a failure, not a silent success.
    testsupport::writeFile(dir.file("plain"), "x");
    // A plain file in the way gives 58, "File already exists", and creating a folder below that
    // file gives 76.
    UserMessage m;
    EXPECT_FALSE(makeDirectoryPath(dir.file("plain"), &m));
    EXPECT_EQ(m.title, "Error 58");
    EXPECT_EQ(m.text, "An error occured when trying to create " + dir.file("plain") +
                          "\r\nFile already exists");
    EXPECT_FALSE(makeDirectoryPath(dir.file("plain/under"), &m));
    EXPECT_EQ(m.title, "Error 76");
}

TEST(FileHelpers, TempFilesAndFreeSpace)
{
    // Each call creates a real empty file whose name starts with "tmp" in tempDirectory(), and two
    // calls give different names.
    std::string a = tempFileName(), b = tempFileName();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(fileNamePart(a).substr(0, 3), "tmp");
    EXPECT_EQ(directoryPart(a) + "/", tempDirectory());
    EXPECT_TRUE(fileExists(a));   // a real, empty file
    ::unlink(a.c_str());
    ::unlink(b.c_str());

    // A relative path is refused with -1.
    EXPECT_EQ(freeDiskSpaceKB("relative/path"), -1);
    Scratch dir;
    EXPECT_GT(freeDiskSpaceKB(dir.path()), 0);
    // A folder not made yet is measured on the nearest one that exists. Other programs write
    // to the same disk between the two calls, so only the file system must agree, not the KB.
    const int64_t missing = freeDiskSpaceKB(dir.file("not/yet/made"));
    const int64_t existing = freeDiskSpaceKB(dir.path());
    EXPECT_GT(missing, 0);
    // The tolerance of 1024 * 1024 KB lets other writers on the disk change the free space between
    // the two calls.
    EXPECT_LT(std::llabs(missing - existing), 1024 * 1024);
}

TEST(FileHelpers, AppendTextFileEndsEveryLineWithCrLf)
{
    Scratch dir;
    testsupport::writeFile(dir.file("target.txt"), "head\r\n");
    testsupport::writeFile(dir.file("source.txt"), "one\ntwo\r\nthree");
    // Both "\n" and "\r\n" endings come out as "\r\n", and the unterminated last line gets one
    // too.
    EXPECT_TRUE(appendTextFile(dir.file("target.txt"), dir.file("source.txt")));
    EXPECT_EQ(testsupport::readFile(dir.file("target.txt")), "head\r\none\r\ntwo\r\nthree\r\n");
    // A missing target is created.
    EXPECT_TRUE(appendTextFile(dir.file("new.txt"), dir.file("source.txt")));
    EXPECT_EQ(testsupport::readFile(dir.file("new.txt")), "one\r\ntwo\r\nthree\r\n");

    UserMessage m;
    // The missing source is reported as 53, "File not found", in a merge-specific title.
    EXPECT_FALSE(appendTextFile(dir.file("t.txt"), dir.file("missing.txt"), &m));
    EXPECT_EQ(m.title, "Merge error # 53");
    EXPECT_EQ(m.text, "There was a problem merging " + dir.file("t.txt") + " with " +
                          dir.file("missing.txt") + "\r\nFile not found");
}

TEST(FileHelpers, DialogFileNameAndConfirmOverwrite)
{
    EXPECT_EQ(dialogFileName("/a/b.jpg"), "/a/b.jpg");
    // A name with an embedded NUL gives "".
    EXPECT_EQ(dialogFileName(std::string("/a\0b.jpg", 8)), "");
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // A relative name is made absolute against the current directory.
    EXPECT_EQ(dialogFileName("b.jpg"), std::string(cwd) + "/b.jpg");

    Scratch dir;
    ScriptedJobHost host;
    // A file that does not exist yet is accepted without showing a box.
    EXPECT_TRUE(confirmOverwrite(dir.file("new.htm"), host));
    EXPECT_TRUE(host.boxes.empty());
    testsupport::writeFile(dir.file("old.htm"), "x");
    // The scripted No answer is what makes the call for the existing file return false.
    host.answers = {MsgAnswer::No};
    EXPECT_FALSE(confirmOverwrite(dir.file("old.htm"), host));
    EXPECT_EQ(host.boxes.at(0),
              (UserMessage{"Confirm", dir.file("old.htm") + " already exists.  Overwrite?"}));
}

namespace {
// The opener records every item and sets "no handler" as its error each time, but it reports
// failure only for "/nope".
struct RecordingOpener : LocationOpener {
    std::vector<std::string> opened;
    bool openLocation(const std::string& item, std::string& error) override
    {
        opened.push_back(item);
        error = "no handler";
        return item != "/nope";
    }
};
struct CountingCursor : WaitCursor {
    std::vector<bool> calls;
    void setBusy(bool busy) override { calls.push_back(busy); }
};
} // namespace

TEST(FileHelpers, OpenFileOrLocationGoesThroughTheOpener)
{
    UserMessage m;
    // With no opener installed the call fails with error number 0.
    setLocationOpener(nullptr);
    EXPECT_FALSE(OpenFileOrLocation("/x.htm", &m));
    EXPECT_EQ(m.title, "OpenFileOrLocation Error # 0");

    RecordingOpener opener;
    setLocationOpener(&opener);
    EXPECT_TRUE(OpenFileOrLocation("/x.htm"));
    // An empty item is passed on to the opener as kProgramHomePage.
    EXPECT_TRUE(OpenFileOrLocation(""));   // the program's home page
    EXPECT_FALSE(OpenFileOrLocation("/nope", &m));
    setLocationOpener(nullptr);
    EXPECT_EQ(opener.opened, (Strings{"/x.htm", kProgramHomePage, "/nope"}));
    // The opener's error text follows the fixed first line after "\r\n".
    EXPECT_EQ(m.text, "Cannot open file or location\r\nno handler");
}

TEST(HourGlass, RestoresOnEveryExitAndNests)
{
    // The expected calls are true and false from the outer guard, whose restore runs during the
    // throw, because the nested guard adds none. Then true and false come from g, whose second
    // restore and destructor add nothing. The thread's guard adds none.
    CountingCursor cursor;
    setWaitCursor(&cursor);
    try {
        cHourGlass outer;
        {
            cHourGlass inner;   // nested: the pointer stays busy
        }
        throw 1;
    } catch (int) {
    }
    {
        cHourGlass g;
        g.restore();
        g.restore();   // restoring twice is harmless
    }
    // A guard on a background thread leaves the window's cursor alone.
    std::thread([] { cHourGlass elsewhere; }).join();
    setWaitCursor(nullptr);
    EXPECT_EQ(cursor.calls, (std::vector<bool>{true, false, true, false}));
}

TEST(VBError, MapsSystemErrors)
{
    Scratch dir;
    struct Case {
        int err;
        std::string path;
        int number;
        const char* description;
    } cases[] = {
        {ENOENT, "", 53, "File not found"},
        {ENOENT, dir.file("missing.jpg"), 53, "File not found"},
        {ENOENT, dir.file("nofolder/missing.jpg"), 76, "Path not found"},
        {EACCES, "", 75, "Path/File access error"},
        {EBUSY, "", 75, "Path/File access error"},
        {ENOSPC, "", 61, "Disk full"},
        {EEXIST, "", 58, "File already exists"},
        {EXDEV, "", 74, "Can't rename with different drive"},
        {EPERM, "", 70, "Permission denied"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vbErrorFromErrno(c.err, c.path), (VBError{c.number, c.description}))
            << c.err << " " << c.path;
    // An errno value with no entry of its own still gets a description.
    EXPECT_FALSE(vbErrorFromErrno(EPROTO).description.empty());
}

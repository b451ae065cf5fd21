/*
 * Tests how JPEG lists are built from a file dialog's result, from a selection, from a folder
 * listing and from the subfolders of a folder. Each list starts with the folder, ending in a
 * slash, and then holds only the JPEG names, sorted without regard to case. The scratch folders
 * contain real files, directories, hidden names and symlinks, so filtering by entry type is
 * exercised on disk. One test lists forty thousand names to check the count and order at that
 * size.
 */
#include "common/FileLists.h"
#include "common/FolderBrowser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/SortSearch.h"
#include "support/TestSupport.h"

using Strings = std::vector<std::string>;
using Scratch = testsupport::TempDir;

namespace {

// Creates an empty file, or opens an existing one without truncating it. The ASSERT returns only
// from this helper, so the calling test goes on after a failure.
void touch(const std::string& path)
{
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
}

std::string nul(std::initializer_list<const char*> parts)
{
    std::string out;
    for (const char* p : parts) {
        // Adds a NUL between parts, as in a multi-selection result: {"/p", "b.jpg"} gives
        // "/p\0b.jpg". The pointer check still puts a separator after a first part that is empty.
        if (!out.empty() || p != *parts.begin())
            out += '\0';
        out += p;
    }
    return out;
}

} // namespace

TEST(FileLists, ParseFileDialogResult)
{
    // No case returns current, so each expected list comes from fileName alone.
    const Strings current{"/old/", "keep.jpg"};
    struct Case {
        std::string fileName;
        Strings expected;
    } cases[] = {
        // a multi-selection: the text file is dropped, the JPEG names sorted
        {nul({"/photos", "b.JPG", "notes.txt", "A.jpeg"}), {"/photos/", "A.jpeg", "b.JPG"}},
        {nul({"/photos/", "c.jpg"}), {"/photos/", "c.jpg"}},
        {nul({"/photos", "notes.txt"}), {"/photos/", ""}},   // nothing usable
        {"/photos/x.jpg", {"/photos/", "x.jpg"}},
        {"/photos/notes.txt", {"/photos/", ""}},   // a single non-JPEG
        {"/x.jpg", {"/", "x.jpg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseFileDialogResult(c.fileName, current), c.expected);

    // A name without any folder resolves against the working folder, which gains the trailing
    // slash that every folder entry has.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(parseFileDialogResult("x.jpg", current), (Strings{std::string(cwd) + "/", "x.jpg"}));
}

TEST(FileLists, SetSelectedFilesEmptiesThumbFlags)
{
    FileLists lists;
    // Two stale flags, which any new selection must drop.
    lists.ThumbExists = {false, true};
    lists.setSelectedFiles(nul({"/p", "b.jpg", "a.jpg"}));
    EXPECT_EQ(lists.SelectedFiles, (Strings{"/p/", "a.jpg", "b.jpg"}));
    EXPECT_TRUE(lists.ThumbExists.empty());

    // The vector form takes full paths in any order, keeps only the JPEGs and takes the folder
    // from the paths.
    lists.setSelectedFiles(Strings{"/q/z.jpg", "/q/Y.JPG", "/q/readme.txt"});
    EXPECT_EQ(lists.SelectedFiles, (Strings{"/q/", "Y.JPG", "z.jpg"}));
    lists.setSelectedFiles(Strings{"/q/z.jpg"});
    EXPECT_EQ(lists.SelectedFiles, (Strings{"/q/", "z.jpg"}));
}

TEST(FileLists, FolderListingsTakeJpegFilesOnly)
{
    Scratch dir;
    // .hidden.jpg checks that names starting with a dot are left out.
    for (const char* n : {"b.jpg", "A.JPG", "c.jpeg", "notes.txt", ".hidden.jpg"})
        touch(dir.file(n));
    // A directory named like a JPEG is not an image, but it does show up among the subdirectories
    // below.
    ASSERT_EQ(::mkdir(dir.file("folder.jpg").c_str(), 0777), 0);   // not a file
    ASSERT_EQ(::mkdir(dir.file("Sub").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(dir.file(".git").c_str(), 0777), 0);
    // A link to an existing JPEG is listed, while the dangling one below is not.
    ASSERT_EQ(::symlink(dir.file("b.jpg").c_str(), dir.file("link.jpg").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("gone.jpg").c_str(), dir.file("dangling.jpg").c_str()), 0);

    FileLists lists;
    // listDirectoryImages leaves this one-entry flag list alone, unlike setSelectedFiles.
    lists.ThumbExists = {true};
    UserMessage m;
    FolderBrowser browser;
    browser.setFolder(dir.path());
    ASSERT_TRUE(browser.ensureList(&m));
    // The folder is set with a trailing slash and reported without it. listDirectoryImages accepts
    // the bare form but stores the slashed one first.
    std::string bare = dir.path().substr(0, dir.path().size() - 1);
    EXPECT_EQ(browser.folder(), bare);
    EXPECT_EQ(browser.names(), (Strings{"A.JPG", "b.jpg", "c.jpeg", "link.jpg"}));

    ASSERT_TRUE(lists.listDirectoryImages(bare));
    EXPECT_EQ(lists.SelectedFiles, (Strings{dir.path(), "A.JPG", "b.jpg", "c.jpeg", "link.jpg"}));
    EXPECT_EQ(lists.ThumbExists.size(), 1u);   // untouched

    // The list starts with an empty entry, then names in case-insensitive order; .git is hidden.
    EXPECT_EQ(listSubdirectories(dir.path()), (Strings{"", "folder.jpg", "Sub"}));
}

TEST(FileLists, EmptyAndMissingFolders)
{
    Scratch dir;
    FileLists lists;
    FolderBrowser browser;
    browser.setFolder(dir.path());
    ASSERT_TRUE(browser.ensureList());
    EXPECT_TRUE(browser.empty());
    ASSERT_TRUE(lists.listDirectoryImages(dir.path()));
    // Even an empty folder gives a list holding its folder entry.
    EXPECT_EQ(lists.SelectedFiles, (Strings{dir.path()}));

    UserMessage m;
    browser.setFolder(dir.file("missing"));
    // The failure puts a caption and text into m. listSubdirectories puts a numbered line before
    // the text and still returns only the empty entry.
    EXPECT_FALSE(browser.ensureList(&m));
    EXPECT_TRUE(browser.empty());
    EXPECT_EQ(m, (UserMessage{"Reading files into global array", "Path not found"}));
    EXPECT_EQ(listSubdirectories(dir.file("missing"), &m), (Strings{""}));
    EXPECT_EQ(m.text, "Error # 76\r\nPath not found");
}

// More names than a 16-bit index can count.
TEST(FileLists, FortyThousandNamesListAndSortCorrectly)
{
    Scratch dir;
    const int n = 40000;
    Strings expected;
    for (int i = 0; i < n; ++i) {
        char name[32];
        // Mixed case and numbering that is not in listing order.
        std::snprintf(name, sizeof name, i % 2 ? "IMG_%05d.JPG" : "img_%05d.jpg", (i * 7919) % n);
        touch(dir.file(name));
        expected.push_back(name);
    }
    FolderBrowser browser;
    browser.setFolder(dir.path());
    ASSERT_TRUE(browser.ensureList());
    const Strings& names = browser.names();
    ASSERT_EQ(names.size(), size_t(n));
    // Strictly increasing compareText order rules out duplicates and checks case-insensitive
    // sorting across all names.
    for (size_t i = 1; i < names.size(); ++i)
        ASSERT_LT(compareText(names[i - 1], names[i]), 0) << i;

    sortArray(expected);   // already-ordered input must not be a problem either
    sortArray(expected);
    EXPECT_EQ(names, expected);
}

/*
 * Tests where FolderBrowser's Next, Previous, First and Last moves land, how jumps of several
 * files wrap round or shrink, and which neighbours a file has. It also checks how files deleted
 * after listing are skipped and when a folder is listed again. Browsed builds a scratch folder of
 * numbered images and lists it, so each case starts from a freshly read list. reads() counts
 * folder listings, which lets tests show that skipping files or repeating markChanged costs no
 * extra read.
 */
#include "common/FolderBrowser.h"

#include "support/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>

using Move = FolderBrowser::Move;
using Strings = std::vector<std::string>;

namespace {

// A browser on a scratch folder of img01.jpg .. imgNN.jpg.
struct Browsed {
    // The files exist before the first read, so the list holds all of them; a count of 0 gives a
    // listed but empty folder.
    explicit Browsed(int count)
    {
        for (int i = 1; i <= count; ++i) testsupport::writeFile(file(i), "x");
        browser.setFolder(dir.path());
        EXPECT_TRUE(browser.ensureList());
    }
    std::string file(int i) const
    {
        char name[32];
        // With two digits, text order matches number order up to 99, so file(i) is the i-th listed
        // name.
        std::snprintf(name, sizeof name, "img%02d.jpg", i);
        return dir.file(name);
    }
    testsupport::TempDir dir;
    FolderBrowser browser;
};

} // namespace

TEST(FolderBrowser, MovesWrapAroundAndJumpsShrinkInSmallFolders)
{
    // kNothing leaves no current file. kNotListed moves to a name the folder does not hold.
    constexpr int kNothing = 0, kNotListed = -1;
    // Worked rows: with 12 files, Next by 10 from 11 reaches 21, which wraps to 9, and Previous by
    // 10 from 3 reaches -7, which wraps to 5. A step not below the file count, as 10 in 10 or 3
    // files, acts as 1. With no current file the position is just before the first, so Next by 10
    // lands on 10. An unlisted current file counts as just past the last, so Next in 3 files wraps
    // to 2.
    const struct {
        int files, at; // at: 1-based position, kNothing or kNotListed
        Move move;
        int step, expected;   // 1-based; 0 = no target
    } cases[] = {
        {3, 1, Move::Next, 1, 2},          {3, 3, Move::Next, 1, 1},
        {3, 1, Move::Previous, 1, 3},      {3, 2, Move::Previous, 1, 1},
        {3, 1, Move::Next, 10, 2},         {10, 4, Move::Previous, 10, 3},
        {12, 1, Move::Next, 10, 11},       {12, 11, Move::Next, 10, 9},
        {12, 3, Move::Previous, 10, 5},    {12, 12, Move::Previous, 10, 2},
        {3, kNothing, Move::Next, 1, 1},   {3, kNothing, Move::Previous, 1, 3},
        {12, kNothing, Move::Next, 10, 10},
        {3, kNotListed, Move::Next, 1, 2}, {3, kNotListed, Move::Previous, 1, 3},
        {5, 3, Move::First, 1, 1},         {5, 3, Move::Last, 1, 5},
        {1, 1, Move::Next, 1, 1},          {1, 1, Move::Previous, 10, 1},
        {0, kNothing, Move::Next, 1, 0},   {0, kNothing, Move::First, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.files << " files, at " << c.at << ", move "
                                          << int(c.move) << " by " << c.step);
        Browsed b(c.files);
        if (c.at > 0) b.browser.moveTo(b.file(c.at));
        if (c.at == kNotListed) b.browser.moveTo(b.dir.file("elsewhere.jpg"));
        const std::optional<size_t> t = b.browser.target(c.move, c.step);
        // An empty folder has no target for any move, and targetFile agrees with target.
        if (c.expected == 0) {
            EXPECT_FALSE(t);
            EXPECT_FALSE(b.browser.targetFile(c.move, c.step));
            continue;
        }
        ASSERT_TRUE(t);
        // target is 0-based, while the table is 1-based.
        EXPECT_EQ(*t + 1, size_t(c.expected));
        EXPECT_EQ(b.browser.targetFile(c.move, c.step), b.file(c.expected));
    }
}

TEST(FolderBrowser, VanishedTargetsAreSkippedWithoutRereadingAndThePositionIsKept)
{
    Browsed b(4);
    b.browser.moveTo(b.file(1));
    // img02 is deleted after the listing, so the list still holds it.
    ASSERT_EQ(std::remove(b.file(2).c_str()), 0);
    // Next from img01 finds img02 gone, drops it from the list and goes on to img03 without
    // listing again.
    EXPECT_EQ(b.browser.targetFile(Move::Next), b.file(3));
    EXPECT_EQ(b.browser.size(), 3u) << "dropped from the list";
    EXPECT_EQ(b.browser.reads(), 1u) << "a vanished neighbour does not list the folder again";
    EXPECT_EQ(b.browser.current(), b.file(1)) << "finding a target does not move";

    // The shown file itself is gone too: Next counts from after the end, Previous as well.
    ASSERT_EQ(std::remove(b.file(1).c_str()), 0);
    // The current file is not in the fresh list, so there is no current index.
    ASSERT_TRUE(b.browser.reread());
    EXPECT_FALSE(b.browser.currentIndex());
    // With img03 and img04 left, the position counts as index 2. Previous gives index 1, and Next
    // wraps 3 mod 2 to index 1, so both give img04.
    EXPECT_EQ(b.browser.targetFile(Move::Previous), b.file(4));
    EXPECT_EQ(b.browser.targetFile(Move::Next), b.file(4));

    // Every file gone: nothing to show.
    ASSERT_EQ(std::remove(b.file(3).c_str()), 0);
    ASSERT_EQ(std::remove(b.file(4).c_str()), 0);
    // Skipping both vanished files empties the list, so there is no target.
    EXPECT_FALSE(b.browser.targetFile(Move::Next));
    EXPECT_TRUE(b.browser.empty());
}

TEST(FolderBrowser, ManyVanishedTargetsCostNoReread)
{
    Browsed b(30);
    b.browser.moveTo(b.file(5));
    for (int i = 6; i <= 25; ++i) ASSERT_EQ(std::remove(b.file(i).c_str()), 0);
    // Twenty vanished neighbours are skipped and dropped within one call.
    EXPECT_EQ(b.browser.targetFile(Move::Next), b.file(26));
    EXPECT_EQ(b.browser.targetFile(Move::Previous), b.file(4));
    // After those drops img26 follows img05, so a jump of 3 counts img26, img27 and img28.
    EXPECT_EQ(b.browser.targetFile(Move::Next, 3), b.file(28)) << "jumps count listed files";
    EXPECT_EQ(b.browser.reads(), 1u);
}

TEST(FolderBrowser, AChangedFolderIsReadOnceAndThePositionFoundInMixedCase)
{
    testsupport::TempDir dir;
    for (const char* n : {"a.jpg", "C.JPG", "d.jpg"}) testsupport::writeFile(dir.file(n), "x");
    FolderBrowser browser;
    browser.setFolder(dir.path());
    // No listing has happened yet; targetFile lists the folder when it needs to.
    browser.moveTo(dir.file("C.JPG"));
    EXPECT_EQ(browser.targetFile(Move::Previous), dir.file("a.jpg"));
    testsupport::writeFile(dir.file("B.jpg"), "x");
    testsupport::writeFile(dir.file("c.jpg"), "x");
    // The kept list is still in use, so the new files stay unseen.
    EXPECT_EQ(browser.targetFile(Move::Previous), dir.file("a.jpg")) << "not noticed yet";
    browser.markChanged();
    // Marking twice still costs only one more read, as reads() of 2 below shows.
    browser.markChanged();
    EXPECT_EQ(browser.neighboursOf(dir.file("C.JPG")).size(), 2u) << "usable until read";
    // The new list is a.jpg, B.jpg, C.JPG, c.jpg, d.jpg. C.JPG is found by its exact case at index
    // 2, so Previous is B.jpg and Next is the lowercase c.jpg.
    EXPECT_EQ(browser.targetFile(Move::Previous), dir.file("B.jpg"));
    EXPECT_EQ(browser.targetFile(Move::Next), dir.file("c.jpg"));
    EXPECT_EQ(browser.reads(), 2u);
    EXPECT_EQ(browser.currentIndex(), 2u);
}

TEST(FolderBrowser, ListIsReadForTheBrowsedFolderOnly)
{
    Browsed a(2), other(3);
    FolderBrowser& browser = a.browser;
    // Added after the first read, so ensureList on the same folder does not see it.
    testsupport::writeFile(a.dir.file("new.jpg"), "x");
    EXPECT_EQ(browser.size(), 2u);
    EXPECT_TRUE(browser.ensureList());
    EXPECT_EQ(browser.size(), 2u) << "the same folder is not read again";
    browser.setFolder(other.dir.path());
    // A different folder is listed on demand.
    EXPECT_EQ(browser.targetFile(Move::Last), other.file(3));
    browser.setFolder(a.dir.path());
    // forgetList discards the kept list, so the next move reads the folder again and finds
    // new.jpg, which sorts after the img names.
    browser.forgetList();
    EXPECT_EQ(browser.targetFile(Move::Last), a.dir.file("new.jpg"));

    UserMessage m;
    browser.setFolder(a.dir.file("missing"));
    // A listing failure reaches m, and no file is returned.
    EXPECT_FALSE(browser.targetFile(Move::First, 1, &m));
    EXPECT_EQ(m, (UserMessage{"Reading files into global array", "Path not found"}));
}

TEST(FolderBrowser, NeighboursAreNextThenPrevious)
{
    const struct {
        int files, at;
        Strings expected;   // names
    } cases[] = {
        {1, 1, {}},
        {2, 1, {"img02.jpg"}},
        {2, 2, {"img01.jpg"}},
        {3, 1, {"img02.jpg", "img03.jpg"}},
        {5, 5, {"img01.jpg", "img04.jpg"}},
    };
    for (const auto& c : cases) {
        Browsed b(c.files);
        Strings expected;
        for (const std::string& n : c.expected) expected.push_back(b.dir.file(n));
        // Neighbours list Next before Previous. With two files, both directions give the same
        // file, which is listed once; a lone file has none.
        EXPECT_EQ(b.browser.neighboursOf(b.file(c.at)), expected) << c.files << " " << c.at;
    }
    Browsed b(3);
    // A file that is not in the list has no neighbours.
    EXPECT_TRUE(b.browser.neighboursOf(b.dir.file("other.jpg")).empty());
    EXPECT_EQ(b.browser.neighboursOf("img02.jpg").size(), 2u) << "a bare name is found too";
}

/*
 * Tests the list of marked images and the functions built on it: marking and unmarking one image,
 * marking a whole folder, adding named files, following renames from the rename journal, and
 * making thumbnails plus a separate marked page from the marks. MarkedImages keeps one folder and
 * the bare names under it, and copy() returns the folder first, then the names. Once the list is
 * empty, copy() returns a single empty string. Functions that talk to the user take a
 * ScriptedJobHost: its queued answers reply to each question in turn, and its recorded boxes let a
 * test check the titles and texts shown.
 */
#include "web/MarkedImages.h"

#include "fileops/RenameJournal.h"
#include "metadata/JpegBuilder.h"
#include "web/PageSettings.h"
#include "web/ThumbnailRun.h"
#include "web/cThumbnailPageMaker.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::TempDir;
using testsupport::writeFile;
using Strings = std::vector<std::string>;

// The first mark fixes the folder, and each later mark is kept by its bare name, so a full path
// from another folder still lands under the first folder.
TEST(MarkedImages, ListKeepsOneFolderAndTheLastEntryFillsAHole)
{
    MarkedImages m;
    // Find on an empty list yields an empty string rather than a path.
    EXPECT_EQ(m.operation("/p/x.jpg", MarkedImages::Action::Find), "");
    m.mark("/p/A.jpg");
    m.mark("/q/B.jpg");   // only the first entry sets the folder
    m.mark("C.jpg");
    // The folder entry carries a trailing slash even though it came from a full path.
    EXPECT_EQ(m.copy(), (Strings{"/p/", "A.jpg", "B.jpg", "C.jpg"}));
    EXPECT_TRUE(m.isMarked("/p/B.jpg"));
    // A bare name counts as lying in the list's folder, so both forms match the same entry.
    EXPECT_TRUE(m.isMarked("B.jpg"));
    EXPECT_FALSE(m.isMarked("/q/B.jpg"));   // the same name in another folder
    EXPECT_FALSE(m.isMarked("/p/a.jpg"));   // names compare exactly
    // Remove returns the full path it removed, rebuilt from the folder and the stored name.
    EXPECT_EQ(m.operation("/p/A.jpg", MarkedImages::Action::Remove), "/p/A.jpg");
    // The last entry moves into the freed slot instead of the rest shifting: [A, B, C] minus A
    // gives [C, B].
    EXPECT_EQ(m.copy(), (Strings{"/p/", "C.jpg", "B.jpg"}));
    // A second removal of the same path finds nothing and reports false.
    EXPECT_FALSE(m.unmark("/p/A.jpg"));
    m.unmark("B.jpg");
    m.unmark("C.jpg");   // the last one takes the folder with it
    EXPECT_EQ(m.copy(), Strings{""});
    // setDirectory adds the missing trailing slash, so "/r" is stored as "/r/".
    m.setDirectory("/r");
    EXPECT_EQ(m.operation("", MarkedImages::Action::Directory), "/r/");
    m.mark("D.jpg");
    // clear empties the names and the folder in one step, without unmarking each image.
    m.clear();
    EXPECT_FALSE(m.hasMarkedImages());
    EXPECT_EQ(m.markedCount(), 0);
}

TEST(MarkedImages, ToggleAsksBeforeLeavingTheFolder)
{
    MarkedImages m;
    ScriptedJobHost host;
    // With no image loaded, nothing can be toggled: the host shows a box and the call fails.
    EXPECT_FALSE(toggleMark(host, m, "", "/cur"));
    EXPECT_EQ(host.boxes.back().text, "Load an image into the viewer first, and then try again!");

    EXPECT_TRUE(toggleMark(host, m, "/a/1.jpg", "/cur"));
    EXPECT_TRUE(toggleMark(host, m, "/a/2.jpg", "/cur"));
    // Toggling a marked image unmarks it, leaving only 2.jpg.
    EXPECT_TRUE(toggleMark(host, m, "/a/1.jpg", "/cur"));   // twice: unmarked
    EXPECT_EQ(m.copy(), (Strings{"/a/", "2.jpg"}));

    // The No answers the next toggle's question about clearing, so the list stays. The Yes answers
    // the toggle after that, which clears the list and marks the new image.
    host.answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_FALSE(toggleMark(host, m, "/b/3.jpg", "/cur"));
    EXPECT_EQ(m.copy(), (Strings{"/a/", "2.jpg"}));
    EXPECT_EQ(host.boxes.back().title, "Warning!");
    EXPECT_EQ(host.boxes.back().text,
              "You cannot mark images from more than one directory at a time.  If you have "
              "finished selecting images from:\r\n\r\n                 /a/\r\n\r\nyou can now "
              "process these images, or clear the list and start selecting images from a new "
              "directory.\r\n\r\nDo you want to clear your selections now?");
    // "3.jpg" is resolved against the current folder "/b", which differs from "/a/", so the
    // question comes again and the queued Yes clears the old marks.
    EXPECT_TRUE(toggleMark(host, m, "3.jpg", "/b"));   // a bare name lies in the current folder
    EXPECT_EQ(m.copy(), (Strings{"/b/", "3.jpg"}));
    // Removing the only mark frees the folder: no question for the next one.
    EXPECT_TRUE(toggleMark(host, m, "/b/3.jpg", "/cur"));
    // Once the list is empty, marking from a third folder asks nothing.
    EXPECT_TRUE(toggleMark(host, m, "/c/4.jpg", "/cur"));
    EXPECT_EQ(m.copy(), (Strings{"/c/", "4.jpg"}));
}

// markAll marks the images of the current image's folder. It skips files whose name holds "Thumb"
// in exactly that case, the "Resized" one and non-images, and it sorts the rest without regard to
// case.
TEST(MarkedImages, MarkAllTakesTheOriginalsSortedAndAddRefusesAnotherFolder)
{
    TempDir dir;
    for (const char* n : {"b.jpg", "IMG_0001.JPG", "IMG_0001Thumb.jpg", "aResized.jpg", "c.JPEG",
                          "notes.txt", "IMG_0002thumb.jpg"})
        writeFile(dir.file(n), "x");
    MarkedImages m;
    ScriptedJobHost host;
    m.mark("/elsewhere/z.jpg");
    // The list already holds a mark from another folder, so each markAll asks first. No keeps the
    // single mark and fails, and Yes clears it and marks the folder.
    host.answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_FALSE(markAll(host, m, dir.file("b.jpg"), dir.path()));
    EXPECT_EQ(m.markedCount(), 1);
    EXPECT_TRUE(markAll(host, m, dir.file("b.jpg"), dir.path()));
    // IMG_0002thumb.jpg is kept because its "thumb" is lower case, and b, c and IMG sort
    // alphabetically ignoring case.
    EXPECT_EQ(m.copy(), (Strings{dir.path(), "b.jpg", "c.JPEG", "IMG_0001.JPG", "IMG_0002thumb.jpg"}));
    // An empty current image marks nothing.
    EXPECT_FALSE(markAll(host, m, "", dir.path()));

    host.boxes.clear();
    // Adding from another folder is refused with a single box and no question, unlike marking.
    EXPECT_FALSE(addToMarked(host, m, "/other", {"q.jpg"}));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Glimmet can only add files from one directory at a time to "
                                  "marked list.  \r\nRemove all marked images from the list and "
                                  "try again!");
    // b.jpg is already marked and is not added twice. aResized.jpg, which markAll skipped, is
    // accepted when named, giving 4 + 1 = 5.
    EXPECT_TRUE(addToMarked(host, m, dir.path(), {"b.jpg", "aResized.jpg"}));
    EXPECT_EQ(m.markedCount(), 5);
}

// Renames of this program land in the journal; the list follows them, and back when undone.
TEST(MarkedImages, MarksFollowRenamesThroughTheJournal)
{
    TempDir dir, home;
    const std::string journal = home.file("RenameJournal.txt");
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) writeFile(dir.file(n), n);
    MarkedImages m;
    for (const char* n : {"a.jpg", "b.jpg"}) m.mark(dir.file(n));
    // Each call rereads the journal, so renames written since the last call are seen.
    // followRenames maps every marked path through the recorded jobs and returns how many marks
    // changed.
    const auto follow = [&] {
        const std::vector<RenameJournalJob> jobs = readRenameJournal(journal);
        return m.followRenames([&](const std::string& p) { return followRenames(jobs, p); });
    };
    {
        RenameJournalWriter w(journal);
        // a.jpg is renamed twice in a chain, and c.jpg is renamed but was never marked.
        for (auto [from, to] : {std::pair{"a.jpg", "2026_a.jpg"}, {"2026_a.jpg", "x.jpg"},
                                {"c.jpg", "y.jpg"}}) {
            ASSERT_EQ(std::rename(dir.file(from).c_str(), dir.file(to).c_str()), 0);
            ASSERT_TRUE(w.add(dir.file(from), dir.file(to)));
        }
    }
    // Only a's mark changes: it follows both steps to x.jpg, while b is untouched and c is not on
    // the list.
    EXPECT_EQ(follow(), 1);
    EXPECT_EQ(m.copy(), (Strings{dir.path(), "x.jpg", "b.jpg"}));
    // A second pass finds nothing left to follow, so applying the journal twice changes no mark.
    EXPECT_EQ(follow(), 0);

    // All three renames were written by one writer, and one undo restores them together.
    const RenameUndoResult undo = undoLastRename(journal);
    ASSERT_EQ(undo.restored, 3);
    // The undo is recorded too, so following again brings x.jpg's mark back to a.jpg.
    EXPECT_EQ(follow(), 1);
    EXPECT_EQ(m.copy(), (Strings{dir.path(), "a.jpg", "b.jpg"}));
}

TEST(MarkedImages, ProcessingMakesThumbnailsOfExactlyTheMarkedOnes)
{
    TempDir dir;
    for (const char* n : {"d.jpg", "a.jpg", "b.jpg", "c.jpg"})
        ASSERT_EQ(JpegBuilder().soi().image(64, 48).save(dir.file(n)), 0);
    MarkedImages m;
    ScriptedJobHost host;
    ThumbnailOptions o;
    o.method = ThumbMethod::Create;
    cThumbnailPageMaker maker;
    const PageSettings page = makePageSettings(cPrefs(), ControlState(), {"Default"}, VBDateTime{});
    // With no marks the call returns at once, before any confirmation box.
    EXPECT_FALSE(processMarkedImages(host, m, o, maker, page, dir.path()));
    EXPECT_TRUE(host.boxes.empty());   // no marks: not even a question

    for (const char* n : {"d.jpg", "b.jpg"}) m.mark(dir.file(n));
    // No to the confirmation stops the run before any thumbnail folder is made.
    host.answers = {MsgAnswer::No, MsgAnswer::Yes};
    EXPECT_FALSE(processMarkedImages(host, m, o, maker, page, dir.path()));
    EXPECT_EQ(host.boxes.back().title, "Confirm?");
    EXPECT_EQ(host.boxes.back().text, "You have selected 2 images.  Do you wish to create a web "
                                      "page and/or extract thumbnails now?");
    EXPECT_FALSE(std::filesystem::exists(dir.file("thumbdir")));

    Strings used;
    // The list handed to the thumbnail run is the folder, then the names sorted, so b precedes d
    // although d was marked first.
    ASSERT_TRUE(processMarkedImages(host, m, o, maker, page, dir.path(), &used));
    EXPECT_EQ(used, (Strings{dir.path(), "b.jpg", "d.jpg"}));
    Strings thumbs;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("thumbdir")))
        thumbs.push_back(e.path().filename().string());
    std::sort(thumbs.begin(), thumbs.end());
    EXPECT_EQ(thumbs, (Strings{"bThumb.jpg", "dThumb.jpg"}));
    // The default page name thumbs.htm turns into marked.htm for the marked run.
    const std::string html = testsupport::readFile(dir.file("marked.htm"));
    EXPECT_NE(html.find("SRC=\"thumbdir/dThumb.jpg\""), std::string::npos);
    EXPECT_EQ(html.find("aThumb.jpg"), std::string::npos);
    // Processing leaves the marks in place for another run.
    EXPECT_EQ(m.markedCount(), 2);   // the marks stay
}

TEST(MarkedImages, MarkedPageName)
{
    const struct {
        const char* page;
        const char* marked;
    } cases[] = {{"thumbs.htm", "marked.htm"},     {"index.htm", "indexMarked.htm"},
                 {"my.page.html", "my.pageMarked.html"}, {"gallery", "galleryMarked"},
                 {"marked.htm", "marked.htm"},     {"tripMarked.htm", "tripMarked.htm"},
                 {"", "marked.htm"},               {"a/b.htm", "marked.htm"}};
    // Worked cases: "Marked" goes before the last extension ("index.htm" gives "indexMarked.htm"),
    // or at the end when there is none. "thumbs.htm", an empty name, and a name with a folder part
    // give "marked.htm". A name already marked is kept as is.
    for (const auto& c : cases) EXPECT_EQ(markedPageName(c.page), c.marked) << c.page;
}

// The folder's full page stays; the marked page has its own name, and a page of that name
// from another run is replaced only when the user says so.
TEST(MarkedImages, MarkedPageReplacesNoOtherRunsPage)
{
    TempDir dir;
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"})
        ASSERT_EQ(JpegBuilder().soi().image(64, 48).save(dir.file(n)), 0);
    writeFile(dir.file("thumbs.htm"), "the folder's page of 142 pictures");
    MarkedImages m;
    m.mark(dir.file("b.jpg"));
    ScriptedJobHost host;
    ThumbnailOptions o;
    o.method = ThumbMethod::Create;
    cThumbnailPageMaker maker;
    const PageSettings page = makePageSettings(cPrefs(), ControlState(), {"Default"}, VBDateTime{});

    // One Yes is enough: it answers the confirmation, and no page named marked.htm exists yet.
    host.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(processMarkedImages(host, m, o, maker, page, dir.path()));
    EXPECT_EQ(testsupport::readFile(dir.file("thumbs.htm")), "the folder's page of 142 pictures");
    EXPECT_NE(testsupport::readFile(dir.file("marked.htm")).find("bThumb.jpg"), std::string::npos);
    // The marked flag on the page maker is reset after the run, so a later full-folder page is
    // written as an ordinary one.
    EXPECT_FALSE(maker.markedImagesPage) << "the next run of the page maker is no marked one";

    // Its own earlier page is replaced without a question.
    host.boxes.clear();
    // This time marked.htm exists but came from a marked run, so it is replaced without the
    // replace question.
    host.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(processMarkedImages(host, m, o, maker, page, dir.path()));
    EXPECT_TRUE(std::none_of(host.boxes.begin(), host.boxes.end(), [](const UserMessage& b) {
        return b.title == "Create Using Marked Images";
    }));

    // A page the user made under that name is another run's: asked, No leaves it.
    writeFile(dir.file("marked.htm"), "my own page");
    host.boxes.clear();
    // Yes goes to the confirmation and No to the replace question, which leaves the user's own
    // page in place and makes the call fail.
    host.answers = {MsgAnswer::Yes, MsgAnswer::No};
    EXPECT_FALSE(processMarkedImages(host, m, o, maker, page, dir.path()));
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1], (UserMessage{"Create Using Marked Images",
                                          dir.file("marked.htm") + " already exists and was not made "
                                                                   "from marked images.  Replace it?"}));
    EXPECT_EQ(testsupport::readFile(dir.file("marked.htm")), "my own page");
    // Answering Yes to both questions overwrites the user's page with the marked one.
    host.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    ASSERT_TRUE(processMarkedImages(host, m, o, maker, page, dir.path()));
    EXPECT_NE(testsupport::readFile(dir.file("marked.htm")).find("bThumb.jpg"), std::string::npos);
}

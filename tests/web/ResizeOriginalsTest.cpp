// Resized copies of the originals.
#include "web/ResizeOriginals.h"
#include "web/cThumbnailPageMaker.h"

#include "common/FileFunctions.h"
#include "metadata/JpegBuilder.h"
#include "metadata/JpegSegments.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::TempDir;

namespace {

// True when anything exists at the path, file or folder; the tests use it to check that no copy or
// folder was written.
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Enabled pixel-mode options. An empty text leaves that side to follow from the other side and the
// image's ratio: pixels("80", "") on the 300 x 200 image gives 80 x 53.
ResizeOptions pixels(const std::string& w, const std::string& h)
{
    ResizeOptions o;
    o.enabled = true;
    o.widthText = w;
    o.heightText = h;
    return o;
}

} // namespace

TEST(ResizeOriginals, CopiesHaveTheSizeAndTheOriginalsExif)
{
    TempDir dir;
    testsupport::writeFile(dir.file("n.jpg"), testsupport::readFile(testsupport::samplesDir() + "DSCN0010.jpg"));
    ASSERT_EQ(JpegBuilder().soi().image(300, 200).save(dir.file("w.jpg")), 0);
    ASSERT_EQ(JpegBuilder().soi().image(30, 20).save(dir.file("wThumb.jpg")), 0);
    // Each case resizes the same folder, so the copy of w.jpg is overwritten every pass. The "90",
    // "90" case shows that two given sides are used as they stand, without keeping the ratio.
    const struct {
        ResizeOptions options;
        int w, h;   // of w.jpg's copy
    } cases[] = {{pixels("80", ""), 80, 53},   // 200 x 80 / 300 = 53.3
                 {pixels("", "50"), 75, 50},
                 {pixels("90", "90"), 90, 90},
                 {[] { ResizeOptions o = pixels("", ""); o.percentMode = true; o.percentText = "150"; return o; }(), 450, 300},
                 {[] { ResizeOptions o = pixels("", ""); o.percentMode = true; o.percentText = "700"; return o; }(), 150, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        ScriptedJobHost host;
        std::vector<bool> flags;
        // The list is the folder first, then the names. Flags gets one entry per list item: the
        // folder slot and wThumb.jpg stay false, while n.jpg and w.jpg are resized.
        ASSERT_TRUE(subResizeOriginals(host, {dir.path(), "n.jpg", "w.jpg", "wThumb.jpg"}, c.options, flags));
        EXPECT_EQ(flags, (std::vector<bool>{false, true, true, false}));
        int16_t w = 0, h = 0;
        ASSERT_TRUE(GetJPEGFileDimensions(dir.file("resized/wResized.jpg"), w, h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        // A name ending in Thumb is treated as a thumbnail and gets no copy, even though
        // wThumb.jpg is a readable JPEG.
        EXPECT_FALSE(exists(dir.file("resized/wThumbResized.jpg")));
        // The streamed text is built only when the check fails, that is, when a box exists to
        // read.
        EXPECT_TRUE(host.boxes.empty()) << host.boxes[0].text;
    }
    // The EXIF block travels byte for byte.
    const auto app1 = [](const std::string& path) {
        // Returns up to 2000 bytes starting at the first "Exif", or an empty string when there is
        // none.
        const std::string jpeg = testsupport::readFile(path);
        const size_t at = jpeg.find("Exif");
        return at == std::string::npos ? std::string() : jpeg.substr(at, 2000);
    };
    // Without this check, two empty results would make the next comparison pass.
    EXPECT_FALSE(app1(dir.file("n.jpg")).empty());
    EXPECT_EQ(app1(dir.file("resized/nResized.jpg")), app1(dir.file("n.jpg")));
}

TEST(ResizeOriginals, OffMakesNothingAndAnUnmakeableFolderEndsTheRunOnce)
{
    TempDir dir;
    ASSERT_EQ(JpegBuilder().soi().image(40, 30).save(dir.file("a.jpg")), 0);
    ASSERT_EQ(JpegBuilder().soi().image(40, 30).save(dir.file("b.jpg")), 0);
    ScriptedJobHost host;
    std::vector<bool> flags;
    ResizeOptions off = pixels("20", "");
    off.enabled = false;
    // Disabled options still return true, mark no image and make no resized folder.
    EXPECT_TRUE(subResizeOriginals(host, {dir.path(), "a.jpg"}, off, flags));
    EXPECT_EQ(flags, (std::vector<bool>{false, false}));
    EXPECT_FALSE(exists(dir.file("resized")));

    ResizeOptions blocked = pixels("20", "");
    blocked.outputDirAbsolute = dir.file("a.jpg/copies");   // under a file
    // The output folder lies under a file, so it cannot be made. The run returns false after one
    // box, not one box per image.
    EXPECT_FALSE(subResizeOriginals(host, {dir.path(), "a.jpg", "b.jpg"}, blocked, flags));
    EXPECT_EQ(host.boxes.size(), 1u);
}

TEST(ResizeOriginals, ARefusedResampleWritesNothing)
{
    TempDir dir;
    ASSERT_EQ(JpegBuilder().soi().image(40, 30).save(dir.file("a.jpg")), 0);
    ResizeOptions o = pixels("", "");
    o.percentMode = true;
    o.percentText = "1";   // 0 x 0 pixels
    // Both load methods must refuse the zero-size result and leave no output file behind.
    for (int loadMethod : {1, 2}) {
        o.loadMethod = loadMethod;
        ThumbnailMessages messages;
        EXPECT_FALSE(createResizedImage(dir.file("a.jpg"), dir.file("aResized.jpg"), o, messages));
        EXPECT_FALSE(exists(dir.file("aResized.jpg")));
    }
}

TEST(ResizeOriginals, FullSizeLinkOnlyUnderACopyWhenBothBoxesAreChecked)
{
    cThumbnailPageMaker maker;
    maker.ImageArray = {"/photos/", "IMG_0001.JPG"};
    // The link appears only when both checkboxes are on and the image was resized. Page type 1
    // adds TARGET="main" so the link opens in the other frame.
    const struct {
        int resize, link;
        bool resized;
        int pageType;
        const char* expected;
    } cases[] = {{1, 1, true, 0, "<A HREF=\"IMG_0001.JPG\">Full Size Image</A><BR>\r\n"},
                 {1, 1, true, 1, "<A TARGET=\"main\" HREF=\"IMG_0001.JPG\">Full Size Image</A><BR>\r\n"},
                 {0, 1, true, 0, ""},
                 {1, 0, true, 0, ""},
                 {1, 1, false, 0, ""}};
    for (const auto& c : cases) {
        ControlState controls;
        controls.chkResizeOriginal = c.resize;
        controls.chkLinkToOriginal = c.link;
        maker.PageType = c.pageType;
        EXPECT_EQ(maker.addLinkToFullSized("IMG_0001.JPG", c.resized,
                                           makePageSettings(cPrefs(), controls, {"Default"}, {})),
                  c.expected);
    }
}

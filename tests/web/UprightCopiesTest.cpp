// What is made from a photo taken on its side stands upright when AutoOrientation is on, and
// a copy carrying the photo's EXIF block says Orientation 1, so no viewer turns it again:
// thumbnails (created and extracted), resized copies, the editor's Save As, batch outputs
// and the command line. Off, everything is as stored.
#include "batch/cBatchProcessor.h"
#include "editor/BadPixelMap.h"
#include "fileops/Transform.h"
#include "image/EmbeddedThumbnail.h"
#include "image/ImageCommands.h"
#include "image/Orientation.h"
#include "image/OrientationFixtures.h"
#include "image/cDIBSection.h"
#include "image/cJPG.h"
#include "web/ResizeOriginals.h"
#include "web/ThumbnailRun.h"

#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orientationtest;
using testsupport::TempDir;

namespace {

// Orientation 6: the stored 48 x 32 layout "ABC/DEF" stands as "DA/EB/FC", 32 x 48.
constexpr const char* kUpright6 = "DA/EB/FC";

std::string sidewaysPhoto(const TempDir& dir, const std::string& name = "p.jpg")
{
    testsupport::writeFile(dir.file(name), photoWithPreview(6, 16));
    return dir.file(name);
}

// The EXIF orientation of a file and the layout of its embedded preview (block pixels).
int orientationOf(const std::string& path) { return ExifOrientation(bytesOf(testsupport::readFile(path))); }
std::string previewLayout(const std::string& path, int block)
{
    const std::string file = testsupport::readFile(path);
    cDIBSection preview;
    return decode(FindEmbeddedThumbnail(bytesOf(file)), preview) ? layoutOf(preview, block) : "no preview";
}

std::string layoutOfBytes(const std::string& jpeg, int block)
{
    cDIBSection pic;
    return decode(bytesOf(jpeg), pic) ? layoutOf(pic, block) : std::string();
}

} // namespace

TEST(UprightCopies, ThumbnailsCreatedAndExtracted)
{
    TempDir dir;
    const std::string photo = sidewaysPhoto(dir);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        ThumbnailOptions o;
        o.autoOrientation = on;
        o.widthText = "24";   // the height follows the shape: 36 upright, 16 as stored
        o.heightText = "";
        o.method = ThumbMethod::Create;
        PreparedThumbnail created = prepareThumbnail(photo, o);
        ASSERT_EQ(created.kind, PreparedThumbnail::Kind::Created);
        EXPECT_EQ(layoutOfBytes(created.bytes, on ? 12 : 8), on ? kUpright6 : kStored);
        // The preview turned losslessly: the same blocks, exchanged sides.
        o.method = ThumbMethod::Extract;
        PreparedThumbnail extracted = prepareThumbnail(photo, o);
        ASSERT_EQ(extracted.kind, PreparedThumbnail::Kind::Extracted);
        EXPECT_EQ(layoutOfBytes(extracted.bytes, 16), on ? kUpright6 : kStored);
    }
}

TEST(UprightCopies, ResizedCopyAndSaveAsSayOrientationOne)
{
    TempDir dir;
    const std::string photo = sidewaysPhoto(dir);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        ResizeOptions o;
        o.enabled = true;
        o.autoOrientation = on;
        o.widthText = "";
        o.heightText = "96";   // twice the upright height: 16-pixel blocks become 32
        ThumbnailMessages messages;
        const std::string copy = dir.file(on ? "up.jpg" : "stored.jpg");
        ASSERT_TRUE(createResizedImage(photo, copy, o, messages));
        EXPECT_EQ(fileLayout(copy, on ? 32 : 48), on ? kUpright6 : kStored);
        EXPECT_EQ(orientationOf(copy), on ? 1 : 6);
        EXPECT_EQ(previewLayout(copy, 16), on ? kUpright6 : kStored);

        // The editor's Save As of the photo opened upright.
        cJPG jpg;
        jpg.setAutoOrientation(on);
        jpg.setFileName(photo);
        ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
        ScriptedJobHost host;
        const std::string saved = dir.file(on ? "saved-up.jpg" : "saved-stored.jpg");
        ASSERT_EQ(saveImageAs(jpg, saved, SaveOptions{90, true, true}, host), saved);
        EXPECT_EQ(fileLayout(saved, 16), on ? kUpright6 : kStored);
        EXPECT_EQ(orientationOf(saved), on ? 1 : 6);
        EXPECT_EQ(previewLayout(saved, 16), on ? kUpright6 : kStored);
    }
}

// The batch processor's outputs; a bad-pixel map holds sensor positions, so a block near the
// stored right edge (outside the upright picture's width) still fits a photo turned upright.
TEST(UprightCopies, BatchOutputsAndTheirPixelMap)
{
    TempDir dir;
    const std::string photo = sidewaysPhoto(dir);
    testsupport::writeFile(dir.file("map.txt"), "40|2|41|3|1\n");
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        TempDir out;
        BatchOptions o;
        o.outputDirectory = out.path();
        o.keepImageData = true;
        o.autoOrientation = on;
        ScriptedJobHost host;
        const BatchResult r = batchRemoveBadPixels(host, {photo}, dir.file("map.txt"), {}, o);
        ASSERT_EQ(r.written.size(), 1u) << (host.boxes.empty() ? "" : host.boxes[0].text);
        EXPECT_EQ(fileLayout(r.written[0], 16), on ? kUpright6 : kStored);
        EXPECT_EQ(orientationOf(r.written[0]), on ? 1 : 6);
        EXPECT_EQ(previewLayout(r.written[0], 16), on ? kUpright6 : kStored);
    }
}

TEST(UprightCopies, CommandLineFollowsTheSetting)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    TempDir home, dir;
    sidewaysPhoto(dir);
    testsupport::writeFile(home.file("map.txt"), "40|2|41|3|1\n");
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        const std::string set = on ? "" : "--set AutoOrientation=0 ";
        TempDir out;
        const testsupport::CliRun thumbs = testsupport::runCli(
            "--home '" + home.path() + "' " + set + "thumbs --method create --width 24 --no-page " + dir.path());
        EXPECT_EQ(thumbs.status, 0) << thumbs.err;
        EXPECT_EQ(fileLayout(dir.file("thumbdir/pThumb.jpg"), on ? 12 : 8), on ? kUpright6 : kStored);
        const testsupport::CliRun bad = testsupport::runCli("--home '" + home.path() + "' " + set + "badpixels --out '" +
                                                            out.path() + "' '" + home.file("map.txt") + "' '" +
                                                            dir.file("p.jpg") + "'");
        EXPECT_EQ(bad.status, 0) << bad.err;
        EXPECT_EQ(fileLayout(out.file("p.jpg"), 16), on ? kUpright6 : kStored);
        EXPECT_EQ(orientationOf(out.file("p.jpg")), on ? 1 : 6);
    }
}

// A lossless turn asked for in the window applies to the picture as shown: upright, so the
// file's own orientation is part of the turn, and the result says Orientation 1. A turn that
// undoes the camera's one only resets the orientation.
TEST(UprightCopies, LosslessTurnOfThePictureAsShown)
{
    const struct {
        TransformKind kind;
        bool uprightView;
        const char* stored;   // the file's layout afterwards, shown as is (orientation 1)
    } cases[] = {{TransformKind::Rotate90, true, "FED/CBA"},           // 90 more than shown
                 {TransformKind::FlipHorizontal, true, "AD/BE/CF"},    // the upright one mirrored
                 {TransformKind::Rotate270, true, kStored},            // back as the camera stored it
                 {TransformKind::Rotate90, false, kUpright6}};         // as stored: the old way
    for (const auto& c : cases) {
        SCOPED_TRACE(transformKeyword(c.kind) + (c.uprightView ? " upright" : " stored"));
        TempDir dir;
        const std::string photo = sidewaysPhoto(dir);
        TransformOptions o;
        o.waitMs = 20000;
        o.uprightView = c.uprightView;
        ScriptedJobHost host;
        TransformReport report;
        ASSERT_TRUE(transformFile(host, photo, c.kind, o, report)) << (host.boxes.empty() ? "" : host.boxes[0].text);
        EXPECT_EQ(fileLayout(photo, 16), c.stored);
        EXPECT_EQ(orientationOf(photo), 1);
        EXPECT_EQ(previewLayout(photo, 16), c.stored);
    }
}

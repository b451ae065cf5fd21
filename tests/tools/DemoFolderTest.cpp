/*
 * These tests check the demo-folder writer. The folder must hold 12 pictures whose JPEG headers
 * decode as 640×480. Exif is present exactly when a picture has a make, with an embedded thumbnail
 * inside APP1, and comments must appear as COM segments. The tests also check that a rendered
 * scene has many distinct colours, and that a path under a plain file is reported with an error
 * and no pictures.
 */
#include "support/TestSupport.h"
#include "tools/DemoFolder.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <set>

namespace {

// Only the header is read, which fills `w` and `h` without decoding pixels; the subsampling and
// colour-space outputs are ignored.
bool decodes(const std::string& jpeg, int& w, int& h)
{
    tjhandle tj = tjInitDecompress();
    int sub = 0, cs = 0;
    const bool ok = tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(jpeg.data()),
                                        jpeg.size(), &w, &h, &sub, &cs) == 0;
    tjDestroy(tj);
    return ok;
}

} // namespace

TEST(DemoFolder, WritesADozenDecodablePicturesWithCameraData)
{
    testsupport::TempDir dir;
    std::string error;
    ASSERT_EQ(writeDemoFolder(dir.path() + "demo", error), 12) << error;
    EXPECT_TRUE(error.empty());

    std::set<std::string> models;
    int withoutExif = 0, withComment = 0;
    for (const DemoPicture& pic : demoPictures()) {
        const std::string bytes = testsupport::readFile(dir.path() + "demo/" + pic.fileName);
        int w = 0, h = 0;
        ASSERT_TRUE(decodes(bytes, w, h)) << pic.fileName;
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        // APP1 (FF E1) must follow SOI directly, and after its two length bytes comes "Exif\0\0".
        // The std::string is built with length 6 because the literal holds NULs.
        const bool exif = bytes.compare(2, 2, "\xFF\xE1") == 0 && bytes.compare(6, 6, std::string("Exif\0\0", 6)) == 0;
        EXPECT_EQ(exif, !pic.make.empty()) << pic.fileName;
        if (exif) {
            EXPECT_NE(bytes.find(pic.model), std::string::npos);
            // The embedded thumbnail sits inside APP1 and starts as camera thumbnails do.
            const size_t app1End = 4 + (static_cast<uint8_t>(bytes[4]) << 8 | static_cast<uint8_t>(bytes[5]));
            // SOI followed at once by a DQT marker. If nothing is found, npos fails the EXPECT_LT
            // below.
            const size_t thumb = bytes.find(std::string("\xFF\xD8\xFF\xDB", 4));
            EXPECT_LT(thumb, app1End) << pic.fileName;
        }
        withoutExif += !exif;
        if (!pic.comment.empty()) {
            // FF FE is the JPEG comment (COM) marker.
            EXPECT_NE(bytes.find("\xFF\xFE"), std::string::npos);
            EXPECT_NE(bytes.find(pic.comment), std::string::npos);
            ++withComment;
        }
        if (!pic.model.empty()) models.insert(pic.model);
    }
    EXPECT_GE(models.size(), 3u);
    EXPECT_GE(withoutExif, 1);
    EXPECT_GE(withComment, 1);
}

TEST(DemoFolder, PicturesLookLikePhotographsNotFlatColour)
{
    // A 64×48 RGB scene is 9216 bytes, or 3072 pixels, each packed below into a 24-bit key.
    const std::vector<uint8_t> px = renderDemoScene(0, 64, 48);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < px.size(); i += 3)
        colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    EXPECT_GT(colours.size(), 500u);
}

TEST(DemoFolder, ReportsAFolderItCannotCreate)
{
    testsupport::TempDir dir;
    // "plain" is a regular file, so "plain/demo" cannot be created under it.
    testsupport::writeFile(dir.file("plain"), "x");
    std::string error;
    EXPECT_EQ(writeDemoFolder(dir.file("plain") + "/demo", error), 0);
    EXPECT_FALSE(error.empty());
}

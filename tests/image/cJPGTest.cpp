#include "common/AtomicFile.h"
#include "image/ImageTestSupport.h"
#include "image/PaintTarget.h"
#include "image/cJPG.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

std::vector<uint8_t> pixels(const cDIBSection& pic) { return imagetest::pixelBytes(pic); }

// A small real photo, decoded at a quarter: 160 x 120.
void loadSample(cJPG& jpg) { imagetest::loadSmallSample(jpg); }

// Records what the image object asks a picture area to do.
struct FakeArea : PaintTarget {
    int width = 320, height = 240;
    std::vector<std::string> calls;
    long windowHandle() const override { return 7; }
    long deviceContext() const override { return 8; }
    void clientSize(int& w, int& h) const override { w = width, h = height; }
    int blit(const cDIBSection& pic, int dx, int dy, int w, int h, int sx, int sy) override
    {
        calls.push_back("blit " + std::to_string(pic.Width()) + "x" + std::to_string(pic.Height()) + " " +
                        std::to_string(dx) + "," + std::to_string(dy) + " " + std::to_string(w) + "x" +
                        std::to_string(h) + " from " + std::to_string(sx) + "," + std::to_string(sy));
        return 1;
    }
    int stretchBlit(const cDIBSection&, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                    int mode) override
    {
        calls.push_back("stretch " + std::to_string(dx) + "," + std::to_string(dy) + " " + std::to_string(dw) +
                        "x" + std::to_string(dh) + " from " + std::to_string(sx) + "," + std::to_string(sy) +
                        " " + std::to_string(sw) + "x" + std::to_string(sh) + " mode " + std::to_string(mode));
        return 1;
    }
    int invalidate() override
    {
        calls.push_back("invalidate");
        return 1;
    }
};

struct AreaRegistration {
    FakeArea area;
    AreaRegistration() { setPaintTarget(kMainDisplayWindow, &area); }
    ~AreaRegistration() { setPaintTarget(kMainDisplayWindow, nullptr); }
};

} // namespace

TEST(cJPG, EveryOperationIsUndoneExactlyAndRedoneByASecondUndo)
{
    const int32_t kernel[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::function<bool(cJPG&)> op;
        bool setsModified;
        // Autolevel has nothing to do on a photo that already spans the full range: give it
        // a flat one, saved so that Modified starts out False.
        std::function<void(cJPG&)> prepare = [](cJPG&) {};
    } cases[] = {
        {"BrightenAdditive", [](cJPG& j) { return j.BrightenAdditive(30, -1); }, true},
        {"Contrast", [](cJPG& j) { return j.Contrast(1.5f, 2); }, true},
        {"gamma", [](cJPG& j) { return j.gamma(0.6f, -1); }, true},
        {"ColorAdjust", [](cJPG& j) { return j.ColorAdjust(10, -20, 30); }, true},
        {"MakeGrey", [](cJPG& j) { return j.MakeGrey(); }, true},
        {"changeHSV", [](cJPG& j) { return j.changeHSV(40, 10, -10); }, true},
        {"SmartSaturate", [](cJPG& j) { return j.SmartSaturate(1.4f); }, true},
        {"Convolve", [&](cJPG& j) { return j.Convolve(kernel, 1.0f, 0, -1); }, true},
        {"Sharpen", [](cJPG& j) { return j.Sharpen(); }, true},
        {"removeBadPixel", [](cJPG& j) { return j.removeBadPixel(10, 10, 13, 12, 2); }, true},
        {"Autolevel", [](cJPG& j) { return j.Autolevel(5); }, false,
         [&](cJPG& j) {
             ASSERT_TRUE(j.Contrast(0.4f, -1));
             j.setFileName(dir.file("flat.jpg"));
             ASSERT_TRUE(j.Save());
         }},
        {"crop", [](cJPG& j) { return j.crop(5, 7, 101, 90); }, true},
        {"Resample", [](cJPG& j) { return j.Resample(97, 61, 2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cJPG jpg;
        loadSample(jpg);
        c.prepare(jpg);
        ASSERT_FALSE(jpg.Modified());
        jpg.setDisplayWindow(kEditorDisplayWindow);
        const auto before = pixels(jpg.Picture());
        const int w = jpg.Picture().Width(), h = jpg.Picture().Height();

        ASSERT_TRUE(c.op(jpg));
        EXPECT_EQ(jpg.Modified(), c.setsModified);
        EXPECT_EQ(jpg.DisplayWindow(), kEditorDisplayWindow);
        const auto after = pixels(jpg.Picture());
        EXPECT_NE(after, before);
        EXPECT_EQ(pixels(jpg.UndoPicture()), before);

        jpg.Undo();
        EXPECT_EQ(jpg.Picture().Width(), w);
        EXPECT_EQ(jpg.Picture().Height(), h);
        EXPECT_EQ(jpg.CurrentWidth(), w);
        EXPECT_EQ(pixels(jpg.Picture()), before);
        EXPECT_EQ(jpg.DisplayWindow(), kEditorDisplayWindow);
        EXPECT_EQ(jpg.Modified(), c.setsModified);   // undo does not change it

        jpg.Undo();
        EXPECT_EQ(pixels(jpg.Picture()), after);
    }
}

// An operation builds its result in the memory of the undo copy it releases (no new 36 MB
// allocation per step on a 12-megapixel photo); the bytes, pad bytes included, are those a
// new picture would get. A failed operation leaves picture and undo copy as they were.
TEST(cJPG, OperationsReuseTheUndoCopysMemory)
{
    const auto allBytes = [](const cDIBSection& pic) {
        return std::vector<uint8_t>(pic.DIBSectionBitsPtr(), pic.DIBSectionBitsPtr() + pic.ImageSize());
    };
    cJPG fresh, jpg;
    loadSample(fresh);
    loadSample(jpg);
    // A width that leaves pad bytes, which ColorAdjust does not write.
    ASSERT_TRUE(fresh.Resample(97, 61, 2));
    ASSERT_TRUE(jpg.Resample(97, 61, 2));
    ASSERT_TRUE(fresh.changeHSV(40, 10, -10));
    ASSERT_TRUE(jpg.changeHSV(40, 10, -10));
    const uint8_t* oldUndo = jpg.UndoPicture().DIBSectionBitsPtr();
    std::memset(jpg.UndoPicture().DIBSectionBitsPtr(), 0x5A, jpg.UndoPicture().ImageSize());
    const auto current = allBytes(jpg.Picture());

    ASSERT_TRUE(fresh.ColorAdjust(10, -20, 30));
    ASSERT_TRUE(jpg.ColorAdjust(10, -20, 30));
    EXPECT_EQ(jpg.Picture().DIBSectionBitsPtr(), oldUndo);
    EXPECT_EQ(allBytes(jpg.Picture()), allBytes(fresh.Picture()));
    EXPECT_EQ(allBytes(jpg.UndoPicture()), current);

    const auto shown = allBytes(jpg.Picture()), undo = allBytes(jpg.UndoPicture());
    const int32_t notSingleCentre[25] = {1, 1};
    EXPECT_FALSE(jpg.Convolve(notSingleCentre, 1.0f, 0, -1));   // a 5 x 5 kernel: refused
    EXPECT_EQ(allBytes(jpg.Picture()), shown);
    EXPECT_EQ(allBytes(jpg.UndoPicture()), undo);
    ASSERT_TRUE(jpg.Resample(50, 30, 0));   // another size: a new picture
    EXPECT_EQ(allBytes(jpg.UndoPicture()), shown);
}

TEST(cJPG, UndoBeforeAnyOperationSwapsInAnEmptyPicture)
{
    AreaRegistration reg;
    cJPG jpg;
    loadSample(jpg);
    const auto before = pixels(jpg.Picture());
    jpg.Undo();
    EXPECT_TRUE(jpg.Picture().empty());
    jpg.Show();
    EXPECT_EQ(jpg.LastMessage().text, "Nothing to show!");
    jpg.Undo();
    EXPECT_EQ(pixels(jpg.Picture()), before);
}

TEST(cJPG, ResampleAndCropLimits)
{
    cJPG jpg;
    EXPECT_FALSE(jpg.Resample(10, 10, 0));
    EXPECT_EQ(jpg.LastMessage().text, "Can't resample nothing!");
    EXPECT_FALSE(jpg.crop(0, 0, 5, 5));
    EXPECT_EQ(jpg.LastMessage().text, "No image to crop!");

    loadSample(jpg);
    // The current size: nothing happens, no undo copy, Modified untouched.
    EXPECT_TRUE(jpg.Resample(160, 120, 0));
    EXPECT_TRUE(jpg.UndoPicture().empty());
    EXPECT_FALSE(jpg.Modified());

    struct Case {
        int w, h;
        bool ok;
    } sizes[] = {{15001, 1, false}, {0, 10, false}, {10, -1, false}, {15000, 1, true}};
    for (const Case& c : sizes) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(jpg.Resample(c.w, c.h, 0), c.ok);
        if (!c.ok) {
            EXPECT_EQ(jpg.LastMessage().text, "Sorry, can't resample to ridiculous sizes!");
        }
    }
    EXPECT_EQ(jpg.Width(), 15000);
    EXPECT_EQ(jpg.CurrentHeight(), 1);

    cJPG c;
    loadSample(c);
    // The exclusive corner is still clamped to the last row and column.
    ASSERT_TRUE(c.crop(0, 0, 160, 120));
    EXPECT_EQ(c.Picture().Width(), 159);
    EXPECT_EQ(c.Picture().Height(), 119);
    EXPECT_EQ(c.Width(), 159);
    EXPECT_FALSE(c.crop(10, 10, 10, 50));   // empty rectangle
    EXPECT_EQ(c.Picture().Width(), 159);
}

TEST(cJPG, DisplayRectangleKeepsThePictureShapeInAnyArea)
{
    AreaRegistration reg;
    struct Case {
        int areaW, areaH;
        int picW, picH;
        int left, top, width, height;
    } cases[] = {
        {320, 240, 400, 300, 0, 0, 320, 240},
        {320, 240, 300, 400, 70, 0, 180, 240},
        {320, 240, 640, 240, 0, 60, 320, 120},
        // A wide area (a maximised window): a 4:3 picture is centred, not stretched.
        {1200, 600, 400, 300, 200, 0, 800, 600},
        {1200, 600, 1000, 300, 0, 120, 1200, 360},
    };
    for (const Case& c : cases) {
        reg.area.width = c.areaW;
        reg.area.height = c.areaH;
        cJPG jpg;
        jpg.setCurrentWidth(c.picW);
        jpg.setCurrentHeight(c.picH);
        int h = 0, w = 0, left = -1, top = -1;
        ASSERT_TRUE(jpg.CalculateDisplayParameters(h, w, left, top, 0));
        EXPECT_EQ(std::vector<int>({left, top, w, h}), std::vector<int>({c.left, c.top, c.width, c.height}))
            << c.picW << "x" << c.picH;
    }
}

TEST(cJPG, ShowPaintsScaledOrAtNaturalSize)
{
    AreaRegistration reg;
    cJPG jpg;
    loadSample(jpg);   // 160 x 120
    jpg.setStretchToFit(true);
    jpg.setstretchMode(4);
    EXPECT_TRUE(jpg.Show());
    ASSERT_EQ(reg.area.calls.size(), 2u);
    EXPECT_EQ(reg.area.calls[0], "stretch 0,0 320x240 from 0,0 160x120 mode 4");
    EXPECT_EQ(reg.area.calls[1], "invalidate");

    reg.area.calls.clear();
    jpg.setStretchToFit(false);
    EXPECT_TRUE(jpg.Show());
    ASSERT_EQ(reg.area.calls.size(), 2u);
    EXPECT_EQ(reg.area.calls[0], "blit 160x120 0,0 160x120 from 0,0");

    // The editor's area is used only when one is registered for it.
    reg.area.calls.clear();
    jpg.setDisplayWindow("FRMEDITOR.picture2");
    jpg.Show();
    EXPECT_TRUE(reg.area.calls.empty());
}

TEST(cJPG, PropertySetters)
{
    cJPG jpg;
    jpg.setFileName("/photos/a*b.jpg");   // a name Linux allows is taken as it is
    EXPECT_EQ(jpg.FileName(), "/photos/a*b.jpg");
    jpg.setFileName("/photos/IMG_1.JPG");
    EXPECT_EQ(jpg.FileTitle(), "IMG_1.JPG");
    jpg.setFileName("IMG_2.JPG");
    EXPECT_EQ(jpg.LongName(), "IMG_2.JPG");
    jpg.sethwnd(-4);
    EXPECT_EQ(jpg.hwnd(), 0);
    jpg.setWidth(-3);
    EXPECT_EQ(jpg.Width(), 1);
    jpg.setStretchToFit(true);
    jpg.setstretchMode(4);
    jpg.clearUp();
    EXPECT_EQ(jpg.Quality(), 1);   // callers set it before saving
    EXPECT_TRUE(jpg.StretchToFit());
    EXPECT_EQ(jpg.stretchMode(), 4);
    EXPECT_EQ(jpg.CommentBlocks().size(), 1u);
}

// A failed save must leave the photo as it was. Folder permissions cannot show that here:
// the tests run as root, which writes into read-only folders anyway. Instead the disk
// "fills up" after 100 bytes of the new file (the atomic writer's own failure hook), which
// fails the same write path a read-only or full folder would, for root too.
TEST(cJPG, FailedSaveLeavesTheOriginalUntouched)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("photo.jpg");
    std::filesystem::copy_file(testsupport::samplesDir() + "DSCN0010.jpg", path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    const std::string original = testsupport::readFile(path);

    cJPG jpg;
    jpg.setFileName(path);
    ASSERT_TRUE(jpg.Load(cJPG::kReadQuarter));
    ASSERT_TRUE(jpg.MakeGrey());
    AtomicFileFailAfterBytesForTesting(100);
    const bool saved = jpg.Save();
    AtomicFileFailAfterBytesForTesting(SIZE_MAX);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(jpg.Modified());
    EXPECT_EQ(jpg.LastMessage().text.find("Error: "), 0u);
    EXPECT_NE(jpg.LastMessage().text.find("\r\nSorry!  Failed to save to JPG"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(path), original);
    // Nothing but the photo is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A folder that is gone (replaced by a plain file) fails as cleanly.
    jpg.setFileName(dir.file("photo.jpg/inside.jpg"));
    EXPECT_FALSE(jpg.Save());
    EXPECT_EQ(testsupport::readFile(path), original);

    jpg.setFileName(path);
    ASSERT_TRUE(jpg.Save()) << jpg.LastMessage().text;
    EXPECT_NE(testsupport::readFile(path), original);
}

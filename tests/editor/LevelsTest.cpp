// The levels window's model: the stretch against a plain reference, the markers and the
// read-out.
#include "editor/Levels.h"
#include "image/ImageTestSupport.h"
#include "image/cDIBSection.h"
#include "image/cJPG.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

namespace {

// One row holding every value 0 ... 255 in all three channels.
std::unique_ptr<cDIBSection> gradient()
{
    auto pic = std::make_unique<cDIBSection>();
    EXPECT_TRUE(pic->Create(256, 1));
    for (int v = 0; v < 256; ++v) std::fill_n(pic->DIBSectionBitsPtr() + 3 * v, 3, static_cast<uint8_t>(v));
    return pic;
}

// What the stretch should give: black and below 0, white and above 255, the values between
// spread evenly; between the two, the library's float gain and whole-number shift allow
// the exact value rounded down or one more.
void expectStretch(const cDIBSection& out, int black, int white)
{
    const uint8_t* p = out.DIBSectionBitsPtr();
    for (int v = 0; v < 256; ++v) {
        const int got = p[3 * v];
        ASSERT_TRUE(got == p[3 * v + 1] && got == p[3 * v + 2]) << "all channels alike";
        if (v <= black) ASSERT_EQ(got, 0) << black << ".." << white << " at " << v;
        else if (v >= white) ASSERT_EQ(got, 255) << black << ".." << white << " at " << v;
        else {
            const int exact = (v - black) * 255 / (white - black);
            ASSERT_TRUE(got == exact || got == exact + 1) << black << ".." << white << " at " << v << ": " << got;
            ASSERT_GE(got, p[3 * (v - 1)]) << "never darker than the value below";
        }
    }
}

} // namespace

TEST(Levels, StretchMapsTheMarkersToBlackAndWhite)
{
    const auto pic = gradient();
    const struct {
        int black, white;
        std::vector<std::pair<int, int>> points;   // value -> result
    } cases[] = {
        {0, 255, {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}}},   // no change
        {10, 200, {{9, 0}, {10, 0}, {105, 127}, {200, 255}, {230, 255}}},
        {50, 100, {{50, 0}, {75, 127}, {100, 255}}},
        {0, 200, {{100, 127}, {200, 255}}},
        {100, 101, {{100, 0}, {101, 255}}},
        {254, 255, {{254, 0}, {255, 255}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.black) + ".." + std::to_string(c.white));
        const LevelsStretchResult s = levelsStretch(c.black, c.white);
        ASSERT_TRUE(s.ok());
        const auto out = pic->Convolve(s.stretch.kernel, s.stretch.divisor, s.stretch.shift, -1);
        ASSERT_TRUE(out);
        for (const auto& [v, expected] : c.points) EXPECT_NEAR(out->DIBSectionBitsPtr()[3 * v], expected, 1) << v;
        expectStretch(*out, c.black, c.white);
    }
    // Every pair of marker values the window can give.
    for (int black = 0; black < 255; ++black)
        for (int white = black + 1; white < 256; ++white) {
            const LevelsStretchResult s = levelsStretch(black, white);
            const auto out = pic->Convolve(s.stretch.kernel, s.stretch.divisor, s.stretch.shift, -1);
            ASSERT_TRUE(out);
            expectStretch(*out, black, white);
        }
}

// Equal or crossed markers would divide by zero or turn the picture into its negative:
// refused, and the picture keeps no undo step.
TEST(Levels, EqualOrCrossedMarkersAreRefused)
{
    cJPG jpg;
    const testsupport::TempDir dir;
    testsupport::writeFile(dir.file("levels.jpg"), imagetest::makeJpeg(40, 30, TJPF_BGR, TJSAMP_444, 0));
    jpg.setFileName(dir.file("levels.jpg"));
    ASSERT_TRUE(jpg.Load(cJPG::kReadWhole));
    const std::vector<uint8_t> before = imagetest::pixelBytes(jpg.Picture());
    for (const auto& [black, white] : {std::pair{100, 100}, {150, 100}, {255, 0}}) {
        UserMessage m;
        EXPECT_FALSE(applyLevels(jpg, black, white, m));
        EXPECT_EQ(m.title, "Adjust Levels");
        EXPECT_NE(m.text.find("no range of values to stretch"), std::string::npos);
    }
    EXPECT_EQ(imagetest::pixelBytes(jpg.Picture()), before);
    EXPECT_TRUE(jpg.UndoPicture().empty());

    UserMessage m;
    ASSERT_TRUE(applyLevels(jpg, 40, 180, m)) << m.text;
    EXPECT_NE(imagetest::pixelBytes(jpg.Picture()), before);
    jpg.Undo();
    EXPECT_EQ(imagetest::pixelBytes(jpg.Picture()), before);
}

TEST(Levels, MarkersReadTheValueUnderTheirCentre)
{
    const double width = 240;   // 16 screen pixels
    for (int v = 0; v < 256; ++v) ASSERT_EQ(markerValue(markerLeft(v, width), width), v);
    EXPECT_EQ(markerValue(markerLeft(0, width) + 9, width), 0);    // under half a bar
    EXPECT_EQ(markerValue(markerLeft(0, width) + 11, width), 1);
    EXPECT_EQ(clampMarkerLeft(99999, width), markerLeft(255, width));   // dragged beyond the right end
    EXPECT_EQ(clampMarkerLeft(-500, width), markerLeft(0, width));
    EXPECT_EQ(clampMarkerLeft(markerLeft(77, width), width), markerLeft(77, width));
}

TEST(Levels, ReadOutGivesSharesOfTheBarsShown)
{
    std::vector<int32_t> bars(1024, 0);
    bars[0] = 1000, bars[128] = 2000, bars[255] = 1000;   // all channels
    bars[256 + 10] = 3;                                  // blue
    LevelsHistogram h;
    h.set(bars);
    EXPECT_EQ(h.cumulative(0, 127), 1000);
    EXPECT_EQ(h.total(0), 4000);
    EXPECT_EQ(levelsReadout(h, 0, 0, 128), "Dark:     0    25.0%\r\nLight:  128    75.0%");
    EXPECT_EQ(levelsReadout(h, 1, 9, 255), "Dark:     9    0.0%\r\nLight:  255    100.0%");
    EXPECT_EQ(levelsReadout(h, 3, 0, 255), "Dark:     0    0.0%\r\nLight:  255    0.0%");   // no bars
}

TEST(Levels, ClipAmountBoxKeepsNumbersBelow256)
{
    const struct {
        const char* typed;
        const char* shown;
        int value;
    } cases[] = {{"abc", "0", 0}, {"", "0", 0}, {"300", "255", 255}, {"256", "255", 255},
                 {"255", "255", 255}, {"12", "12", 12}, {" 7 ", " 7 ", 7}, {"-5", "-5", -5}, {"1,5", "0", 0}};
    for (const auto& c : cases) {
        const ClipAmount a = clipAmountFromText(c.typed);
        EXPECT_EQ(a.text, c.shown) << c.typed;
        EXPECT_EQ(a.value, c.value) << c.typed;
    }
}

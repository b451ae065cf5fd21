// What the adjustment and filter dialogs decide before the image object is called: the size
// boxes, the aspect ratio, the channel caption, the filter presets and the typed kernel.
#include "editor/AdjustmentValues.h"
#include "editor/FilterKernel.h"
#include "image/ImageTestSupport.h"
#include "image/cJPG.h"

#include <gtest/gtest.h>

#include <limits>

TEST(AdjustmentValues, ResampleSideAcceptsOneTo9999)
{
    const struct {
        const char* text;
        std::optional<int> side;
    } cases[] = {
        {"800", 800}, {" 800 ", 800}, {"1", 1}, {"9999", 9999}, {"800.5", 800}, {"801.5", 802},
        {"0", std::nullopt}, {"-5", std::nullopt}, {"10000", std::nullopt}, {"", std::nullopt},
        {"abc", std::nullopt}, {"12px", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"0x20", std::nullopt}, {"1e3", 1000}, {"99999999999999999999", std::nullopt},
    };
    // resampleSide trims blanks and accepts decimals and exponents, rounding half to even (800.5
    // gives 800, 801.5 gives 802). It rejects anything outside 1 to 9999, trailing units, inf,
    // nan, hex, and numbers too large to hold.
    for (const auto& c : cases) EXPECT_EQ(resampleSide(c.text), c.side) << '"' << c.text << '"';
}

TEST(AdjustmentValues, AspectRatioFollowsTheFile)
{
    // The result is the given side times the file's other side over its matching side. For
    // example, 800 * 1200 / 1600 = 600.
    EXPECT_EQ(heightForWidth(800, 1600, 1200), 600);
    EXPECT_EQ(widthForHeight(600, 1600, 1200), 800);
    // 3 / 2 = 1.5 and 5 / 2 = 2.5 round to the even neighbour.
    EXPECT_EQ(heightForWidth(3, 200, 100), 2);
    EXPECT_EQ(heightForWidth(5, 200, 100), 2);
    // 7 * 3 / 2 = 10.5, which rounds to the even 10.
    EXPECT_EQ(widthForHeight(7, 3, 2), 10);   // 10.5
    // 1 * 10 / 4000 = 0.0025 would round to 0 and is raised to 1.
    EXPECT_EQ(heightForWidth(1, 4000, 10), 1) << "never a side of 0";
}

TEST(AdjustmentValues, ChannelCaption)
{
    EXPECT_EQ(activeChannelCaption(0), "Active Color Channel(s): All");
    EXPECT_EQ(activeChannelCaption(2), "Active Color Channel(s): Green");
    EXPECT_EQ(activeChannelCaption(3), "Active Color Channel(s): Red");
    // An index outside the captions gives an empty string, not a caption.
    EXPECT_EQ(activeChannelCaption(4), "");
    EXPECT_EQ(activeChannelCaption(-1), "");
}

TEST(FilterKernel, PresetsAndTheirDivisorTexts)
{
    EXPECT_STREQ(filterPresetCaption(8), "Crystallize");
    // shortestDecimal prints the fewest digits that read back to the same float, so 0.1f shows as
    // "0.1".
    EXPECT_EQ(shortestDecimal(filterPreset(0).divisor), "6");
    EXPECT_EQ(shortestDecimal(filterPreset(7).divisor), "17");
    EXPECT_EQ(shortestDecimal(filterPreset(8).divisor), "0.5");
    EXPECT_EQ(shortestDecimal(0.1f), "0.1");
    EXPECT_EQ(filterPreset(4).shift(), -32);
    // Any index outside the presets, 9 included, gives the identity kernel (only the centre weight
    // 1, divisor 1, last value 0) and an empty caption.
    for (int outside : {-1, 9, 100}) {
        const FilterKernel k = filterPreset(outside);
        EXPECT_EQ(k, (FilterKernel{{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 1})) << outside;
        EXPECT_STREQ(filterPresetCaption(outside), "");
    }
}

TEST(FilterKernel, TypedEntries)
{
    // Nine weights row by row, then the shift in box 9. Leading blanks and a '+' sign are
    // accepted.
    std::array<std::string, 10> boxes = {"1", "2", "1", "2", " 4", "+2", "1", "2", "1", "-3"};
    FilterEntry e = readFilterEntries(boxes, "16");
    ASSERT_TRUE(e.ok()) << e.message.text;
    EXPECT_EQ(e.kernel, (FilterKernel{{1, 2, 1, 2, 4, 2, 1, 2, 1, -3}, 16}));
    EXPECT_FLOAT_EQ(readFilterEntries(boxes, "0.25").kernel.divisor, 0.25f);

    const struct {
        int box;   // -1: the divisor
        const char* text;
        const char* message;
    } bad[] = {
        {-1, "0", "The divisor must be a number other than 0, not \"0\"."},
        {-1, "-0.0", "The divisor must be a number other than 0, not \"-0.0\"."},
        {-1, "", "The divisor must be a number other than 0, not \"\"."},
        {-1, "six", "The divisor must be a number other than 0, not \"six\"."},
        {-1, "inf", "The divisor must be a number other than 0, not \"inf\"."},
        {-1, "1e99", "The divisor must be a number other than 0, not \"1e99\"."},
        {0, "", "The top left box of the filter must hold a whole number, not \"\"."},
        {4, "1.5", "The middle centre box of the filter must hold a whole number, not \"1.5\"."},
        {8, "2147483648", "The bottom right box of the filter must hold a whole number, not \"2147483648\"."},
        {9, "x", "The shift must hold a whole number, not \"x\"."},
    };
    for (const auto& b : bad) {
        std::array<std::string, 10> typed = boxes;
        std::string divisor = "16";
        (b.box < 0 ? divisor : typed[b.box]) = b.text;
        e = readFilterEntries(typed, divisor);
        EXPECT_FALSE(e.ok()) << b.text;
        EXPECT_EQ(e.message.title, "Filter");
        EXPECT_EQ(e.message.text, b.message);
    }
}

// The largest kernel the boxes accept reaches the library intact and saturates instead of
// wrapping round: every byte turns white, or black with the signs turned round (all but the
// first pixel in memory, which the library copies).
TEST(FilterKernel, LargestWeightsSaturate)
{
    // Weights of the int32 limit with a tiny divisor make every sum far too large for a byte, so
    // the library must clamp instead of wrapping.
    const int32_t big = std::numeric_limits<int32_t>::max();
    for (int sign : {1, -1}) {
        cJPG jpg;
        imagetest::loadSmallSample(jpg);
        std::array<std::string, 10> boxes;
        for (int i = 0; i < 9; ++i) boxes[i] = std::to_string(sign > 0 ? big : -big);
        // The shift is set to the extreme of the same sign as the weights.
        boxes[9] = sign > 0 ? "2147483647" : "-2147483648";
        const FilterEntry e = readFilterEntries(boxes, "1e-30");
        ASSERT_TRUE(e.ok()) << e.message.text;
        ASSERT_TRUE(jpg.Convolve(e.kernel.values, e.kernel.divisor, e.kernel.shift(), -1));
        const cDIBSection& pic = jpg.Picture();
        // Row 0 starts at byte 3 to skip the first pixel. Each row checks 3 * width bytes and so
        // leaves out the pad bytes at the end of the scan line.
        for (int y = 0; y < pic.Height(); ++y)
            for (int x = y == 0 ? 3 : 0; x < 3 * pic.Width(); ++x)
                ASSERT_EQ(pic.DIBSectionBitsPtr()[y * pic.BytesPerScanLine() + x], sign > 0 ? 255 : 0)
                    << sign << " at " << x << "," << y;
    }
}

/*
 * Checks the small text helpers against literal inputs and expected outputs: trimming, padding,
 * colour and hex formatting, splitting, array editing, a key/value dictionary with a read cursor,
 * and case-blind sorting. Each test builds its own inputs, so the tests share no state. Within the
 * splitter and dictionary tests the order of calls matters, because the last split and the read
 * cursor stay in the object between calls. The last test holds sortListing to the order std::sort
 * gives with listingLess, so the two must change together.
 */
#include "common/SortSearch.h"
#include "common/TextFunctions.h"
#include "common/cDictionary.h"
#include "common/cStringSplitter.h"

#include <algorithm>
#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

TEST(TextFunctions, SmallTextRoutines)
{
    // The length argument keeps the embedded NUL, so trimNull really receives the 7 bytes
    // "abc\0def" and has to cut at the NUL itself; a plain literal would already end at "abc".
    EXPECT_EQ(trimNull(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(trimNull("abc"), "abc");
    // Only trailing CR and LF characters are removed, so "a\rb\n" keeps its inner CR.
    EXPECT_EQ(trimLineEnds("line\r\n\n\r"), "line");
    EXPECT_EQ(trimLineEnds("a\rb\n"), "a\rb");
    EXPECT_EQ(stringFromAnsiPointer(nullptr), "");
    // The third argument picks the alignment: 0 pads on the right to width + 1 characters, -1 pads
    // on the left, and 1 returns the text unchanged. Text longer than the width is not cut.
    EXPECT_EQ(padText("ab", 4, 0), "ab   ");    // width + 1 characters
    EXPECT_EQ(padText("ab", 4, -1), "   ab");
    EXPECT_EQ(padText("abcdef", 4, 0), "abcdef");
    EXPECT_EQ(padText("ab", 4, 1), "ab");
    // The lowest byte of the value is written first. For example, 0x00123456 yields the bytes 56,
    // 34, 12 in that order, and 255 (low byte FF) becomes "FF0000".
    EXPECT_EQ(colorToHtml(255), "FF0000");
    EXPECT_EQ(colorToHtml(0x00FF0000), "0000FF");
    EXPECT_EQ(colorToHtml(0x00123456), "563412");
    // "--" and an empty value both count as unknown and leave the label alone; otherwise the
    // label, the middle text and the value are joined.
    EXPECT_EQ(appendIfKnown("Camera:", "--", " Model "), "Camera:");
    EXPECT_EQ(appendIfKnown("Camera:", "", " Model "), "Camera:");
    EXPECT_EQ(appendIfKnown("Camera:", "E990", " Model "), "Camera: Model E990");
}

TEST(TextFunctions, FormatHexWidensWithTheMask)
{
    struct Case {
        int64_t n;
        const char* mask;
        const char* expected;
    } cases[] = {
        {26, "0x0000", "0x001A"}, {26, "", "1A"},         {0x9003, "0x0000", "0x9003"},
        {26, "##00", "1A"},   {26, "00##", "001A"},     {0, "00", "00"},        {0x12345, "0x00", "12345"},
        {-1, "", "FFFFFFFF"},     {26, "$#00", "$1A"},
    };
    // A mask of zeros sets the minimum digit count, and '#' and other characters pass through as
    // they stand. A value too wide for the mask drops the mask altogether (0x12345 with "0x00"
    // gives "12345"). -1 prints as eight F digits, that is, as a 32-bit value.
    for (const Case& c : cases)
        EXPECT_EQ(formatHex(c.n, c.mask), c.expected) << c.n << " " << c.mask;
}

TEST(TextFunctions, SplitTextDropsOnlyATrailingEmptyPart)
{
    Strings parts;
    // "a,,b," has four pieces, and only the final empty one is dropped. Inner empty parts and, as
    // the next call shows, a leading empty part are kept.
    EXPECT_EQ(splitText("a,,b,", ',', parts), 3u);
    EXPECT_EQ(parts, (Strings{"a", "", "b"}));
    EXPECT_EQ(splitText(",a", ',', parts), 2u);
    EXPECT_EQ(parts, (Strings{"", "a"}));
    EXPECT_EQ(splitText("whole", ',', parts), 1u);
    EXPECT_EQ(parts, (Strings{"whole"}));
    // For blank input the count is 0 while parts still holds one element, so callers must go by
    // the returned count, not parts.size().
    EXPECT_EQ(splitText("  ", ',', parts), 0u);
    EXPECT_EQ(parts.size(), 1u);
}

TEST(TextFunctions, ArrayRoutines)
{
    Strings a{"x", "y", "z"};
    EXPECT_TRUE(arraySplice(a, 1));
    EXPECT_EQ(a, (Strings{"x", "z"}));
    // Index 2 is past the end of the two remaining elements, so nothing changes and false is
    // returned.
    EXPECT_FALSE(arraySplice(a, 2));
    Strings one{"only"};
    // Removing the only element leaves one empty string rather than an empty vector.
    EXPECT_TRUE(arraySplice(one, 0));
    EXPECT_EQ(one, (Strings{""}));
    Strings target{"keep"};
    // An empty source leaves the target as it was instead of clearing it.
    arrayCopy({}, target);
    EXPECT_EQ(target, (Strings{"keep"}));
    arrayCopy(a, target);
    EXPECT_EQ(target, a);
    // The result is the last valid index, size - 1, with 0 for an empty vector. The two-element a
    // gives 1.
    EXPECT_EQ(smartUBound(Strings{}), 0u);
    EXPECT_EQ(smartUBound(a), 1u);
}

TEST(StringSplitter, KeepsEmptyPartsAndTheLastSplitThatFoundTheMarker)
{
    cStringSplitter s;
    // Unlike splitText, a trailing empty part is kept here.
    EXPECT_EQ(s.split('|', "a||b|"), (Strings{"a", "", "b", ""}));
    EXPECT_EQ(s.split('|', "no marker"), (Strings{"no marker"}));
    // splitArray returns the result of the last split that found the marker, so the "no marker"
    // call did not replace it.
    EXPECT_EQ(s.splitArray(), (Strings{"a", "", "b", ""}));
}

TEST(Dictionary, PairsKeepOrderAndFirstValueWins)
{
    cDictionary d;
    d.addValueWithKey("Make", "NIKON");
    d.addValueWithKey("Model", "E990");
    d.addValueWithKey("Make", "CANON");   // existing non-empty value: no update, no duplicate
    EXPECT_EQ(d.count(), 2);
    EXPECT_EQ(d.valueForKey("Make"), "NIKON");
    EXPECT_EQ(d.valueForKey("make"), "");   // keys are case-sensitive
    EXPECT_EQ(d.keyForValue("E990"), "Model");
    // Position reports 2 after two pairs were stored.
    EXPECT_EQ(d.Position(), 2);
    // allKeys starts with an empty entry, so the pairs sit at indexes 1 and 2, and index 3 is past
    // the end (see keyAndValueForIndex below).
    EXPECT_EQ(d.allKeys(), (Strings{"", "Make", "Model"}));

    std::string k, v;
    // The cursor must be reset before walking, or nextKeyValue would continue from wherever the
    // last use left it.
    d.resetPointerToStart();
    ASSERT_TRUE(d.nextKeyValue(k, v));
    EXPECT_EQ(k + "=" + v, "Make=NIKON");
    ASSERT_TRUE(d.nextKeyValue(k, v));
    // Past the last pair nextKeyValue returns false and empties both k and v.
    EXPECT_FALSE(d.nextKeyValue(k, v));
    EXPECT_EQ(k + v, "");
    EXPECT_FALSE(d.keyAndValueForIndex(3, k, v));

    d.addValueWithKey("Lens", "x");
    d.removeKeyValuePair("Make");   // the last pair moves into the hole
    EXPECT_EQ(d.allKeys(), (Strings{"", "Lens", "Model"}));
    d.removeKeyValuePair("Lens");
    d.removeKeyValuePair("Model");
    EXPECT_EQ(d.count(), 0);

    // A key whose value is empty may be added again.
    d.addValueWithKey("Empty", "");
    // "First value wins" applies only to a non-empty value, so this adds a second pair instead of
    // filling the first.
    d.addValueWithKey("Empty", "now");
    EXPECT_EQ(d.count(), 2);
}

TEST(SortSearch, SortsWithoutRegardToCase)
{
    Strings a{"b", "A", "c"};
    sortArray(a);
    EXPECT_EQ(a, (Strings{"A", "b", "c"}));
    Strings part{"z", "d", "C", "b", "a"};
    // The bounds are the inclusive indexes 1 and 3, so only d, C and b are ordered. z and a stay
    // where they were.
    sortArray(part, 1, 3);   // only d, C, b
    EXPECT_EQ(part, (Strings{"z", "b", "C", "d", "a"}));
    // compareText returns only -1, 0 or 1, ignores case, and places a prefix before the longer
    // text.
    EXPECT_EQ(compareText("IMG_1.JPG", "img_1.jpg"), 0);
    EXPECT_EQ(compareText("a", "ab"), -1);
    EXPECT_EQ(compareText("B", "a"), 1);
}

TEST(SortSearch, ListingSortKeepsTheComparisonOrder)
{
    // Case twins, prefixes, the marks between 'Z' and 'a', digits and UTF-8 bytes: folding
    // once must give exactly the order of comparing with listingLess.
    Strings names{"b.jpg", "B.jpg", "a_1.JPG", "A[1].jpg", "a^.jpg", "A.jpg", "a.jpg",
                  "a.jpeg", "\xc3\xa9t\xc3\xa9.jpg", "Z.jpg", "z.JPG", "10.jpg", "9.jpg", "", "a"};
    Strings expected = names;
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return listingLess(a, b); });
    // sortListing has to give exactly the order of a full sort by listingLess, including ties
    // between case twins.
    sortListing(names);
    EXPECT_EQ(names, expected);
    // The empty name comes first, and the name starting with bytes above ASCII comes last.
    EXPECT_EQ(expected.front(), "");
    EXPECT_EQ(expected.back(), "\xc3\xa9t\xc3\xa9.jpg");
}

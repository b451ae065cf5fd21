#include "metadata/JpegSegments.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

std::string seg(uint8_t code, size_t payload)
{
    std::string s = {'\xFF', static_cast<char>(code), static_cast<char>((payload + 2) >> 8),
                     static_cast<char>((payload + 2) & 0xFF)};
    return s + std::string(payload, '\x11');
}

std::string sof(uint8_t code, uint16_t w, uint16_t h)
{
    std::string s = seg(code, 15);
    s[5] = static_cast<char>(h >> 8);
    s[6] = static_cast<char>(h);
    s[7] = static_cast<char>(w >> 8);
    s[8] = static_cast<char>(w);
    return s;
}

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// A copy in an allocation of exactly its size, so AddressSanitizer sees any read past it.
struct Exact {
    explicit Exact(const std::string& s)
        : data(std::make_unique<uint8_t[]>(s.size() + !s.size())), size(s.size())
    {
        std::copy(s.begin(), s.end(), data.get());
    }
    std::span<const uint8_t> span() const { return {data.get(), size}; }
    std::unique_ptr<uint8_t[]> data;
    size_t size;
};

const std::string kSoi = "\xFF\xD8";
const std::string kZero(1, '\0');

} // namespace

TEST(ScanForMarkers, RecordsSegmentsUpToTheStopCode)
{
    // DHT, JPG and DAC look like frame codes but do not end the scan; EOI and SOF do.
    std::string head = kSoi + seg(0xE1, 10) + seg(0xC4, 3) + seg(0xC8, 0) + seg(0xCC, 1);
    for (int stop : {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC7, 0xC9, 0xCB, 0xCD, 0xCF, 0xD9}) {
        SCOPED_TRACE(stop);
        std::string file = head + seg(static_cast<uint8_t>(stop), 15) + seg(0xFE, 4);
        UserMessage msg;
        auto list = ScanForMarkers(AsBytes(file), &msg);
        ASSERT_TRUE(list.has_value());
        EXPECT_TRUE(msg.empty());
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ((*list)[0], (SegmentRow{3, 0xE1, 12}));
        EXPECT_EQ((*list)[1], (SegmentRow{17, 0xC4, 5}));
        EXPECT_EQ((*list)[2], (SegmentRow{24, 0xC8, 2}));
        EXPECT_EQ((*list)[3], (SegmentRow{28, 0xCC, 3}));
        EXPECT_EQ((*list)[4], SegmentRow{});
        EXPECT_EQ(ShowMarkersToolTipText(*list),
                  "JPEG Markers (Tag, Pos, Len):   E1: 3, 12    C4: 17, 5    C8: 24, 2    "
                  "CC: 28, 3    ");
    }
}

TEST(ScanForMarkers, NoMarkerAtTheThirdByteGivesAnEmptyTable)
{
    for (const std::string& file : {kSoi + bytes({0, 0}) + seg(0xE1, 4) + sof(0xC0, 8, 8),
                                    std::string("GIF89a........")}) {
        auto list = ScanForMarkers(AsBytes(file));
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->count(), 0);
        EXPECT_EQ(ShowMarkersToolTipText(*list), "");
    }
}

// 0xFF fill bytes are not skipped: the second 0xFF is taken for a marker code and the next
// two bytes for its length, which here runs far past the end.
TEST(ScanForMarkers, FillBytesAfterStartOfImageAreTakenForAMarker)
{
    std::string file = kSoi + bytes({0xFF, 0xFF}) + seg(0xE1, 4) + sof(0xC0, 8, 8);
    UserMessage msg;
    EXPECT_FALSE(ScanForMarkers(AsBytes(file), &msg).has_value());
    EXPECT_EQ(msg.title, "Scanning for JPG markers: 5");
}

TEST(ScanForMarkers, WalkPastTheEndIsAnErrorWithoutTable)
{
    std::string good = kSoi + seg(0xE1, 20);
    std::string cases[] = {
        kSoi + seg(0xE1, 20).substr(0, 10),   // length runs past the end
        good,                                 // ends before any stop code
        good + "\xFF",                        // ends inside the next marker
        good + bytes({0xFF, 0xDB, 0x00}),     // ends inside its length
        "\xFF\xD8\xFF",                       // too short for a marker
        "",
    };
    for (const std::string& file : cases) {
        SCOPED_TRACE(file.size());
        UserMessage msg;
        EXPECT_FALSE(ScanForMarkers(Exact(file).span(), &msg).has_value());
        EXPECT_EQ(msg.title, "Scanning for JPG markers: 5");
        // The reader's reason: where the data ends.
        if (file.empty()) {
            EXPECT_EQ(msg.text, "The file is empty (0 bytes).");
        } else {
            EXPECT_TRUE(msg.text.starts_with("The file ends inside its JPEG segments (at byte ")) << msg.text;
            EXPECT_TRUE(msg.text.ends_with(" of " + std::to_string(file.size()) +
                                           "): it is cut short or damaged."))
                << msg.text;
        }
    }
}

TEST(GetJPEGDimensions, LargestOfEachDimensionOverTheFrameHeaders)
{
    struct Case {
        std::string file;
        bool ok;
        int16_t w, h;
    } cases[] = {
        {kSoi + seg(0xE0, 14) + sof(0xC0, 640, 480) + seg(0xDA, 10) + bytes({0x12, 0x34}), true, 640, 480},
        {kSoi + sof(0xC0, 100, 900) + sof(0xC2, 300, 200) + kZero, true, 300, 900},
        {kSoi + seg(0xD9, 0) + sof(0xC0, 64, 48) + kZero, true, 64, 48},   // EOI is not special
        {std::string("not a jpeg at all"), true, 0, 0},
        {kSoi + sof(0xC0, 640, 480).substr(0, 8), false, 0, 0},             // truncated
        {kSoi + sof(0xC0, 40000, 480) + kZero, false, 0, 0},               // above 16 bits
        {"\xFF\xD8", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.size());
        int16_t w = -1, h = -1;
        EXPECT_EQ(GetJPEGDimensions(Exact(c.file).span(), w, h), c.ok);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

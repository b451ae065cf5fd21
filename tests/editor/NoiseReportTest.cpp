// The noise and hot-pixel reports over generated dark frames, checked against plain
// references computed here from the pixels, and against the bad-pixel map they feed.
#include "editor/BadPixelMap.h"
#include "editor/NoiseReport.h"
#include "image/cDIBSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace {

// A picture addressed by column and row from the top-left corner.
struct Frame {
    cDIBSection pic;
    Frame(int w, int h) { EXPECT_TRUE(pic.Create(w, h)); }
    uint8_t* at(int x, int y) const
    {
        return pic.DIBSectionBitsPtr() + static_cast<size_t>(pic.Height() - 1 - y) * pic.BytesPerScanLine() + 3 * x;
    }
    void set(int x, int y, int b, int g, int r) const
    {
        uint8_t* p = at(x, y);
        p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(r);
    }
    std::vector<uint8_t> bytes() const
    {
        return {pic.DIBSectionBitsPtr(), pic.DIBSectionBitsPtr() + pic.ImageSize()};
    }
};

// Sensor noise: every channel 0 ... maxNoise, reproducible.
void addNoise(const Frame& f, int maxNoise, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(0, maxNoise);
    for (int y = 0; y < f.pic.Height(); ++y)
        for (int x = 0; x < f.pic.Width(); ++x) f.set(x, y, d(rng), d(rng), d(rng));
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos) break;
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream s(line);
    for (std::string f; std::getline(s, f, '\t');) out.push_back(f);
    return out;
}

// The listed pixels, read back from the report's record lines.
std::vector<HotPixel> listedPixels(const std::string& report)
{
    std::vector<HotPixel> out;
    for (const std::string& l : lines(report)) {
        HotPixel p;
        if (std::sscanf(l.c_str(), "[%d, %d]\t%d\t%d\t%d", &p.x, &p.y, &p.blue, &p.green, &p.red) == 5)
            out.push_back(p);
    }
    return out;
}

// A printed number agrees with `expected` to the digits it shows.
void expectPrinted(const std::string& printed, double expected, const std::string& what)
{
    const size_t dot = printed.find('.');
    ASSERT_NE(dot, std::string::npos) << what;
    const int decimals = static_cast<int>(printed.size() - dot - 1);
    EXPECT_NEAR(std::stod(printed), expected, std::pow(10.0, -decimals)) << what << ": " << printed;
    EXPECT_EQ(printed.size(), 7u) << what;
}

const HotPixelOptions kDefaults{20, 10};

} // namespace

// A dark frame with hot pixels planted at its edges and inside: exactly those are listed,
// in the order the search met them (bottom row first, left to right), and nothing in the
// picture changes.
TEST(HotPixelReport, ListsExactlyThePlantedPixelsOfADarkFrame)
{
    Frame f(61, 40);   // rows with a pad byte: every column is searched
    addNoise(f, 10, 1);   // at most the threshold: not hot
    const std::vector<HotPixel> planted = {
        {0, 0, 200, 11, 11},   {60, 0, 5, 5, 250}, {30, 17, 11, 12, 13},
        {7, 17, 90, 90, 90},   {0, 39, 40, 0, 0},  {60, 39, 255, 255, 255},
    };
    for (const HotPixel& p : planted) f.set(p.x, p.y, p.blue, p.green, p.red);
    const std::vector<uint8_t> before = f.bytes();

    const ReportResult r = hotPixelReport(f.pic, kDefaults);
    ASSERT_TRUE(r.ok());
    const std::vector<HotPixel> inSearchOrder = {planted[4], planted[5], planted[3],
                                                 planted[2], planted[0], planted[1]};
    EXPECT_EQ(listedPixels(r.text), inSearchOrder);
    const std::vector<std::string> l = lines(r.text);
    ASSERT_GE(l.size(), 7u);
    EXPECT_EQ(l[0], "6 \"hot pixels\" were found with a brightness in one or ");
    EXPECT_EQ(l[1], "more channels above the threshold of 10.");
    EXPECT_EQ(l[2], "Below are the coordinates of the 6 brightest.");
    EXPECT_EQ(l[3], "");
    EXPECT_EQ(l[4], "[x, y]         \tblue\tgreen\tred\t");
    EXPECT_EQ(l[5], "======         \t====\t=====\t===\t");
    EXPECT_EQ(l[6], "");
    EXPECT_EQ(l[7], "[0, 39]        \t40\t0\t0");
    EXPECT_EQ(f.bytes(), before);
}

// Camera widths are mostly divisible by 4, so their rows have no pad bytes: the last
// column and the last row of such a dark frame must be searched and counted like any
// other, by both halves of the report; 2999 (three pad bytes) must not count the pad.
TEST(NoiseAnalysisReport, DarkFrameEdgesAreFoundByBothReports)
{
    for (const int w : {2999, 3000, 3001}) {
        const int h = 12;
        Frame f(w, h);
        // The pad bytes hold whatever an earlier routine wrote there.
        for (int y = 0; y < h; ++y) std::fill(f.at(w, y), f.at(0, y) + f.pic.BytesPerScanLine(), uint8_t(222));
        // In the order the search meets them: bottom row first, left to right.
        const std::vector<HotPixel> planted = {{5, h - 1, 255, 255, 255}, {w - 1, h - 1, 255, 255, 255},
                                               {w - 1, 0, 255, 255, 255}};
        for (const HotPixel& p : planted) f.set(p.x, p.y, p.blue, p.green, p.red);

        const ReportResult hot = hotPixelReport(f.pic, kDefaults);
        ASSERT_TRUE(hot.ok());
        EXPECT_EQ(listedPixels(hot.text), planted) << "width " << w;

        std::vector<int32_t> hist(1025, 0);
        ASSERT_TRUE(f.pic.Histogram(hist.data(), -1, 0));
        const NoiseStatistics stats = noiseStatistics(hist);
        EXPECT_EQ(stats.pixels, int64_t(w) * h) << "width " << w;
        for (int c = 0; c < 4; ++c) EXPECT_EQ(stats.counts[10][size_t(c)], 3) << "width " << w;
        const ReportResult noise = noiseReport(f.pic, "dark.jpg", "1 s", "100");
        const std::string share = noiseNumber(300.0 / (double(w) * h));
        std::vector<std::string> row;
        for (const std::string& l : lines(noise.text))
            if (l.rfind("255<= x", 0) == 0) row = fields(l);
        ASSERT_EQ(row.size(), 5u) << noise.text;
        for (size_t c = 1; c < 5; ++c) EXPECT_EQ(row[c], share) << "width " << w;
    }
}

// More hot pixels than the list holds: the first line counts them all, the list keeps the
// brightest; the count is taken as 0 ... 999.
TEST(HotPixelReport, KeepsTheBrightestOfMoreThanTheCount)
{
    Frame f(33, 33);
    std::vector<HotPixel> planted;
    for (int k = 0; k < 25; ++k) {
        planted.push_back({k, 32 - k, 100 + k, 20, 20});   // brightness grows with k
        f.set(k, 32 - k, 100 + k, 20, 20);
    }
    struct Case {
        int count;
        size_t listed;
    } cases[] = {{20, 20}, {25, 25}, {1000, 25}, {-3, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const ReportResult r = hotPixelReport(f.pic, {c.count, 10});
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(lines(r.text)[0], "25 \"hot pixels\" were found with a brightness in one or ");
        EXPECT_EQ(lines(r.text)[2], "Below are the coordinates of the " + std::to_string(c.listed) + " brightest.");
        std::vector<HotPixel> got = listedPixels(r.text);
        ASSERT_EQ(got.size(), c.listed);
        std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.x < b.x; });
        EXPECT_TRUE(std::equal(got.begin(), got.end(), planted.end() - static_cast<long>(c.listed)));
    }
    Frame black(5, 5);
    EXPECT_EQ(hotPixelReport(black.pic, kDefaults).text, "No pixels with a brightness of more than 10 were found.\r\n");
}

// The coordinates the report gives, written as a map line, repair the hot pixel and no other.
TEST(HotPixelReport, AMapLineFromAReportedPixelRepairsThatPixelOnly)
{
    Frame f(40, 30);
    addNoise(f, 6, 2);
    f.set(12, 9, 240, 230, 220);
    const ReportResult r = hotPixelReport(f.pic, kDefaults);
    const std::vector<HotPixel> listed = listedPixels(r.text);
    ASSERT_EQ(listed.size(), 1u) << r.text;
    const HotPixel& p = listed[0];
    const std::string line = std::to_string(p.x) + "|" + std::to_string(p.y) + "|" + std::to_string(p.x) + "|" +
                             std::to_string(p.y) + "|1\n";
    const PixelMapResult map = parsePixelMapText(line, "PixelMap.txt");
    ASSERT_TRUE(map.ok());
    ASSERT_TRUE(checkPixelMap(map.entries, 40, 30, "PixelMap.txt").empty());
    const std::unique_ptr<cDIBSection> repaired = f.pic.removeBadPixels({{map.entries[0].block}});
    ASSERT_TRUE(repaired);
    Frame after(40, 30);
    std::copy_n(repaired->DIBSectionBitsPtr(), repaired->ImageSize(), after.pic.DIBSectionBitsPtr());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c = 0; c < 3; ++c) {
                if (x == 12 && y == 9) EXPECT_LE(after.at(x, y)[c], 6) << "the hot pixel is repaired";
                else ASSERT_EQ(after.at(x, y)[c], f.at(x, y)[c]) << x << "," << y;
            }
}

// The table's percentages, means and standard deviations agree with a plain count over the
// pixels to the digits printed.
TEST(NoiseReport, TableAgreesWithAPlainReference)
{
    Frame f(45, 31);
    addNoise(f, 60, 3);
    f.set(3, 3, 3, 4, 5);
    f.set(44, 30, 255, 255, 255);
    const std::vector<uint8_t> before = f.bytes();

    // Per channel (mean of three, blue, green, red): the values of all pixels.
    std::vector<std::vector<int>> values(4);
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 45; ++x) {
            const uint8_t* p = f.at(x, y);
            values[0].push_back((p[0] + p[1] + p[2]) / 3);
            for (int c = 0; c < 3; ++c) values[c + 1].push_back(p[c]);
        }
    const double n = static_cast<double>(values[0].size());

    const ReportResult r = noiseReport(f.pic, "/photos/dark.jpg", "1/30 s", "400");
    ASSERT_TRUE(r.ok());
    const std::vector<std::string> l = lines(r.text);
    ASSERT_EQ(l.size(), 36u);
    EXPECT_EQ(l[1], "/photos/dark.jpg");
    EXPECT_EQ(l[2], "(Shutter: 1/30 s, ISO: 400)");
    const int columnChannel[4] = {1, 2, 3, 0};   // blue, green, red, all
    for (int k = 0; k < kNoiseRanges; ++k) {
        const std::vector<std::string> cells = fields(l[22 + k]);
        ASSERT_EQ(cells.size(), 5u) << l[22 + k];
        for (int col = 0; col < 4; ++col) {
            const auto& v = values[columnChannel[col]];
            const auto inRange = std::count_if(v.begin(), v.end(), [k](int x) {
                return x >= kNoiseBounds[k] && x < kNoiseBounds[k + 1];
            });
            expectPrinted(cells[col + 1], 100.0 * inRange / n, l[22 + k]);
        }
    }
    const std::vector<std::string> mean = fields(l[34]), sd = fields(l[35]);
    ASSERT_EQ(mean.size(), 5u);
    ASSERT_EQ(sd.size(), 5u);
    for (int col = 0; col < 4; ++col) {
        const auto& v = values[columnChannel[col]];
        double m = 0;
        for (int x : v) m += x;
        m /= n;
        double s = 0;
        for (int x : v) s += (x - m) * (x - m);
        expectPrinted(mean[col + 1], m, "mean");
        expectPrinted(sd[col + 1], std::sqrt(s / n), "standard deviation");
    }
    EXPECT_EQ(f.bytes(), before);
}

// The whole text for a black picture; the combined report adds the hot-pixel half.
TEST(NoiseReport, BlackFrameGivesTheFullLayout)
{
    Frame f(3, 2);
    const std::string zero = "0.00000";
    const std::string zeros = "\t" + zero + "\t" + zero + "\t" + zero + "\t" + zero + "\r\n";
    const std::string expected =
        "***Noise Analysis Report***\r\n"
        "black.jpg\r\n"
        "(Shutter: --, ISO: )\r\n"
        "\r\n"
        "This report shows the amount of noise (i.e. brightness variation) \r\n"
        "in a \"dark frame\" image.  Each row shows the percentage of \r\n"
        "pixels (shown for each color channel and all channels) in the image \r\n"
        "with a brightness value that falls in a certain range.  For example, \r\n"
        "the first row shows the percentage of pixels with a brightness value \r\n"
        "of 0.  The second to last row shows the percentage of pixels with a \r\n"
        "brightness value of between 50 and 254.\r\n"
        "\r\n"
        "Notes:\r\n"
        "1. A dark/black pixel has a value of 0 and a bright/white pixel \r\n"
        "   has a value of 255.\r\n"
        "2. This report is only meaningful for analyzing a dark-frame image--\r\n"
        "   usually taken with the lens cap on.\r\n"
        "\r\n"
        "\r\n"
        "Brightness\tBlue\tGreen\tRed\tRGB\r\n"
        "===========\t====\t=====\t===\t===\r\n"
        "\r\n"
        "0<= x <1:   \t100.000\t100.000\t100.000\t100.000\r\n"
        "1<= x <2:   " + zeros + "2<= x <3:   " + zeros + "3<= x <4:   " + zeros + "4<= x <5:   " + zeros +
        "5<= x <10:  " + zeros + "10<= x <15:  " + zeros + "15<= x <20:  " + zeros + "20<= x <50:  " + zeros +
        "50<= x <255: " + zeros + "255<= x <256: " + zeros +
        "\r\n"
        "Mean:     " + zeros + "Std Dev:  " + zeros;
    EXPECT_EQ(noiseReport(f.pic, "black.jpg", "--", "").text, expected);
    EXPECT_EQ(noiseAnalysisReport(f.pic, "black.jpg", "--", "", kDefaults).text,
              expected + "\r\n\r\nNo pixels with a brightness of more than 10 were found.\r\n");

    const cDIBSection none;
    const ReportResult missing = noiseAnalysisReport(none, "", "", "", kDefaults);
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(missing.error, (UserMessage{"Error", "Load an image, and try this again!"}));
}

TEST(NoiseReport, NumbersKeepSevenCharacters)
{
    const std::pair<double, const char*> cases[] = {
        {12.345678, "12.3456"}, {100, "100.000"}, {0, "0.00000"}, {3.999999, "4.00000"}, {0.000004, "0.00000"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(noiseNumber(value), text) << value;
}

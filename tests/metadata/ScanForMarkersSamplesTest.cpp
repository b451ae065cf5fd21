// The scanner on real camera files and on files with more segments than the table holds,
// checked against a separate walk written here and against the sample catalogue.
#include "metadata/JpegBuilder.h"
#include "metadata/JpegSegments.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

// A plain walk over the file as a string; at() throws on any read past the end.
std::vector<SegmentRow> walk(const std::string& s)
{
    auto byte = [&](size_t i) { return static_cast<uint8_t>(s.at(i)); };
    std::vector<SegmentRow> rows;
    size_t i = 2;
    while (rows.size() < 100) {
        int code = byte(i + 1);
        if (code == 0xD9 || (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 &&
                             code != 0xCC))
            break;
        if (byte(i) != 0xFF) break;
        int length = byte(i + 2) * 256 + byte(i + 3);
        rows.push_back({static_cast<int32_t>(i + 1), code, length});
        i += size_t(length) + 2;
    }
    return rows;
}

struct CatalogueRow {
    std::string markers, size;
};

// file name -> markers column ("D8 E0 E1 DB*2 C0 ...") and width_x_height.
std::map<std::string, CatalogueRow> catalogue()
{
    std::ifstream in(testsupport::samplesDir() + "CATALOGUE.tsv");
    std::string line;
    std::vector<std::string> header;
    std::map<std::string, CatalogueRow> out;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, '\t');) cells.push_back(c);
        if (header.empty()) {
            header = cells;
            continue;
        }
        auto cell = [&](const std::string& name) {
            for (size_t k = 0; k < header.size() && k < cells.size(); ++k)
                if (header[k] == name) return cells[k];
            return std::string();
        };
        out[cell("file")] = {cell("markers"), cell("width_x_height")};
    }
    return out;
}

// The catalogue's marker codes between SOI and the first frame header or EOI.
std::vector<int> codesBeforeFrame(const std::string& markers)
{
    std::vector<int> out;
    std::stringstream ss(markers);
    for (std::string tok; ss >> tok;) {
        int code = std::stoi(tok.substr(0, 2), nullptr, 16);
        int times = tok.size() > 3 ? std::stoi(tok.substr(3)) : 1;
        if (code == 0xD8) continue;
        if (IsStartOfFrame(code) || code == 0xD9) break;
        out.insert(out.end(), size_t(times), code);
    }
    return out;
}

} // namespace

TEST(ScanForMarkersSamples, RowsMatchASeparateWalkAndTheCatalogue)
{
    auto cat = catalogue();
    auto files = testsupport::sampleJpegs();
    ASSERT_GT(files.size(), 50u);
    for (const std::string& path : files) {
        std::string name = path.substr(path.rfind('/') + 1);
        SCOPED_TRACE(name);
        std::string bytes = testsupport::readFile(path);
        UserMessage msg;
        auto list = ScanForMarkers(path, &msg);
        ASSERT_TRUE(list.has_value()) << msg.title;
        std::vector<SegmentRow> expected = walk(bytes);
        ASSERT_EQ(std::vector<SegmentRow>(list->filled().begin(), list->filled().end()),
                  expected);
        for (size_t r = expected.size(); r < list->rows.size(); ++r)
            EXPECT_EQ(list->rows[r], SegmentRow{});

        ASSERT_TRUE(cat.count(name));
        std::vector<int> codes;
        for (const SegmentRow& r : expected) codes.push_back(r.code);
        EXPECT_EQ(codes, codesBeforeFrame(cat[name].markers));

        int16_t w = 0, h = 0;
        EXPECT_TRUE(GetJPEGFileDimensions(path, w, h));
        EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), cat[name].size);
    }
}

TEST(ScanForMarkers, TableHoldsAtMostOneHundredRows)
{
    for (int segments : {98, 99, 100, 250}) {
        SCOPED_TRACE(segments);
        JpegBuilder b;
        b.soi();
        for (int i = 0; i < segments; ++i) b.app(i % 16, std::string(size_t(i % 7), 'x'));
        b.image(16, 16);
        auto list = ScanForMarkers(AsBytes(b.str()));
        ASSERT_TRUE(list.has_value());
        // image() adds a DQT before its frame header.
        ASSERT_EQ(list->count(), std::min(segments + 1, 100));
        EXPECT_EQ(list->rows[100], SegmentRow{});
        EXPECT_EQ(std::vector<SegmentRow>(list->filled().begin(), list->filled().end()),
                  walk(b.str()));
        // The dimension walk gives up after 100 segments too, so it never sees the frame.
        int16_t w = -1, h = -1;
        EXPECT_TRUE(GetJPEGDimensions(b.str(), w, h));
        EXPECT_EQ(w, segments + 1 < 100 ? 16 : 0);
    }
}

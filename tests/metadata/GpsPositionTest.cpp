// The position from the GPS directory: the record's fields against exiftool on every sample
// that has one, the words and the map address, and damaged directories.
#include "metadata/GGInfo.h"
#include "metadata/GpsPosition.h"
#include "metadata/JpegBuilder.h"

#include "support/ExiftoolTable.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

using testsupport::CliRun;

std::string fixed6(const std::string& number)
{
    return number.empty() ? "" : FixedDecimals(std::stod(number), 6);
}

// Keeps what follows the last slash. With no slash, rfind gives npos and npos + 1 wraps to 0, so
// the whole path comes back.
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// "== FILE" blocks of `info --fields` as file name -> the three values joined by "|".
std::map<std::string, std::string> ourPositions(const std::string& out)
{
    std::map<std::string, std::string> r;
    std::istringstream in(out);
    std::string line, file;
    while (std::getline(in, line)) {
        // A "== " line switches the current file, and any other line with "=" appends its value.
        // Only a line starting with gpsLatitude skips the "|", so an empty latitude still leaves
        // the later fields joined. Three empty values give "||", the text the comparison expects
        // for an unknown position. This relies on the fields arriving in the order they were asked
        // for.
        if (line.rfind("== ", 0) == 0) file = baseName(line.substr(3));
        else if (const size_t eq = line.find('='); eq != std::string::npos)
            r[file] += (r[file].empty() && line.rfind("gpsLatitude", 0) == 0 ? "" : "|") +
                       line.substr(eq + 1);
    }
    return r;
}

ImageInfo infoOf(const ExifBuilder& exif)
{
    const std::string file = JpegBuilder().soi().exif(exif).image(8, 8).str();
    const auto* p = reinterpret_cast<const uint8_t*>(file.data());
    return GGInfoFromBytes({p, file.size()}, InfoOptions{}, CameraDatabase{}, nullptr,
                           EXIFDetail::Values);
}

} // namespace

TEST(GpsPosition, EverySampleAgreesWithExiftool)
{
    // The comparison runs the built command-line program over every sample in one call, so without
    // it there is nothing to compare.
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    std::string files;
    for (const std::string& f : testsupport::sampleJpegs()) files += " '" + f + "'";
    const CliRun ours = testsupport::runCli("info --fields gpsLatitude,gpsLongitude,gpsAltitude" + files);
    ASSERT_FALSE(ours.out.empty()) << ours.err;
    const std::map<std::string, std::string> got = ourPositions(ours.out);

    // exiftool's composite values carry the signs of the references.
    const std::string peer = testsupport::exiftoolTable("-n -GPSLatitude -GPSLongitude -GPSAltitude");
    // An empty table is taken to mean exiftool is not available.
    if (peer.empty()) GTEST_SKIP() << "no exiftool";
    int withPosition = 0;
    std::istringstream in(peer);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> col;
        std::istringstream cells(line);
        // Cells are tab-separated, and exiftool's "-" for a missing tag becomes empty. The resize
        // pads rows that end early, so columns 1 to 3 always exist.
        for (std::string c; std::getline(cells, c, '\t');) col.push_back(c == "-" ? "" : c);
        col.resize(4);
        const auto number = [](const std::string& s) {
            return !s.empty() && s.find_first_not_of("-+.0123456789eE") == std::string::npos;
        };
        // A position is known only when both latitude and longitude are numbers. Otherwise the
        // expected row is "||" whatever the altitude cell holds, since no altitude is expected
        // without a position.
        const bool known = number(col[1]) && number(col[2]);
        const std::string expected = known ? fixed6(col[1]) + "|" + fixed6(col[2]) + "|" +
                                                 (number(col[3]) ? fixed6(col[3]) : "")
                                           : "||";
        // A file too damaged for a record has nothing to compare.
        const std::string name = baseName(col[0]);
        if (!got.count(name)) continue;
        EXPECT_EQ(got.at(name), expected) << name;
        withPosition += known;
    }
    // Counts only rows with a known position, so a sample set or a parse that yields no positions
    // cannot pass unnoticed.
    EXPECT_GE(withPosition, 10);
}

TEST(GpsPosition, WordsAndMapAddressOfASample)
{
    const ImageInfo info = GGInfo(testsupport::samplesDir() + "/DSCN0010.jpg", InfoOptions{},
                                  CameraDatabase{}, nullptr, EXIFDetail::Values);
    const GpsPosition p = GpsPositionOf(info);
    EXPECT_EQ(GpsPositionText(p), "43.467448\u00B0 N, 11.885127\u00B0 E");
    // The address puts the same six-decimal values in the marker and in the map centre, at zoom
    // 16.
    EXPECT_EQ(GpsMapUrl(p), "https://www.openstreetmap.org/?mlat=43.467448&mlon=11.885127"
                            "#map=16/43.467448/11.885127");
    // Negative coordinates become S and W with the sign dropped. The altitude is rounded to whole
    // metres, so -4.4 gives "-4 m".
    EXPECT_EQ(GpsPositionText({-33.5, -70.25, -4.4}), "33.500000\u00B0 S, 70.250000\u00B0 W, -4 m");
    // An empty position gives empty text, and a missing longitude alone is enough for no address.
    EXPECT_EQ(GpsPositionText({}), "");
    EXPECT_EQ(GpsMapUrl({1.0, std::nullopt, 3.0}), "");
}

TEST(GpsPosition, DirectoriesFromTheFixture)
{
    using R = std::vector<std::pair<uint32_t, uint32_t>>;
    // One fixture row: how to fill the GPS directory and the three values the reader should
    // report, empty where none is expected.
    struct Case {
        const char* what;
        std::function<void(ExifBuilder&)> build;
        std::optional<double> lat, lon, alt;
    };
    // Degrees, minutes and seconds as rationals, where 2871/100 is 28.71 seconds. So latDeg = 43 +
    // 28/60 + 28.71/3600 ≈ 43.474642 and lonDeg ≈ 11.885128.
    const R lat{{43, 1}, {28, 1}, {2871, 100}}, lon{{11, 1}, {53, 1}, {646, 100}};
    const double latDeg = 43 + 28 / 60.0 + 28.71 / 3600, lonDeg = 11 + 53 / 60.0 + 6.46 / 3600;
    // Tags 1 and 3 carry the N/S and E/W letters, and tags 2 and 4 the rationals.
    const auto position = [&](ExifBuilder& e, const char* ns, const char* ew) {
        e.ascii(ExifDir::GPS, 1, ns).rationals(ExifDir::GPS, 2, lat);
        e.ascii(ExifDir::GPS, 3, ew).rationals(ExifDir::GPS, 4, lon);
    };
    const Case cases[] = {
        {"north east, altitude above sea level",
         [&](ExifBuilder& e) {
             position(e, "N", "E");
             // Tag 5 is the altitude reference byte: 0 keeps 2245/10 = 224.5 positive.
             e.bytes(ExifDir::GPS, 5, {0}).rationals(ExifDir::GPS, 6, {{2245, 10}});
         },
         latDeg, lonDeg, 224.5},
        {"south west, below sea level",
         [&](ExifBuilder& e) {
             position(e, "S", "W");
             // Reference 1 turns 4/1 into -4, while S and W negate both coordinates.
             e.bytes(ExifDir::GPS, 5, {1}).rationals(ExifDir::GPS, 6, {{4, 1}});
         },
         -latDeg, -lonDeg, -4.0},
        {"degrees only, no references",
         [&](ExifBuilder& e) {
             // One rational per coordinate is whole degrees. With no reference letters the values
             // stay positive, and with no tag 6 the altitude stays empty.
             e.rationals(ExifDir::GPS, 2, {{10, 1}}).rationals(ExifDir::GPS, 4, {{20, 1}});
         },
         10.0, 20.0, std::nullopt},
        {"a zero divisor",
         [&](ExifBuilder& e) {
             // The zero denominator in the minutes makes the latitude unreadable, and without it
             // the longitude is not reported either.
             e.ascii(ExifDir::GPS, 1, "N").rationals(ExifDir::GPS, 2, {{43, 1}, {28, 0}, {0, 1}});
             e.ascii(ExifDir::GPS, 3, "E").rationals(ExifDir::GPS, 4, lon);
         },
         std::nullopt, std::nullopt, std::nullopt},
        {"latitude only", [&](ExifBuilder& e) { e.rationals(ExifDir::GPS, 2, lat); },
         std::nullopt, std::nullopt, std::nullopt},
        {"off the globe",
         [&](ExifBuilder& e) {
             // A latitude of 91 degrees is outside -90..90, so the whole position is dropped.
             e.rationals(ExifDir::GPS, 2, {{91, 1}}).rationals(ExifDir::GPS, 4, {{20, 1}});
         },
         std::nullopt, std::nullopt, std::nullopt},
        {"value pointing past the block",
         [&](ExifBuilder& e) {
             // Three rationals whose offset 0xFFFFFFF0 lies far past the data; the expected result
             // is no position.
             e.rawEntry(ExifDir::GPS, 2, kExifRational, 3, 0xFFFFFFF0u);
             e.rationals(ExifDir::GPS, 4, lon);
         },
         std::nullopt, std::nullopt, std::nullopt},
        {"a count that wraps the size",
         [&](ExifBuilder& e) {
             // 0x20000001 rationals of 8 bytes make 0x100000008 bytes, which is 8 when kept in 32
             // bits. The expected result is still no position.
             e.rawEntry(ExifDir::GPS, 2, kExifRational, 0x20000001u, 8);
             e.rationals(ExifDir::GPS, 4, lon);
         },
         std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Every case runs in both byte orders, since each rational, offset and short is laid out
        // differently in them.
        for (ByteOrder order : {ByteOrder::Little, ByteOrder::Big}) {
            ExifBuilder exif(order);
            // Every case gets the same IFD0 entry, so only the GPS entries differ between cases.
            exif.ascii(ExifDir::IFD0, 0x010F, "Maker");
            c.build(exif);
            const ImageInfo info = infoOf(exif);
            const auto same = [](std::optional<double> a, std::optional<double> b) {
                // Two values match when both are absent, or both are present within 1e-9, which
                // allows for floating-point rounding of the rationals.
                return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 1e-9);
            };
            EXPECT_TRUE(same(info.gpsLatitude, c.lat)) << c.what;
            EXPECT_TRUE(same(info.gpsLongitude, c.lon)) << c.what;
            EXPECT_TRUE(same(info.gpsAltitude, c.alt)) << c.what;
        }
    }
    // A pointer to nowhere.
    ExifBuilder dangling;
    // IFD0 tag 34853, the GPS directory pointer, is set to 0x7FFFFFF0, far past the data, so there
    // is no directory to read.
    dangling.ascii(ExifDir::IFD0, 0x010F, "Maker").rawEntry(ExifDir::IFD0, 34853, kExifLong, 1, 0x7FFFFFF0u);
    EXPECT_FALSE(GpsPositionOf(infoOf(dangling)).known());
}

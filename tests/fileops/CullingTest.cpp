// Ratings, picks and rejects in the XMP packet: the rules between them, the packet kept,
// bad files left alone, raw side files, every camera sample read back by exiftool and exiv2
// with all other bytes unchanged, and the rate/select/info commands.
#include "common/AtomicFile.h"
#include "fileops/CullQueue.h"
#include "fileops/Culling.h"
#include "metadata/JpegBuilder.h"
#include "metadata/JpegSegments.h"
#include "metadata/XmpSegment.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <sys/stat.h>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Builds the APP1 payload: the XMP signature followed directly by the packet text, with nothing in
// between.
std::string xmpSegment(std::string_view packet)
{
    return std::string(kXmpSignature) + std::string(packet);
}

// With an empty packet no APP1 segment is added at all, so photo() gives a JPEG with no XMP; the
// "kept" comment segment sits after the packet so bytes on both sides of it can be checked.
std::string photo(std::string_view packet = {})
{
    JpegBuilder b;
    b.soi().jfif();
    if (!packet.empty()) b.app(1, xmpSegment(packet));
    return b.comment("kept").image(16, 8).str();
}

// Everything but the XMP segment: the bytes before it and after it.
std::string withoutXmp(const std::string& file)
{
    const XmpPlace at = LocateXmp(AsBytes(file));
    // The "|" marks where the packet was cut out, so a packet that moved or grew into its
    // neighbours cannot compare equal by chance: "AB"+"" and "A"+"B" differ once joined as "AB|"
    // and "A|B".
    return file.substr(0, at.start) + "|" + file.substr(at.start + at.size);
}

// A packet as another program writes it, with no xpacket wrapper: the rating is "3.0" rather than
// an integer, and the label and creator must survive every rewrite.
const char* const kOtherPrograms =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
    "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
    "xmlns:dc='http://purl.org/dc/elements/1.1/' xmp:Rating='3.0' xmp:Label='Red'>"
    "<dc:creator><rdf:Seq><rdf:li>A. Photographer</rdf:li></rdf:Seq></dc:creator>"
    "</rdf:Description></rdf:RDF></x:xmpmeta>";

} // namespace

TEST(CullMarks, StarsPicksAndRejectsExcludeEachOtherAsPhotographersExpect)
{
    using F = CullFlag;
    // One transition: the mark before, the change applied, and the mark that must result.
    struct Row {
        CullMark before;
        CullChange change;
        CullMark after;
    } rows[] = {
        {{0, F::None}, {CullChange::Stars, 4}, {4, F::None}},
        {{2, F::Pick}, {CullChange::Stars, 5}, {5, F::Pick}},     // stars keep a pick
        {{0, F::Reject}, {CullChange::Stars, 2}, {2, F::None}},  // and take a reject back
        {{3, F::None}, {CullChange::Reject}, {0, F::Reject}},    // a reject has no stars
        {{0, F::Reject}, {CullChange::Pick}, {0, F::Pick}},
        {{3, F::Pick}, {CullChange::Clear}, {3, F::None}},
        {{3, F::None}, {CullChange::Stars, 9}, {5, F::None}},
    };
    // The last row shows stars are clamped: 9 requested on {3, None} gives {5, None}.
    for (const Row& r : rows) EXPECT_EQ(applyCullChange(r.before, r.change), r.after);
    // Each star is U+2605, so three stars and a pick read as three star characters, a space and
    // "Pick"; a reject shows no stars.
    EXPECT_EQ(cullMarkText({3, F::Pick}), "\u2605\u2605\u2605 Pick");
    EXPECT_EQ(cullMarkText({0, F::Reject}), "Rejected");
    EXPECT_EQ(cullMarkText({}), "");
}

TEST(CullXmp, ReadsOtherProgramsMarksAndKeepsTheirProperties)
{
    // "3.0" counts as three stars, and a packet with no pick or reject gives CullFlag::None.
    EXPECT_EQ(cullMarkFromXmp(kOtherPrograms), (CullMark{3, CullFlag::None}));
    EXPECT_EQ(cullMarkFromXmp(""), CullMark{});
    // An empty packet is an unmarked photo, but text that cannot be parsed gives nullopt, so
    // callers can refuse to write over it.
    EXPECT_EQ(cullMarkFromXmp("<x:xmpmeta broken"), std::nullopt);

    // The last argument false keeps the xpacket wrapper, as a packet inside a JPEG needs; true
    // (below) leaves it out for a side file.
    const std::optional<std::string> picked = xmpWithCullMark(kOtherPrograms, {5, CullFlag::Pick}, false);
    ASSERT_TRUE(picked);
    EXPECT_EQ(cullMarkFromXmp(*picked), (CullMark{5, CullFlag::Pick}));
    EXPECT_NE(picked->find("A. Photographer"), std::string::npos);
    EXPECT_NE(picked->find("Red"), std::string::npos);
    EXPECT_NE(picked->find("<?xpacket begin"), std::string::npos);

    // A reject is xmp:Rating -1; clearing it again leaves no pick label behind.
    const std::optional<std::string> rejected = xmpWithCullMark(*picked, {0, CullFlag::Reject}, true);
    ASSERT_TRUE(rejected);
    // A reject is stored as a rating of -1, so both tools and this reader see it in the one
    // property.
    EXPECT_NE(rejected->find("-1"), std::string::npos);
    EXPECT_EQ(rejected->find("<?xpacket"), std::string::npos);   // a side file has no wrapper
    EXPECT_EQ(cullMarkFromXmp(*rejected), (CullMark{0, CullFlag::Reject}));
    // Clearing from a reject must also drop the PickLabel written by the earlier pick.
    const std::optional<std::string> cleared = xmpWithCullMark(*rejected, {}, false);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(cleared->find("PickLabel"), std::string::npos);
}

TEST(CullFile, WritesOnlyThePacketAndReadsItBack)
{
    TempDir dir;
    // Runs once on a photo with no XMP, where a packet must be inserted, and once on a photo whose
    // packet is replaced.
    for (const std::string& original : {photo(), photo(kOtherPrograms)}) {
        const std::string path = dir.file("a.jpg");
        writeFile(path, original);
        const CullWriteResult r = writeCullChange(path, {CullChange::Stars, 4});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.mark, (CullMark{4, CullFlag::None}));
        // a.jpg has no raw partner beside it, so no side file is written.
        EXPECT_TRUE(r.sidecar.empty());
        const std::string now = readFile(path);
        EXPECT_EQ(withoutXmp(now), withoutXmp(original));
        // The packet goes after the JFIF header, before anything else.
        EXPECT_EQ(LocateXmp(AsBytes(now)).start, JpegBuilder().soi().jfif().size());
        // The pick is applied to the 4 stars already in the file, so the result read back is {4,
        // Pick}.
        ASSERT_TRUE(writeCullChange(path, {CullChange::Pick}).ok());
        EXPECT_EQ(readCullMark(path).mark, (CullMark{4, CullFlag::Pick}));
        EXPECT_EQ(withoutXmp(readFile(path)), withoutXmp(original));
    }
}

TEST(CullFile, BadFilesGetTheReasonAndStayAsTheyWere)
{
    TempDir dir;
    const std::string good = photo();
    // Offset of the SOF0 marker, used below to cut the file just before it and inside the segment
    // before it.
    const size_t sof = good.find("\xFF\xC0");
    struct Row {
        const char* name;
        std::string bytes;
        const char* reason;
    } rows[] = {
        {"text.jpg", "not a picture at all", "it is not a JPEG file"},
        {"empty.jpg", "", ""},
        {"cut.jpg", good.substr(0, good.size() - 20), "its image data is cut short"},
        {"head.jpg", good.substr(0, sof), "before its image data"},
        {"inside.jpg", good.substr(0, sof - 3), "runs past the end"},
        {"long.jpg", JpegBuilder().soi().segmentWithLength(0xE1, 4000, "x").str(), "runs past the end"},
        {"zero.jpg", JpegBuilder().soi().segmentWithLength(0xE0, 0, "").image(8, 8).str(), "at byte 3 has a length of 0"},
        {"stray.jpg", JpegBuilder().soi().jfif().raw(std::string_view("\x00", 1)).image(8, 8).str(), "damaged at byte 21"},
        {"badxmp.jpg", photo("<x:xmpmeta <<"), "its XMP packet cannot be read"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = dir.file(r.name);
        writeFile(path, r.bytes);
        // Every row must fail, name the path and the reason, say the file was left as it is, and
        // leave its bytes unchanged.
        const CullWriteResult w = writeCullChange(path, {CullChange::Stars, 2});
        EXPECT_FALSE(w.ok());
        EXPECT_NE(w.error.find(path), std::string::npos) << w.error;
        EXPECT_NE(w.error.find(r.reason), std::string::npos) << w.error;
        EXPECT_NE(w.error.find("left as it is"), std::string::npos) << w.error;
        EXPECT_EQ(readFile(path), r.bytes);
    }

    // A full disk and a read-only photo: the photo stays as it was.
    const std::string path = dir.file("full.jpg");
    writeFile(path, good);
    // The fault hook passed in options makes the write fail after it has started; the later checks
    // show the photo is still the original.
    DiskFullAfter full(100);
    CullOptions options;
    options.faults = &full;
    EXPECT_FALSE(writeCullChange(path, {CullChange::Reject}, options).ok());
    // A read-only photo is the second failure; the shared checks below cover both.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const CullWriteResult ro = writeCullChange(path, {CullChange::Reject});
    EXPECT_FALSE(ro.ok());
    EXPECT_EQ(readFile(path), good);
    // After both failed writes the photo still reads as unmarked.
    EXPECT_EQ(readCullMark(path).mark, CullMark{});
}

TEST(CullFile, ARawPartnerGetsTheSameMarkInItsSideFileWhichKeepsItsContent)
{
    TempDir dir;
    writeFile(dir.file("IMG_1.JPG"), photo());
    writeFile(dir.file("IMG_1.CR2"), "raw");
    writeFile(dir.file("IMG_2.jpg"), photo());
    writeFile(dir.file("IMG_2.nef"), "raw");
    writeFile(dir.file("IMG_2.xmp"), kOtherPrograms);   // a raw developer's side file
    writeFile(dir.file("IMG_3.jpg"), photo());

    // IMG_1.JPG has a CR2 beside it with the same stem, so that raw file is its partner; IMG_3 has
    // none, which gives "".
    EXPECT_EQ(rawPartner(dir.file("IMG_1.JPG")), dir.file("IMG_1.CR2"));
    EXPECT_EQ(rawPartner(dir.file("IMG_3.jpg")), "");

    CullWriteResult r = writeCullChange(dir.file("IMG_1.JPG"), {CullChange::Stars, 5});
    ASSERT_TRUE(r.ok()) << r.error;
    // The side file is named from the stem with ".xmp" and is created when missing; the raw file
    // itself is never written.
    EXPECT_EQ(r.sidecar, dir.file("IMG_1.xmp"));
    EXPECT_EQ(cullMarkFromXmp(readFile(dir.file("IMG_1.xmp"))), (CullMark{5, CullFlag::None}));
    EXPECT_EQ(readFile(dir.file("IMG_1.CR2")), "raw");

    // IMG_2 already has a side file from a raw developer: the reject is added to it and its
    // creator is kept.
    r = writeCullChange(dir.file("IMG_2.jpg"), {CullChange::Reject});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::string side = readFile(dir.file("IMG_2.xmp"));
    EXPECT_EQ(cullMarkFromXmp(side), (CullMark{0, CullFlag::Reject}));
    EXPECT_NE(side.find("A. Photographer"), std::string::npos);

    ASSERT_TRUE(writeCullChange(dir.file("IMG_3.jpg"), {CullChange::Pick}).ok());
    // A photo with no raw partner gets no side file.
    EXPECT_FALSE(testsupport::folderContents(dir.path()).count("IMG_3.xmp"));
}

TEST(CullQueue, WritesEveryChangeInOrderAndFinishesBeforeItEnds)
{
    TempDir dir;
    const int count = 30;
    for (int i = 0; i < count; ++i) writeFile(dir.file(std::to_string(i) + ".jpg"), photo());
    std::atomic<int> written{0}, failed{0};
    {
        // The counters are atomic so the callback can run on whatever thread the queue writes
        // from.
        CullQueue queue([&](const std::string&, const CullWriteResult& r) { ++(r.ok() ? written : failed); });
        for (int i = 0; i < count; ++i) {
            const std::string path = dir.file(std::to_string(i) + ".jpg");
            // Stars cycle through 0 to 5; every third file then gets a reject, the next a pick,
            // each queued after the stars for the same path.
            queue.add(path, {CullChange::Stars, i % 6});
            if (i % 3 == 0) queue.add(path, {CullChange::Reject});   // the later key wins
            if (i % 3 == 1) queue.add(path, {CullChange::Pick});
        }
        // For 28.jpg: 28 % 6 is 4 stars and 28 % 3 is 1, a pick, so {4, Pick} is expected; it is
        // checked only while still pending, since the writer may already have finished it.
        const std::optional<CullMark> last = queue.expected(dir.file("28.jpg"), {});
        if (queue.pending(dir.file("28.jpg"))) {
            EXPECT_EQ(last, (CullMark{4, CullFlag::Pick}));
        }
        EXPECT_EQ(queue.expected(dir.file("none.jpg"), {}), std::nullopt);
    }   // the queue ends: every change is on disk
    // One stars change per file plus 10 rejects and 10 picks: 30 + 2*30/3 = 50 successful writes.
    EXPECT_EQ(written, count + 2 * count / 3);
    EXPECT_EQ(failed, 0);
    for (int i = 0; i < count; ++i) {
        // For example i = 6 ends rejected with 0 stars, i = 4 ends {4, Pick} and i = 5 ends {5,
        // None}.
        const CullMark want = i % 3 == 0   ? CullMark{0, CullFlag::Reject}
                              : i % 3 == 1 ? CullMark{i % 6, CullFlag::Pick}
                                           : CullMark{i % 6, CullFlag::None};
        EXPECT_EQ(readCullMark(dir.file(std::to_string(i) + ".jpg")).mark, want) << i;
    }
}

// Every camera sample: the rating is read back by exiftool and exiv2, the packet the
// camera or a program wrote keeps its properties, and every other byte is the same.
TEST(CullSamples, PeersReadTheRatingAndEveryOtherByteStays)
{
    const std::vector<std::string> samples = testsupport::sampleJpegs();
    if (samples.empty()) GTEST_SKIP() << "no sample files";
    TempDir before, after;
    std::map<std::string, int> rated;   // name -> stars written
    int n = 0;
    for (const std::string& sample : samples) {
        const std::string name = sample.substr(sample.rfind('/') + 1);
        SCOPED_TRACE(name);
        const std::string original = readFile(sample);
        const std::string path = after.file(name);
        writeFile(path, original);
        // Stars cycle 1 to 5 across the samples, so the tools are checked on more than one value.
        const int stars = 1 + n++ % 5;
        const CullWriteResult r = writeCullChange(path, {CullChange::Stars, stars});
        // Samples whose XMP place is not usable must be refused and left unchanged; they are
        // deleted from the after folder so the tool runs only see rated files.
        if (!LocateXmp(AsBytes(original)).usable()) {
            EXPECT_FALSE(r.ok());
            EXPECT_EQ(readFile(path), original);
            ::remove(path.c_str());
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(withoutXmp(readFile(path)), withoutXmp(original));
        EXPECT_EQ(readCullMark(path).mark.stars, stars);
        // Only rated originals go into the before folder, so both folders hold the same names for
        // the property comparison.
        writeFile(before.file(name), original);
        rated[name] = stars;
    }
    // More than half the samples must be rateable, or the test passes on too few files to mean
    // anything.
    ASSERT_GT(rated.size(), samples.size() / 2);

    if (testsupport::commandOutput("command -v exiftool").empty() || testsupport::commandOutput("command -v exiv2").empty())
        GTEST_SKIP() << "exiftool or exiv2 is not installed";
    // NAME -> every XMP property exiftool reads but those a rating changes (and the name of
    // the toolkit that wrote the packet), one exiftool run per folder.
    auto otherXmp = [](const TempDir& dir) {
        std::map<std::string, std::string> props;
        // -G1 prefixes each line with its XMP group, such as [XMP-xmp], which the regex below
        // matches on.
        std::istringstream out(testsupport::commandOutput("exiftool -q -q -m -XMP:all -G1 -s '" + dir.path() + "' 2>/dev/null"));
        std::string current;
        const std::regex changed(R"(^\[XMP-(xmp|digiKam|x)\]\s+(Rating|PickLabel|XMPToolkit)\s)");
        for (std::string line; std::getline(out, line);) {
            // A line starting with "======== " begins the next file's block; the name after its
            // last '/' becomes the key for the lines that follow.
            if (line.rfind("======== ", 0) == 0) current = line.substr(line.rfind('/') + 1);
            else if (!std::regex_search(line, changed)) props[current] += line + "\n";
        }
        return props;
    };
    const std::map<std::string, std::string> kept = otherXmp(before), now = otherXmp(after);

    std::map<std::string, std::string> exiftoolRating, exiv2Rating;
    {
        // -p prints one "name rating" line per file, read as whitespace-separated pairs.
        std::istringstream out(testsupport::commandOutput("exiftool -q -q -m -p '$FileName $XMP:Rating' '" + after.path() + "' 2>/dev/null"));
        for (std::string name, value; out >> name >> value;) exiftoolRating[name] = value;
    }
    {
        std::istringstream out(testsupport::commandOutput("cd '" + after.path() + "' && exiv2 -q -px *.jpg *.JPG 2>/dev/null"));
        // Takes the first field as the file name and the last number, which may be -1, as the
        // rating value.
        const std::regex row(R"(^(\S+)\s+Xmp\.xmp\.Rating\s+\S+\s+\d+\s+(-?\d+))");
        std::smatch m;
        for (std::string line; std::getline(out, line);)
            if (std::regex_search(line, m, row)) exiv2Rating[m[1]] = m[2];
    }
    for (const auto& [name, stars] : rated) {
        EXPECT_EQ(exiftoolRating[name], std::to_string(stars)) << name;
        EXPECT_EQ(exiv2Rating[name], std::to_string(stars)) << name;
        // A file with no other XMP properties before or after compares as the empty string on both
        // sides.
        EXPECT_EQ(now.count(name) ? now.at(name) : "", kept.count(name) ? kept.at(name) : "") << name;
    }
}

TEST(CullCli, RateSelectAndInfoFields)
{
    // These runs need the built command-line tool, so without it the test is skipped.
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    TempDir dir;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) writeFile(dir.file(name), photo());
    writeFile(dir.file("bad.jpg"), "text");
    const std::string d = dir.path();
    auto status = [](const std::string& args) { return testsupport::runCli(args).status; };

    // After these calls a has 4 stars, b has 4 stars and a pick, c has 2 stars and d is rejected.
    EXPECT_EQ(status("rate --stars 4 " + d + "a.jpg " + d + "b.jpg"), 0);
    EXPECT_EQ(status("rate --pick " + d + "b.jpg"), 0);
    EXPECT_EQ(status("rate --stars 2 " + d + "c.jpg"), 0);
    EXPECT_EQ(status("rate --reject " + d + "d.jpg"), 0);
    const testsupport::CliRun bad = testsupport::runCli("rate --stars 1 " + d + "bad.jpg");
    // A file that cannot be changed exits with 1 and names the reason on stderr.
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("it is not a JPEG file"), std::string::npos) << bad.err;
    EXPECT_EQ(readFile(d + "bad.jpg"), "text");
    // Usage errors exit with 2: 6 stars is out of range, stars and a pick together, no change at
    // all, and a non-numeric star count.
    for (const char* wrong : {"rate --stars 6 ", "rate --stars 2 --pick ", "rate ", "select --min-stars x "})
        EXPECT_EQ(status(wrong + d + "a.jpg"), 2) << wrong;

    auto select = [&](const std::string& options) {
        return testsupport::runCli("select " + options + " " + d).out;
    };
    // c has only 2 stars and d, being rejected, has none, so only a and b reach 3.
    EXPECT_EQ(select("--min-stars 3"), d + "a.jpg\n" + d + "b.jpg\n");
    EXPECT_EQ(select("--picks"), d + "b.jpg\n");
    // d's reject means 0 stars, so it fails --min-stars 1 as well as --not-rejected.
    EXPECT_EQ(select("--not-rejected --min-stars 1"), d + "a.jpg\n" + d + "b.jpg\n" + d + "c.jpg\n");
    EXPECT_EQ(select("--not-rejected").find("d.jpg"), std::string::npos);
    EXPECT_EQ(testsupport::runCli("select " + d).status, 1);   // bad.jpg named on stderr

    const testsupport::CliRun info = testsupport::runCli("info --fields rating,pick,make " + d + "b.jpg " + d + "d.jpg");
    // Fields come out as make, rating, pick whatever order they were asked in; make is empty
    // because the built photos carry no camera record, and d's reject shows as rating -1.
    EXPECT_EQ(info.out, "== " + d + "b.jpg\nmake=\nrating=4\npick=pick\n\n== " + d +
                            "d.jpg\nmake=\nrating=-1\npick=reject\n");
}

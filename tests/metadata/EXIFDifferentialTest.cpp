// Compares the reader's IFD-0, EXIF, Interoperability and IFD-1 entries with what the
// exiv2 command-line tool lists for the same sample files.
#include "metadata/EXIFReader.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>

namespace {

struct Entry {
    std::string type;
    uint32_t count = 0;
    std::string value;   // all values, separated by one space
};

// (group, tag) -> the entries with that tag, in listing order.
using Listing = std::map<std::pair<std::string, uint32_t>, std::vector<Entry>>;

const char* const kTypeNames[] = {"",          "Byte",  "Ascii",  "Short",     "Long",
                                  "Rational",  "SByte", "Undefined", "SShort", "SLong",
                                  "SRational", "Float", "Double"};

std::string groupOf(const std::string& ifdName)
{
    if (ifdName == "IFD Number 0") return "Image";
    if (ifdName == "IFD Number 1") return "Thumbnail";
    if (ifdName == "EXIF sub-IFD") return "Photo";
    if (ifdName == "Interoperability IFD") return "Iop";
    return "";
}

bool comparedType(const std::string& t)
{
    return t == "Byte" || t == "Short" || t == "Long" || t == "Rational" || t == "SByte" ||
           t == "SShort" || t == "SLong" || t == "SRational" || t == "Undefined";
}

std::string shellQuoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool exiv2Listing(const std::string& path, Listing& out)
{
    std::string cmd = "exiv2 -q -pv " + shellQuoted(path) + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(cmd.c_str(), "r"), &::pclose);
    if (!p) return false;
    std::string text;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p.get())) > 0;) text.append(buf, n);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        std::string tagHex, group, name;
        Entry e;
        if (!(f >> tagHex >> group >> name >> e.type >> e.count)) continue;
        if (group != "Image" && group != "Photo" && group != "Iop" && group != "Thumbnail")
            continue;
        std::getline(f, e.value);
        e.value.erase(0, e.value.find_first_not_of(' '));
        out[{group, uint32_t(std::stoul(tagHex, nullptr, 16))}].push_back(e);
    }
    return true;
}

std::string joinedValues(const EXIFData& d, size_t row)
{
    const TagValues v = d.ReadTagValues(row);
    std::string out;
    for (std::string item : v.items) {
        // Signed rationals carry the leading-sign texts (" 0/ 10"); exiv2 writes "0/10".
        std::erase(item, ' ');
        out += (out.empty() ? "" : " ") + item;
    }
    return out;
}

// Entries the reader lists that exiv2 leaves out. The reader lists every entry of every
// directory it reaches; exiv2 drops tags it thinks belong to another directory (here
// Interoperability and EXIF tags that these cameras wrote into IFD 0) and the 0xEA1C
// padding entries.
const struct {
    const char* file;
    const char* group;
    std::vector<uint32_t> tags;
} kOnlyInReader[] = {
    {"11-tests.jpg", "Image", {4097, 4098, 41985, 41986, 41987, 41988, 41990}},
    {"Pentax_K10D.jpg", "Image", {41985, 41986, 41987, 41990, 41992, 41993, 41994, 41996}},
};

bool allowedOnlyInReader(const std::string& path, const std::string& group, uint32_t tag)
{
    if (tag == 0xEA1C) return true;
    for (const auto& a : kOnlyInReader)
        if (path.ends_with(std::string("/") + a.file) && group == a.group)
            for (uint32_t t : a.tags)
                if (t == tag) return true;
    return false;
}

// The reader follows every next-directory link and names a directory chained behind a
// sub-IFD by counting on from the sub-IFD's number (behind the EXIF sub-IFD comes
// "IFD Number 0", behind the maker note "EXIF sub-IFD"). Such continuations are not the
// directories exiv2 lists under those names: only rows in the order IFD 0 chain, EXIF,
// Interoperability, maker note are compared.
std::vector<bool> primaryRows(const std::vector<TagRow>& rows)
{
    std::vector<bool> out;
    int phase = 0;
    for (const TagRow& r : rows) {
        int rank = r.ifdName.starts_with("IFD Number") ? 0
                   : r.ifdName == "EXIF sub-IFD"       ? 1
                   : r.ifdName == "Interoperability IFD" ? 2
                                                         : 3;
        out.push_back(rank >= phase);
        phase = std::max(phase, rank);
    }
    return out;
}

} // namespace

TEST(EXIFDifferential, AgreesWithExiv2OnTheSamples)
{
    if (std::system("exiv2 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "exiv2 missing";
    size_t files = 0, compared = 0;
    for (const std::string& path : testsupport::sampleJpegs()) {
        Listing theirs;
        if (!exiv2Listing(path, theirs) || theirs.empty()) continue;
        const EXIFData d = GetEXIFData(path);
        if (!d.isEXIF()) {
            ADD_FAILURE() << path << ": exiv2 lists EXIF entries, the reader finds none";
            continue;
        }
        ++files;
        Listing ours;
        std::map<std::pair<std::string, uint32_t>, std::vector<bool>> pastReach;
        const auto& rows = d.Table().rows;
        const std::vector<bool> primary = primaryRows(rows);
        for (size_t i = 0; i < rows.size(); ++i) {
            const TagRow& r = rows[i];
            const std::string group = groupOf(r.ifdName);
            if (group.empty() || !primary[i]) continue;
            Entry e{r.type < 13 ? kTypeNames[r.type] : std::to_string(r.type), r.count,
                    joinedValues(d, i + 1)};
            ours[{group, r.tag}].push_back(e);
            pastReach[{group, r.tag}].push_back(e.value == "ReadError");
        }
        for (const auto& [key, list] : theirs) {
            SCOPED_TRACE(path + " " + key.first + " tag " + std::to_string(key.second));
            auto it = ours.find(key);
            if (it == ours.end()) {
                ADD_FAILURE() << "missing in the reader's table";
                continue;
            }
            ASSERT_EQ(it->second.size(), list.size());
            for (size_t k = 0; k < list.size(); ++k) {
                const Entry& a = it->second[k];
                const Entry& b = list[k];
                EXPECT_EQ(a.type, b.type);
                EXPECT_EQ(a.count, b.count);
                // The reader sees the first 65537 bytes of a file only; a value stored
                // further on reads as "Read Error" by design.
                if (!comparedType(b.type) || pastReach[key][k]) continue;
                // exiv2 shows UserComment as decoded text ("charset=Ascii ..."), the
                // reader its bytes.
                if (key.second == 37510) continue;
                EXPECT_EQ(a.value, b.value);
                ++compared;
            }
        }
        for (const auto& [key, list] : ours)
            if (!theirs.count(key) && !allowedOnlyInReader(path, key.first, key.second))
                ADD_FAILURE() << path << " " << key.first << " tag " << key.second
                              << ": only in the reader's table";
    }
    EXPECT_GT(files, 50u);
    std::printf("exiv2 comparison: %zu files, %zu values agree\n", files, compared);
    RecordProperty("files", int(files));
    RecordProperty("values", int(compared));
}

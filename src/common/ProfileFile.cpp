/*
 * Parses profile text into Line records that keep each line's raw text beside its kind, trimmed
 * name and "=" position, so lookups work on names while text() writes the raw lines back
 * unchanged. load splits the text and notes its line end, parse classifies one line, and
 * findSection lazily builds a map from lower-case section name to line range that findKey, get,
 * set and remove all use. set keeps that map valid when it inserts a key line; a removal or any
 * other change marks it stale for the next lookup to rebuild. VBGetString and VBWriteString wrap
 * one load, one read or write, and one save.
 */
#include "common/ProfileFile.h"

#include "common/AtomicFile.h"
#include "common/TextFunctions.h"
#include "common/cTraceLog.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

// The trace code that VBGetString tests before logging a read.
constexpr int kLogSettings = 4;
constexpr size_t kValueBufferChars = 8191; // 8192 with the terminating NUL

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string trim(const std::string& s) {
    return trimChars(s, " \t\r\n");
}

} // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        // A failed open need not set errno, so ENOENT and EIO keep loadError() nonzero whenever
        // the read failed.
        loadError_ = errno ? errno : ENOENT;
        return;
    }
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) loadError_ = errno ? errno : EIO;
    load(data);
}

ProfileFile ProfileFile::FromText(std::string_view text) {
    ProfileFile p;
    p.load(text);
    return p;
}

void ProfileFile::load(std::string_view data) {
    loadedBytes_ = data.size();
    // eol_ is taken from the first line only: "a=1\r\nb=2\n" writes CRLF throughout, and a text
    // with no LF at all keeps the default CRLF.
    size_t firstLf = data.find('\n');
    if (firstLf != std::string_view::npos)
        eol_ = (firstLf > 0 && data[firstLf - 1] == '\r') ? "\r\n" : "\n";
    // "a=1" gives finalEol_ false, so text() returns it without a line end; empty text counts as
    // ending in one.
    finalEol_ = data.empty() || data.back() == '\n';
    size_t start = 0;
    // A LF at the very end starts no further line, while "a\n\nb" gives three lines with an empty
    // one in the middle.
    while (start < data.size()) {
        size_t lf = data.find('\n', start);
        size_t end = lf == std::string_view::npos ? data.size() : lf;
        std::string raw(data.substr(start, end - start));
        // Only the file's own line end is taken off: a CR before the LF of a file of LF lines
        // stays in the line (reading trims it from names and values), so it is written back.
        if (eol_ == "\r\n" && !raw.empty() && raw.back() == '\r') raw.pop_back();
        lines_.push_back(parse(std::move(raw)));
        start = end + 1;
    }
}

ProfileFile::Line ProfileFile::parse(std::string raw) {
    Line line;
    line.raw = std::move(raw);
    std::string_view s = line.raw;
    // The mark is skipped only to classify the line; raw keeps it, so it is written back.
    if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3); // a byte-order mark
    size_t b = 0;
    while (b < s.size() && isBlank(s[b]))
        ++b;
    // Blank lines and ";" comments stay Other and are never matched.
    if (b == s.size() || s[b] == ';') return line;
    if (s[b] == '[') {
        // A header without "]" takes the rest of the line as its name; text after "]" is ignored.
        size_t close = s.find(']', b + 1);
        line.kind = Line::Section;
        line.name = trim(std::string(s.substr(
            b + 1, close == std::string_view::npos ? std::string_view::npos : close - b - 1)));
        return line;
    }
    // A line without "=" is still a key, with eq at the end of raw, so its value reads as "".
    size_t eq = s.find('=', b);
    line.kind = Line::Key;
    // eq is an index into raw, so the skipped mark is added back: for "\xEF\xBB\xBFkey=1", s finds
    // "=" at 3 and line.eq is 6.
    line.eq = eq == std::string_view::npos ? line.raw.size() : eq + (line.raw.size() - s.size());
    line.name = trim(
        std::string(s.substr(b, eq == std::string_view::npos ? std::string_view::npos : eq - b)));
    return line;
}

std::pair<size_t, size_t> ProfileFile::findSection(const std::string& section) const {
    // try_emplace keeps the first range of a name: for "x=1", "[A]", "k=2", "[a]", "k=3" the map
    // holds "" as [0,1) and "a" as [1,3), and the second [a] is never seen.
    if (!sectionsIndexed_) {
        sections_.clear();
        size_t open = std::string::npos; // the header whose range is still open
        std::string openName;
        auto close = [&](size_t end) {
            if (open != std::string::npos) sections_.try_emplace(openName, open, end);
        };
        size_t i = 0;
        for (; i < lines_.size(); ++i) {
            if (lines_[i].kind != Line::Section) continue;
            // The first header closes the lines above it as the section "".
            if (open == std::string::npos && sections_.empty()) sections_.try_emplace("", 0, i);
            close(i);
            open = i;
            openName = toLowerAscii(lines_[i].name);
        }
        close(i);
        // Keys above the first header, or the whole file when it has none.
        sections_.try_emplace("", 0, i);
        sectionsIndexed_ = true;
    }
    // Section names match trimmed and lower-cased; key names are compared with equalsIgnoreCase in
    // findKey.
    const std::string wanted = toLowerAscii(trim(section));
    const auto it = sections_.find(wanted);
    if (it == sections_.end()) return {std::string::npos, std::string::npos};
    return it->second;
}

size_t ProfileFile::findKey(const std::string& section, const std::string& key) const {
    auto [first, end] = findSection(section);
    if (first == std::string::npos) return std::string::npos;
    const std::string wanted = trim(key);
    // Only the first key of a name in the range counts; later duplicates are kept in the file but
    // never read.
    for (size_t i = first; i < end; ++i)
        if (lines_[i].kind == Line::Key && equalsIgnoreCase(lines_[i].name, wanted)) return i;
    return std::string::npos;
}

std::optional<std::string> ProfileFile::get(const std::string& section,
                                            const std::string& key) const {
    size_t i = findKey(section, key);
    if (i == std::string::npos) return std::nullopt;
    return valueOf(lines_[i]);
}

// One pair of quotes is removed only when both ends match: "k = \"a b \"" reads as "a b ", while
// "'a\"" stays as it is.
std::string ProfileFile::valueOf(const Line& line) {
    std::string value =
        line.eq < line.raw.size() ? trim(line.raw.substr(line.eq + 1)) : std::string();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

void ProfileFile::set(const std::string& section, const std::string& key,
                      const std::string& value) {
    // Anything from the first NUL on is dropped.
    std::string clean = value.substr(0, value.find('\0'));
    for (char& c : clean)
        if (c == '\r' || c == '\n') c = ' ';
    // Reading takes off blanks around a value and one pair of quotes around it. Numbers are
    // written with a leading blank that reading drops on purpose; a value that ends in a blank
    // or stands in quotes is saved inside quotes so that it reads back as it was given.
    const bool quoted = clean.size() >= 2 && (clean.front() == '"' || clean.front() == '\'') &&
                        clean.back() == clean.front();
    // Round trips: "x " is saved as "\"x \"" and reads back as "x "; "\"q\"" is saved as
    // "\"\"q\"\"" and reads back as "\"q\"". " 5" is not quoted and reads as "5".
    if (!clean.empty() && (clean.back() == ' ' || clean.back() == '\t' || quoted))
        clean = '"' + clean + '"';

    size_t i = findKey(section, key);
    if (i != std::string::npos) {
        // The key keeps its stored name and casing, but the rest of the line, blanks around "="
        // included, is replaced; if the new text no longer parses as a key the index is dropped.
        lines_[i] = parse(lines_[i].name + "=" + clean);
        if (lines_[i].kind != Line::Key) sectionsIndexed_ = false;
        return;
    }
    const std::string name = trim(key);
    auto [first, end] = findSection(section);
    // An absent section is added after the file's last line, ending with a line end.
    if (first == std::string::npos) {
        lines_.push_back(parse("[" + trim(section) + "]"));
        lines_.push_back(parse(name + "=" + clean));
        finalEol_ = true;
        sectionsIndexed_ = false;
        return;
    }
    // After the section's last non-blank line, so blank lines that part sections stay put.
    size_t at = end;
    while (at > first && lines_[at - 1].kind == Line::Other && trim(lines_[at - 1].raw).empty())
        --at;
    Line added = parse(name + "=" + clean);
    // A key line grows its section by one and moves the sections after it.
    if (added.kind != Line::Key) sectionsIndexed_ = false;
    // Keeps the index valid without a rebuild: the grown section's end moves by one, and every
    // section starting at or after the insertion point shifts by one.
    for (auto& [sectionName, range] : sections_) {
        if (range.first == first && range.second == end) ++range.second;
        else if (range.first >= at) ++range.first, ++range.second;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
    // Inserting after the last line gives the file a final line end.
    if (at == lines_.size() - 1) finalEol_ = true;
}

bool ProfileFile::remove(const std::string& section, const std::string& key) {
    size_t i = findKey(section, key);
    if (i == std::string::npos) return false;
    // Erasing shifts every later line, so the index is rebuilt on the next lookup.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
    sectionsIndexed_ = false;
    return true;
}

std::string ProfileFile::text() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].raw;
        // A line end goes between lines, and after the last one only when finalEol_ is set.
        if (i + 1 < lines_.size() || finalEol_) out += eol_;
    }
    return out;
}

std::vector<ProfileFile::Entry> ProfileFile::entries() const {
    std::vector<Entry> out;
    // "" starts out seen, so a later "[]" header is shadowed, just as findSection maps "" to the
    // lines above the first header.
    std::set<std::string> sectionsSeen{""};
    std::set<std::string> keysSeen;
    std::string section;
    bool shadowed = false; // a repeated section: get() never looks inside it
    for (const Line& line : lines_) {
        if (line.kind == Line::Section) {
            section = line.name;
            shadowed = !sectionsSeen.insert(toLowerAscii(line.name)).second;
            keysSeen.clear();
        } else if (line.kind == Line::Key && !shadowed &&
                   keysSeen.insert(toLowerAscii(line.name)).second) {
            out.push_back({section, line.name, valueOf(line)});
        }
    }
    return out;
}

int ProfileFile::save(WriteFaults* faults) const {
    const std::string bytes = text();
    return AtomicWriteFile(path_,
                           std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                           false, faults);
}

std::string VBGetString(const ProfileFile& profile, const std::string& section,
                        const std::string& key) {
    std::optional<std::string> found = profile.get(section, key);
    std::string value;
    if (found) {
        value = found->substr(0, found->find('\0'));
        if (value.size() > kValueBufferChars) value.resize(kValueBufferChars);
        // Trailing CR and LF are stripped after the cut to 8191 characters, so a value cut just
        // after one loses it too.
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
            value.pop_back();
    }
    if (TraceLog().Trace_Debug(kLogSettings)) {
        std::string where = "Source: " + profile.path() + "  Reading: " + section + " | " + key;
        // A missing key and an empty value both log as nothing found, with the load's errno or
        // ENOENT.
        if (value.empty()) {
            int error = profile.loadError() ? profile.loadError() : ENOENT;
            TraceLog().LogPrint(where + "  Nothing found  Error: " + std::to_string(error));
        } else {
            TraceLog().LogPrint(where + "  Found: " + std::to_string(value.size()) +
                                " characters --> " + value);
        }
    }
    return value;
}

std::string VBGetString(const std::string& section, const std::string& key,
                        const std::string& file) {
    // Loads the whole file for this one key; use the ProfileFile overload for many keys.
    return VBGetString(ProfileFile(file), section, key);
}

int VBWriteString(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& file) {
    ProfileFile profile(file);
    // A missing file is no error and the key goes into a new file; any other load error returns
    // before saving, so the existing file is left as it is.
    if (profile.loadError() && profile.loadError() != ENOENT) return profile.loadError();
    profile.set(section, key, value);
    return profile.save();
}

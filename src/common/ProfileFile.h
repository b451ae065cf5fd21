#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class WriteFaults;

// Profile (.ini) files as the program has always read and written them: "[Section]" lines,
// "Key=Value" lines, ";" comments. Section and key names match without regard to case;
// the first section of a name is the one used, and in it the first key of a name. A value
// is read with the blanks around it removed and without one pair of enclosing quotes.
// Writing changes or adds just the one line; every other line, comment and blank line of
// the file stays byte for byte, and the file is replaced atomically.
class ProfileFile {
public:
    // Loads `path`; a missing or unreadable file is an empty profile (see loadError()).
    explicit ProfileFile(std::string path);
    // A profile read from `text` (no file behind it; save() has nowhere to write).
    static ProfileFile FromText(std::string_view text);

    const std::string& path() const { return path_; }
    int loadError() const { return loadError_; } // errno of the load, 0 if read
    size_t loadedBytes() const { return loadedBytes_; }

    // The value of the key, or nothing when the section or the key is absent.
    std::optional<std::string> get(const std::string& section, const std::string& key) const;

    // Replaces the key's value, adding the key (at the end of its section) or the section
    // (at the end of the file) as needed. The value is stored as given, up to a NUL; line
    // breaks inside it become blanks, as they would otherwise end the line.
    void set(const std::string& section, const std::string& key, const std::string& value);

    // Removes the key's line; false if it was not there.
    bool remove(const std::string& section, const std::string& key);

    // Writes the profile back through a temporary file renamed over the original.
    // Returns 0 or the errno of the failure (the original is then unchanged).
    int save(WriteFaults* faults = nullptr) const;

    std::string text() const;

    // Every value get() can answer with, in file order: the first key of each name in the
    // first section of each name, names as written (trimmed), keys above the first section
    // header under the section "".
    struct Entry {
        std::string section, key, value;
    };
    std::vector<Entry> entries() const;

private:
    struct Line {
        std::string raw; // without its line end
        enum Kind { Other, Section, Key } kind = Other;
        std::string name; // section or key name, trimmed
        size_t eq = 0;    // position of "=" in raw (Key lines)
    };
    ProfileFile() = default;
    void load(std::string_view data);
    static Line parse(std::string raw);
    static std::string valueOf(const Line& line);
    // [first, end) line range of the first section named `section`; first = its header,
    // or npos when absent. Lines before any header form the section "".
    std::pair<size_t, size_t> findSection(const std::string& section) const;
    size_t findKey(const std::string& section, const std::string& key) const;

    std::string path_;
    std::vector<Line> lines_;
    // Where each section is ([first, end) by its lower-case name), made on the first lookup
    // and dropped when lines come or go: reading or saving every setting is then one pass
    // over the file instead of one per key.
    mutable std::unordered_map<std::string, std::pair<size_t, size_t>> sections_;
    mutable bool sectionsIndexed_ = false;
    std::string eol_ = "\r\n";
    bool finalEol_ = true;
    int loadError_ = 0;
    size_t loadedBytes_ = 0;
};

// Reads a key from a profile file: the value, cut at the first NUL and stripped of trailing
// CR/LF, or "" when there is none. Values longer than 8191 characters are cut there, as by
// the 8192-character buffer the program has always read them with. Logs under code 4.
std::string VBGetString(const std::string& section, const std::string& key,
                        const std::string& file);
// The same over an already loaded profile (one read of the file for many keys).
std::string VBGetString(const ProfileFile& profile, const std::string& section,
                        const std::string& key);

// Writes one key into a profile file (created when missing). Returns 0 or an errno.
int VBWriteString(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& file);

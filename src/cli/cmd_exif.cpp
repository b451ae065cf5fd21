// glimmet-cli exif / tags: the EXIF text dump and the entry table of JPEG files.
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "metadata/EXIFReader.h"
#include "metadata/GGInfo.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Appends s with tabs, line breaks and bytes outside printable ASCII as \t, \n, \r and
// \xHH, and a backslash doubled, so every row stays one line that can be split on tabs and
// read back.
void appendEscaped(std::string& out, std::string_view s)
{
    static const char digits[] = "0123456789ABCDEF";
    for (unsigned char c : s) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c > 0x7E) {
                out += "\\x";
                out += digits[c >> 4];
                out += digits[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
}

void appendNumber(std::string& out, long long v)
{
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A file whose segments cannot be walked is no JPEG to list: its error and nothing else.
bool unreadable(const std::string& path)
{
    const std::optional<UserMessage> why = UnreadableJpegMessage(path);
    if (why) std::fprintf(stderr, "%s: %s: %s\n", path.c_str(), why->title.c_str(), why->text.c_str());
    return why.has_value();
}

// Prints the reader's messages for a file on stderr; true when the file failed.
bool reportMessages(const std::string& path, const EXIFData& d)
{
    for (const UserMessage& m : d.messages())
        std::fprintf(stderr, "%s: %s: %s\n", path.c_str(), m.title.c_str(), m.text.c_str());
    return !d.ok() || !d.messages().empty();
}

int runExif(const std::vector<std::string>& args)
{
    CliArgs a(args);
    std::vector<std::string> files;
    if (!a.files(files, a.flag("--recursive"))) return a.usageError();
    bool anyFailed = a.listingFailed();
    for (const std::string& path : files) {
        if (unreadable(path)) {
            anyFailed = true;
            continue;
        }
        const EXIFData d = GetEXIFData(path);
        if (files.size() > 1) std::printf("==> %s <==\n", path.c_str());
        if (reportMessages(path, d)) anyFailed = true;
        if (!d.ok()) continue;
        if (!d.isEXIF()) {
            if (d.messages().empty()) std::printf("Not EXIF\n");
            continue;
        }
        const std::string& dump = d.Table().dump;
        std::fwrite(dump.data(), 1, dump.size(), stdout);
        std::printf("\n");
    }
    return anyFailed ? 1 : 0;
}

int runTags(const std::vector<std::string>& args)
{
    CliArgs a(args);
    std::vector<std::string> files;
    if (!a.files(files, a.flag("--recursive"))) return a.usageError();
    bool anyFailed = a.listingFailed();
    // The rows need neither the dump nor the maker-note pairs: a table of values is read,
    // and every line is written into one buffer.
    std::string out, file, ifd, value;
    for (const std::string& path : files) {
        if (unreadable(path)) {
            anyFailed = true;
            continue;
        }
        const EXIFData d = GetEXIFData(path, EXIFDetail::Values);
        if (reportMessages(path, d)) anyFailed = true;
        if (!d.isEXIF()) continue;
        file.clear();
        appendEscaped(file, path);
        const std::vector<TagRow>& rows = d.Table().rows;
        for (size_t i = 0; i < rows.size(); ++i) {
            const TagRow& r = rows[i];
            if (i == 0 || r.ifdNumber != rows[i - 1].ifdNumber) {
                ifd.clear();
                appendEscaped(ifd, IFDName(r.ifdNumber));
            }
            d.FirstValue(i + 1, value);
            out += file;
            out += '\t';
            out += ifd;
            for (long long n : {static_cast<long long>(r.entryNumber), static_cast<long long>(r.tag),
                                static_cast<long long>(r.type), static_cast<long long>(r.count),
                                static_cast<long long>(r.dataPos)}) {
                out += '\t';
                appendNumber(out, n);
            }
            out += '\t';
            appendEscaped(out, value);
            out += '\n';
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    }
    return anyFailed ? 1 : 0;
}

CliRegistrar regExif{{"exif", "exif FILE...            print the EXIF text dump of each file", runExif,
                      "The dump as the full information window shows it (CR LF line ends). With\n"
                      "several files each starts with \"==> FILE <==\"; a file without EXIF data\n"
                      "prints \"Not EXIF\". A file that cannot be read as a JPEG prints its error\n"
                      "on stderr and nothing else.\n"
                      "  --recursive   a folder argument includes its sub-folders\n"
                      "example:\n"
                      "  glimmet-cli exif ~/Pictures/holiday/dscn0012.jpg | less\n"}};
CliRegistrar regTags{{"tags",
                      "tags FILE...            one tab-separated line per EXIF directory entry",
                      runTags,
                      "Fields: file, IFD name, entry number, tag, type, count, data position\n"
                      "(0-based), first value. Tab, CR, LF, backslash and bytes outside printable\n"
                      "ASCII are written \\t \\r \\n \\\\ \\xHH.\n"
                      "  --recursive   a folder argument includes its sub-folders\n"
                      "example:\n"
                      "  glimmet-cli tags ~/Pictures/*.jpg | awk -F'\\t' '$4 == 33434 {print $1, $8}'\n"}};

} // namespace

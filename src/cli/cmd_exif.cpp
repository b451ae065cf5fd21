// glimmet-cli exif / tags: the EXIF text dump and the entry table of JPEG files.
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "metadata/EXIFReader.h"
#include "metadata/GGInfo.h"

#include <cstdio>
#include <string>

namespace {

// Tabs, line breaks and bytes outside printable ASCII become \t, \n, \r and \xHH, and a
// backslash is doubled, so every row stays one line that can be split on tabs and read back.
std::string escaped(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20 || c > 0x7E) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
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
    std::string line;
    for (const std::string& path : files) {
        if (unreadable(path)) {
            anyFailed = true;
            continue;
        }
        const EXIFData d = GetEXIFData(path);
        if (reportMessages(path, d)) anyFailed = true;
        if (!d.isEXIF()) continue;
        const std::string file = escaped(path);
        for (const TagRow& r : d.Table().rows) {
            line = file + '\t' + escaped(r.ifdName) + '\t' + std::to_string(r.entryNumber) +
                   '\t' + std::to_string(r.tag) + '\t' + std::to_string(r.type) + '\t' +
                   std::to_string(r.count) + '\t' + std::to_string(r.dataPos) + '\t' +
                   escaped(r.value) + '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
        }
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

// glimmet-cli markers: the marker segments at the head of JPEG files.
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "metadata/JpegSegments.h"

#include <cstdio>

namespace {

// One line per segment: file, 1-based position, marker code (hex), stored length.
int runMarkers(const std::vector<std::string>& args)
{
    CliArgs a(args);
    std::vector<std::string> files;
    if (!a.files(files, a.flag("--recursive"))) return a.usageError();
    bool anyFailed = a.listingFailed();
    for (const std::string& path : files) {
        UserMessage msg;
        const std::optional<SegmentList> list = ScanForMarkers(path, &msg);
        if (!list) {
            std::fprintf(stderr, "%s: %s: %s\n", path.c_str(), msg.title.c_str(),
                         msg.text.c_str());
            anyFailed = true;
            continue;
        }
        for (const SegmentRow& r : list->filled())
            std::printf("%s\t%d\t%02X\t%d\n", path.c_str(), r.position, r.code, r.length);
    }
    return anyFailed ? 1 : 0;
}

CliRegistrar reg{{"markers",
                  "markers FILE...         list the marker segments before the image data",
                  runMarkers,
                  "One line per segment: file, 1-based position, marker code (hex), stored length.\n"
                  "  --recursive   a folder argument includes its sub-folders\n"
                  "example:\n"
                  "  glimmet-cli markers ~/Pictures/holiday/dscn0012.jpg\n"}};

} // namespace

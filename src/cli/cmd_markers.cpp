// glimmet-cli markers: the marker segments at the head of JPEG files.
#include "cli/CliCommand.h"
#include "metadata/JpegSegments.h"

#include <cstdio>

namespace {

// One line per segment: file, 1-based position, marker code (hex), stored length.
int runMarkers(const std::vector<std::string>& files)
{
    if (files.empty()) {
        std::fprintf(stderr, "usage: glimmet-cli markers FILE...\n");
        return 2;
    }
    bool anyFailed = false;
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
                  runMarkers}};

} // namespace

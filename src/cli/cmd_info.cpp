#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "metadata/GGInfo.h"
#include "metadata/InfoPanelText.h"
#include "settings/OptionsFromSettings.h"

#include <cstdio>
#include <string>

namespace {

// One line per field: control characters are written as escapes so that every value stays
// on its line (\r, \n, \t, \\ and \xHH).
std::string escaped(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 32 || c == 127) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else out += static_cast<char>(c);
    }
    return out;
}

std::string markersText(const SegmentList& m)
{
    std::string s;
    for (const SegmentRow& r : m.filled()) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s%d:%02X:%d", s.empty() ? "" : " ", r.position, r.code, r.length);
        s += buf;
    }
    return s;
}

// The window shows lines broken by CR LF; the terminal gets plain line feeds.
std::string lines(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += s[i];
    }
    return out;
}

void printRecord(const ImageInfo& i)
{
    auto txt = [](const char* name, const std::string& v) {
        std::printf("%s=%s\n", name, escaped(v).c_str());
    };
    auto num = [](const char* name, long long v) { std::printf("%s=%lld\n", name, v); };
    num("xResolution", i.xResolution);
    num("yResolution", i.yResolution);
    num("imageHeight", i.imageHeight);
    num("imageWidth", i.imageWidth);
    num("app12Position", i.app12Position);
    txt("app12Text", i.app12Text);
    txt("flash", i.flash);
    txt("resolutionMode", i.resolutionMode);
    txt("aperture", i.aperture);
    txt("zoom", i.zoom);
    txt("focalLength", i.focalLength);
    txt("focalLength35", i.focalLength35);
    txt("fovHorizontal", i.fovHorizontal);
    txt("fovVertical", i.fovVertical);
    txt("macro", i.macro);
    txt("shutter", i.shutter);
    txt("pictureNumber", i.pictureNumber);
    txt("quality", i.quality);
    txt("captureTime", i.captureTime);
    txt("captureDate", i.captureDate);
    num("commentStart", i.commentStart);
    num("commentLength", i.commentLength);
    num("commentEnd", i.commentEnd);
    txt("comment", i.comment);
    txt("hasThumbnail", i.hasThumbnail ? "True" : "False");
    num("thumbnailSize", i.thumbnailSize);
    num("fileSize", i.fileSize);
    txt("Markers", markersText(i.Markers));
    for (size_t k = 0; k < i.customValues.size(); ++k) {
        std::string name = "customValues(" + std::to_string(k) + ")";
        txt(name.c_str(), i.customValues[k]);
    }
    txt("exifText", i.exifText);
    num("exifTable", i.exifTable.notExif ? 0 : static_cast<long long>(i.exifTable.rows.size()));
    txt("evBias", i.evBias);
    txt("metering", i.metering);
    txt("iso", i.iso);
    txt("make", i.make);
    txt("model", i.model);
    txt("software", i.software);
    txt("exposureValue", i.exposureValue);
    txt("brightnessValue", i.brightnessValue);
    txt("whiteBalance", i.whiteBalance);
    txt("programMode", i.programMode);
    txt("subjectDistance", i.subjectDistance);
    txt("afPoint", i.afPoint);
    txt("manualFocusDistance", i.manualFocusDistance);
    txt("imageAdjustment", i.imageAdjustment);
    txt("sharpening", i.sharpening);
    txt("contrast", i.contrast);
    txt("brightness", i.brightness);
    txt("saturation", i.saturation);
    txt("focusMode", i.focusMode);
}

int runInfo(const std::vector<std::string>& args)
{
    CliArgs a(args);
    std::vector<std::string> files;
    if (!a.files(files, a.flag("--recursive"))) return a.usageError();
    // The texts come out as the main window shows them with the user's saved settings
    // (clock, time zone, focal-length conversion, APEX decoding, custom search strings).
    const InfoOptions options = InfoOptionsFromPrefs(cli().prefs(), cli().controls());
    int status = a.listingFailed() ? 1 : 0;
    bool first = true;
    for (const std::string& path : files) {
        std::vector<UserMessage> messages;
        ImageInfo info = GGInfo(path, options, &messages);
        bool unreadable = false;
        for (const UserMessage& m : messages) {
            cli().error(path + ": " + m.title + ": " + lines(m.text));
            if (m.title.rfind("GGInfo Error # ", 0) == 0) unreadable = true;
        }
        if (unreadable) {   // its error is all there is to say about it
            status = 1;
            continue;
        }
        if (!first) std::printf("\n");
        first = false;
        std::printf("== %s\n", path.c_str());
        printRecord(info);
        InfoPanelTexts panel = ShowInfoPanelText(info, options);
        CaptionTexts caption = ShowCaptionInfoText(info);
        std::printf("--- lblJPGinfo\n%s\n", lines(panel.left).c_str());
        std::printf("--- lblJPGinfo2\n%s", lines(panel.right).c_str());
        std::printf("--- caption\n%s\n", caption.caption.c_str());
    }
    return status;
}

CliRegistrar reg{{"info", "info FILE...            print the information record and panel texts",
                  runInfo,
                  "Each file starts with \"== FILE\", then every field as name=value, then the\n"
                  "texts of the main window: --- lblJPGinfo, --- lblJPGinfo2, --- caption. The\n"
                  "settings are those saved in Glimmet.ini (and any --set). A file that cannot be\n"
                  "read prints its error on stderr and no record.\n"
                  "  --recursive   a folder argument includes its sub-folders\n"}};

} // namespace

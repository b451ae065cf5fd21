/*
 * Reads the key=value lines of an APP12 segment into an ImageInfo. ExtractInfo finds each key
 * regardless of letter case and takes the rest of its line. ReadAPP12Fields calls it once per
 * field and turns some raw values into display words: On/Off, the resolution labels and a 1/x
 * shutter. APP12CaptureMoment turns the TimeDate seconds into date and time text with the
 * time-zone options applied, and KeepPrintable strips control and high bytes from the camera name
 * and the stored text.
 */
#include "metadata/APP12.h"

#include "common/CheckedNumber.h"
#include "common/cTraceLog.h"
#include "metadata/CaptureTime.h"
#include "metadata/PhotoCalc.h"

#include <algorithm>
#include <cmath>

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

size_t findNoCase(const std::string& text, const std::string& key)
{
    // std::search would match an empty key at position 0, so it is refused, and ExtractInfo then
    // returns "--".
    if (key.empty()) return std::string::npos;   // nothing to look for
    auto it = std::search(text.begin(), text.end(), key.begin(), key.end(),
                          [](char a, char b) { return lower(a) == lower(b); });
    return it == text.end() ? std::string::npos : static_cast<size_t>(it - text.begin());
}

std::string onOff(const std::string& v)
{
    if (v == "1") return "On";
    if (v == "0") return "Off";
    return v;
}

} // namespace

std::string ExtractInfo(const std::string& text, const std::string& key)
{
    const bool log = TraceLog().Trace_Debug(32);
    size_t at = findNoCase(text, key);
    if (at == std::string::npos) return "--";
    // The value starts right after the key: "FNumber=" found at 10 gives start 18.
    size_t start = at + key.size();
    size_t cr = text.find('\r', start);
    size_t lf = text.find('\n', start);
    if (log) {
        // 1-based positions, 0 for "not found", as the log has always shown them.
        auto pos = [](size_t p) { return p == std::string::npos ? std::string("0") : std::to_string(p + 1); };
        TraceLog().LogPrint("ExtractInfo: SearchString: " + key);
        TraceLog().LogPrint("StartPosition: " + std::to_string(start + 1));
        TraceLog().LogPrint("ExtractInfo: StopPosition: " + pos(cr));
        TraceLog().LogPrint("ExtractInfo: AlternateStopPosition: " + pos(lf));
    }
    // npos is the largest size_t, so a missing CR or LF loses to the other one. For "Zoom=3\r\n",
    // start is 5, cr 6 and lf 7, so stop is 6 and the result is "3".
    size_t stop = std::min(cr, lf);
    std::string result = "--";
    // stop > start drops an empty value, such as "Zoom=\r", and leaves "--".
    if (stop != std::string::npos && stop > start) result = text.substr(start, stop - start);
    if (log) TraceLog().LogPrint("ExtractInfo: Found " + result);
    return result;
}

std::string KeepPrintable(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Code 127 is kept as well; only bytes 128 and up and the other controls are dropped.
        if ((c >= 32 && c <= 127) || c == 8 || c == 9 || c == 10 || c == 13) out += ch;
    }
    return out;
}

std::string APP12Text(const std::string& payload) { return "StartHere=" + payload; }

bool APP12CaptureMoment(const std::string& timeDate, const InfoOptions& options,
                        std::string& captureDate, std::string& captureTime)
{
    double v = NumericValue(timeDate);
    // The negated test also rejects a NaN from text that is not a number.
    if (!(v > 1000.0) || v > 253402300799.0) return false;   // beyond 9999 is no date
    const bool log = TraceLog().Trace_Debug(32);
    double t = v / 86400.0;
    // Index 11 means no shift, and each step is one hour. t, tz and dst are fractions of a day
    // used only for the log lines.
    double tz = (options.TimeZoneCorrection - 11) * 3600.0 / 86400.0;
    double dst = 3600.0 * (options.TimeZoneDST ? 1 : 0) / 86400.0;
    // Whole seconds throughout, so the day arithmetic cannot drift by a second.
    auto seconds = wholePart<int64_t>(std::round(v)).value_or(0) +
                   static_cast<int64_t>(options.TimeZoneCorrection - 11) * 3600 +
                   (options.TimeZoneDST ? 3600 : 0);
    // With TimeZoneCorrection 13 and DST on, 7200 + 3600 = 10800 seconds are added before the
    // conversion.
    CaptureMoment m = MomentFromUnixSeconds(seconds);
    captureDate = CaptureDateText(m);
    captureTime = CaptureTimeText(m, options.Time24Hour);
    if (log) {
        TraceLog().LogPrint("TimeDate=" + timeDate);
        TraceLog().LogPrint("sTime=" + NumberText(t));
        TraceLog().LogPrint("sTZ=" + NumberText(tz));
        TraceLog().LogPrint("sDST=" + NumberText(dst));
        TraceLog().LogPrint("PicDate=" + captureDate + " " + CaptureTimeText(m, true));
    }
    return true;
}

void ReadAPP12Fields(ImageInfo& info, const std::string& text, const InfoOptions& options)
{
    info.aperture = ExtractInfo(text, "FNumber=");
    info.zoom = ExtractInfo(text, "Zoom=");
    info.pictureNumber = ExtractInfo(text, "P#=");
    info.quality = ExtractInfo(text, "Q=");
    // QF= is read only when Q= is absent.
    if (info.quality == "--") info.quality = ExtractInfo(text, "QF=");
    // The camera name is the first line of the payload, reached through the "StartHere=" prefix.
    info.make = KeepPrintable(ExtractInfo(text, "StartHere="));
    info.software = ExtractInfo(text, "Version=");
    info.evBias = ExtractInfo(text, "ExpBias=");
    info.flash = onOff(ExtractInfo(text, "Flash="));
    info.macro = onOff(ExtractInfo(text, "Macro="));

    std::string res = ExtractInfo(text, "Resolution=");
    // Codes other than 1 to 4, and "--", pass through unchanged.
    if (res == "1") res = "SQ";
    else if (res == "2") res = "HQ";
    else if (res == "3") res = "SHQ";
    else if (res == "4") res = "XHQ";
    info.resolutionMode = res;

    // Microseconds of exposure.
    double us = NumericValue(ExtractInfo(text, "Shutter="));
    // Shutter=4000 gives 1000000 / 4000 = 250, shown as "1/250". Values of 10 or less leave
    // shutter unset.
    if (us > 10.0)
        info.shutter = "1/" + NumberText(std::floor(1000000.0 / us + 0.5));

    // The result is ignored: a rejected TimeDate leaves captureDate and captureTime as they were.
    APP12CaptureMoment(ExtractInfo(text, "TimeDate="), options, info.captureDate, info.captureTime);

    // An empty custom name leaves its slot in customValues untouched.
    for (size_t i = 0; i < options.customNames.size(); ++i)
        if (!options.customNames[i].empty())
            info.customValues[i] = ExtractInfo(text, options.customNames[i]);

    info.app12Text = KeepPrintable(text);
}

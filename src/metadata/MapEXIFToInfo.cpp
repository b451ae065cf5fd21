/*
 * Fills an ImageInfo from a parsed EXIF table and the camera database. One pass over the table
 * rows switches on each row's tag, formatting a value only for the rows a rule uses. A second pass
 * settles the capture date and time. The maker note then fills whichever of six text fields are
 * still empty, and the database gives a last ISO. Some rules fill a field only while it is empty
 * and others overwrite it, so where two rules meet, the table's row order decides the result.
 */
#include "metadata/GGInfo.h"

#include "common/CheckedNumber.h"
#include "common/TextFunctions.h"
#include "common/cTraceLog.h"
#include "metadata/APP12.h"
#include "metadata/CaptureTime.h"
#include "metadata/PhotoCalc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>

void ApplyFocalLength(ImageInfo& info, double f, double k, const FocalReference& ref,
                      double stored35)
{
    info.focalLength = FixedText(k * f, 1) + "mm";
    // The "unknown" pair is a guess that can be off several times over (a 105 mm lens on a
    // reflex camera became 630 mm); a camera that writes its own 35 mm figure knows better.
    const bool fromFile = ref.estimated && stored35 > 0;
    double f35 = fromFile ? stored35 * k : ref.equivalent / ref.actual * k * f;
    info.focalLength35 = (ref.estimated && !fromFile ? "*" : "") + FixedText(f35, 1) + "mm";
    info.zoom = FixedText(f35 / ref.equivalent, 1) + "x";
    bool landscape = info.imageHeight < info.imageWidth;
    info.fovHorizontal = FieldOfViewText(f35, landscape ? 36 : 24);
    info.fovVertical = FieldOfViewText(f35, landscape ? 24 : 36);
}


namespace {

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // Only ASCII letters are compared without case; all other bytes must match exactly.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

std::string trimmed(const std::string& s)
{
    return trimChars(s);
}

bool isOneOf(const std::string& model, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (equalsNoCase(model, n)) return true;
    return false;
}

// Whole-number value of an entry's text, or nothing when it is not a number at all.
bool wholeValue(const std::string& v, long& out)
{
    std::optional<int32_t> r = roundedWhole<int32_t>(NumericValue(v));
    if (!r) return false;
    out = *r;
    return true;
}

int32_t roundedInt(double v)
{
    // A value roundedWhole cannot give becomes 0.
    return roundedWhole<int32_t>(v).value_or(0);
}

bool isNikonE99x(const std::string& model) { return isOneOf(model, {"E995", "E990", "E880"}); }

} // namespace

void MapEXIFToInfo(ImageInfo& info, const EXIFData& exif, const InfoOptions& options,
                   const CameraDatabase& cameras)
{
    const TagTable& table = exif.Table();
    info.model = trimmed(KeepPrintable(exif.CameraModel()));
    const std::string& model = info.model;
    const FocalReference ref = FocalReferenceFor(cameras, model);

    // A thumbnail counts only with a positive start and an end after it; its size is end minus
    // start.
    if (table.thumbnailStart > 0 && table.thumbnailEnd > table.thumbnailStart) {
        info.hasThumbnail = true;
        info.thumbnailSize = static_cast<int32_t>(table.thumbnailEnd - table.thumbnailStart);
    }

    // Only the rows a rule reads have their value formatted, into one reused buffer.
    std::string value;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const TagRow& row = table.rows[i];
        // Each call formats row i's first value into the shared buffer, with FirstValue given i +
        // 1 for row i. A second call overwrites what the first returned.
        auto v = [&]() -> const std::string& {
            exif.FirstValue(i + 1, value);
            return value;
        };
        long n = 0;
        switch (row.tag) {
        case 271: info.make = KeepPrintable(v()); break;
        case 305: info.software = KeepPrintable(v()); break;
        case 282: info.xResolution = roundedInt(RationalValue(v())); break;
        case 283: info.yResolution = roundedInt(RationalValue(v())); break;
        case 37385:
            if (wholeValue(v(), n) && (n == 0 || n == 1)) info.flash = n == 1 ? "On" : "Off";
            break;
        case 37122: {
            double b = RationalValue(v());
            info.resolutionMode = NumberText(b, 7) + " bpp";
            // The ratio is floored after 24 is divided by the value as a float: 2 gives " (1:12)",
            // and 5 gives 4.8 and so " (1:4)". A value of 0 or less gets no ratio.
            if (b > 0) info.resolutionMode += " (1:" + NumberText(std::floor(24.0 / static_cast<float>(b))) + ")";
            break;
        }
        case 33437: info.aperture = FNumberText(v()); break;
        case 37378:
            // Fills only an empty aperture, so a non-empty 33437 value stands whichever of the two
            // rows comes first; 33434 and 37377 below work the same way for the shutter.
            if (info.aperture.empty()) info.aperture = APEXApertureText(RationalValue(v()), options.APEXSmartDecode);
            break;
        case 37386: {
            double k = 1.0;
            std::string lens;
            // Models matching isNikonE99x take the lens text from tag 130. The listed models take
            // tag 11 when it is non-empty, compared without case, so "E900s" matches E900S.
            // Without lens text the factor stays 1.0.
            if (isNikonE99x(model)) lens = exif.GetTagString(130);
            if (isOneOf(model, {"E950", "E900", "E900s", "E910", "E700", "E800"})) {
                std::string t11 = exif.GetTagString(11);
                if (!t11.empty()) lens = t11;
            }
            if (!lens.empty()) k = ConverterFactor(lens);
            double stored35 = 0;
            // The stored 35 mm figure is read only for an estimated reference, the one case in
            // which ApplyFocalLength uses it.
            if (ref.estimated) stored35 = NumericValue(exif.GetTagString(41989));
            ApplyFocalLength(info, RationalValue(v()), k, ref, stored35);
            break;
        }
        case 33434: {
            std::string s = ExposureTimeText(v());
            if (!s.empty()) info.shutter = s;
            break;
        }
        case 37377:
            if (info.shutter.empty()) info.shutter = APEXShutterText(RationalValue(v()), options.APEXSmartDecode);
            break;
        case 37380: {
            double x = RationalValue(v());
            // Rounded to hundredths, half to even: 0.337 gives 34 hundredths and "+0.34 ev"; zero
            // gets no sign.
            info.evBias = (x > 0 ? "+" : "") + FixedText(RoundEven(100.0 * x) * 0.01, 2) + " ev";
            break;
        }
        case 37383:
            if (!wholeValue(v(), n)) break;
            // Only "DIMAGE EX" (in any case) uses its own code, where 1 is "Ctr Spot" and
            // everything else "Unknown". Other models map 1..5 through the table, so 0 or 255 give
            // "Unknown".
            if (equalsNoCase(model, "DIMAGE EX")) info.metering = n == 1 ? "Ctr Spot" : "Unknown";
            else {
                static const char* const modes[] = {"Average", "Ctr Wgt Av", "Spot", "Mult Spot", "Matrix"};
                info.metering = (n >= 1 && n <= 5) ? modes[n - 1] : "Unknown";
            }
            break;
        case 34855: {
            info.iso = v();
            if (wholeValue(info.iso, n)) {
                // The database may hold a replacement text under "ISO<n>", such as "ISO100" for
                // 100; without one, the entry's text stays.
                std::string replaced = cameras.Lookup(model, "ISO" + std::to_string(n));
                if (!replaced.empty()) info.iso = replaced;
            }
            break;
        }
        case 37382: info.subjectDistance = FixedText(RationalValue(v()), 2) + " M"; break;
        case 37384:
            if (!wholeValue(v(), n)) break;
            // From 32768 up, the value is a colour temperature offset by 32768, so 38268 gives
            // 5500 Kelvin. Unlisted codes below 32768 leave whiteBalance untouched, open to later
            // rows or the maker note.
            if (n >= 32768) info.whiteBalance = SignedNumberText(static_cast<double>(n - 32768)) + " Kelvin";
            else if (n == 0) info.whiteBalance = "Unidentified";
            else if (n == 1) info.whiteBalance = "Sunny";
            else if (n == 2) info.whiteBalance = "Fluorescent";
            else if (n == 3) info.whiteBalance = "Incandescent";
            else if (n == 10) info.whiteBalance = "Flash";
            else if (n == 20) info.whiteBalance = "Cloudy";
            break;
        case 34850: {
            static const char* const programs[] = {"Unidentified", "Manual", "Auto", "Aperture", "Shutter",
                                                   "Creative",     "Action", "Portrait", "Landscape"};
            // Always writes a value, so a table with this row never takes Program Mode from the
            // maker note.
            info.programMode = (wholeValue(v(), n) && n >= 0 && n <= 8) ? programs[n] : "Unknown";
            break;
        }
        case 136:
            if (isNikonE99x(model)) {
                static const char* const points[] = {"Center", "Top", "Bottom", "Left", "Right"};
                // Takes element 2 of the values read with ReadTagValues(i + 1, 2); a non-number or
                // a code outside 0..4 leaves afPoint as it was.
                if (wholeValue(exif.ReadTagValues(i + 1, 2)[2], n) && n >= 0 && n <= 4) info.afPoint = points[n];
            }
            break;
        case 133:
            if (isNikonE99x(model)) {
                const std::string& x = v();
                // The text "1/0" means infinity and is tested before any division.
                info.manualFocusDistance = x == "1/0" ? "Inf" : FixedText(RationalValue(x), 2) + " M";
            }
            break;
        case 128:
            if (isNikonE99x(model)) info.imageAdjustment = KeepPrintable(v());
            break;
        case 6:
            if (isNikonE99x(model)) info.sharpening = KeepPrintable(v());
            break;
        case 4117:
            if (isOneOf(model, {"E-10", "E-20"})) {
                TagValues values = exif.ReadTagValues(i + 1, 2);
                long second = -1;
                // A non-number leaves second at -1, which falls to the default text built from
                // elements 1 and 2. This overwrites any white balance an earlier 37384 row set,
                // and a later 37384 row may overwrite it in turn.
                wholeValue(values[2], second);
                switch (second) {
                case 2:
                case 3: info.whiteBalance = "3000K"; break;
                case 4: info.whiteBalance = "4000K"; break;
                case 5: info.whiteBalance = "4500K"; break;
                case 6: info.whiteBalance = "5500K"; break;
                case 7: info.whiteBalance = "6500K"; break;
                case 8: info.whiteBalance = "7500K"; break;
                default: info.whiteBalance = "? " + values[1] + "," + values[2]; break;
                }
            }
            break;
        case 4107:
            // Applies to every model; only 0 and 1 set a focus mode.
            if (wholeValue(v(), n) && (n == 0 || n == 1)) info.focusMode = n == 0 ? "AF" : "MF";
            break;
        default: break;
        }
    }

    // A scanned or re-dated picture holds both dates, in either order; the picture was taken
    // at the original one, and a digitized date only stands in when that is missing or bad.
    // Rows of one tag: a later one overrides an earlier one.
    std::optional<CaptureMoment> date, time;
    // 36868 is read first so that any 36867 row overrides it. Date and time are kept apart, so a
    // 36867 row with a date but no time keeps the time from 36868.
    for (uint32_t tag : {36868u, 36867u})
        for (size_t i = 0; i < table.rows.size(); ++i)
            if (table.rows[i].tag == tag) {
                exif.FirstValue(i + 1, value);
                const EXIFStamp s = ReadEXIFStamp(value);
                if (s.date) date = s.date;
                if (s.time) time = s.time;
            }
    if (date) info.captureDate = CaptureDateText(*date);
    if (time) info.captureTime = CaptureTimeText(*time, options.Time24Hour);

    // Set unconditionally; no rule here reads a macro setting.
    info.macro = "--";
    // What the entries left open, the maker note may say (all names in one pass).
    static constexpr std::string_view kMakerKeys[] = {"ISO",        "White Balance", "Contrast",
                                                      "Brightness", "Saturation",    "Program Mode"};
    std::string* const fields[] = {&info.iso,        &info.whiteBalance, &info.contrast,
                                   &info.brightness, &info.saturation,   &info.programMode};
    // The maker note is asked only when one of the six fields is empty. kMakerKeys and fields must
    // stay in the same order, since found[k] fills fields[k].
    if (std::any_of(std::begin(fields), std::end(fields), [](std::string* f) { return f->empty(); })) {
        std::array<std::string, std::size(kMakerKeys)> found;
        exif.GetMakerNoteValues(kMakerKeys, found);
        // A field that is already filled keeps its value.
        for (size_t k = 0; k < found.size(); ++k)
            if (fields[k]->empty()) *fields[k] = std::move(found[k]);
    }
    // Last resort for ISO: the database entry under "ISO" for the model.
    if (info.iso.empty()) info.iso = cameras.Lookup(model, "ISO");
}

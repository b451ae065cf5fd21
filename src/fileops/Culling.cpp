/*
 * Reads and writes a photo's star rating and pick or reject flag as XMP properties through Exempi,
 * and finds the raw file and side file that belong with a JPEG. Reading maps the file, locates its
 * XMP packet and turns the rating and pick label into a CullMark. Writing locks the file, applies
 * a CullChange to the old mark, serialises the packet again and splices it into the JPEG. It then
 * replaces the file atomically and writes the same mark into the raw partner's side file. Exempi
 * is set up once, on first use, and every parse checks that first.
 */
#include "fileops/Culling.h"

#include "common/AtomicFile.h"
#include "common/FileLock.h"
#include "common/FileFunctions.h"
#include "common/MappedFile.h"
#include "metadata/JpegSegments.h"
#include "metadata/XmpSegment.h"

#include <exempi/xmp.h>
#include <exempi/xmpconsts.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr const char* kDigiKamNs = "http://www.digikam.org/ns/1.0/";
constexpr int kPickLabelPicked = 3;
constexpr int kPickLabelRejected = 1;

// The raw formats cameras write beside a JPEG.
const char* const kRawExtensions[] = {"CR2", "CR3", "CRW", "NEF", "NRW", "ARW", "SR2", "SRF",
                                      "DNG", "ORF", "RAF", "RW2", "RWL", "PEF", "SRW", "X3F",
                                      "3FR", "IIQ", "ERF", "MRW", "KDC", "DCR", "MEF", "MOS"};

bool exempiReady()
{
    // The lambda runs once per process. If xmp_init fails, every later parse returns nothing, and
    // all reads and writes fail as unparseable.
    static const bool ready = [] {
        if (!xmp_init()) return false;
        xmp_register_namespace(kDigiKamNs, "digiKam", nullptr);
        return true;
    }();
    return ready;
}

struct XmpFree {
    void operator()(_Xmp* x) const { xmp_free(x); }
};
using XmpObject = std::unique_ptr<_Xmp, XmpFree>;

struct XmpStringFree {
    void operator()(_XmpString* s) const { xmp_string_free(s); }
};
using XmpText = std::unique_ptr<_XmpString, XmpStringFree>;

// A packet in a JPEG is often followed by NULs or stray bytes of its segment.
std::string_view trimmed(std::string_view packet)
{
    while (!packet.empty() && (packet.back() == '\0' || packet.back() == ' ' || packet.back() == '\n'))
        packet.remove_suffix(1);
    return packet;
}

XmpObject parse(std::string_view packet)
{
    if (!exempiReady()) return {};
    packet = trimmed(packet);
    // An empty packet becomes an empty XMP object, so reading it gives the default unrated mark
    // and writing starts a new packet.
    if (packet.empty()) return XmpObject(xmp_new_empty());
    XmpObject x(xmp_new_empty());
    if (!x || !xmp_parse(x.get(), packet.data(), packet.size())) return {};
    return x;
}

std::optional<std::string> property(_Xmp* x, const char* ns, const char* name)
{
    XmpText value(xmp_string_new());
    // A missing property gives nothing rather than an empty text, so number() treats it as absent.
    if (!xmp_get_property(x, ns, name, value.get(), nullptr)) return std::nullopt;
    return std::string(xmp_string_cstr(value.get()));
}

// xmp:Rating is a real number; programs write "3", "3.0" or "-1".
std::optional<double> number(const std::optional<std::string>& text)
{
    if (!text) return std::nullopt;
    double v = 0;
    const char* end = text->data() + text->size();
    // The whole text must parse: "3" and "3.0" pass, while "3 stars", "" and non-finite values
    // give nothing.
    if (std::from_chars(text->data(), end, v).ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool exists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string refusedWrite(const std::string& path, const std::string& why)
{
    return "Can't write the rating into " + path + ": " + why + ". The file was left as it is.";
}

// Replaces (or creates) `path` with `content`; "" or the reason.
std::string replaceFile(const std::string& path, std::string_view content, const CullOptions& options)
{
    AtomicFile f(path, options.faults);
    f.write(content);
    if (f.ok() && f.commit(options.keepFileDate)) return {};
    return std::strerror(f.error());
}

std::string writeSidecar(const std::string& raw, const CullMark& mark, const CullOptions& options)
{
    const std::string side = sidecarPath(raw);
    std::string old;
    if (exists(side)) {
        UserMessage readError;
        old = ReadFileToString(side, &readError);
        // An empty result counts as a failed read only when a message came with it, so an empty
        // existing side file is rewritten as a new packet.
        if (old.empty() && !readError.empty()) return refusedWrite(side, "it cannot be read");
    }
    // A missing side file leaves old empty, so a fresh packet is made for it.
    const std::optional<std::string> packet = xmpWithCullMark(old, mark, true);
    if (!packet) return refusedWrite(side, "its XMP cannot be read");
    const std::string why = replaceFile(side, *packet, options);
    return why.empty() ? why : refusedWrite(side, why);
}

} // namespace

CullMark applyCullChange(CullMark mark, CullChange change)
{
    switch (change.kind) {
    case CullChange::Stars:
        // Example: Stars 7 stores 5 and Stars -2 stores 0. A reject is lifted, but a pick stays.
        mark.stars = std::clamp(change.stars, 0, 5);
        if (mark.flag == CullFlag::Reject) mark.flag = CullFlag::None;
        break;
    // A pick keeps the stars, so a former reject becomes a zero-star pick.
    case CullChange::Pick: mark.flag = CullFlag::Pick; break;
    case CullChange::Reject:
        mark.flag = CullFlag::Reject;
        mark.stars = 0;
        break;
    case CullChange::Clear: mark.flag = CullFlag::None; break;
    }
    return mark;
}

std::string cullMarkText(const CullMark& mark)
{
    if (mark.flag == CullFlag::Reject) return "Rejected";
    std::string text;
    for (int i = 0; i < mark.stars; ++i) text += "\u2605";
    // Example: {3, Pick} gives "★★★ Pick", {0, Pick} gives "Pick" and {0, None} gives "".
    if (mark.flag == CullFlag::Pick) text += text.empty() ? "Pick" : " Pick";
    return text;
}

std::optional<CullMark> cullMarkFromXmp(std::string_view packet)
{
    XmpObject x = parse(packet);
    if (!x) return std::nullopt;
    CullMark mark;
    const std::optional<double> rating = number(property(x.get(), NS_XAP, "Rating"));
    const std::optional<double> label = number(property(x.get(), kDigiKamNs, "PickLabel"));
    // Positive ratings are capped at 5 and rounded: 2.6 gives 3, 9 gives 5 and 0.4 gives 0.
    if (rating && *rating > 0) mark.stars = static_cast<int>(std::lround(std::min(*rating, 5.0)));
    // A negative rating or the reject label wins over any pick label and drops the stars.
    if ((rating && *rating < 0) || (label && *label == kPickLabelRejected)) {
        mark.flag = CullFlag::Reject;
        mark.stars = 0;
    } else if (label && *label == kPickLabelPicked) {
        mark.flag = CullFlag::Pick;
    }
    return mark;
}

std::optional<std::string> xmpWithCullMark(std::string_view packet, const CullMark& mark, bool sidecar)
{
    XmpObject x = parse(packet);
    if (!x) return std::nullopt;
    const bool rejected = mark.flag == CullFlag::Reject;
    // The rating is always set, so an unrated photo gets "0" written; a reject writes -1 instead
    // of its stars.
    xmp_set_property(x.get(), NS_XAP, "Rating", rejected ? "-1" : std::to_string(mark.stars).c_str(), 0);
    // With no flag the label is deleted, so Clear leaves only the rating.
    if (mark.flag == CullFlag::None)
        xmp_delete_property(x.get(), kDigiKamNs, "PickLabel");
    else
        xmp_set_property(x.get(), kDigiKamNs, "PickLabel",
                         std::to_string(rejected ? kPickLabelRejected : kPickLabelPicked).c_str(), 0);

    XmpText out(xmp_string_new());
    if (sidecar) {
        if (!xmp_serialize(x.get(), out.get(), XMP_SERIAL_OMITPACKETWRAPPER, 0)) return std::nullopt;
        return std::string(xmp_string_cstr(out.get()));
    }
    // The usual padding lets other programs edit the packet in place; a packet near the
    // segment's limit is written compact and unpadded instead.
    if (xmp_serialize(x.get(), out.get(), 0, 2048) && std::strlen(xmp_string_cstr(out.get())) <= kMaxXmpPacketBytes)
        return std::string(xmp_string_cstr(out.get()));
    if (!xmp_serialize(x.get(), out.get(), XMP_SERIAL_USECOMPACTFORMAT, 0)) return std::nullopt;
    return std::string(xmp_string_cstr(out.get()));
}

CullRead readCullMark(const std::string& path)
{
    CullRead r;
    const MappedFile file(path);
    if (!file.ok()) {
        r.error = std::strerror(file.error());
        return r;
    }
    const XmpPlace place = LocateXmp(file.bytes());
    // A JPEG with no packet reads as unrated and ok; only a file the locator refuses sets an
    // error.
    if (!place.hasPacket()) {
        if (!place.usable()) r.error = place.refusal;
        return r;
    }
    const std::optional<CullMark> mark = cullMarkFromXmp(place.packet);
    if (!mark)
        r.error = "its XMP packet cannot be read";
    else
        r.mark = *mark;
    return r;
}

std::string rawPartner(const std::string& jpegPath)
{
    const std::string stem = stripExtension(jpegPath);
    // Extensions are tried in list order, each first as listed and then with only the extension
    // lowercased. IMG_1.JPG thus finds IMG_1.CR2 before IMG_1.cr2, and the first existing file
    // wins.
    for (const char* ext : kRawExtensions) {
        std::string upper = stem + "." + ext;
        if (exists(upper)) return upper;
        std::string lower = upper;
        for (size_t i = stem.size() + 1; i < lower.size(); ++i)
            lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[i])));
        if (exists(lower)) return lower;
    }
    return {};
}

std::string sidecarPath(const std::string& rawPath)
{
    return stripExtension(rawPath) + ".xmp";
}

CullWriteResult writeCullChange(const std::string& path, CullChange change, const CullOptions& options)
{
    CullWriteResult r;
    // Held until the side file is written too: another program changing the photo (or its
    // rating) meanwhile waits, and then reads what was written here.
    const FileLock lock(path);
    // When the lock is not held, the file is never opened.
    if (!lock.locked()) {
        r.error = lock.message();
        return r;
    }
    std::optional<std::string> content;
    {
        const MappedFile file(path);
        if (!file.ok()) {
            r.error = refusedWrite(path, std::strerror(file.error()));
            return r;
        }
        const XmpPlace place = LocateXmp(file.bytes());
        if (!place.usable()) {
            r.error = refusedWrite(path, place.refusal);
            return r;
        }
        const std::optional<CullMark> old = cullMarkFromXmp(place.packet);
        if (!old) {
            r.error = refusedWrite(path, "its XMP packet cannot be read");
            return r;
        }
        // r.mark holds the old mark until the replacement succeeds, so every early return reports
        // what is on disk.
        r.mark = *old;
        const CullMark mark = applyCullChange(*old, change);
        const std::optional<std::string> packet = xmpWithCullMark(place.packet, mark, false);
        // A failed serialisation and a splice that does not fit both leave content empty and give
        // the same message.
        if (packet) content = SpliceXmp(file.bytes(), place, *packet);
        if (!content) {
            r.error = refusedWrite(path, "its XMP packet would not fit into a JPEG segment");
            return r;
        }
        if (const std::string why = replaceFile(path, *content, options); !why.empty()) {
            r.error = refusedWrite(path, why);
            return r;
        }
        r.mark = mark;
    }
    if (const std::string raw = rawPartner(path); !raw.empty()) {
        // The side file gets the new mark. If that write fails, the result carries the new JPEG
        // mark with the side file's error, and sidecar stays empty.
        r.error = writeSidecar(raw, r.mark, options);
        if (r.error.empty()) r.sidecar = sidecarPath(raw);
    }
    return r;
}

bool CullFilter::matches(const CullMark& mark) const
{
    // Every set condition must hold. Rejects are read and made with 0 stars, so any minStars above
    // 0 also excludes them.
    if (picksOnly && mark.flag != CullFlag::Pick) return false;
    if (notRejected && mark.flag == CullFlag::Reject) return false;
    if (rejectsOnly && mark.flag != CullFlag::Reject) return false;
    return mark.stars >= minStars;
}

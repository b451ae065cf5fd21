/*
 * Reads a GPS position out of an EXIF block's bytes and formats it. ReadGpsPosition finds IFD 0's
 * GPS pointer row in the EXIF table and reads the offset it holds. It then hands the bytes to
 * GpsReader, which records tags 0..6 of the GPS directory and turns them into signed degrees and
 * metres. Every read goes through a ByteCursor whose ok() is checked, so a cut or misplaced value
 * yields no value. FixedDecimals, GpsPositionText and GpsMapUrl only format a position already
 * read.
 */
#include "metadata/GpsPosition.h"

#include "metadata/ByteCursor.h"
#include "metadata/EXIFReader.h"

#include <charconv>
#include <cmath>

namespace {

constexpr uint32_t kGpsPointer = 34853;
constexpr uint16_t kTypeByte = 1, kTypeAscii = 2, kTypeLong = 4, kTypeRational = 5,
                   kTypeSRational = 10, kTypeIfd = 13;

// One entry of the GPS directory, as far as the position needs it.
struct Entry {
    uint16_t type = 0;
    uint32_t count = 0;
    size_t valueAt = 0;   // offset of the value bytes in the block's data (inline or pointed to)
    bool found = false;
};

class GpsReader {
public:
    GpsReader(std::span<const uint8_t> bytes, size_t tiff, ByteOrder order)
        : c_(bytes), tiff_(tiff), order_(order)
    {
    }

    bool readDirectory(uint32_t offset)
    {
        // Rejects an offset past the end of the data, counted from the TIFF header. The min keeps
        // the subtraction from wrapping when tiff_ itself lies past the end.
        if (offset > c_.size() - std::min(c_.size(), tiff_)) return false;
        const size_t dir = tiff_ + offset;
        const uint16_t n = c_.u16(dir, order_);
        if (!c_.ok()) return false;
        for (size_t k = 0; k < n; ++k) {
            // Each entry is 12 bytes after the 2-byte count: tag, type, count, and then four bytes
            // holding the value or its offset from the TIFF header.
            const size_t at = dir + 2 + 12 * k;
            const uint16_t tag = c_.u16(at, order_);
            Entry e;
            e.type = c_.u16(at + 2, order_);
            e.count = c_.u32(at + 4, order_);
            const uint32_t pointer = c_.u32(at + 8, order_);
            if (!c_.ok()) return true;   // a cut directory keeps the entries before the cut
            // Only tags 0..6 fit entries_, and a later entry with the same tag replaces the
            // earlier one.
            if (tag > 6) continue;
            // The size is taken in 64 bits so that a huge count cannot wrap. An unlisted type has
            // size 0 and so is never found.
            const uint64_t size = uint64_t(e.count) * typeSize(e.type);
            e.valueAt = size <= 4 ? at + 8 : tiff_ + pointer;
            e.found = size > 0 && c_.has(e.valueAt, size_t(size));
            entries_[tag] = e;
        }
        return true;
    }

    // The first character of an ASCII reference ('N', 'S', 'E', 'W'), or 0.
    char ref(int tag)
    {
        const Entry& e = entries_[tag];
        if (!e.found || e.type != kTypeAscii) return 0;
        return char(c_.u8(e.valueAt));
    }

    std::optional<double> rational(const Entry& e, uint32_t k)
    {
        if (!e.found || k >= e.count || (e.type != kTypeRational && e.type != kTypeSRational))
            return std::nullopt;
        const uint32_t num = c_.u32(e.valueAt + 8 * size_t(k), order_);
        const uint32_t den = c_.u32(e.valueAt + 8 * size_t(k) + 4, order_);
        if (!c_.ok() || den == 0) return std::nullopt;
        if (e.type == kTypeSRational) return double(int32_t(num)) / double(int32_t(den));
        return double(num) / double(den);
    }

    // Degrees, minutes and seconds (minutes and seconds may be missing), signed by the
    // reference letter that means negative.
    std::optional<double> angle(int tag, int refTag, char negative, double limit)
    {
        const Entry& e = entries_[tag];
        double value = 0, unit = 1;
        // unit goes 1, 60, 3600, so degrees, minutes and seconds add up; e.g. 43/1, 28/1, 321/10
        // give 43 + 28/60 + 32.1/3600 = 43.475583. Any part that fails to read drops the whole
        // angle.
        for (uint32_t k = 0; k < std::min<uint32_t>(e.count, 3); ++k, unit *= 60) {
            const std::optional<double> part = rational(e, k);
            if (!part) return std::nullopt;
            value += *part / unit;
        }
        // The limit is 90 for latitude and 180 for longitude. A non-finite sum, or one beyond the
        // limit, gives no value.
        if (!e.found || e.count == 0 || !std::isfinite(value) || std::fabs(value) > limit)
            return std::nullopt;
        return ref(refTag) == negative ? -value : value;
    }

    std::optional<double> altitude()
    {
        std::optional<double> a = rational(entries_[6], 0);
        if (!a || !std::isfinite(*a)) return std::nullopt;
        const Entry& r = entries_[5];
        // An altitude reference byte of 1 negates the altitude (below sea level); any other
        // reference leaves it positive.
        if (r.found && r.type == kTypeByte && c_.u8(r.valueAt) == 1) *a = -*a;
        return a;
    }

private:
    static uint64_t typeSize(uint16_t type)
    {
        switch (type) {
        case kTypeByte: case kTypeAscii: return 1;
        case kTypeLong: return 4;
        case kTypeRational: case kTypeSRational: return 8;
        default: return 0;
        }
    }

    ByteCursor c_;
    size_t tiff_;
    ByteOrder order_;
    Entry entries_[7];
};

} // namespace

GpsPosition ReadGpsPosition(const EXIFData& exif)
{
    GpsPosition p;
    if (!exif.isEXIF() || exif.TIFFStart() <= 0) return p;
    const std::span<const uint8_t> bytes = exif.EXIFBytes();
    // The byte order text "MM" selects big-endian, and any other text selects little-endian.
    const ByteOrder order = exif.ByteOrder() == "MM" ? ByteOrder::Big : ByteOrder::Little;
    // The pointer is an entry of IFD 0 holding one LONG (or IFD) value.
    const TagRow* pointer = nullptr;
    for (const TagRow& r : exif.Table().rows)
        if (r.tag == kGpsPointer && r.ifdNumber == 0) {
            pointer = &r;
            break;
        }
    if (!pointer || pointer->count != 1 || (pointer->type != kTypeLong && pointer->type != kTypeIfd) ||
        pointer->dataPos < 0)
        return p;
    ByteCursor c(bytes);
    // dataPos is where the pointer entry's value bytes sit in the EXIF bytes; they hold the GPS
    // directory's offset from the TIFF header.
    const uint32_t offset = c.u32(size_t(pointer->dataPos), order);
    if (!c.ok()) return p;
    GpsReader gps(bytes, size_t(exif.TIFFStart()), order);
    if (!gps.readDirectory(offset)) return p;
    p.latitude = gps.angle(2, 1, 'S', 90);
    p.longitude = gps.angle(4, 3, 'W', 180);
    // A lone coordinate is discarded by returning an empty position. The altitude is read only
    // once both coordinates are known.
    if (!p.known()) return {};
    p.altitude = gps.altitude();
    return p;
}

std::string FixedDecimals(double v, int decimals)
{
    // Written without the user's locale: a decimal comma would break the map address and
    // the command line's output.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // The text is empty if to_chars cannot fit the number into the 64-byte buffer.
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

std::string GpsPositionText(const GpsPosition& p)
{
    if (!p.known()) return "";
    // Latitude and longitude are printed unsigned with six decimals, followed by N/S or E/W chosen
    // by sign. The altitude keeps its sign and is rounded to whole metres.
    std::string s = FixedDecimals(std::fabs(*p.latitude), 6) + "\u00B0 " +
                    (*p.latitude < 0 ? 'S' : 'N') + ", " + FixedDecimals(std::fabs(*p.longitude), 6) +
                    "\u00B0 " + (*p.longitude < 0 ? 'W' : 'E');
    if (p.altitude) s += ", " + FixedDecimals(*p.altitude, 0) + " m";
    return s;
}

std::string GpsMapUrl(const GpsPosition& p)
{
    if (!p.known()) return "";
    const std::string lat = FixedDecimals(*p.latitude, 6), lon = FixedDecimals(*p.longitude, 6);
    // The link keeps the signed values and uses them both in the marker query and in the zoom-16
    // map fragment.
    return "https://www.openstreetmap.org/?mlat=" + lat + "&mlon=" + lon + "#map=16/" + lat + "/" + lon;
}

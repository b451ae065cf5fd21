#pragma once
#include "metadata/ByteCursor.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Writers of JPEG and EXIF byte sequences, for test fixtures and the demo pictures. They
// write exactly what they are told (also nonsense, on purpose); nothing here reads files.
//
//     ExifBuilder exif(ByteOrder::Big);
//     exif.ascii(ExifDir::IFD0, 0x010F, "Maker")                       // Make
//         .rationals(ExifDir::Exif, 0x829A, {{1, 250}})                // ExposureTime
//         .shorts(ExifDir::Interop, 0x0002, {1})
//         .makerNote([](uint32_t at) { return blobWithOffsetsFrom(at); })
//         .thumbnail(JpegBuilder().soi().image(160, 120).bytes());
//     std::string file = JpegBuilder().soi().jfif().exif(exif).comment("hello")
//                            .image(640, 480, 200, 30, 30).str();
//
// image() writes a real baseline picture of one flat colour (DQT, SOF0, DHT, SOS, the
// entropy-coded data, EOI) that any decoder accepts; sof0()/sos() write bare headers for
// files that only need to be scanned.

using Bytes = std::vector<uint8_t>;

// The directories of an EXIF block. IFD0 points at Exif and GPS, Exif at Interop, and IFD0's
// next-directory link at IFD1 (the thumbnail's directory); the builder adds those pointer
// entries itself for every directory that has entries (or was asked for with ensure()).
enum class ExifDir { IFD0, Exif, Interop, GPS, IFD1 };

// TIFF field types.
enum ExifType : uint16_t {
    kExifByte = 1,
    kExifAscii = 2,
    kExifShort = 3,
    kExifLong = 4,
    kExifRational = 5,
    kExifSByte = 6,
    kExifUndefined = 7,
    kExifSShort = 8,
    kExifSLong = 9,
    kExifSRational = 10,
    kExifFloat = 11,
    kExifDouble = 12,
};

class ExifBuilder {
public:
    explicit ExifBuilder(ByteOrder order = ByteOrder::Little) : order_(order) {}
    ByteOrder order() const { return order_; }

    // Typed entries; numbers are written in the builder's byte order. Entries of a
    // directory are written sorted by tag (as cameras do), in insertion order among equals.
    ExifBuilder& ascii(ExifDir dir, uint16_t tag, std::string_view text);   // adds the NUL
    ExifBuilder& bytes(ExifDir dir, uint16_t tag, const Bytes& values, uint16_t type = kExifByte);
    ExifBuilder& undefined(ExifDir dir, uint16_t tag, std::string_view raw);
    ExifBuilder& shorts(ExifDir dir, uint16_t tag, const std::vector<uint16_t>& values);
    ExifBuilder& sshorts(ExifDir dir, uint16_t tag, const std::vector<int16_t>& values);
    ExifBuilder& longs(ExifDir dir, uint16_t tag, const std::vector<uint32_t>& values);
    ExifBuilder& slongs(ExifDir dir, uint16_t tag, const std::vector<int32_t>& values);
    ExifBuilder& rationals(ExifDir dir, uint16_t tag,
                           const std::vector<std::pair<uint32_t, uint32_t>>& values);
    ExifBuilder& srationals(ExifDir dir, uint16_t tag,
                            const std::vector<std::pair<int32_t, int32_t>>& values);
    ExifBuilder& floats(ExifDir dir, uint16_t tag, const std::vector<float>& values);
    ExifBuilder& doubles(ExifDir dir, uint16_t tag, const std::vector<double>& values);

    // Any type and count with value bytes already in the builder's byte order: up to four
    // bytes go into the entry, more into the directory's data area.
    ExifBuilder& entry(ExifDir dir, uint16_t tag, uint16_t type, uint32_t count,
                       const Bytes& value);
    // The same, for a value that must know where it lands: `make` gets the value's offset
    // from the start of the TIFF header ("II"/"MM") and must return the same number of
    // bytes for every offset.
    ExifBuilder& entry(ExifDir dir, uint16_t tag, uint16_t type, uint32_t count,
                       std::function<Bytes(uint32_t offset)> make);
    // An entry whose four value bytes are written as given: offsets that point anywhere.
    ExifBuilder& rawEntry(ExifDir dir, uint16_t tag, uint16_t type, uint32_t count,
                          uint32_t valueField);

    // MakerNote (Exif 0x927C, UNDEFINED). The second form gets its offset from the TIFF
    // header, for maker notes whose inner offsets count from there.
    ExifBuilder& makerNote(const Bytes& blob);
    ExifBuilder& makerNote(std::function<Bytes(uint32_t offset)> make);
    // An embedded thumbnail: IFD1 gets JPEGInterchangeFormat (0x0201, the offset) and
    // JPEGInterchangeFormatLength (0x0202); the bytes follow the last directory.
    ExifBuilder& thumbnail(const Bytes& jpeg);

    // Writes a directory even when it has no entries.
    ExifBuilder& ensure(ExifDir dir);
    // Replaces a directory's next-directory link (0 ends the chain): loops, dangling links.
    ExifBuilder& nextIfd(ExifDir dir, uint32_t offset);
    // Writes no pointer entry for `dir` (its entries are then unreachable).
    ExifBuilder& omitPointer(ExifDir dir);

    Bytes tiff() const;          // "II*\0" or "MM\0*", IFD0 at offset 8, then the rest
    Bytes app1Payload() const;   // "Exif\0\0" + tiff()

private:
    struct Entry {
        uint16_t tag, type;
        uint32_t count;
        std::function<Bytes(uint32_t)> make;   // empty: rawField is written as is
        uint32_t rawField = 0;
    };
    struct Dir {
        std::vector<Entry> entries;
        bool wanted = false;
        bool omitPointer = false;
        bool hasNext = false;
        uint32_t next = 0;
    };
    Dir& dir(ExifDir d) { return dirs_[static_cast<size_t>(d)]; }
    const Dir& dir(ExifDir d) const { return dirs_[static_cast<size_t>(d)]; }
    ExifBuilder& add(ExifDir d, uint16_t tag, uint16_t type, uint32_t count, Bytes value);
    void put16(Bytes& out, uint16_t v) const;
    void put32(Bytes& out, uint32_t v) const;

    ByteOrder order_;
    Dir dirs_[5];
    Bytes thumbnail_;
    bool hasThumbnail_ = false;
};

class JpegBuilder {
public:
    JpegBuilder& soi();                                  // FF D8
    JpegBuilder& eoi();                                  // FF D9
    JpegBuilder& marker(uint8_t code);                   // FF code, no length (RSTn, TEM, ...)
    // FF code, then the big-endian length (payload + 2), then the payload.
    JpegBuilder& segment(uint8_t code, std::span<const uint8_t> payload);
    JpegBuilder& segment(uint8_t code, std::string_view payload);
    // A segment whose stored length is `length` whatever the payload (lengths past the end).
    JpegBuilder& segmentWithLength(uint8_t code, uint16_t length, std::string_view payload);
    JpegBuilder& app(int n, std::string_view payload);   // APPn, n = 0..15
    JpegBuilder& jfif(uint8_t units = 1, uint16_t xDensity = 72, uint16_t yDensity = 72);
    JpegBuilder& exif(const ExifBuilder& exif);          // APP1 "Exif\0\0" + TIFF
    JpegBuilder& comment(std::string_view text);         // COM
    JpegBuilder& fill(size_t count);                     // 0xFF fill bytes
    JpegBuilder& raw(std::string_view bytes);
    JpegBuilder& raw(std::span<const uint8_t> bytes);

    JpegBuilder& dqt();                                  // table 0, all ones
    JpegBuilder& dht();                                  // DC and AC table 0
    JpegBuilder& sof0(uint16_t width, uint16_t height, int components = 3);
    JpegBuilder& sos(int components = 3);
    // DQT, SOF0, DHT, SOS, entropy-coded data and EOI of a picture of one colour.
    JpegBuilder& image(uint16_t width, uint16_t height, uint8_t r = 128, uint8_t g = 128,
                       uint8_t b = 128);
    JpegBuilder& grayImage(uint16_t width, uint16_t height, uint8_t level = 128);

    const Bytes& bytes() const { return out_; }
    std::string str() const { return {out_.begin(), out_.end()}; }
    size_t size() const { return out_.size(); }
    // Writes the bytes to `path` (atomically); returns 0 or the errno.
    int save(const std::string& path) const;

private:
    JpegBuilder& flatImage(uint16_t width, uint16_t height, const std::vector<int>& levels);

    Bytes out_;
};

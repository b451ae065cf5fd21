/*
 * Produces JPEG and EXIF byte sequences piece by piece. JpegBuilder appends markers and segments
 * to one byte buffer in call order, and ExifBuilder collects directory entries that tiff() lays
 * out only when asked. ExifBuilder keeps each value as a function of its final offset, so tiff()
 * first computes every directory's and value's position and then writes the bytes in that same
 * order. flatImage() uses the Huffman tables and the BitWriter of the anonymous namespace to
 * encode a picture whose blocks carry one DC value per component. The caller picks the order of
 * segments, and nothing checks that the order forms a valid file.
 */
#include "metadata/JpegBuilder.h"

#include "common/AtomicFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// Always big-endian, whatever the ExifBuilder's byte order, because JPEG lengths are big-endian.
void putBig16(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Huffman tables of the pictures image() writes: the usual DC table (categories 0..11) and
// an AC table that holds nothing but end-of-block, all a flat picture needs.
constexpr std::array<uint8_t, 16> kDcBits = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
// One AC code of length 1 for symbol 0x00 (end of block), so end of block is the single bit 0 that
// flatImage writes.
constexpr std::array<uint8_t, 16> kAcBits = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// A Huffman code: its value sits in the low `length` bits and is sent most significant bit first.
struct Code {
    uint16_t bits;
    int length;
};

// Canonical codes of the DC table, by category.
std::array<Code, 12> dcCodes()
{
    std::array<Code, 12> out{};
    uint16_t code = 0;
    size_t k = 0;
    // Canonical assignment: codes of one length are consecutive, and each longer length starts at
    // the following value shifted left. With kDcBits, category 0 is 00, categories 1..5 are
    // 010..110, category 6 is 1110, and so on up to category 11, which is 111111110.
    for (int len = 1; len <= 16; ++len) {
        for (int i = 0; i < kDcBits[size_t(len - 1)]; ++i) out[k++] = {code++, len};
        code = static_cast<uint16_t>(code << 1);
    }
    return out;
}

// Writes entropy-coded bits, stuffing a zero after every 0xFF.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void put(uint32_t bits, int length)
    {
        // Bits are shifted in most significant first, and each full byte is emitted.
        for (int i = length - 1; i >= 0; --i) {
            acc_ = static_cast<uint8_t>(acc_ << 1 | ((bits >> i) & 1));
            if (++count_ == 8) emit();
        }
    }
    // Pads the last partial byte with 1 bits, as JPEG requires before a marker. Does nothing when
    // no bits are pending.
    void flush()
    {
        while (count_ != 0) put(1, 1);   // pad with ones
    }

private:
    void emit()
    {
        out_.push_back(acc_);
        // The stuffed zero keeps an 0xFF data byte from being read as a marker.
        if (acc_ == 0xFF) out_.push_back(0);
        acc_ = 0;
        count_ = 0;
    }
    Bytes& out_;
    uint8_t acc_ = 0;
    int count_ = 0;
};

void putDcDifference(BitWriter& w, int diff)
{
    static const auto codes = dcCodes();
    // The category is the bit length of |diff|: for -5, the value 5 needs three bits, so the
    // category is 3.
    int magnitude = std::abs(diff), category = 0;
    while (magnitude >> category) ++category;
    w.put(codes[size_t(category)].bits, codes[size_t(category)].length);
    if (category > 0) {
        // A negative difference is sent as diff + 2^category - 1: -5 becomes 2 (010), while +5
        // stays 101. flatImage's differences lie in -1024..1016, so the category stays within the
        // table's 12 entries.
        uint32_t value = static_cast<uint32_t>(diff > 0 ? diff : diff + (1 << category) - 1);
        w.put(value & ((1u << category) - 1), category);
    }
}

} // namespace

// ---- ExifBuilder ----------------------------------------------------------------------------

void ExifBuilder::put16(Bytes& out, uint16_t v) const
{
    if (order_ == ByteOrder::Big) {
        putBig16(out, v);
    } else {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
}

void ExifBuilder::put32(Bytes& out, uint32_t v) const
{
    // put32 splits the value into halves and lets put16 order each half, so 0x01020304 becomes 01
    // 02 03 04 in big-endian and 04 03 02 01 in little-endian.
    if (order_ == ByteOrder::Big) {
        put16(out, static_cast<uint16_t>(v >> 16));
        put16(out, static_cast<uint16_t>(v));
    } else {
        put16(out, static_cast<uint16_t>(v));
        put16(out, static_cast<uint16_t>(v >> 16));
    }
}

ExifBuilder& ExifBuilder::add(ExifDir d, uint16_t tag, uint16_t type, uint32_t count, Bytes value)
{
    // The stored maker ignores the offset it is given, so fixed bytes and offset-aware makers
    // share one entry form.
    return entry(d, tag, type, count, [v = std::move(value)](uint32_t) { return v; });
}

ExifBuilder& ExifBuilder::entry(ExifDir d, uint16_t tag, uint16_t type, uint32_t count,
                                const Bytes& value)
{
    return add(d, tag, type, count, value);
}

ExifBuilder& ExifBuilder::entry(ExifDir d, uint16_t tag, uint16_t type, uint32_t count,
                                std::function<Bytes(uint32_t)> make)
{
    dir(d).entries.push_back({tag, type, count, std::move(make), 0});
    return *this;
}

ExifBuilder& ExifBuilder::rawEntry(ExifDir d, uint16_t tag, uint16_t type, uint32_t count,
                                   uint32_t valueField)
{
    // An empty maker marks the entry as raw, and tiff() writes valueField in place of value bytes.
    dir(d).entries.push_back({tag, type, count, {}, valueField});
    return *this;
}

ExifBuilder& ExifBuilder::ascii(ExifDir d, uint16_t tag, std::string_view text)
{
    Bytes v(text.begin(), text.end());
    // The count includes the NUL, so "Maker" is stored as six bytes with count 6.
    v.push_back(0);
    uint32_t n = static_cast<uint32_t>(v.size());
    return add(d, tag, kExifAscii, n, std::move(v));
}

ExifBuilder& ExifBuilder::bytes(ExifDir d, uint16_t tag, const Bytes& values, uint16_t type)
{
    return add(d, tag, type, static_cast<uint32_t>(values.size()), values);
}

ExifBuilder& ExifBuilder::undefined(ExifDir d, uint16_t tag, std::string_view raw)
{
    return bytes(d, tag, Bytes(raw.begin(), raw.end()), kExifUndefined);
}

ExifBuilder& ExifBuilder::shorts(ExifDir d, uint16_t tag, const std::vector<uint16_t>& values)
{
    Bytes v;
    for (uint16_t x : values) put16(v, x);
    return add(d, tag, kExifShort, static_cast<uint32_t>(values.size()), std::move(v));
}

ExifBuilder& ExifBuilder::sshorts(ExifDir d, uint16_t tag, const std::vector<int16_t>& values)
{
    Bytes v;
    for (int16_t x : values) put16(v, static_cast<uint16_t>(x));
    return add(d, tag, kExifSShort, static_cast<uint32_t>(values.size()), std::move(v));
}

ExifBuilder& ExifBuilder::longs(ExifDir d, uint16_t tag, const std::vector<uint32_t>& values)
{
    Bytes v;
    for (uint32_t x : values) put32(v, x);
    return add(d, tag, kExifLong, static_cast<uint32_t>(values.size()), std::move(v));
}

ExifBuilder& ExifBuilder::slongs(ExifDir d, uint16_t tag, const std::vector<int32_t>& values)
{
    Bytes v;
    for (int32_t x : values) put32(v, static_cast<uint32_t>(x));
    return add(d, tag, kExifSLong, static_cast<uint32_t>(values.size()), std::move(v));
}

ExifBuilder& ExifBuilder::rationals(ExifDir d, uint16_t tag,
                                    const std::vector<std::pair<uint32_t, uint32_t>>& values)
{
    Bytes v;
    for (auto [num, den] : values) {
        put32(v, num);
        put32(v, den);
    }
    return add(d, tag, kExifRational, static_cast<uint32_t>(values.size()), std::move(v));
}

ExifBuilder& ExifBuilder::srationals(ExifDir d, uint16_t tag,
                                     const std::vector<std::pair<int32_t, int32_t>>& values)
{
    Bytes v;
    for (auto [num, den] : values) {
        put32(v, static_cast<uint32_t>(num));
        put32(v, static_cast<uint32_t>(den));
    }
    return add(d, tag, kExifSRational, static_cast<uint32_t>(values.size()), std::move(v));
}

ExifBuilder& ExifBuilder::floats(ExifDir d, uint16_t tag, const std::vector<float>& values)
{
    Bytes v;
    for (float x : values) {
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        put32(v, bits);
    }
    return add(d, tag, kExifFloat, static_cast<uint32_t>(values.size()), std::move(v));
}

ExifBuilder& ExifBuilder::doubles(ExifDir d, uint16_t tag, const std::vector<double>& values)
{
    Bytes v;
    for (double x : values) {
        uint64_t bits;
        std::memcpy(&bits, &x, 8);
        // The 64-bit pattern is split into halves, and the halves are ordered like the bytes, so
        // the whole double appears in the builder's byte order.
        uint32_t hi = static_cast<uint32_t>(bits >> 32), lo = static_cast<uint32_t>(bits);
        put32(v, order_ == ByteOrder::Big ? hi : lo);
        put32(v, order_ == ByteOrder::Big ? lo : hi);
    }
    return add(d, tag, kExifDouble, static_cast<uint32_t>(values.size()), std::move(v));
}

ExifBuilder& ExifBuilder::makerNote(const Bytes& blob)
{
    return bytes(ExifDir::Exif, 0x927C, blob, kExifUndefined);
}

ExifBuilder& ExifBuilder::makerNote(std::function<Bytes(uint32_t)> make)
{
    // The count comes from a call with offset 0. It matches the written value only if make returns
    // the same length for every offset.
    uint32_t n = static_cast<uint32_t>(make(0).size());
    return entry(ExifDir::Exif, 0x927C, kExifUndefined, n, std::move(make));
}

ExifBuilder& ExifBuilder::thumbnail(const Bytes& jpeg)
{
    thumbnail_ = jpeg;
    hasThumbnail_ = true;
    return *this;
}

ExifBuilder& ExifBuilder::ensure(ExifDir d)
{
    dir(d).wanted = true;
    return *this;
}

ExifBuilder& ExifBuilder::nextIfd(ExifDir d, uint32_t offset)
{
    dir(d).hasNext = true;
    dir(d).next = offset;
    return *this;
}

ExifBuilder& ExifBuilder::omitPointer(ExifDir d)
{
    dir(d).omitPointer = true;
    return *this;
}

Bytes ExifBuilder::tiff() const
{
    // These constants follow ExifDir's order. The layout loop and the writing loop both visit
    // directories in this order, so the computed offsets match the written ones.
    enum { kIfd0, kExif, kInterop, kGps, kIfd1, kDirs };
    // What each entry's four value bytes will be once the layout is known.
    enum class Field { Value, Raw, DirOffset, ThumbOffset, ThumbLength };
    struct Item {
        Entry e;
        Field field = Field::Value;
        int target = 0;
        uint32_t size = 0, valueOffset = 0;
    };
    std::array<std::vector<Item>, kDirs> items;
    std::array<bool, kDirs> present{};
    for (int d = 0; d < kDirs; ++d) {
        for (const Entry& e : dirs_[d].entries)
            items[size_t(d)].push_back({e, e.make ? Field::Value : Field::Raw});
        present[size_t(d)] = !dirs_[d].entries.empty() || dirs_[d].wanted;
    }
    // IFD0 is always written because the header points at it. IFD1 must exist to hold the
    // thumbnail tags, and Exif must exist to hold the pointer to Interop.
    present[kIfd0] = true;
    present[kIfd1] = present[kIfd1] || hasThumbnail_;
    present[kExif] = present[kExif] || present[kInterop];
    // Pointer entries are added before sorting and layout, so they count toward their directory's
    // size. A present directory with omitPointer is still written, but nothing points to it.
    auto pointer = [&](int from, int to, uint16_t tag) {
        if (present[size_t(to)] && !dirs_[to].omitPointer)
            items[size_t(from)].push_back({{tag, kExifLong, 1, {}, 0}, Field::DirOffset, to});
    };
    pointer(kIfd0, kExif, 0x8769);
    pointer(kIfd0, kGps, 0x8825);
    pointer(kExif, kInterop, 0xA005);
    if (hasThumbnail_) {
        items[kIfd1].push_back({{0x0201, kExifLong, 1, {}, 0}, Field::ThumbOffset});
        items[kIfd1].push_back({{0x0202, kExifLong, 1, {}, 0}, Field::ThumbLength});
    }
    for (auto& list : items)
        std::stable_sort(list.begin(), list.end(),
                         [](const Item& a, const Item& b) { return a.e.tag < b.e.tag; });

    // Layout: each directory, then the values that do not fit into its entries.
    std::array<uint32_t, kDirs> dirOffset{};
    // Offset 8 is the first byte after the TIFF header. A directory takes 2 bytes of count, 12 per
    // entry and 4 for the next link, followed by its values longer than four bytes, each padded to
    // even length. For example, IFD0 with 3 entries at 8 ends at 50, a 7-byte value there takes
    // 50..56 plus one pad byte, and the next item starts at 58.
    uint32_t pos = 8;
    for (int d = 0; d < kDirs; ++d) {
        if (!present[size_t(d)]) continue;
        dirOffset[size_t(d)] = pos;
        pos += 2 + 12 * static_cast<uint32_t>(items[size_t(d)].size()) + 4;
        for (Item& it : items[size_t(d)]) {
            if (it.field != Field::Value) continue;
            // Sizes come from make(0). The real offset is passed only when writing.
            it.size = static_cast<uint32_t>(it.e.make(0).size());
            if (it.size > 4) {
                it.valueOffset = pos;
                pos += it.size + (it.size & 1);
            }
        }
    }
    // The thumbnail starts where the last directory's data ends.
    const uint32_t thumbOffset = pos;

    Bytes out;
    if (order_ == ByteOrder::Big)
        out = {'M', 'M', 0, 42};
    else
        out = {'I', 'I', 42, 0};
    put32(out, 8);
    for (int d = 0; d < kDirs; ++d) {
        if (!present[size_t(d)]) continue;
        auto& list = items[size_t(d)];
        put16(out, static_cast<uint16_t>(list.size()));
        for (Item& it : list) {
            put16(out, it.e.tag);
            put16(out, it.e.type);
            put32(out, it.e.count);
            switch (it.field) {
            case Field::Raw: put32(out, it.e.rawField); break;
            case Field::DirOffset: put32(out, dirOffset[size_t(it.target)]); break;
            case Field::ThumbOffset: put32(out, thumbOffset); break;
            case Field::ThumbLength: put32(out, static_cast<uint32_t>(thumbnail_.size())); break;
            case Field::Value:
                if (it.size > 4) {
                    put32(out, it.valueOffset);
                } else {
                    // A short value gets the offset of its own four-byte field, which is the
                    // current output size because out starts at the TIFF header. It is then padded
                    // to four bytes.
                    Bytes v = it.e.make(static_cast<uint32_t>(out.size()));
                    v.resize(4, 0);
                    out.insert(out.end(), v.begin(), v.end());
                }
                break;
            }
        }
        // An explicit nextIfd link wins. Otherwise only IFD0 links on, to IFD1, and every other
        // directory ends its chain with 0.
        uint32_t next = 0;
        if (dirs_[d].hasNext)
            next = dirs_[d].next;
        else if (d == kIfd0 && present[kIfd1] && !dirs_[kIfd1].omitPointer)
            next = dirOffset[kIfd1];
        put32(out, next);
        // Long values are written in the same order and with the same padding that the layout loop
        // reserved for them.
        for (Item& it : list) {
            if (it.field != Field::Value || it.size <= 4) continue;
            Bytes v = it.e.make(it.valueOffset);
            v.resize(it.size, 0);   // a value must not move what follows it
            out.insert(out.end(), v.begin(), v.end());
            if (it.size & 1) out.push_back(0);
        }
    }
    out.insert(out.end(), thumbnail_.begin(), thumbnail_.end());
    return out;
}

Bytes ExifBuilder::app1Payload() const
{
    Bytes out = {'E', 'x', 'i', 'f', 0, 0};
    Bytes t = tiff();
    out.insert(out.end(), t.begin(), t.end());
    return out;
}

// ---- JpegBuilder ----------------------------------------------------------------------------

JpegBuilder& JpegBuilder::soi()
{
    return marker(0xD8);
}

JpegBuilder& JpegBuilder::eoi()
{
    return marker(0xD9);
}

JpegBuilder& JpegBuilder::marker(uint8_t code)
{
    out_.push_back(0xFF);
    out_.push_back(code);
    return *this;
}

JpegBuilder& JpegBuilder::segment(uint8_t code, std::span<const uint8_t> payload)
{
    marker(code);
    // The stored length counts its own two bytes and the payload but not the marker, so a 5-byte
    // comment gets 7.
    putBig16(out_, static_cast<uint16_t>(payload.size() + 2));
    return raw(payload);
}

JpegBuilder& JpegBuilder::segment(uint8_t code, std::string_view payload)
{
    return segment(code, std::span<const uint8_t>(
                             reinterpret_cast<const uint8_t*>(payload.data()), payload.size()));
}

JpegBuilder& JpegBuilder::segmentWithLength(uint8_t code, uint16_t length, std::string_view payload)
{
    marker(code);
    putBig16(out_, length);
    return raw(payload);
}

JpegBuilder& JpegBuilder::app(int n, std::string_view payload)
{
    // Only the low four bits of n are used, so the marker stays within APP0..APP15.
    return segment(static_cast<uint8_t>(0xE0 + (n & 15)), payload);
}

JpegBuilder& JpegBuilder::jfif(uint8_t units, uint16_t xDensity, uint16_t yDensity)
{
    // JFIF version 1.01, followed by the density units.
    Bytes p = {'J', 'F', 'I', 'F', 0, 1, 1, units};
    putBig16(p, xDensity);
    putBig16(p, yDensity);
    p.push_back(0);   // no thumbnail
    p.push_back(0);
    return segment(0xE0, p);
}

JpegBuilder& JpegBuilder::exif(const ExifBuilder& exif)
{
    return segment(0xE1, exif.app1Payload());
}

JpegBuilder& JpegBuilder::comment(std::string_view text)
{
    return segment(0xFE, text);
}

JpegBuilder& JpegBuilder::fill(size_t count)
{
    out_.insert(out_.end(), count, 0xFF);
    return *this;
}

JpegBuilder& JpegBuilder::raw(std::string_view bytes)
{
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return *this;
}

JpegBuilder& JpegBuilder::raw(std::span<const uint8_t> bytes)
{
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return *this;
}

JpegBuilder& JpegBuilder::dqt()
{
    // One byte of precision and table number, then 64 quantisers of 1, so the decoded coefficients
    // equal the coded ones.
    Bytes p(65, 1);
    p[0] = 0;   // 8-bit precision, table 0
    return segment(0xDB, p);
}

JpegBuilder& JpegBuilder::dht()
{
    Bytes p = {0x00};   // DC table 0
    p.insert(p.end(), kDcBits.begin(), kDcBits.end());
    // The DC symbols 0..11 are the categories, in the order that dcCodes() assigns codes.
    for (uint8_t c = 0; c < 12; ++c) p.push_back(c);
    p.push_back(0x10);   // AC table 0
    p.insert(p.end(), kAcBits.begin(), kAcBits.end());
    p.push_back(0x00);   // end of block
    return segment(0xC4, p);
}

JpegBuilder& JpegBuilder::sof0(uint16_t width, uint16_t height, int components)
{
    Bytes p = {8};
    // SOF0 stores the height before the width.
    putBig16(p, height);
    putBig16(p, width);
    p.push_back(static_cast<uint8_t>(components));
    for (int c = 1; c <= components; ++c) {
        p.push_back(static_cast<uint8_t>(c));
        p.push_back(0x11);   // no subsampling
        p.push_back(0);      // quantisation table 0
    }
    return segment(0xC0, p);
}

JpegBuilder& JpegBuilder::sos(int components)
{
    Bytes p = {static_cast<uint8_t>(components)};
    for (int c = 1; c <= components; ++c) {
        p.push_back(static_cast<uint8_t>(c));
        p.push_back(0x00);   // DC and AC table 0
    }
    // Spectral selection 0..63 with no successive approximation, which makes this one whole
    // baseline scan.
    p.push_back(0);
    p.push_back(63);
    p.push_back(0);
    return segment(0xDA, p);
}

JpegBuilder& JpegBuilder::flatImage(uint16_t width, uint16_t height, const std::vector<int>& levels)
{
    int components = static_cast<int>(levels.size());
    dqt().sof0(width, height, components).dht().sos(components);
    BitWriter w(out_);
    // With no subsampling, one MCU is one 8x8 block per component, rounded up on both sides:
    // 641x480 gives 81 * 60 = 4860 MCUs.
    size_t mcus = size_t((width + 7) / 8) * size_t((height + 7) / 8);
    for (size_t m = 0; m < mcus; ++m) {
        for (int level : levels) {
            // With all quantisers 1, a flat block's DC coefficient is 8 x (level - 128); each
            // component predicts from its previous block, so only the first block differs.
            putDcDifference(w, m == 0 ? 8 * (level - 128) : 0);
            w.put(0, 1);   // end of block
        }
    }
    // The last partial byte is padded before EOI is appended.
    w.flush();
    return eoi();
}

JpegBuilder& JpegBuilder::image(uint16_t width, uint16_t height, uint8_t r, uint8_t g, uint8_t b)
{
    auto clamp = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
    // The usual full-range RGB to YCbCr conversion. Grey 128,128,128 gives Y, Cb and Cr of 128, so
    // every DC difference is 0 and each block costs three bits (00, then the end-of-block 0).
    int y = clamp(0.299 * r + 0.587 * g + 0.114 * b);
    int cb = clamp(128 - 0.168736 * r - 0.331264 * g + 0.5 * b);
    int cr = clamp(128 + 0.5 * r - 0.418688 * g - 0.081312 * b);
    return flatImage(width, height, {y, cb, cr});
}

JpegBuilder& JpegBuilder::grayImage(uint16_t width, uint16_t height, uint8_t level)
{
    return flatImage(width, height, {level});
}

int JpegBuilder::save(const std::string& path) const
{
    return AtomicWriteFile(path, out_);
}

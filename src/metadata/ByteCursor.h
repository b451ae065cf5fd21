#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Byte order of a multi-byte value: JPEG marker lengths are big-endian; a TIFF/EXIF block
// says which one it uses ("MM" big, "II" little).
enum class ByteOrder { Big, Little };

// Checked reads from untrusted bytes. Every read tests the offset first and then the length
// against what remains (never off + len, which can wrap). A failed read returns false (or 0
// from the value forms) and sets an error that stays set, so a reader can do a block of
// reads and test ok() once at the end.
//
//     ByteCursor c(bytes);
//     uint16_t tag = c.u16(off, order), type = c.u16(off + 2, order);
//     uint32_t count = c.u32(off + 4, order);
//     if (!c.ok()) return nothing;
class ByteCursor {
public:
    ByteCursor() = default;
    explicit ByteCursor(std::span<const uint8_t> data) : data_(data) {}

    std::span<const uint8_t> data() const { return data_; }
    size_t size() const { return data_.size(); }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    void clearError() { ok_ = true; }

    // True when [off, off + len) lies inside the data; does not touch the error.
    bool has(size_t off, size_t len) const
    {
        return off <= data_.size() && len <= data_.size() - off;
    }

    bool get8(size_t off, uint8_t& out)
    {
        if (!has(off, 1)) return failed(out);
        out = data_[off];
        return true;
    }

    bool get16(size_t off, ByteOrder order, uint16_t& out)
    {
        if (!has(off, 2)) return failed(out);
        const uint8_t* p = data_.data() + off;
        out = order == ByteOrder::Big ? static_cast<uint16_t>(p[0] << 8 | p[1])
                                      : static_cast<uint16_t>(p[1] << 8 | p[0]);
        return true;
    }

    bool get32(size_t off, ByteOrder order, uint32_t& out)
    {
        if (!has(off, 4)) return failed(out);
        const uint8_t* p = data_.data() + off;
        out = order == ByteOrder::Big
                  ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                  : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        return true;
    }

    uint8_t u8(size_t off)
    {
        uint8_t v;
        get8(off, v);
        return v;
    }
    uint16_t u16(size_t off, ByteOrder order = ByteOrder::Big)
    {
        uint16_t v;
        get16(off, order, v);
        return v;
    }
    uint32_t u32(size_t off, ByteOrder order = ByteOrder::Big)
    {
        uint32_t v;
        get32(off, order, v);
        return v;
    }

    // The bytes [off, off + len), or an empty span and the error when they are not all there.
    std::span<const uint8_t> sub(size_t off, size_t len)
    {
        if (!has(off, len)) {
            ok_ = false;
            return {};
        }
        return data_.subspan(off, len);
    }

private:
    template <class T> bool failed(T& out)
    {
        out = 0;
        ok_ = false;
        return false;
    }

    std::span<const uint8_t> data_;
    bool ok_ = true;
};

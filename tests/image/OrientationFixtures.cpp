/*
 * Builds and reads the six-block orientation fixture: storedJpeg and photoWithPreview write the
 * "ABC/DEF" layout as a JPEG, with an EXIF orientation and a preview added through withExif and
 * orientationBlock. decode and fileLayout turn JPEG bytes back into a cDIBSection, and layoutOf
 * reads it back as letters. pixel maps top-left coordinates onto the bottom-up buffer for both
 * painting and reading.
 */
#include "image/OrientationFixtures.h"

#include "image/ImageTestSupport.h"
#include "image/JpegCodec.h"
#include "image/cDIBSection.h"
#include "support/TestSupport.h"

#include <turbojpeg.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace orientationtest {

namespace {

// One fixture colour and the letter it stands for in a layout string.
struct Swatch {
    char letter;
    uint8_t r, g, b;
};
// Far apart, so a block survives JPEG coding recognisably.
constexpr std::array<Swatch, 6> kSwatches{{{'A', 230, 20, 20},
                                           {'B', 20, 230, 20},
                                           {'C', 20, 20, 230},
                                           {'D', 230, 230, 20},
                                           {'E', 230, 20, 230},
                                           {'F', 20, 230, 230}}};

} // namespace

uint8_t* pixel(const cDIBSection& p, int x, int y)
{
    // Rows are stored bottom-up, so top row y maps to buffer row Height-1-y, e.g. y=0 of a 2-row
    // picture is buffer row 1.
    return p.DIBSectionBitsPtr() +
           static_cast<size_t>(p.Height() - 1 - y) * static_cast<size_t>(p.BytesPerScanLine()) +
           static_cast<size_t>(x) * 3;
}

std::string layoutOf(const cDIBSection& p, int block)
{
    std::string out;
    // With 48 x 32 pixels and block 16 this reads 3 blocks across and 2 down, giving "ABC/DEF".
    for (int by = 0; by * block < p.Height(); ++by) {
        if (by) out += '/';
        for (int bx = 0; bx * block < p.Width(); ++bx) {
            const uint8_t* px = pixel(p, bx * block + block / 2, by * block + block / 2);
            int best = 0, bestDistance = 1 << 30;
            for (size_t i = 0; i < kSwatches.size(); ++i) {
                const Swatch& s = kSwatches[i];
                // Distance is the sum of absolute channel differences, with buffer order B, G, R
                // against the swatch's r, g, b; on a tie the earlier swatch wins.
                const int d = std::abs(px[2] - s.r) + std::abs(px[1] - s.g) + std::abs(px[0] - s.b);
                if (d < bestDistance) bestDistance = d, best = int(i);
            }
            out += kSwatches[size_t(best)].letter;
        }
    }
    return out;
}

void paintStored(cDIBSection& p)
{
    // Writes pixels (0..2, 0..1), so the picture must be at least 3 x 2.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const Swatch& s = kSwatches[size_t(y * 3 + x)];
            uint8_t* px = pixel(p, x, y);
            px[0] = s.b, px[1] = s.g, px[2] = s.r;
        }
}

std::string storedJpeg(int block)
{
    // Unlike the DIB, this buffer is top-down, packed RGB, as encodeJpeg expects with TJPF_RGB.
    std::vector<uint8_t> rgb(size_t(6 * block * block) * 3);
    for (int y = 0; y < 2 * block; ++y)
        for (int x = 0; x < 3 * block; ++x) {
            const Swatch& s = kSwatches[size_t(y / block * 3 + x / block)];
            uint8_t* px = rgb.data() + (size_t(y) * size_t(3 * block) + size_t(x)) * 3;
            px[0] = s.r, px[1] = s.g, px[2] = s.b;
        }
    // 4:4:4 at quality 95 keeps chroma at full resolution, so colour does not bleed between
    // blocks.
    return imagetest::encodeJpeg(3 * block, 2 * block, rgb, TJPF_RGB, TJSAMP_444, 0, 95);
}

std::string withExif(const std::string& jpeg, const ExifBuilder& exif)
{
    // Skips the first two bytes, the input's start marker, because soi() already writes one before
    // the EXIF block.
    return JpegBuilder().soi().exif(exif).raw(std::string_view(jpeg).substr(2)).str();
}

ExifBuilder orientationBlock(int orientation, ByteOrder order)
{
    ExifBuilder exif(order);
    exif.shorts(ExifDir::IFD0, 0x0112, {static_cast<uint16_t>(orientation)});
    return exif;
}

std::string photoWithPreview(int orientation, int block)
{
    const std::string picture = storedJpeg(block);
    ExifBuilder exif = orientationBlock(orientation);
    // The preview is the same JPEG as the picture, so both must read back as the same layout.
    exif.thumbnail(Bytes(picture.begin(), picture.end()));
    return withExif(picture, exif);
}

std::span<const uint8_t> bytesOf(const std::string& s)
{
    // The view borrows the string's bytes and is only valid while that string lives unchanged.
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

bool decode(std::span<const uint8_t> jpeg, cDIBSection& out)
{
    jpegcodec::Codec codec(jpegcodec::Codec::Kind::Decompress);
    jpegcodec::Header h;
    // Short-circuiting means no buffer is created after a bad header; the decode uses scale 1 and
    // the buffer's own padded row stride.
    return codec.readHeader(jpeg, h) && out.Create(h.width, h.height) &&
           codec.decode(jpeg, 1, out.DIBSectionBitsPtr(), out.BytesPerScanLine()) ==
               jpegcodec::DecodeStatus::Ok;
}

std::string fileLayout(const std::string& path, int block)
{
    cDIBSection pic;
    const std::string bytes = testsupport::readFile(path);
    // Any failure to decode yields "", which no layout string equals.
    return decode(bytesOf(bytes), pic) ? layoutOf(pic, block) : std::string();
}

} // namespace orientationtest

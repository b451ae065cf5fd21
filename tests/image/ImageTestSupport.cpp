/*
 * Builds reference data for the image tests: djpegDecode runs the external djpeg tool to a
 * temporary BMP and converts it into a Bgr with bottom-up, 4-byte-padded BGR rows. testPattern,
 * encodeJpeg and makeJpeg produce JPEG fixtures through TurboJPEG, with makeJpeg chaining the
 * first two. pixelBytes and loadSmallSample give tests the raw buffer of a decoded picture and a
 * loaded sample photo to compare against these references.
 */
#include "image/ImageTestSupport.h"

#include "image/cJPG.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>

namespace imagetest {

namespace {

// Reads an unsigned 32-bit little-endian value at `off`, as BMP headers store it; the caller must
// ensure four bytes are present.
uint32_t le32(const std::string& b, size_t off)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(b[off]) | static_cast<uint8_t>(b[off + 1]) << 8 |
                                 static_cast<uint8_t>(b[off + 2]) << 16 |
                                 static_cast<uint8_t>(b[off + 3]) << 24);
}

uint16_t le16(const std::string& b, size_t off)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[off]) | static_cast<uint8_t>(b[off + 1]) << 8);
}

} // namespace

// A zero status from the shell means djpeg ran; a missing tool gives a non-zero status.
bool haveDjpeg() { return std::system("djpeg -version >/dev/null 2>&1") == 0; }

bool djpegDecode(const std::string& jpegPath, int scale, Bgr& out, std::string& reason)
{
    testsupport::TempDir dir;
    const std::string bmp = dir.file("ref.bmp");
    // Output BMP and stderr both land in the temporary folder, so a failed decode can report
    // djpeg's own message.
    const std::string cmd = "djpeg -scale 1/" + std::to_string(scale) + " -bmp -outfile '" + bmp +
                            "' '" + jpegPath + "' 2>'" + dir.file("err.txt") + "'";
    const int status = std::system(cmd.c_str());
    // Exit code 2 is a warning (e.g. a truncated file): the BMP holds what was decoded.
    const int rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::string b;
    // A missing BMP leaves `b` empty, which the size check below rejects like any other failure.
    try {
        b = testsupport::readFile(bmp);
    } catch (...) {
    }
    // 54 bytes is the 14-byte file header plus the 40-byte info header, the least needed to read
    // the fields below.
    if ((rc != 0 && rc != 2) || b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        std::string err;
        try {
            err = testsupport::readFile(dir.file("err.txt"));
        } catch (...) {
        }
        reason = "djpeg exit " + std::to_string(rc) + ": " + err;
        return false;
    }
    // Standard BMP fields: pixel-data offset at 10, info-header size at 14, width at 18, height at
    // 22, bit count at 28.
    const uint32_t offBits = le32(b, 10), headerSize = le32(b, 14);
    const int w = static_cast<int>(le32(b, 18));
    const int h = static_cast<int>(le32(b, 22));
    const int bits = le16(b, 28);
    // A non-positive height, which marks top-down row order, is rejected, so rows can be copied in
    // order below.
    if (h <= 0 || w <= 0 || (bits != 24 && bits != 8)) {
        reason = "unexpected BMP layout";
        return false;
    }
    out.width = w;
    out.height = h;
    out.bytes.assign(static_cast<size_t>(out.stride()) * static_cast<size_t>(h), 0);
    // 24-bit rows share our padded stride; 8-bit rows hold one index per pixel padded to 4, e.g.
    // width 5 gives 8.
    const size_t inStride = bits == 24 ? static_cast<size_t>(out.stride()) : (static_cast<size_t>(w) + 3) & ~size_t{3};
    if (b.size() < offBits + inStride * static_cast<size_t>(h)) {
        reason = "short BMP";
        return false;
    }
    for (int r = 0; r < h; ++r) {   // BMP rows are bottom-up, like ours
        const char* in = b.data() + offBits + inStride * static_cast<size_t>(r);
        uint8_t* o = out.bytes.data() + static_cast<size_t>(out.stride()) * static_cast<size_t>(r);
        if (bits == 24) {
            std::memcpy(o, in, static_cast<size_t>(3 * w));
        } else {
            // The palette follows the file header and info header; each entry is 4 bytes in B, G,
            // R order plus one unused byte, copied straight into our BGR.
            const size_t palette = 14 + headerSize;
            for (int x = 0; x < w; ++x) {
                const size_t idx = static_cast<uint8_t>(in[x]);
                for (int c = 0; c < 3; ++c) o[3 * x + c] = static_cast<uint8_t>(b[palette + 4 * idx + c]);
            }
        }
    }
    return true;
}

std::vector<uint8_t> testPattern(int width, int height, int channels)
{
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Adds 40 on alternating 13 x 7 cells, e.g. x=13, y=0 gives (1+0)%2 = 1, hence 40,
                // so the picture has sharp edges.
                const int edge = ((x / 13 + y / 7) % 2) * 40;
                // With width 10 and height 10, channel 0 at (5, 0) gets 5*1*255/11 = 115, plus 0
                // from y and 0 from edge, giving 115.
                px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                    static_cast<uint8_t>((x * (c + 1) * 255 / (width + 1) + y * (3 - c % 3) * 255 / (height + 1) + edge) % 256);
            }
    return px;
}

std::string encodeJpeg(int width, int height, const std::vector<uint8_t>& pixels, int pixelFormat, int subsamp,
                       int flags, int quality)
{
    tjhandle tj = tjInitCompress();
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // A pitch of 0 tells TurboJPEG the rows are packed, width times pixel size apart.
    const int rc = tjCompress2(tj, pixels.data(), width, 0, height, pixelFormat, &buf, &size, subsamp,
                               quality, flags);
    // A failed compression yields an empty string, which callers can test for.
    std::string out = rc == 0 ? std::string(reinterpret_cast<char*>(buf), size) : std::string();
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

std::string makeJpeg(int width, int height, int pixelFormat, int subsamp, int flags, int quality)
{
    // tjPixelSize gives the channel count of the format, e.g. 3 for TJPF_RGB, so the pattern
    // matches the layout the encoder reads.
    return encodeJpeg(width, height, testPattern(width, height, tjPixelSize[pixelFormat]), pixelFormat, subsamp,
                      flags, quality);
}

std::vector<uint8_t> pixelBytes(const cDIBSection& pic)
{
    // Copies ImageSize bytes from the buffer start, row padding included.
    return {pic.DIBSectionBitsPtr(), pic.DIBSectionBitsPtr() + pic.ImageSize()};
}

void loadSmallSample(cJPG& jpg)
{
    jpg.setFileName(testsupport::samplesDir() + "DSCN0010.jpg");
    // On failure ASSERT_TRUE returns only from this helper; the calling test keeps running.
    ASSERT_TRUE(jpg.Load(cJPG::kReadQuarter));
}

} // namespace imagetest

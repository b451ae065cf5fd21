#pragma once
#include <cstdint>
#include <string>
#include <vector>

class cDIBSection;
class cJPG;

// Helpers of the image tests: reference decodes by djpeg and small JPEG fixtures.
namespace imagetest {

// A decoded picture as rows bottom-up, BGR, padded to 4 bytes: the layout of our buffer.
struct Bgr {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
    int stride() const { return (3 * width + 3) & ~3; }
};

bool haveDjpeg();

// djpeg -scale 1/scale -bmp; 8-bit (greyscale) BMPs are expanded through their palette.
// Returns false with a reason when djpeg cannot decode the file.
bool djpegDecode(const std::string& jpegPath, int scale, Bgr& out, std::string& reason);

// Encodes a width x height picture made by fill(x, y, bgr) with TurboJPEG. pixelFormat
// and subsamp are TJPF_* / TJSAMP_* values; flags e.g. TJFLAG_PROGRESSIVE.
std::string makeJpeg(int width, int height, int pixelFormat, int subsamp, int flags, int quality = 90);

// Encodes the given pixels (rows top-down, no padding, in pixelFormat's channel order).
std::string encodeJpeg(int width, int height, const std::vector<uint8_t>& pixels, int pixelFormat, int subsamp,
                       int flags, int quality);

// A picture with smooth gradients and some edges, so every codec path has work to do.
std::vector<uint8_t> testPattern(int width, int height, int channels);

// The bytes of a picture's buffer (rows bottom-up, padded).
std::vector<uint8_t> pixelBytes(const cDIBSection& pic);

// Loads a small real photo at a quarter of its size: 160 x 120 (fails the test if it cannot).
void loadSmallSample(cJPG& jpg);

} // namespace imagetest

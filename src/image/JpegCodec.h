#pragma once
#include <cstdint>
#include <span>
#include <string>

// The one place that talks to libjpeg-turbo (TurboJPEG API). cJPG keeps the program's own
// rules (which scale, which buffer, which message); this keeps the codec's.
namespace jpegcodec {

struct Header {
    int width = 0;
    int height = 0;
    int subsamp = -1;      // TJSAMP_*
    int colorspace = -1;   // TJCS_*
};

enum class DecodeStatus {
    Ok,
    Warning,   // the data was damaged (e.g. truncated); what could be decoded is in the buffer
    Failed,    // nothing usable was written
};

// Size of a picture decoded at 1/scale (scale 1, 2, 4 or 8): the codec rounds up.
inline int scaledSize(int size, int scale) { return (size + scale - 1) / scale; }

// A TurboJPEG decompressor or compressor handle, released with the object.
class Codec {
public:
    enum class Kind { Decompress, Compress };
    explicit Codec(Kind kind);
    ~Codec();
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    bool valid() const { return handle_ != nullptr; }

    bool readHeader(std::span<const uint8_t> jpeg, Header& out);

    // Decodes at 1/scale straight into a bottom-up 24-bit BGR buffer of
    // scaledSize(width) x scaledSize(height) pixels with the given row pitch.
    // CMYK and YCCK files are converted as djpeg converts them for BMP output.
    DecodeStatus decode(std::span<const uint8_t> jpeg, int scale, uint8_t* bgrBottomUp,
                        int pitch);

    // Encodes a bottom-up 24-bit BGR buffer at quality 1..100 (4:2:0, as cameras write).
    bool encode(const uint8_t* bgrBottomUp, int width, int pitch, int height, int quality,
                std::string& jpegOut);

    // The codec's text for the last failure or warning.
    std::string errorText() const;

private:
    void* handle_ = nullptr;
    Kind kind_;
    std::string ownError_;
};

// A lossless transform (TJXOP_* operation) of a whole JPEG into `out`. With `perfect` it
// fails rather than leave the partial blocks at the edges; without, they are trimmed away.
// Without keepMarkers the APPn and COM segments are left out. False, with the codec's text
// in `error`, when it cannot be done.
bool transform(std::span<const uint8_t> jpeg, int op, bool perfect, std::string& out,
               std::string& error, bool keepMarkers = true);

// "major.minor.build" of the codec the program was built against.
void version(int& major, int& minor, int& build);

} // namespace jpegcodec

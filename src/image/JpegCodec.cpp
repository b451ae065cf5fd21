/*
 * Wraps the TurboJPEG API. A Codec owns one decompress or compress handle, and transform and
 * version are free functions. Each Codec call starts by clearing ownError_, so errorText returns
 * either this wrapper's own check or, when that is empty, the library's message for the handle.
 * decode reads the header first. It then decodes straight to BGR or, for CMYK and YCCK, into a
 * temporary ink buffer that is converted row by row.
 */
#include "image/JpegCodec.h"

#include <turbojpeg.h>
#include <jconfig.h>

#include <cstdlib>
#include <memory>
#include <new>

namespace jpegcodec {

namespace {

// Progressive files can be crafted with thousands of tiny scans that each cost a full
// pass over the coefficient buffer; real cameras never write more than a few dozen.
constexpr int kDecodeFlags = TJFLAG_BOTTOMUP | TJFLAG_LIMITSCANS;

bool isInkColourspace(int cs) { return cs == TJCS_CMYK || cs == TJCS_YCCK; }

// The conversion djpeg applies when it writes a CMYK file as a BMP (Adobe's inverted
// CMYK, as every camera-world CMYK JPEG is stored), so both show the same colours.
inline uint8_t inkTimesKey(unsigned ink, unsigned key)
{
    // Example: ink 200 with key 128 gives 200 × 128 / 255 = 100.39; adding 0.5 and truncating
    // gives 100.
    return static_cast<uint8_t>(static_cast<double>(ink) * static_cast<double>(key) / 255.0 + 0.5);
}

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

} // namespace

Codec::Codec(Kind kind) : kind_(kind)
{
    // handle_ stays null when initialisation fails; valid() and each call's check report that.
    handle_ = kind == Kind::Decompress ? tjInitDecompress() : tjInitCompress();
}

Codec::~Codec()
{
    if (handle_) tjDestroy(static_cast<tjhandle>(handle_));
}

std::string Codec::errorText() const
{
    // Checks made by this wrapper take precedence over the library's text, which may be left over
    // from an earlier call.
    if (!ownError_.empty()) return ownError_;
    const char* s = tjGetErrorStr2(static_cast<tjhandle>(handle_));
    return s ? s : "";
}

bool Codec::readHeader(std::span<const uint8_t> jpeg, Header& out)
{
    ownError_.clear();
    if (!handle_ || kind_ != Kind::Decompress) {
        ownError_ = "codec not initialised";
        return false;
    }
    if (jpeg.empty() || jpeg.size() > static_cast<size_t>(~0UL)) {
        ownError_ = "empty file";
        return false;
    }
    int w = 0, h = 0, ss = -1, cs = -1;
    // On this failure ownError_ stays empty, so errorText gives the library's message.
    if (tjDecompressHeader3(static_cast<tjhandle>(handle_), jpeg.data(),
                            static_cast<unsigned long>(jpeg.size()), &w, &h, &ss, &cs) != 0)
        return false;
    // The codec accepts a stream of tables alone (no frame) and reports a 0 x 0 picture.
    if (w <= 0 || h <= 0) {
        ownError_ = "no picture in the file (tables only)";
        return false;
    }
    out = Header{w, h, ss, cs};
    return true;
}

DecodeStatus Codec::decode(std::span<const uint8_t> jpeg, int scale, uint8_t* bgrBottomUp, int pitch)
{
    Header hdr;
    if (!readHeader(jpeg, hdr)) return DecodeStatus::Failed;
    if (scale != 1 && scale != 2 && scale != 4 && scale != 8) {
        ownError_ = "unsupported scale";
        return DecodeStatus::Failed;
    }
    // Example: a 4000 × 3001 picture at scale 8 decodes to 500 × 376, since (4000 + 7) / 8 = 500
    // and (3001 + 7) / 8 = 376.
    const int w = scaledSize(hdr.width, scale);
    const int h = scaledSize(hdr.height, scale);
    auto* tj = static_cast<tjhandle>(handle_);
    const auto* src = jpeg.data();
    const auto len = static_cast<unsigned long>(jpeg.size());

    int rc;
    if (!isInkColourspace(hdr.colorspace)) {
        // The caller's buffer must hold h rows of pitch bytes. The codec writes w × 3 bytes per
        // row and fills the rows bottom-up because of TJFLAG_BOTTOMUP.
        rc = tjDecompress2(tj, src, len, bgrBottomUp, w, pitch, h, TJPF_BGR, kDecodeFlags);
    } else {
        // The codec has no CMYK -> BGR path; decode the inks and convert row by row.
        const size_t inkPitch = static_cast<size_t>(w) * 4;
        // calloc zeroes the inks, so rows that a damaged file never reaches convert to black (ink
        // 0 times key 0).
        std::unique_ptr<uint8_t, FreeDeleter> inks(
            static_cast<uint8_t*>(std::calloc(inkPitch, static_cast<size_t>(h))));
        if (!inks) {
            ownError_ = "out of memory";
            return DecodeStatus::Failed;
        }
        rc = tjDecompress2(tj, src, len, inks.get(), w, static_cast<int>(inkPitch), h, TJPF_CMYK,
                           kDecodeFlags);
        // A warning still leaves decoded inks worth converting; a hard error skips the conversion.
        if (rc == 0 || tjGetErrorCode(tj) == TJERR_WARNING) {
            for (int r = 0; r < h; ++r) {
                const uint8_t* in = inks.get() + static_cast<size_t>(r) * inkPitch;
                uint8_t* out = bgrBottomUp + static_cast<size_t>(r) * static_cast<size_t>(pitch);
                for (int x = 0; x < w; ++x, in += 4, out += 3) {
                    // The inks come as C, M, Y, K. Blue is built from Y, green from M and red from
                    // C, each scaled by K.
                    out[0] = inkTimesKey(in[2], in[3]);
                    out[1] = inkTimesKey(in[1], in[3]);
                    out[2] = inkTimesKey(in[0], in[3]);
                }
            }
        }
    }
    if (rc == 0) return DecodeStatus::Ok;
    // In the CMYK path, rc and the error code belong to the ink decode, so a warning there also
    // yields Warning.
    return tjGetErrorCode(tj) == TJERR_WARNING ? DecodeStatus::Warning : DecodeStatus::Failed;
}

bool Codec::encode(const uint8_t* bgrBottomUp, int width, int pitch, int height, int quality,
                   std::string& jpegOut)
{
    ownError_.clear();
    if (!handle_ || kind_ != Kind::Compress) {
        ownError_ = "codec not initialised";
        return false;
    }
    // buf starts null so that tjCompress2 allocates the output itself; it is released with tjFree
    // on every path.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    const int rc = tjCompress2(static_cast<tjhandle>(handle_), bgrBottomUp, width, pitch, height,
                               TJPF_BGR, &buf, &size, TJSAMP_420, quality, TJFLAG_BOTTOMUP);
    if (rc == 0) {
        try {
            jpegOut.assign(reinterpret_cast<const char*>(buf), size);
        } catch (const std::bad_alloc&) {
            ownError_ = "out of memory";
            tjFree(buf);
            return false;
        }
    }
    tjFree(buf);
    return rc == 0;
}

bool transform(std::span<const uint8_t> jpeg, int op, bool perfect, std::string& out,
               std::string& error, bool keepMarkers)
{
    if (jpeg.empty()) {
        error = "empty picture";
        return false;
    }
    tjhandle tj = tjInitTransform();
    if (!tj) {
        error = "codec not initialised";
        return false;
    }
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    tjtransform xf{};
    xf.op = op;
    // TRIM drops the partial edge blocks, and COPYNONE leaves out the extra markers when
    // keepMarkers is false.
    xf.options = (perfect ? TJXOPT_PERFECT : TJXOPT_TRIM) | (keepMarkers ? 0 : TJXOPT_COPYNONE);
    // One transform (count 1) with no flags; the handle is destroyed on every return path below.
    const bool ok = tjTransform(tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), 1, &buf,
                                &size, &xf, 0) == 0;
    if (ok) {
        try {
            out.assign(reinterpret_cast<const char*>(buf), size);
        } catch (const std::bad_alloc&) {
            error = "out of memory";
            tjFree(buf);
            tjDestroy(tj);
            return false;
        }
    } else {
        const char* s = tjGetErrorStr2(tj);
        error = s ? s : "the transform failed";
    }
    tjFree(buf);
    tjDestroy(tj);
    return ok;
}

void version(int& major, int& minor, int& build)
{
    // The number packs the version as major × 1000000 + minor × 1000 + build, so 1002003 gives 1,
    // 2 and 3.
    major = LIBJPEG_TURBO_VERSION_NUMBER / 1000000;
    minor = LIBJPEG_TURBO_VERSION_NUMBER / 1000 % 1000;
    build = LIBJPEG_TURBO_VERSION_NUMBER % 1000;
}

} // namespace jpegcodec

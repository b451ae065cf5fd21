/*
 * Converts pixel colours between ICC profiles with Little CMS and reads a JPEG's embedded profile.
 * Transforms are built once per pair of profile byte strings and kept in one process-wide cache
 * behind a mutex. Each caller gets a shared pointer, so a transform in use outlives a cache clear.
 * ConvertToSrgb chains the steps: read the embedded profile, decide whether it differs from sRGB,
 * then convert in place.
 */
#include "image/ColourProfile.h"

#include "common/MappedFile.h"
#include "image/cDIBSection.h"
#include "metadata/IccProfile.h"
#include "metadata/JpegSegments.h"

#include <lcms2.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

struct ProfileCloser {
    void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// The transform is handed out as a shared_ptr with this deleter, so it is deleted only when its
// last holder, cache or caller, lets go.
struct TransformDeleter {
    void operator()(void* t) const { cmsDeleteTransform(t); }
};
using Transform = std::shared_ptr<void>;

Profile openProfile(std::string_view icc)
{
    // Empty bytes stand for sRGB and open Little CMS's built-in sRGB profile.
    if (icc.empty()) return Profile(cmsCreate_sRGBProfile());
    return Profile(cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size())));
}

// Transforms keep no per-call state (no cache), so one can serve the display's thread and
// the preparing thread at once.
class TransformCache {
public:
    Transform get(std::string_view source, std::string_view target)
    {
        std::lock_guard lock(mutex_);
        auto key = std::make_pair(std::string(source), std::string(target));
        // A pair that failed to build is cached as null as well, so a broken profile is not
        // reopened on every call.
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        Transform t = build(source, target);
        // A handful of profiles is all a session meets; a folder of oddities does not grow
        // the cache without end.
        if (cache_.size() >= 16) cache_.clear();
        cache_.emplace(std::move(key), t);
        return t;
    }
    // Atomic because ColourTransformsBuilt reads it without taking the lock.
    std::atomic<int> built{0};

private:
    Transform build(std::string_view source, std::string_view target)
    {
        const Profile in = openProfile(source), out = openProfile(target);
        // Both sides must be RGB because the transform works on 3-byte BGR pixels; a grey or CMYK
        // profile, or bytes that are no profile, give null.
        if (!in || !out || cmsGetColorSpace(in.get()) != cmsSigRgbData ||
            cmsGetColorSpace(out.get()) != cmsSigRgbData)
            return nullptr;
        cmsHTRANSFORM t = cmsCreateTransform(in.get(), TYPE_BGR_8, out.get(), TYPE_BGR_8,
                                             INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
        if (!t) return nullptr;
        ++built;
        return Transform(t, TransformDeleter());
    }

    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Transform> cache_;
};

TransformCache& cache()
{
    static TransformCache c;
    return c;
}

} // namespace

std::string ColourProfileName(std::string_view icc)
{
    if (icc.empty()) return "";
    const Profile p = openProfile(icc);
    if (!p) return "";
    char buf[256] = {};
    const cmsUInt32Number n =
        cmsGetProfileInfoASCII(p.get(), cmsInfoDescription, "en", "US", buf, sizeof buf);
    return n > 0 ? std::string(buf) : std::string();
}

bool NeedsColourConversion(std::string_view source, std::string_view target)
{
    if (source == target) return false;
    const auto isSrgb = [](std::string_view icc) {
        // rfind at position 0 is a prefix test, so any description starting with "sRGB" counts as
        // sRGB.
        return icc.empty() || ColourProfileName(icc).rfind("sRGB", 0) == 0;
    };
    return !(isSrgb(source) && isSrgb(target));
}

bool ConvertColours(uint8_t* bgr, int width, int height, int stride, std::string_view source,
                    std::string_view target)
{
    // Rows must hold 3 bytes per pixel: a width of 100 needs a stride of at least 300.
    if (!bgr || width <= 0 || height <= 0 || stride < 3 * width) return false;
    const Transform t = cache().get(source, target);
    if (!t) return false;
    cmsDoTransformLineStride(t.get(), bgr, bgr, cmsUInt32Number(width), cmsUInt32Number(height),
                             cmsUInt32Number(stride), cmsUInt32Number(stride), 0, 0);
    return true;
}

bool ConvertColours(const cDIBSection& picture, std::string_view source, std::string_view target)
{
    return ConvertColours(picture.DIBSectionBitsPtr(), picture.Width(), picture.Height(),
                          picture.BytesPerScanLine(), source, target);
}

int ColourTransformsBuilt() { return cache().built; }

std::string EmbeddedColourProfile(const std::string& path)
{
    MappedFile file(path);
    if (!file.ok()) return "";
    const std::optional<SegmentList> markers = ScanForMarkers(file.bytes());
    if (!markers) return "";
    return IccProfileBytes(file.bytes(), FindIccProfile(file.bytes(), *markers));
}

void ConvertToSrgb(const cDIBSection& picture, const std::string& path)
{
    const std::string icc = EmbeddedColourProfile(path);
    // The result is ignored, so an unusable profile leaves the pixels as decoded.
    if (!icc.empty() && NeedsColourConversion(icc, "")) ConvertColours(picture, icc, "");
}

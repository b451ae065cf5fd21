#include "image/cDIBSection.h"

#include "common/cHourGlass.h"
#include "common/cTraceLog.h"
#include "image/PaintTarget.h"
#include "image/ResampleLib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

void cDIBSection::FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

bool cDIBSection::PlausibleSize(int lWidth, int lHeight)
{
    // JPEG itself stops at 65535; anything larger is a corrupt header or a caller's error.
    if (lWidth <= 0 || lHeight <= 0 || lWidth > 65535 || lHeight > 65535) return false;
    const size_t stride = static_cast<size_t>((3 * lWidth + 3) & ~3);
    // A few bytes of file can claim 65535 x 65535 pixels, and a damaged scan is decoded to
    // the end (filled in), so such a header would commit 12 GB. 1 GiB holds a 350-megapixel
    // picture, far beyond any camera.
    return stride * static_cast<size_t>(lHeight) <= kMaxImageBytes;
}

bool cDIBSection::Create(int lWidth, int lHeight)
{
    clearUp();
    if (!PlausibleSize(lWidth, lHeight)) return false;
    const size_t stride = static_cast<size_t>((3 * lWidth + 3) & ~3);
    // calloc: large blocks come straight from the kernel already zero, so this costs no
    // pass over the memory and the pad bytes are never left undefined.
    bits_.reset(static_cast<uint8_t*>(std::calloc(stride, static_cast<size_t>(lHeight))));
    if (!bits_) return false;
    width_ = lWidth;
    height_ = lHeight;
    return true;
}

void cDIBSection::clearUp()
{
    bits_.reset();
    width_ = 0;
    height_ = 0;
}

int cDIBSection::PaintPicture(const std::string& windowName, int lDestLeft, int lDestTop,
                              int lDestWidth, int lDestHeight, int lSrcLeft, int lSrcTop) const
{
    if (lDestWidth < 0) lDestWidth = width_;
    if (lDestHeight < 0) lDestHeight = height_;
    PaintTarget* target = displayTargetFor(DisplayWindow_);
    if (TraceLog().Trace_Debug(16))
        TraceLog().LogPrint("Painting (BitBlt) on " + windowName + " device context: " +
                            std::to_string(target ? target->deviceContext() : 0) +
                            " from memory device context: " + std::to_string(hDib()));
    int result = 0;
    if (target && !empty())
        result = target->blit(*this, lDestLeft, lDestTop, lDestWidth, lDestHeight, lSrcLeft, lSrcTop);
    if (TraceLog().Trace_Debug(16))
        TraceLog().LogPrint("BitBlt returned: " + std::to_string(result) + "  (Zero = failure)");
    return result;
}

int cDIBSection::StretchPicture(const std::string& windowName, int destWidth, int destHeight,
                                int stretchMode, int xDest, int yDest, int xSrc, int ySrc,
                                int srcWidth, int srcHeight) const
{
    (void)windowName;
    if (srcWidth < 0) srcWidth = width_;
    if (srcHeight < 0) srcHeight = height_;
    PaintTarget* target = displayTargetFor(DisplayWindow_);
    if (TraceLog().Trace_Debug(16))
        TraceLog().LogPrint("Stretching to device context: " +
                            std::to_string(target ? target->deviceContext() : 0));
    int result = 0;
    if (target && !empty())
        result = target->stretchBlit(*this, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth,
                                     srcHeight, stretchMode);
    if (TraceLog().Trace_Debug(16)) TraceLog().LogPrint("stretch Returned: " + std::to_string(result));
    return result;
}

// ---- operations ---------------------------------------------------------------------------

namespace {

// The library, or nullptr when it cannot be loaded (the operation then simply fails).
const ResampleLib* library()
{
    const ResampleLib& lib = ResampleLib::get();
    if (!lib.ok()) {
        if (TraceLog().Trace_Debug(16)) TraceLog().LogPrint("resample library: " + lib.error());
        return nullptr;
    }
    return &lib;
}

enum class Success { NonZero, One };

} // namespace

// One new picture of w x h, filled by `routine(src, dst, lib)`; nullptr when the picture
// cannot be made or the routine reports failure.
template <class Routine>
static std::unique_ptr<cDIBSection> buildFrom(const cDIBSection& self, int w, int h, Success test,
                                              Routine&& routine)
{
    const ResampleLib* lib = library();
    if (!lib || self.empty()) return nullptr;
    auto out = self.newPicture(w, h);
    if (!out) return nullptr;
    const int32_t rc = routine(*lib, self.DIBSectionBitsPtr(), out->DIBSectionBitsPtr());
    if (test == Success::One ? rc != 1 : rc == 0) {
        self.giveBackSpare(std::move(out));
        return nullptr;
    }
    return out;
}

std::unique_ptr<cDIBSection> cDIBSection::newPicture(int w, int h) const
{
    if (spare_ && !spare_->empty() && spare_->width_ == w && spare_->height_ == h) {
        std::unique_ptr<cDIBSection> out = std::move(spare_);
        out->fromSpare_ = true;
        const size_t stride = size_t(out->BytesPerScanLine()), used = 3 * size_t(w);
        if (stride > used)
            for (size_t r = 0; r < size_t(h); ++r) std::memset(out->DIBSectionBitsPtr() + r * stride + used, 0, stride - used);
        return out;
    }
    auto out = std::make_unique<cDIBSection>();
    if (!out->Create(w, h)) return nullptr;
    return out;
}

void cDIBSection::giveBackSpare(std::unique_ptr<cDIBSection> out) const
{
    if (out && out->fromSpare_ && !spare_) spare_ = std::move(out);
}

std::unique_ptr<cDIBSection> cDIBSection::BrightenAdditive(int amount, int ColorChannel) const
{
    cHourGlass wait;
    return buildFrom(*this, width_, height_, Success::NonZero, [&](const ResampleLib& l, auto s, auto d) {
        return l.BrightenAdditive(s, d, amount, BytesPerScanLine(), height_, ColorChannel);
    });
}

std::unique_ptr<cDIBSection> cDIBSection::Contrast(float amount, int ColorChannel) const
{
    cHourGlass wait;
    return buildFrom(*this, width_, height_, Success::NonZero, [&](const ResampleLib& l, auto s, auto d) {
        return l.Contrast(s, d, amount, BytesPerScanLine(), height_, ColorChannel);
    });
}

std::unique_ptr<cDIBSection> cDIBSection::gamma(float amount, int ColorChannel) const
{
    cHourGlass wait;
    return buildFrom(*this, width_, height_, Success::NonZero, [&](const ResampleLib& l, auto s, auto d) {
        return l.Gamma(s, d, amount, BytesPerScanLine(), height_, ColorChannel);
    });
}

std::unique_ptr<cDIBSection> cDIBSection::ColorAdjust(int bShift, int gShift, int rShift) const
{
    cHourGlass wait;
    return buildFrom(*this, width_, height_, Success::NonZero, [&](const ResampleLib& l, auto s, auto d) {
        return l.ColorAdjust(s, d, bShift, gShift, rShift, BytesPerScanLine(), height_);
    });
}

std::unique_ptr<cDIBSection> cDIBSection::changeHSV(int hueChange, int satChange, int valChange) const
{
    cHourGlass wait;
    return buildFrom(*this, width_, height_, Success::NonZero, [&](const ResampleLib& l, auto s, auto d) {
        return l.changeHSV(s, d, BytesPerScanLine(), height_, hueChange, satChange, valChange);
    });
}

std::unique_ptr<cDIBSection> cDIBSection::SmartSaturate(float Saturation) const
{
    cHourGlass wait;
    return buildFrom(*this, width_, height_, Success::NonZero, [&](const ResampleLib& l, auto s, auto d) {
        return l.saturate(s, d, BytesPerScanLine(), height_, Saturation);
    });
}

std::unique_ptr<cDIBSection> cDIBSection::Sharpen(int amount) const
{
    cHourGlass wait;
    return buildFrom(*this, width_, height_, Success::One, [&](const ResampleLib& l, auto s, auto d) {
        return l.Sharpen(s, d, amount, BytesPerScanLine(), height_);
    });
}

std::unique_ptr<cDIBSection> cDIBSection::Autolevel(int Strength) const
{
    return buildFrom(*this, width_, height_, Success::One, [&](const ResampleLib& l, auto s, auto d) {
        return l.AutoLevel(s, d, BytesPerScanLine(), height_, Strength);
    });
}

std::unique_ptr<cDIBSection> cDIBSection::MakeGrey() const
{
    return buildFrom(*this, width_, height_, Success::One, [&](const ResampleLib& l, auto s, auto d) {
        return l.makeGrey(s, d, BytesPerScanLine(), height_);
    });
}

std::unique_ptr<cDIBSection> cDIBSection::removeBadPixel(int topLeftX, int TopLeftY, int bottomRightX,
                                                         int bottomRightY, int distance) const
{
    cHourGlass wait;
    return buildFrom(*this, width_, height_, Success::One, [&](const ResampleLib& l, auto s, auto d) {
        return l.removeBadPixel(s, d, topLeftX, TopLeftY, bottomRightX, bottomRightY, distance,
                                BytesPerScanLine(), height_);
    });
}

// The library routine copies the whole buffer before it repairs a block, which for a map of
// many blocks on a large photo means gigabytes of copying. It only ever reads and writes
// between the lowest and highest byte its references can reach, so each block is repaired
// inside the band of rows that holds those bytes: the routine sees the same bytes at the
// same relative offsets and skips a reference exactly when it would skip it in the whole
// buffer (the band starts at the buffer's first row whenever a reference lies before it,
// and ends at its last row whenever one lies beyond it).
std::unique_ptr<cDIBSection> cDIBSection::removeBadPixels(std::span<const PixelBlock> blocks) const
{
    const ResampleLib* lib = library();
    if (!lib || empty()) return nullptr;
    cHourGlass wait;
    auto out = std::make_unique<cDIBSection>();
    if (!out->Create(width_, height_)) return nullptr;
    std::memcpy(out->DIBSectionBitsPtr(), DIBSectionBitsPtr(), ImageSize());
    const int64_t S = BytesPerScanLine(), H = height_, total = S * H;
    std::vector<uint8_t> scratch;
    for (const PixelBlock& b : blocks) {
        const int64_t d = b.distance;
        const int64_t r0 = H - b.bottom - 1, r1 = H - b.top - 1;   // memory rows of the block
        // The extreme byte offsets any reference or destination pixel of this block can have.
        const int64_t low = std::min({int64_t(b.left - d) * 3 + r0 * S, int64_t(b.left) * 3 + (r0 - d) * S,
                                      int64_t(b.left) * 3 + r0 * S});
        const int64_t high = std::max({int64_t(b.right + d) * 3 + 2 + r1 * S,
                                       int64_t(b.right) * 3 + 2 + (r1 + d) * S,
                                       int64_t(b.right) * 3 + 2 + r1 * S});
        const int64_t firstRow = low < 0 ? 0 : std::min(low / S, H - 1);
        const int64_t lastRow = high >= total ? H - 1 : std::max<int64_t>(high / S, 0);
        if (lastRow < firstRow) continue;   // nothing of the block lies in the buffer
        const int64_t rows = lastRow - firstRow + 1;
        uint8_t* band = out->DIBSectionBitsPtr() + firstRow * S;
        scratch.assign(band, band + rows * S);
        // In band rows the block's top and bottom move by the rows left out above it.
        const int64_t above = H - 1 - lastRow;
        const int32_t rc = lib->removeBadPixel(scratch.data(), band, b.left, int32_t(b.top - above), b.right,
                                               int32_t(b.bottom - above), b.distance, int32_t(S),
                                               int32_t(rows));
        if (rc != 1) return nullptr;
    }
    return out;
}

std::unique_ptr<cDIBSection> cDIBSection::Convolve(std::span<const int32_t> convArray, float weight,
                                                   int Shift, int color) const
{
    if (convArray.empty()) return nullptr;
    const int n = static_cast<int>(std::nearbyint(std::sqrt(static_cast<double>(convArray.size() - 1))));
    // The library reads n x n values: never let it read past the caller's array.
    if (n <= 0 || static_cast<size_t>(n) * static_cast<size_t>(n) > convArray.size()) return nullptr;
    cHourGlass wait;
    return buildFrom(*this, width_, height_, Success::NonZero, [&](const ResampleLib& l, auto s, auto d) {
        return l.ConvolveDLL(s, d, convArray.data(), weight, Shift, n, BytesPerScanLine(), height_, color);
    });
}

std::unique_ptr<cDIBSection> cDIBSection::crop(int topLeftX, int TopLeftY, int bottomRightX,
                                               int bottomRightY) const
{
    // The bottom-right corner is exclusive, yet it is clamped to the last row and column:
    // cropping the whole picture drops one column and one row, as it always has.
    auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    bottomRightY = clamp(bottomRightY, height_ - 1);
    bottomRightX = clamp(bottomRightX, width_ - 1);
    TopLeftY = clamp(TopLeftY, height_ - 1);
    topLeftX = clamp(topLeftX, width_ - 1);
    if (!(topLeftX < bottomRightX && TopLeftY < bottomRightY)) return nullptr;
    return buildFrom(*this, bottomRightX - topLeftX, bottomRightY - TopLeftY, Success::NonZero,
                     [&](const ResampleLib& l, auto s, auto d) {
                         return l.crop(s, d, topLeftX, height_ - bottomRightY, bottomRightX,
                                       height_ - TopLeftY, BytesPerScanLine(), height_);
                     });
}

std::unique_ptr<cDIBSection> cDIBSection::copyRect(int x, int y, int w, int h) const
{
    if (empty() || x < 0 || y < 0 || w <= 0 || h <= 0 || x > width_ - w || y > height_ - h) return nullptr;
    auto out = std::make_unique<cDIBSection>();
    if (!out->Create(w, h)) return nullptr;
    // Memory rows run bottom-up in both: the part's lowest row is memory row Height - y - h.
    const size_t from = size_t(height_ - y - h), stride = size_t(BytesPerScanLine());
    for (size_t r = 0; r < size_t(h); ++r)
        std::memcpy(out->DIBSectionBitsPtr() + r * size_t(out->BytesPerScanLine()),
                    DIBSectionBitsPtr() + (from + r) * stride + 3 * size_t(x), 3 * size_t(w));
    return out;
}

std::unique_ptr<cDIBSection> cDIBSection::Resample(int lNewWidth, int lNewHeight, int rMethod) const
{
    const ResampleLib* lib = library();
    if (!lib || empty()) return nullptr;
    auto out = newPicture(lNewWidth, lNewHeight);
    if (!out) return nullptr;
    cHourGlass wait;
    if (lib->ResampleDibDLL(DIBSectionBitsPtr(), out->DIBSectionBitsPtr(), width_, height_, lNewWidth,
                            lNewHeight, rMethod) == 0) {
        giveBackSpare(std::move(out));
        return nullptr;
    }
    return out;
}

bool cDIBSection::Histogram(int32_t* histArray, int normalizeValue, int Clip) const
{
    const ResampleLib* lib = library();
    if (!lib || empty() || !histArray) return false;
    cHourGlass wait;
    // The width keeps three pad bytes at a row's end from counting as a pixel.
    return lib->histogramOfWidth(DIBSectionBitsPtr(), histArray, width_, BytesPerScanLine(), height_,
                                 normalizeValue, Clip) != 0;
}

int cDIBSection::findHotPixels(int32_t* hotPixelInfoArray, int threshold, int NumberToFind) const
{
    const ResampleLib* lib = library();
    if (!lib || empty() || !hotPixelInfoArray) return 0;
    cHourGlass wait;
    return lib->findHotPixelsOfWidth(DIBSectionBitsPtr(), hotPixelInfoArray, width_, BytesPerScanLine(),
                                     height_, threshold, NumberToFind);
}

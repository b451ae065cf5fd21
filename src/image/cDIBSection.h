#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

// One decoded picture: a bottom-up 24-bit BGR buffer (row stride 3 x width rounded up to
// a multiple of 4), the memory the codec decodes into, the resample library works on and
// the windows paint from. Every image operation builds a new cDIBSection through one
// library routine and leaves this one untouched; the image object decides which is current.
// One block of bad pixels to repair: picture coordinates counted from the top-left corner,
// all inclusive, and the distance of the reference pixels from the block.
struct PixelBlock {
    int left = 0, top = 0, right = 0, bottom = 0, distance = 1;
    bool operator==(const PixelBlock&) const = default;
};

class cDIBSection {
public:
    static constexpr size_t kMaxImageBytes = size_t{1} << 30;

    cDIBSection() = default;
    ~cDIBSection() = default;
    cDIBSection(const cDIBSection&) = delete;
    cDIBSection& operator=(const cDIBSection&) = delete;

    // Releases any old picture, then allocates a lWidth x lHeight one, all bytes zero (the
    // pad bytes at the row ends stay so unless a routine writes them). False (and empty)
    // when it cannot: a size of 0, more than 65535 in either direction, more than
    // kMaxImageBytes in all, or no memory.
    bool Create(int lWidth, int lHeight);
    // Whether Create would even try: false for the sizes above, which only a damaged header
    // or a caller's error produces.
    static bool PlausibleSize(int lWidth, int lHeight);
    void clearUp();

    bool empty() const { return !bits_; }
    uint8_t* DIBSectionBitsPtr() const { return bits_.get(); }
    // Non-zero while a picture is held (an id, for log lines and "is there a picture" tests).
    uintptr_t hDib() const { return reinterpret_cast<uintptr_t>(bits_.get()); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerScanLine() const { return (3 * width_ + 3) & ~3; }
    size_t ImageSize() const { return static_cast<size_t>(BytesPerScanLine()) * static_cast<size_t>(height_); }

    const std::string& DisplayWindow() const { return DisplayWindow_; }
    void setDisplayWindow(const std::string& v) { DisplayWindow_ = v; }

    // Painting into the area DisplayWindow names (see PaintTarget.h); windowName is for the
    // log only. Both return the transfer's result, 0 = failure.
    int PaintPicture(const std::string& windowName, int lDestLeft, int lDestTop, int lDestWidth,
                     int lDestHeight, int lSrcLeft, int lSrcTop) const;
    int StretchPicture(const std::string& windowName, int destWidth, int destHeight, int stretchMode,
                       int xDest, int yDest, int xSrc, int ySrc, int srcWidth, int srcHeight) const;
    std::string WriteText(const std::string&, long) const { return {}; }

    // Operations: a new picture, or nullptr when it could not be built.
    std::unique_ptr<cDIBSection> BrightenAdditive(int amount, int ColorChannel) const;
    std::unique_ptr<cDIBSection> Contrast(float amount, int ColorChannel) const;
    std::unique_ptr<cDIBSection> gamma(float amount, int ColorChannel) const;
    std::unique_ptr<cDIBSection> ColorAdjust(int bShift, int gShift, int rShift) const;
    std::unique_ptr<cDIBSection> changeHSV(int hueChange, int satChange, int valChange) const;
    std::unique_ptr<cDIBSection> SmartSaturate(float Saturation) const;
    std::unique_ptr<cDIBSection> Sharpen(int amount) const;
    std::unique_ptr<cDIBSection> Autolevel(int Strength) const;
    std::unique_ptr<cDIBSection> MakeGrey() const;
    std::unique_ptr<cDIBSection> removeBadPixel(int topLeftX, int TopLeftY, int bottomRightX,
                                                int bottomRightY, int distance) const;
    // Every block repaired in turn (each one sees the repairs before it), the way one
    // removeBadPixel per block would, as one new picture.
    std::unique_ptr<cDIBSection> removeBadPixels(std::span<const PixelBlock> blocks) const;
    // convArray holds n x n values row by row; n is the rounded square root of the array's
    // upper bound (9 values -> 3), the way kernels have always been handed over.
    std::unique_ptr<cDIBSection> Convolve(std::span<const int32_t> convArray, float weight, int Shift,
                                          int color) const;
    std::unique_ptr<cDIBSection> crop(int topLeftX, int TopLeftY, int bottomRightX,
                                      int bottomRightY) const;
    std::unique_ptr<cDIBSection> Resample(int lNewWidth, int lNewHeight, int rMethod) const;
    // The w x h part from column x, row y (from the top) as a new picture, unchanged;
    // nullptr when it does not lie inside this one or cannot be made.
    std::unique_ptr<cDIBSection> copyRect(int x, int y, int w, int h) const;

    // A picture about to be released (the image object's old undo copy) whose memory the
    // next operation of this picture may take for its result instead of allocating, when
    // the sizes match. takeSpare hands back what no result took; after a failed operation
    // that is the lent picture, unchanged (the library writes nothing when it fails).
    void lendSpare(std::unique_ptr<cDIBSection> spare) const { spare_ = std::move(spare); }
    std::unique_ptr<cDIBSection> takeSpare() const { return std::move(spare_); }
    // A w x h picture for a result: the spare when it has that size (pad bytes zeroed, as a
    // new one has them), otherwise a new one. nullptr when it cannot be made.
    std::unique_ptr<cDIBSection> newPicture(int w, int h) const;
    // After a failed operation: a result that was the spare becomes the spare again.
    void giveBackSpare(std::unique_ptr<cDIBSection> out) const;

    // histArray: at least 1024 counts. hotPixelInfoArray: recordCount records of five ints.
    bool Histogram(int32_t* histArray, int normalizeValue, int Clip) const;
    int findHotPixels(int32_t* hotPixelInfoArray, int threshold, int NumberToFind) const;

private:
    struct FreeDeleter {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, FreeDeleter> bits_;
    int width_ = 0;
    int height_ = 0;
    std::string DisplayWindow_;
    mutable std::unique_ptr<cDIBSection> spare_;
    bool fromSpare_ = false;   // this picture was a spare when its operation took it
};

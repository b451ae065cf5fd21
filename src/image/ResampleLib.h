#pragma once
// The program's binding to libresample.so: the library is opened on first use from the
// executable's folder (or a path set beforehand) and each routine is bound by name.
//
//   const ResampleLib& lib = ResampleLib::get();
//   if (!lib.ok()) { show lib.error(); return; }
//   lib.Brighten(src, dst, 1.5f, 0, stride, height, -1);
//
// A missing library or routine never crashes: ok() is false and error() says what is
// missing; every routine pointer is then null.
#include "resample/resample.h"

#include <string>

class ResampleLib {
public:
    // The shared binding, loaded on the first call (from SetLibraryPath's path if set,
    // else PixelLibraryPath(): beside the executable, or where it is installed). Later
    // calls return the same object.
    static const ResampleLib& get();

    // Where get() loads from; only effective before the first get(). Tests and benchmarks
    // use it to point at the freshly built library.
    static void SetLibraryPath(const std::string& path);

    // The file get() loads (or will load).
    static std::string LibraryPath();

    // A separate binding to the given file (tests use it for the failure cases).
    explicit ResampleLib(const std::string& path);
    ~ResampleLib();
    ResampleLib(const ResampleLib&) = delete;
    ResampleLib& operator=(const ResampleLib&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    decltype(&::version) version = nullptr;
    decltype(&::ResampleDibDLL) ResampleDibDLL = nullptr;
    decltype(&::ConvolveDLL) ConvolveDLL = nullptr;
    decltype(&::Sharpen) Sharpen = nullptr;
    decltype(&::Brighten) Brighten = nullptr;
    decltype(&::BrightenAdditive) BrightenAdditive = nullptr;
    decltype(&::Contrast) Contrast = nullptr;
    decltype(&::Gamma) Gamma = nullptr;
    decltype(&::ColorAdjust) ColorAdjust = nullptr;
    decltype(&::makeGrey) makeGrey = nullptr;
    decltype(&::crop) crop = nullptr;
    decltype(&::histogram) histogram = nullptr;
    decltype(&::histogramOfWidth) histogramOfWidth = nullptr;
    decltype(&::AutoLevel) AutoLevel = nullptr;
    decltype(&::findHotPixels) findHotPixels = nullptr;
    decltype(&::findHotPixelsOfWidth) findHotPixelsOfWidth = nullptr;
    decltype(&::removeBadPixel) removeBadPixel = nullptr;
    decltype(&::saturate) saturate = nullptr;
    decltype(&::changeHSV) changeHSV = nullptr;

private:
    void* handle_ = nullptr;
    std::string error_;
};

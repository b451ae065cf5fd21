/*
 * Loads the resample library with dlopen and binds each routine listed in RESAMPLE_EACH_ROUTINE
 * into the member pointer of the same name. get() builds one shared binding from the path in force
 * at its first call.
 */
#include "image/ResampleLib.h"

#include "common/ProgramDir.h"

#include <dlfcn.h>
#include <mutex>

// This one list drives both the binding and the unbinding, so each name must be both a member
// pointer and an exported symbol.
#define RESAMPLE_EACH_ROUTINE(X)                                                                   \
    X(version)                                                                                     \
    X(ResampleDibDLL) X(ConvolveDLL) X(Sharpen) X(Brighten) X(BrightenAdditive) X(Contrast)        \
        X(Gamma) X(ColorAdjust) X(makeGrey) X(crop) X(histogram) X(AutoLevel) X(findHotPixels)     \
            X(histogramOfWidth) X(findHotPixelsOfWidth) X(removeBadPixel) X(saturate) X(changeHSV)

namespace {

std::mutex g_pathMutex;
std::string g_path; // empty: beside the executable

template <typename Fn> bool bind(void* handle, const char* name, Fn& slot, std::string& missing) {
    slot = reinterpret_cast<Fn>(::dlsym(handle, name));
    // Missing names collect as a comma-separated list, such as "Gamma, crop", for the error text.
    if (!slot) missing += missing.empty() ? name : std::string(", ") + name;
    return slot != nullptr;
}

} // namespace

void ResampleLib::SetLibraryPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_path = path;
}

std::string ResampleLib::LibraryPath() {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    return g_path.empty() ? PixelLibraryPath() : g_path;
}

const ResampleLib& ResampleLib::get() {
    // A function-local static is built once, on the first call, even when several threads call at
    // once; later path changes do not reload it.
    static const ResampleLib lib(LibraryPath());
    return lib;
}

ResampleLib::ResampleLib(const std::string& path) {
    // RTLD_NOW resolves the library's own references at load time, so a broken file fails here
    // rather than at a later call.
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = "Cannot load the image library " + path + (why ? std::string(": ") + why : "");
        return;
    }
    std::string missing;
#define RESAMPLE_BIND(name) bind(handle_, #name, name, missing);
    RESAMPLE_EACH_ROUTINE(RESAMPLE_BIND)
#undef RESAMPLE_BIND
    if (!missing.empty()) {
        error_ = "The image library " + path + " lacks the routine(s): " + missing;
        // A half-bound library is not used at all.
#define RESAMPLE_UNBIND(name) name = nullptr;
        RESAMPLE_EACH_ROUTINE(RESAMPLE_UNBIND)
#undef RESAMPLE_UNBIND
    }
}

ResampleLib::~ResampleLib() {
    if (handle_) ::dlclose(handle_);
}

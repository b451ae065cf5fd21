/*
 * Generates the demo folder's JPEG files entirely in code, from a table of camera-like picture
 * descriptions, a procedural landscape renderer and a file assembler. buildDemoJpeg renders a
 * scene to RGB, encodes it with TurboJPEG, then rebuilds the file through JpegBuilder: SOI, then
 * either a JFIF header or an EXIF block carrying a smaller embedded thumbnail, then an optional
 * comment, then TurboJPEG's own segments that follow its JFIF header. writeDemoFolder does this
 * for each entry of demoPictures in order and stops at the first picture that cannot be built or
 * written.
 */
#include "tools/DemoFolder.h"

#include "metadata/JpegBuilder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Colour channels are kept as doubles on the 0..255 scale, so blends stay unrounded until the
// final clamp into bytes.
struct Rgb {
    double r, g, b;
};

// Linear blend from a (t = 0) to b (t = 1); t is clamped first, so callers may pass falloff
// expressions that go negative or above one. Example: {0,0,0} and {200,100,50} at t = 0.25 give
// {50,25,12.5}, and t = 1.4 acts as 1.
Rgb mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Small deterministic noise so the pictures have grain like real photographs.
uint32_t hash(uint32_t x)
{
    // Alternating xor-shifts and multiplications mix the input bits; the result depends only on x,
    // so a picture's grain is identical on every run.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// One landscape's colours plus layout: sunX and sunY place the sun's centre as fractions of width
// and height, and ridge is the fractional height around which both mountain ridges swing.
struct Palette {
    Rgb skyTop, skyLow, sun, far, near, water, ground;
    double sunX, sunY, ridge;
};

// renderDemoScene indexes this table by scene modulo its size, so scene 4 reuses the first entry.
const Palette kPalettes[] = {
    {{40, 90, 170}, {170, 205, 235}, {255, 250, 220}, {95, 110, 140}, {50, 90, 45}, {40, 80, 120}, {70, 110, 50}, 0.75, 0.18, 0.45},
    {{30, 20, 70}, {250, 140, 70}, {255, 220, 120}, {90, 50, 70}, {40, 30, 40}, {120, 70, 80}, {50, 35, 30}, 0.3, 0.42, 0.55},
    {{110, 150, 200}, {225, 230, 240}, {255, 255, 255}, {190, 200, 215}, {120, 130, 140}, {90, 120, 150}, {230, 235, 240}, 0.6, 0.12, 0.4},
    {{20, 60, 140}, {120, 190, 230}, {255, 255, 230}, {60, 120, 90}, {30, 80, 30}, {20, 110, 130}, {200, 180, 120}, 0.2, 0.2, 0.6},
};

} // namespace

// Built once, on the first call, by an immediately invoked lambda; C++ runs the initialisation of
// a function-local static only once, and the vector lives until program exit, so callers may keep
// the returned reference.
const std::vector<DemoPicture>& demoPictures()
{
    static const std::vector<DemoPicture> pics = [] {
        std::vector<DemoPicture> v;
        // Arguments are positional: en/ed form the exposure time as a fraction, f and focal are in
        // tenths, bias is in thirds of a stop, and scene chooses the landscape.
        auto add = [&](const char* name, const char* make, const char* model, const char* when,
                       uint32_t en, uint32_t ed, uint32_t f, uint16_t iso, uint32_t focal,
                       uint16_t flash, int32_t bias, const char* comment, int scene) {
            DemoPicture p;
            p.fileName = name;
            p.make = make;
            p.model = model;
            p.dateTime = when;
            p.exposureNum = en;
            p.exposureDen = ed;
            p.fNumberTenths = f;
            p.iso = iso;
            p.focalTenthsMm = focal;
            p.flash = flash;
            p.biasThirds = bias;
            p.comment = comment;
            p.scene = scene;
            v.push_back(p);
        };
        add("IMG_0101.jpg", "Canon", "Canon PowerShot S40", "2003:07:12 09:14:03", 1, 250, 56, 100, 214, 0, 0, "", 0);
        add("IMG_0102.jpg", "Canon", "Canon PowerShot S40", "2003:07:12 09:15:40", 1, 320, 63, 100, 71, 0, -1, "", 0);
        add("IMG_0117.jpg", "Canon", "Canon PowerShot S40", "2003:07:12 20:41:09", 1, 30, 28, 200, 71, 0, 0, "Sunset over the lake", 1);
        add("DSCN0412.jpg", "NIKON", "E995", "2002:02:03 11:02:55", 1, 500, 80, 100, 82, 0, 0, "", 2);
        add("DSCN0413.jpg", "NIKON", "E995", "2002:02:03 11:05:21", 1, 640, 80, 100, 240, 0, -2, "", 2);
        add("DSCN0420.jpg", "NIKON", "E995", "2002:02:03 16:47:30", 1, 60, 35, 100, 82, 1, 0, "", 1);
        add("P1010007.jpg", "OLYMPUS OPTICAL CO.,LTD", "C3040Z", "2001:08:19 13:30:12", 1, 400, 56, 100, 71, 0, 0, "", 3);
        add("P1010008.jpg", "OLYMPUS OPTICAL CO.,LTD", "C3040Z", "2001:08:19 13:31:02", 1, 800, 80, 100, 213, 0, 1, "", 3);
        add("DSC00055.jpg", "SONY", "DSC-F707", "2002:05:26 10:20:44", 1, 200, 40, 100, 97, 0, 0, "", 0);
        add("DSC00061.jpg", "SONY", "DSC-F707", "2002:05:26 18:59:13", 1, 15, 24, 400, 97, 1, 0, "", 1);
        // These last two have an empty make, so buildDemoJpeg writes a JFIF header and no EXIF
        // block for them, and the exposure values passed here never reach the file.
        add("scan_0001.jpg", "", "", "", 1, 1, 0, 0, 0, 0, 0, "", 2);
        add("web_export.jpg", "", "", "", 1, 1, 0, 0, 0, 0, 0, "Exported for the family web page", 3);
        return v;
    }();
    return pics;
}

// Colours each pixel by region, tested in order: sky above the far ridge, the far ridge's band,
// the near slopes down to the horizon at 62% of the height, then below it water to the left of a
// wavy boundary and ground to its right. The scene number also shifts the sine phases and the
// grain seed, so scenes sharing a palette still differ. Returns width*height*3 bytes, rows top
// first, R, G, B per pixel.
std::vector<uint8_t> renderDemoScene(int scene, int width, int height)
{
    const Palette& p = kPalettes[static_cast<size_t>(scene) % std::size(kPalettes)];
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 3);
    const double horizon = 0.62;
    for (int y = 0; y < height; ++y) {
        const double v = static_cast<double>(y) / height;
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            // Two mountain ridges of summed sines, the far one lighter.
            const double far = p.ridge + 0.08 * std::sin(u * 7.0 + scene) + 0.04 * std::sin(u * 23.0 + 1.3 * scene);
            // v grows downward, so the near ridge's centre line lies 0.12 lower in the image than
            // the far ridge's.
            const double near = p.ridge + 0.12 + 0.06 * std::sin(u * 4.0 + 2.0 + scene) +
                                0.02 * std::sin(u * 41.0 + scene);
            Rgb c;
            // Sky gradient runs from skyTop at v = 0 to skyLow at the horizon.
            if (v < far && v < horizon) {
                c = mix(p.skyTop, p.skyLow, v / horizon);
                // The horizontal offset is scaled by width/height so the sun is round on a
                // non-square image; at 640x480 a u offset of 0.03 counts as 0.04.
                const double d = std::hypot((u - p.sunX) * width / height, v - p.sunY);
                // Sun disc fades linearly from full colour at the centre to nothing at distance
                // 0.07; d = 0.035 gives half strength.
                c = mix(c, p.sun, 1.0 - d / 0.07);
                // A wider halo reaching out to distance 0.3, at most 35% strong.
                c = mix(c, p.sun, 0.35 * (1.0 - d / 0.3));
            } else if (v < near && v < horizon) {
                // Far ridge band: tinted up to 25% toward skyLow just under its crest, with the
                // tint gone 0.2 below it.
                c = mix(p.far, p.skyLow, 0.25 * (1.0 - (v - far) / 0.2));
            } else if (v < horizon) {
                // Near slopes take 30% of the far colour at 0.2 above the horizon, more higher up
                // and none at the horizon itself.
                c = mix(p.near, p.far, 0.3 * (horizon - v) / 0.2);
            } else if (u < 0.55 + 0.1 * std::sin(v * 9.0 + scene)) {
                // Water reflecting the sky, with ripples.
                const double mirror = 2 * horizon - v;
                // mirror reflects v about the horizon, so water at some distance below it shows
                // the sky colour from the same distance above, then blended 55% toward the water
                // colour; v = 0.7 mirrors to 0.54.
                c = mix(mix(p.skyTop, p.skyLow, mirror / horizon), p.water, 0.55);
                // sin to the eighth power stays near zero except close to its peaks, giving thin,
                // closely spaced white ripple lines at most 12% strong.
                c = mix(c, {255, 255, 255}, 0.12 * std::pow(std::sin(v * 220.0 + u * 9.0), 8));
            } else {
                // Ground blends from the ground colour at the horizon to the near colour at the
                // bottom edge.
                c = mix(p.ground, p.near, (v - horizon) / (1.0 - horizon));
                // Dark furrow stripes up to 25% strong, slanted because both u and v enter the
                // phase.
                c = mix(c, {20, 20, 10}, 0.25 * std::pow(std::sin(u * 90.0 + v * 30.0), 2));
            }
            // Takes the low 4 bits of the pixel's hash (0..15), centres them on -7.5..7.5 and
            // scales by 0.8, so all three channels shift by the same amount between -6 and +6.
            const double grain = (static_cast<int>(hash(static_cast<uint32_t>(y * width + x + scene * 7919)) & 15) - 7.5) * 0.8;
            uint8_t* o = &px[(static_cast<size_t>(y) * width + x) * 3];
            // Clamping before the cast matters: grain can push a channel below 0 or above 255, and
            // converting an out-of-range double to uint8_t is undefined behaviour.
            o[0] = static_cast<uint8_t>(std::clamp(c.r + grain, 0.0, 255.0));
            o[1] = static_cast<uint8_t>(std::clamp(c.g + grain, 0.0, 255.0));
            o[2] = static_cast<uint8_t>(std::clamp(c.b + grain, 0.0, 255.0));
        }
    }
    return px;
}

namespace {

// Compresses tightly packed RGB (pitch 0 lets TurboJPEG use width*3) with 4:2:2 chroma subsampling
// at the given quality; returns the complete JFIF file, or an empty string when no handle can be
// made or compression fails, which callers treat as failure.
std::string encodeJpeg(const std::vector<uint8_t>& rgb, int width, int height, int quality)
{
    // tjDestroy as the deleter releases the handle on every return path.
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitCompress(), tjDestroy);
    if (!tj) return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(tj.get(), rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_422,
                    quality, TJFLAG_ACCURATEDCT) != 0) {
        tjFree(out);
        return {};
    }
    // Copies the bytes into a string so TurboJPEG's buffer can be freed straight away.
    std::string jpeg(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    return jpeg;
}

// The width of the camera's sensor, so that readers can work out 35 mm equivalents.
double sensorWidthMm(const std::string& model)
{
    // Only a model containing F707 gets 8.8 mm; every other model, an empty one included, gets
    // 7.18 mm.
    return model.find("F707") != std::string::npos ? 8.8 : 7.18;
}

// Fills IFD0, the Exif directory, the Interop directory and IFD1, with the thumbnail attached to
// IFD1. Canon and SONY pictures are written little-endian and the others big-endian, so the folder
// holds both byte orders. Called only for pictures with a non-empty make.
ExifBuilder demoExif(const DemoPicture& pic, int width, int height, const std::string& thumbnail)
{
    using D = ExifDir;
    const std::string date = pic.dateTime;
    ExifBuilder e(pic.make == "Canon" || pic.make == "SONY" ? ByteOrder::Little : ByteOrder::Big);
    e.ascii(D::IFD0, 0x010F, pic.make)
        .ascii(D::IFD0, 0x0110, pic.model)
        .shorts(D::IFD0, 0x0112, {1})
        .rationals(D::IFD0, 0x011A, {{72, 1}})
        .rationals(D::IFD0, 0x011B, {{72, 1}})
        .shorts(D::IFD0, 0x0128, {2})
        .ascii(D::IFD0, 0x0131, pic.make == "NIKON" ? "E995v1.6" : "Firmware Version 1.0")
        .ascii(D::IFD0, 0x0132, date)
        .shorts(D::IFD0, 0x0213, {1});
    // Pixels per inch across the sensor width, rounded: 640 px on a 7.18 mm sensor gives
    // 640*25.4/7.18 + 0.5 = 2264.57, stored as 2264.
    const uint32_t pxPerInch = static_cast<uint32_t>(width * 25.4 / sensorWidthMm(pic.model) + 0.5);
    // Table values are stored as exact fractions: fNumberTenths over 10 (56 gives 56/10),
    // focalTenthsMm over 10, and the signed bias over 3 (-2 gives -2/3).
    e.rationals(D::Exif, 0x829A, {{pic.exposureNum, pic.exposureDen}})
        .rationals(D::Exif, 0x829D, {{pic.fNumberTenths, 10}})
        .shorts(D::Exif, 0x8822, {2})
        .shorts(D::Exif, 0x8827, {pic.iso})
        .undefined(D::Exif, 0x9000, "0220")
        .ascii(D::Exif, 0x9003, date)
        .ascii(D::Exif, 0x9004, date)
        .undefined(D::Exif, 0x9101, std::string("\x01\x02\x03\x00", 4))
        .srationals(D::Exif, 0x9204, {{pic.biasThirds, 3}})
        .rationals(D::Exif, 0x9205, {{30, 10}})
        .shorts(D::Exif, 0x9207, {5})
        .shorts(D::Exif, 0x9209, {pic.flash})
        .rationals(D::Exif, 0x920A, {{pic.focalTenthsMm, 10}})
        .undefined(D::Exif, 0xA000, "0100")
        .shorts(D::Exif, 0xA001, {1})
        .longs(D::Exif, 0xA002, {static_cast<uint32_t>(width)})
        .longs(D::Exif, 0xA003, {static_cast<uint32_t>(height)})
        .rationals(D::Exif, 0xA20E, {{pxPerInch, 1}})
        .rationals(D::Exif, 0xA20F, {{pxPerInch, 1}})
        .shorts(D::Exif, 0xA210, {2})
        .shorts(D::Exif, 0xA403, {0})
        .ascii(D::Interop, 0x0001, "R98")
        .undefined(D::Interop, 0x0002, "0100");
    e.shorts(D::IFD1, 0x0103, {6})
        .rationals(D::IFD1, 0x011A, {{72, 1}})
        .rationals(D::IFD1, 0x011B, {{72, 1}})
        .shorts(D::IFD1, 0x0128, {2})
        .thumbnail(Bytes(thumbnail.begin(), thumbnail.end()));
    return e;
}

// The segments TurboJPEG wrote after its JFIF header (tables, frame, scan, EOI).
std::string afterApp0(const std::string& jpeg)
{
    // Offset 2 skips SOI. When an APP0 marker follows, its two-byte big-endian length counts
    // itself but not the marker, so the next segment starts at 4 + length; length 16 gives 20.
    // std::min keeps a length running past the end from making substr throw.
    size_t at = 2;
    if (jpeg.size() > 6 && static_cast<uint8_t>(jpeg[2]) == 0xFF && static_cast<uint8_t>(jpeg[3]) == 0xE0)
        at = 4 + (static_cast<uint8_t>(jpeg[4]) << 8 | static_cast<uint8_t>(jpeg[5]));
    return jpeg.substr(std::min(at, jpeg.size()));
}

} // namespace

// Encodes the full picture at quality 88 first and returns an empty string if that fails. Output
// order: SOI, then a JFIF header (no make) or the EXIF block, then the comment if any, then the
// main image's segments.
std::string buildDemoJpeg(const DemoPicture& pic, int width, int height)
{
    const std::string main = encodeJpeg(renderDemoScene(pic.scene, width, height), width, height, 88);
    if (main.empty()) return {};
    JpegBuilder out;
    out.soi();
    if (pic.make.empty()) {
        out.jfif();
    } else {
        // The thumbnail is encoded at 160x120, quality 75; its APP0 is cut away and an SOI is put
        // back by hand in front of the remaining segments.
        const int tw = 160, th = 120;
        // Camera thumbnails start with their tables right after SOI (no JFIF header), and
        // readers look for exactly that.
        const std::string thumb =
            "\xFF\xD8" + afterApp0(encodeJpeg(renderDemoScene(pic.scene, tw, th), tw, th, 75));
        out.exif(demoExif(pic, width, height, thumb));
    }
    if (!pic.comment.empty()) out.comment(pic.comment);
    // Skipping main's own SOI and APP0 avoids a second SOI after the header segments written
    // above.
    out.raw(afterApp0(main));
    return out.str();
}

// Creates the folder tree, then builds and writes the pictures in table order, truncating existing
// files of the same name. On an empty build or a failed write it sets error and returns how many
// were already written, leaving the rest unwritten; success leaves error untouched.
int writeDemoFolder(const std::string& dir, std::string& error)
{
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "Cannot create " + dir + ": " + ec.message();
        return 0;
    }
    int written = 0;
    for (const DemoPicture& pic : demoPictures()) {
        const std::string bytes = buildDemoJpeg(pic);
        const std::string path = (std::filesystem::path(dir) / pic.fileName).string();
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        if (bytes.empty() || !f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            error = "Cannot write " + path;
            return written;
        }
        ++written;
    }
    return written;
}

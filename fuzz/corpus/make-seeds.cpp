// Writes the committed seed corpus of the fuzz targets into the folder given (one folder
// per kind of input, as fuzz/targets.txt names them). The pictures are made here with
// JpegBuilder and the codec, like camera files in shape (EXIF with a maker note of each
// named group, thumbnails, APP12 text, comments) but small, so the corpus stays a few
// hundred kilobytes and carries nobody else's pictures. Build and run it from a build tree:
//   c++ -std=c++20 -I src fuzz/corpus/make-seeds.cpp build/libglimmet_core.a \
//       -lturbojpeg -o /tmp/make-seeds && /tmp/make-seeds fuzz/corpus
#include "image/JpegCodec.h"
#include "metadata/JpegBuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

std::filesystem::path root;

void write(const std::string& kind, const std::string& name, std::string_view bytes)
{
    std::filesystem::create_directories(root / kind);
    std::ofstream(root / kind / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}
void write(const std::string& kind, const std::string& name, const Bytes& bytes)
{
    write(kind, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A real baseline picture from the codec (4:2:0, as cameras write), with a gradient.
std::string picture(int w, int h)
{
    const int pitch = (3 * w + 3) & ~3;
    std::vector<uint8_t> bgr(size_t(pitch) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x) bgr[size_t(y) * size_t(pitch) + size_t(x)] = uint8_t(x * 5 + y * 3);
    jpegcodec::Codec encoder(jpegcodec::Codec::Kind::Compress);
    std::string jpeg;
    encoder.encode(bgr.data(), w, pitch, h, 75, jpeg);
    return jpeg;
}

// A maker-note directory of `n` short and rational entries, offsets from the TIFF start,
// with tags 1 and 4 long enough for the Canon settings.
std::function<Bytes(uint32_t)> makerNote(int n, bool big)
{
    return [=](uint32_t at) {
        Bytes b;
        auto put = [&](uint32_t v, int len) {
            for (int i = 0; i < len; ++i) b.push_back(uint8_t(big ? v >> (8 * (len - 1 - i)) : v >> (8 * i)));
        };
        const uint32_t data = at + 2 + 12 * uint32_t(n) + 4;
        uint32_t extra = 0;
        put(uint32_t(n), 2);
        for (int k = 0; k < n; ++k) {
            const uint16_t tag = uint16_t(k + 1);
            const bool array = tag == 1 || tag == 4;
            const bool rational = !array && k % 4 == 3;
            put(tag, 2);
            put(rational ? 5 : 3, 2);
            put(array ? 40 : 1, 4);
            if (array || rational) {
                put(data + extra, 4);
                extra += array ? 80 : 8;
            } else {
                put(uint32_t(k * 7), 4);
            }
        }
        put(0, 4);
        for (uint32_t k = 0; k < extra / 2; ++k) put(k % 7 == 0 ? 0xFFFF : k, 2);
        return b;
    };
}

ExifBuilder cameraExif(ByteOrder order, const std::string& make, const std::string& model, int orientation)
{
    ExifBuilder e(order);
    e.ascii(ExifDir::IFD0, 271, make)
        .ascii(ExifDir::IFD0, 272, model)
        .shorts(ExifDir::IFD0, 274, {uint16_t(orientation)})
        .ascii(ExifDir::IFD0, 306, "2026:12:13 17:04:59")
        .rationals(ExifDir::Exif, 33434, {{1, 60}})
        .rationals(ExifDir::Exif, 33437, {{28, 10}})
        .shorts(ExifDir::Exif, 34855, {100})
        .ascii(ExifDir::Exif, 36867, "2026:12:13 17:04:59")
        .srationals(ExifDir::Exif, 37380, {{-1, 3}})
        .shorts(ExifDir::Exif, 37385, {1})
        .rationals(ExifDir::Exif, 37386, {{58, 10}})
        .undefined(ExifDir::Exif, 37510, std::string("ASCII\0\0\0A comment", 17))
        .longs(ExifDir::Exif, 40962, {64})
        .longs(ExifDir::Exif, 40963, {48})
        .ascii(ExifDir::Interop, 1, "R98")
        .makerNote(makerNote(24, order == ByteOrder::Big));
    const std::string thumb = picture(16, 16);
    e.thumbnail(Bytes(thumb.begin(), thumb.end()));
    return e;
}

// The picture with its JFIF or EXIF header replaced by `head` (start-of-image included).
std::string withHead(const JpegBuilder& head, const std::string& jpeg)
{
    return head.str() + jpeg.substr(jpeg.size() > 20 && uint8_t(jpeg[3]) == 0xE0 ? 4 + (uint8_t(jpeg[4]) << 8 | uint8_t(jpeg[5])) : 2);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace std::string_literals;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-seeds FOLDER\n");
        return 2;
    }
    root = argv[1];
    const std::string px = picture(64, 48);
    struct Camera {
        const char* name;
        ByteOrder order;
        const char* make;
        const char* model;
        int orientation;
    };
    for (const Camera& c : {Camera{"nikon1", ByteOrder::Little, "NIKON", "E950", 1},
                            Camera{"nikon2", ByteOrder::Big, "NIKON", "E995", 6},
                            Camera{"casio", ByteOrder::Big, "CASIO", "QV-3000EX", 8},
                            Camera{"olympus", ByteOrder::Little, "OLYMPUS", "C3030Z", 3},
                            Camera{"canon", ByteOrder::Little, "Canon", "Canon PowerShot G1", 5},
                            Camera{"other", ByteOrder::Big, "Maker", "Model X", 2}}) {
        const ExifBuilder exif = cameraExif(c.order, c.make, c.model, c.orientation);
        write("jpeg", std::string(c.name) + ".jpg", withHead(JpegBuilder().soi().exif(exif), px));
        // The side file of a photo that lost its block, then the photo: the data-block merge.
        const Bytes side = JpegBuilder().exif(exif).bytes();
        std::string merge;
        merge += char(side.size() >> 8);
        merge += char(side.size() & 0xFF);
        merge += std::string(side.begin(), side.end()) + px;
        write("datablock", std::string(c.name) + ".bin", merge);
    }
    const std::string app12 = "[picture info]\r\nTimeDate=966828302\r\nShutter=1/60\r\nFlash=0\r\n"
                              "Resolution=2\r\nProtect=0\r\nContTake=0\r\nImageSize=1280x960\r\n"
                              "ColorMode=0\r\nZoom=1.5\r\nMacro=0\r\nFNumber=28\r\nExpBias=-0.3\r\n"
                              "[camera info]\r\nID=OLYMPUS OPTICAL CO.,LTD\r\nType=SR45\r\n";
    write("jpeg", "app12.jpg", withHead(JpegBuilder().soi().app(12, app12).comment("Old camera"), px));
    const Bytes app12Side = JpegBuilder().app(12, app12).bytes();
    std::string merge;
    merge += char(app12Side.size() >> 8);
    merge += char(app12Side.size() & 0xFF);
    write("datablock", "app12.bin", merge + std::string(app12Side.begin(), app12Side.end()) + px);
    write("jpeg", "jfif-comments.jpg",
          withHead(JpegBuilder().soi().jfif().comment("First comment").comment("Second"), px));
    write("jpeg", "plain.jpg", px);
    write("jpeg", "gray.jpg", JpegBuilder().soi().grayImage(24, 8).eoi().bytes());

    // Settings and camera databases: a few sections of the kind both files hold.
    write("ini", "settings.ini",
          "[Glimmet]\r\nVersion=3.35\r\n[Options]\r\nLogCode=0\r\nKeepLogFile=False\r\n"
          "ThumbWidth=160\r\nThumbHeight=\r\nFontFace=0\r\n[Rename]\r\nFileMask=Image%C-%W-%M.jpg\r\n"
          "Counter=001\r\n[FTP]\r\nServer=ftp.example.org\r\nUser=me\r\nPassword=\r\n"
          "[Web]\r\nBGColor=0\r\nFontColor=14540253\r\nTitle=<B>My pictures</B>\r\n");
    write("ini", "cameras.txt",
          "; cameras\r\n[unknown]\r\nActual Focal Length=5.8\r\nEquivalent Focal Length=35\r\n"
          "[E995]\r\nActual Focal Length=8\r\nEquivalent Focal Length=38\r\nISO100=125\r\n"
          "[Canon PowerShot S10 (Rev 2)]\r\nCCD Width=5.27\r\n");
    write("pixelmap", "map.txt", "# left|top|right|bottom|distance\r\n3|4|3|4|1\r\n10|2|12|3|2\r\n");
    write("batch", "script.txt",
          "# every command once\r\nBrightness: 10, -1\r\nContrast: 120, 2\r\nGamma: 90, 0\r\n"
          "MakeGray:\r\nColorAdjust: 10, -10, 5\r\nHSV: 10, 5, -5\r\nSmartSaturate: 110\r\n"
          "Filter: 0,1,0,1,4,1,0,1,0, 8, 0, -1\r\nResample: 8, 8, 1\r\nCrop: 1, 1, 6, 6\r\n"
          "JPGQuality: 85\r\nRemoveBadPixels: map.txt\r\n");
    write("filemask", "date.txt",
          "IMG_%Y%M%D-%H%N%S_%C%P\0IMG_0001.JPG\0" "2026:12:13\0" "17:04:59\0" "1/60\0On\0f/2.8\0Fine\0x2.5\0" "0001"s);
    write("filemask", "values.txt",
          "%O-%U-%F-%A-%Q-%Z-%W-%%.jpeg\0DSC 7.jpg\0" "2001:02:03\0" "00:00:00\0" "1/8000\0Off\0" "2.8\0Super Fine\0" "3.0x\0" "7"s);
    write("page", "values.txt",
          "Tom & Jerry's <b>\"picture\"</b>\0C:\\photos\\a b.jpg\0" "</SCRIPT><SCRIPT>alert(1)\0"
          "line\r\nbreak\0caf\xC3\xA9\0" "50%\0" "&amp;\0Custom \"name\""s);
    write("journal", "journal.txt",
          "B 2026-12-13 17:04:59\nR /photos/IMG_0001.JPG\t/photos/2026-12-13.jpg\n"
          "R /photos/a\\tb.jpg\t/photos/a\\\\b.jpg\nB 2026-12-14 08:00:00\n"
          "R /photos/2026-12-13.jpg\t/photos/x.jpg\nR /photos/cut short\n");
    return 0;
}

// The codec half of cJPG: reading a file's size, decoding (whole, reduced, sized or the
// embedded preview) into the current picture, and encoding it back into a file.
#include "image/cJPG.h"

#include "common/cTraceLog.h"
#include "image/EmbeddedThumbnail.h"
#include "common/AtomicFile.h"
#include "image/JpegCodec.h"
#include "image/Orientation.h"
#include "image/cDIBSection.h"
#include "metadata/JpegSegments.h"

#include <turbojpeg.h>

#include <cstring>
#include <filesystem>

namespace {

int64_t fileLength(const std::string& path)
{
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

std::string codecName()
{
    int major = 0, minor = 0, build = 0;
    jpegcodec::version(major, minor, build);
    return "libjpeg-turbo " + std::to_string(major) + "." + std::to_string(minor) + "." +
           std::to_string(build);
}

} // namespace

int cJPG::scaleForMode(int mode)
{
    switch (mode) {
    case kReadWhole: return 1;
    case kReadHalf: return 2;
    case kReadQuarter: return 4;
    case kReadEighth: return 8;
    default: return 0;
    }
}

bool cJPG::InitJPGPropsStruct()
{
    if (InitCount_ >= 1) return true;
    codec_ = std::make_unique<jpegcodec::Codec>(jpegcodec::Codec::Kind::Decompress);
    if (!codec_->valid()) {
        message("Failed to initialize the IJL library", {}, MsgIcon::Exclamation);
        FreeJPGPropsStruct();
        codec_.reset();
        return false;
    }
    TraceLog().LogPrint("Initialized -- found codec: " + codecName());
    ++InitCount_;
    return true;
}

bool cJPG::FreeJPGPropsStruct()
{
    if (InitCount_ <= 0) return true;
    codec_.reset();
    --InitCount_;
    return true;
}

bool cJPG::PopulateData()
{
    if (FileName_.empty()) {
        message("unspecified filename error");
        return false;
    }
    const bool initialisedHere = InitCount_ == 0;
    if (initialisedHere && !InitJPGPropsStruct()) return false;

    // A load that is already under way has the bytes mapped (or a preview picked out).
    std::unique_ptr<MappedFile> own;
    std::span<const uint8_t> bytes = source_;
    if (bytes.empty()) {
        own = std::make_unique<MappedFile>(FileName_);
        bytes = own->bytes();
    }
    jpegcodec::Header hdr;
    if (!bytes.empty() && codec_->readHeader(bytes, hdr)) {
        // A preview is stored the way its photo is, so the photo's orientation holds for it.
        if (!previewLoading_) Orientation_ = ExifOrientation(bytes);
        StoredWidth_ = Width_ = hdr.width;
        StoredHeight_ = Height_ = hdr.height;
        if (AutoOrientation_) UprightSize(Orientation_, Width_, Height_);
        // Chroma stored at less than full resolution has to be upsampled while decoding.
        upsamplingRequired_ = hdr.subsamp != TJSAMP_444 && hdr.subsamp != TJSAMP_GRAY;
        if (initialisedHere) FreeJPGPropsStruct();
        FileSize_ = source_.empty() || !previewLoading_ ? fileLength(FileName_)
                                                         : static_cast<int64_t>(source_.size());
        return true;
    }
    if (TraceLog().Trace_Debug(16))
        TraceLog().LogPrint("Reading " + FileName_ + ": " +
                            (bytes.empty() ? std::string("cannot read the file") : codec_->errorText()));
    FreeJPGPropsStruct();
    message("Failed to read JPG parameters \r\nIJL returned: -1", {}, MsgIcon::Exclamation);
    return false;
}

int cJPG::Width()
{
    if (Width_ == 0) PopulateData();
    return Width_;
}

int cJPG::Height()
{
    if (Height_ == 0) PopulateData();
    return Height_;
}

int64_t cJPG::FileSize()
{
    if (FileSize_ == 0) PopulateData();
    return FileSize_;
}

int16_t cJPG::CalculateOpenJPGSize(int sWidth, int sHeight, bool allowEighth)
{
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0) return kReadWhole;
    const float a = static_cast<float>(static_cast<double>(sWidth) / w);
    const float b = static_cast<float>(static_cast<double>(sHeight) / h);
    if (allowEighth && a <= 0.125f && b <= 0.125f) return kReadEighth;
    if (a <= 0.25f && b <= 0.25f) return kReadQuarter;
    if (a <= 0.5f && b <= 0.5f) return kReadHalf;
    return kReadWhole;
}

int16_t cJPG::SuggestSize(int sWidth, int sHeight)
{
    if (sWidth <= 0 || sHeight <= 0) return kReadWhole;
    FreeJPGPropsStruct();
    InitJPGPropsStruct();
    if (!PopulateData()) return 0;
    const int16_t mode = CalculateOpenJPGSize(sWidth, sHeight);
    FreeJPGPropsStruct();
    return mode;
}

bool cJPG::createImageBuffer(int lWidth, int lHeight)
{
    if (pic_->Create(lWidth, lHeight)) return true;
    // A size no picture can have comes from a damaged header, not from a lack of memory:
    // telling the user to reboot would send them the wrong way.
    if (!cDIBSection::PlausibleSize(lWidth, lHeight)) {
        message(lWidth <= 0 || lHeight <= 0
                    ? "No picture size could be read from " + FileName_ +
                          "; the file is damaged and its picture cannot be shown."
                    : "The picture size stored in " + FileName_ + " (" + std::to_string(lWidth) +
                          " x " + std::to_string(lHeight) +
                          ") is damaged; the picture cannot be shown.",
                {}, MsgIcon::Exclamation);
        FreeJPGPropsStruct();
        return false;
    }
    return noPictureMemory();
}

bool cJPG::noPictureMemory()
{
    message("Cannot create DIB Section.  This error is often caused by a lack of available resources "
            "on your computer.  Reboot your computer to free up resources.",
            {}, MsgIcon::Exclamation);
    FreeJPGPropsStruct();
    return false;
}

bool cJPG::readImage(int mode)
{
    decodeWarning_.clear();
    const auto status = codec_->decode(source_, scaleForMode(mode), pic_->DIBSectionBitsPtr(),
                                       pic_->BytesPerScanLine());
    if (status == jpegcodec::DecodeStatus::Failed) {
        if (TraceLog().Trace_Debug(16))
            TraceLog().LogPrint("Decoding " + FileName_ + " failed: " + codec_->errorText());
        FreeJPGPropsStruct();
        return false;
    }
    // A damaged file (typically cut short) still shows what could be decoded.
    if (status == jpegcodec::DecodeStatus::Warning) {
        decodeWarning_ = codec_->errorText();
        if (decodeWarning_.empty()) decodeWarning_ = "damaged picture data";
        if (TraceLog().Trace_Debug(16))
            TraceLog().LogPrint("Decoding " + FileName_ + ": " + decodeWarning_);
    }
    LoadedUpright_ = AutoOrientation_;
    if (AutoOrientation_ && Orientation_ != 1 && !turnUpright()) return false;
    CurrentWidth_ = pic_->Width();
    CurrentHeight_ = pic_->Height();
    if (TraceLog().Trace_Debug(16))
        TraceLog().LogPrint("Upsampling Required " + std::to_string(upsamplingRequired_ ? 1 : 0));
    return true;
}

bool cJPG::turnUpright()
{
    // Mirrors and flips keep the sides: no second buffer for them.
    if (UprightInPlace(*pic_, Orientation_)) return true;
    std::unique_ptr<cDIBSection> upright = UprightPicture(*pic_, Orientation_);
    if (!upright) {
        pic_->clearUp();
        return noPictureMemory();
    }
    upright->setDisplayWindow(pic_->DisplayWindow());
    pic_ = std::move(upright);
    return true;
}

// Load and LoadSized share this: the bytes are in source_ for the whole call.
bool cJPG::decodeSource(int mode)
{
    const int scale = scaleForMode(mode);
    if (scale == 0) return false;
    if (!createImageBuffer(jpegcodec::scaledSize(StoredWidth_, scale),
                           jpegcodec::scaledSize(StoredHeight_, scale)))
        return false;
    return readImage(mode);
}

bool cJPG::beginLoad()
{
    decodeWarning_.clear();
    FreeJPGPropsStruct();
    if (!InitJPGPropsStruct()) return false;
    if (source_.empty()) {
        map_ = std::make_unique<MappedFile>(FileName_);
        source_ = map_->bytes();
    }
    return PopulateData();
}

void cJPG::endLoad()
{
    source_ = {};
    map_.reset();
}

bool cJPG::Load(int size)
{
    if (TraceLog().Trace_Debug(16)) TraceLog().LogPrint("Loading file...");
    const bool ok = beginLoad() && decodeSource(size);
    endLoad();
    if (!ok) return false;
    if (size != kReadWhole) LoadedScaled_ = true;
    Modified_ = false;
    return true;
}

bool cJPG::LoadSized(int sWidth, int sHeight, bool allowEighth)
{
    if (!beginLoad()) {
        endLoad();
        return false;
    }
    const int16_t mode = CalculateOpenJPGSize(sWidth, sHeight, allowEighth);
    const bool decoded = decodeSource(mode);
    endLoad();
    if (!decoded) return false;
    const int method = Width_ < sWidth && Height_ < sHeight ? 2 : 0;
    const bool resampled = Resample(sWidth, sHeight, method);
    if (mode != kReadWhole || resampled) LoadedScaled_ = true;
    CurrentWidth_ = pic_->Width();
    CurrentHeight_ = pic_->Height();
    Modified_ = false;
    return true;
}

bool cJPG::LoadThumbnail()
{
    map_ = std::make_unique<MappedFile>(FileName_);
    Orientation_ = ExifOrientation(map_->bytes());
    source_ = FindEmbeddedThumbnail(map_->bytes());
    if (source_.empty()) {
        endLoad();
        return false;
    }
    // The preview's own size and length stand for the file's while it is shown, as they
    // did when the preview was loaded from a file of its own.
    previewLoading_ = true;
    const bool ok = Load(kReadWhole);
    previewLoading_ = false;
    LoadedAsThumbnail_ = ok;
    return ok;
}

bool cJPG::Encode(std::string& jpeg)
{
    if (pic_->empty()) {
        message("It appears that there is nothing to save!");
        return false;
    }
    jpegcodec::Codec encoder(jpegcodec::Codec::Kind::Compress);
    if (encoder.valid() && encoder.encode(pic_->DIBSectionBitsPtr(), pic_->Width(),
                                          pic_->BytesPerScanLine(), pic_->Height(), Quality_, jpeg))
        return true;
    saveFailed(-1, encoder.errorText());
    return false;
}

UserMessage cJPG::SaveFailedMessage(int errorNumber, const std::string& errorText)
{
    return {{}, "Error: " + std::to_string(errorNumber) + "\r\n" + errorText + "\r\n" +
                    "Sorry!  Failed to save to JPG"};
}

void cJPG::saveFailed(int errorNumber, const std::string& errorText)
{
    const UserMessage m = SaveFailedMessage(errorNumber, errorText);
    message(m.text, m.title, MsgIcon::Exclamation);
}

bool cJPG::Save(bool keepImageData)
{
    if (pic_->empty()) {
        message("It appears that there is nothing to save!");
        return false;
    }
    FreeJPGPropsStruct();
    if (!InitJPGPropsStruct()) return false;

    std::string jpeg;
    if (!Encode(jpeg)) {
        FreeJPGPropsStruct();
        return false;
    }
    // The new file, kept segments included, replaces the old one only once it is complete,
    // so a failed save leaves the photo as it was.
    if (keepImageData) {
        jpeg = withImageDataBlock(std::move(jpeg));
        // Upright pixels under a block that still says how to turn them would be turned twice.
        if (LoadedUpright_) MarkExifUpright(jpeg);
    }
    if (const int errorNumber = AtomicWriteFile(FileName_, AsBytes(jpeg))) {
        saveFailed(errorNumber, std::strerror(errorNumber));
        FreeJPGPropsStruct();
        return false;
    }
    updateDimensions();
    Modified_ = false;
    return true;
}

int32_t cJPG::Version(int& majorVersion, int& minorVersion, int& build) const
{
    jpegcodec::version(majorVersion, minorVersion, build);
    return 0;
}

#pragma once
#include "common/JobHost.h"
#include "common/UserMessage.h"
#include "common/MappedFile.h"
#include "image/cDIBSection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace jpegcodec {
class Codec;
}

// The image object: one JPEG file name with its facts, the decoded picture, a one-step
// undo copy, display settings and every editing operation. The codec is libjpeg-turbo;
// the read modes keep the numbers callers have always passed.
class cJPG {
public:
    // Read modes for Load(): whole picture, or reduced by 2, 4 or 8 while decoding.
    static constexpr int16_t kReadWhole = 2;
    static constexpr int16_t kReadHalf = 14;
    static constexpr int16_t kReadQuarter = 16;
    static constexpr int16_t kReadEighth = 18;
    // 1, 2, 4 or 8 for a read mode; 0 for anything else.
    static int scaleForMode(int mode);

    cJPG();
    ~cJPG();
    cJPG(const cJPG&) = delete;
    cJPG& operator=(const cJPG&) = delete;

    // Where the message boxes of this object go (the windows show them, tests record them).
    // Without a sink, messages are only kept in LastMessage().
    using MessageSink = std::function<void(const UserMessage&, MsgIcon)>;
    void setMessageSink(MessageSink sink) { sink_ = std::move(sink); }
    void setMessageHost(JobHost& host);   // shown by host.showMessage
    const UserMessage& LastMessage() const { return lastMessage_; }

    // ---- codec -------------------------------------------------------------------------
    int16_t InitCount() const { return InitCount_; }
    bool InitJPGPropsStruct();
    bool FreeJPGPropsStruct();
    void FreeImage() { FreeJPGPropsStruct(); }
    bool PopulateData();
    // The reduced read mode for a picture of sWidth x sHeight: half or quarter scale, never
    // smaller than asked; with allowEighth also one eighth, the cheapest decoding of all,
    // for jobs that want no more than small pictures (thumbnails).
    int16_t CalculateOpenJPGSize(int sWidth, int sHeight, bool allowEighth = false);
    int16_t SuggestSize(int sWidth, int sHeight);
    bool Load(int size);
    bool LoadSized(int sWidth, int sHeight, bool allowEighth = false);
    bool LoadThumbnail();
    // Encodes the picture and replaces the file with it in one write. With keepImageData the
    // block and first comment taken by ExtractImageDataBlock go in right after the
    // start-of-image marker, so a failed write leaves the original with all its segments.
    bool Save(bool keepImageData = false);
    // The picture encoded at Quality() into `jpeg`, nothing written; a failure shows the
    // message Save would.
    bool Encode(std::string& jpeg);
    // Save's message (exclamation icon) for a failed encoding (-1) or write (errno).
    static UserMessage SaveFailedMessage(int errorNumber, const std::string& errorText);
    int32_t Version(int& majorVersion, int& minorVersion, int& build) const;

    // ---- properties --------------------------------------------------------------------
    // The picture's full size as it is shown (upright with AutoOrientation), read from the
    // file first when still 0.
    int Width();
    int Height();
    // Whether decoding turns the picture upright by its EXIF orientation (off: as stored).
    // Width and Height, the reduced read modes and sized loads all follow it.
    bool AutoOrientation() const { return AutoOrientation_; }
    void setAutoOrientation(bool v) { AutoOrientation_ = v; }
    // The EXIF orientation of the file (or of the photo whose preview is loaded), 1..8.
    int Orientation() const { return Orientation_; }
    // Whether the current picture was decoded upright from a file that says how to turn it:
    // saving it with the file's data block then sets that block's orientation to 1.
    bool LoadedUpright() const { return LoadedUpright_; }
    int64_t FileSize();
    void setWidth(int v) { Width_ = v < 0 ? 1 : v; }
    void setHeight(int v) { Height_ = v < 0 ? 1 : v; }
    void setFileSize(int64_t v) { FileSize_ = v; }
    int CurrentWidth() const { return CurrentWidth_; }
    int CurrentHeight() const { return CurrentHeight_; }
    void setCurrentWidth(int v) { CurrentWidth_ = v; }
    void setCurrentHeight(int v) { CurrentHeight_ = v; }
    // Whether rewriting the file in place (inserting a data block) keeps its times.
    bool KeepFileDate() const { return KeepFileDate_; }
    void setKeepFileDate(bool v) { KeepFileDate_ = v; }
    int16_t Quality() const { return Quality_; }
    void setQuality(int v) { Quality_ = static_cast<int16_t>(v <= 0 ? 1 : v > 100 ? 100 : v); }
    long hwnd() const { return hwnd_; }
    void sethwnd(long v) { hwnd_ = v <= 0 ? 0 : v; }
    int stretchMode() const { return stretchMode_; }
    void setstretchMode(int v) { stretchMode_ = v; }
    bool StretchToFit() const { return StretchToFit_; }
    void setStretchToFit(bool v) { StretchToFit_ = v; }
    const std::string& DisplayWindow() const { return pic_->DisplayWindow(); }
    void setDisplayWindow(const std::string& v) { pic_->setDisplayWindow(v); }
    bool Modified() const { return Modified_; }
    const std::string& FileName() const { return FileName_; }
    void setFileName(const std::string& v);
    const std::string& FileTitle() const { return FileTitle_; }
    void setFileTitle(const std::string& v) { FileTitle_ = v; }
    const std::string& LongName() const { return LongName_; }
    void setLongName(const std::string& v) { LongName_ = v; }
    bool LoadedScaled() const { return LoadedScaled_; }
    void setLoadedScaled(bool v) { LoadedScaled_ = v; }
    bool LoadedAsThumbnail() const { return LoadedAsThumbnail_; }
    // What the decoder had to fill in during the last decode (a file cut short, damaged
    // data), or "" when it was clean.
    const std::string& DecodeWarning() const { return decodeWarning_; }
    void setLoadedAsThumbnail(bool v) { LoadedAsThumbnail_ = v; }
    const std::string& ImageDataBlock() const { return ImageDataBlock_; }
    void setImageDataBlock(const std::string& v) { ImageDataBlock_ = v; }
    // Whole COM segments; element 0 is an unused empty text, entries count from 1.
    const std::vector<std::string>& CommentBlocks() const { return CommentBlocks_; }
    void setCommentBlocks(const std::vector<std::string>& v) { CommentBlocks_ = v; }

    // The current picture (never null; empty when nothing is loaded) and the undo copy.
    const cDIBSection& Picture() const { return *pic_; }
    const cDIBSection& UndoPicture() const { return *undo_; }

    // ---- display -----------------------------------------------------------------------
    bool Show();
    bool CalculateDisplayParameters(int& dispHeight, int& dispWidth, int& dispLeft, int& dispTop,
                                    long displayWindowHandle);
    bool ShowStretched(int stretchWidth, int StretchHeight, int left, int top);
    bool LoadAndShow();
    void WriteText(const std::string&, long) {}

    // ---- operations (one-step undo; none repaints) ----------------------------------------
    bool BrightenAdditive(int amount, int ColorChannel);
    bool Contrast(float amount, int ColorChannel);
    bool gamma(float amount, int ColorChannel);
    bool ColorAdjust(int bShift, int gShift, int rShift);
    bool MakeGrey();
    bool changeHSV(int hueChange, int satChange, int valChange);
    bool SmartSaturate(float Saturation);
    bool Convolve(std::span<const int32_t> convArray, float weight, int Shift, int color);
    bool Sharpen();
    bool removeBadPixel(int topLeftX, int TopLeftY, int bottomRightX, int bottomRightY, int distance);
    // Every block in one operation: a single Undo takes the whole map back.
    bool removeBadPixels(std::span<const PixelBlock> blocks);
    bool Autolevel(int Strength);
    bool crop(int topLeftX, int TopLeftY, int bottomRightX, int bottomRightY);
    bool Resample(int sWidth, int sHeight, int Method);
    bool Histogram(std::span<int32_t> histArray, int normalizeValue, int Clip) const;   // >= 1024
    // Five ints per record; NumberToFind <= 0 means as many as the array holds.
    int findHotPixels(std::span<int32_t> hotPixelInfoArray, int threshold, int NumberToFind) const;
    void Undo();
    void clearUp();

    // ---- image data blocks --------------------------------------------------------------
    bool ExtractImageDataBlock();
    bool InsertImageDataBlock();

private:
    // `jpeg` with the extracted data block and first comment right after its first marker.
    std::string withImageDataBlock(std::string jpeg) const;
    void message(const std::string& text, const std::string& title = {}, MsgIcon icon = MsgIcon::None);
    void saveFailed(int errorNumber, const std::string& errorText);
    bool createImageBuffer(int lWidth, int lHeight);
    bool noPictureMemory();   // the message, codec released; always false
    bool readImage(int mode);
    bool turnUpright();
    bool readParameters(const std::string& bytesSource);
    void updateDimensions();
    bool refreshScreen();
    int FindImageDataMarker() const;
    // Runs `operation` (returning the new picture or nullptr) and makes its result current.
    template <class Operation>
    bool applyOperation(Operation&& operation, bool setsModified = true);
    bool beginLoad();
    bool decodeSource(int mode);
    void endLoad();

    std::unique_ptr<jpegcodec::Codec> codec_;
    // While a load runs: the mapped file and the bytes the codec reads from it (the whole
    // file, or the embedded preview inside it).
    std::unique_ptr<MappedFile> map_;
    std::span<const uint8_t> source_;
    bool previewLoading_ = false;
    bool upsamplingRequired_ = false;   // for the log only
    std::unique_ptr<cDIBSection> pic_ = std::make_unique<cDIBSection>();
    std::unique_ptr<cDIBSection> undo_ = std::make_unique<cDIBSection>();

    int16_t InitCount_ = 0;
    int Width_ = 0;
    int Height_ = 0;
    int StoredWidth_ = 0;   // as the file stores it, for the decode buffer
    int StoredHeight_ = 0;
    bool AutoOrientation_ = false;
    int Orientation_ = 1;
    bool LoadedUpright_ = false;
    int64_t FileSize_ = 0;
    int CurrentWidth_ = 0;
    int CurrentHeight_ = 0;
    int16_t Quality_ = 90;
    bool KeepFileDate_ = true;
    long hwnd_ = 0;
    int stretchMode_ = 3;
    bool StretchToFit_ = false;
    bool Modified_ = false;
    bool LoadedScaled_ = false;
    bool LoadedAsThumbnail_ = false;
    std::string decodeWarning_;
    std::string FileName_;
    std::string FileTitle_;
    std::string LongName_;
    std::string ImageDataBlock_;
    std::vector<std::string> CommentBlocks_{std::string()};

    MessageSink sink_;
    UserMessage lastMessage_;
};

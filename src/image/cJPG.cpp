// cJPG: properties, painting, the operations with their one-step undo, and resetting.
#include "image/cJPG.h"

#include "common/CheckedNumber.h"
#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "common/cTraceLog.h"
#include "image/JpegCodec.h"
#include "image/PaintTarget.h"

#include <cmath>
#include <filesystem>

namespace {

// Halves go to the even neighbour, as every integer conversion of the program does.
int roundEven(double v) { return roundedWhole<int>(v).value_or(0); }

} // namespace

cJPG::cJPG() = default;

cJPG::~cJPG() = default;

// Keeps the message in lastMessage_ even when no sink is set, so a caller without a host can still
// read what would have been shown; the sink runs only after setMessageHost.
void cJPG::message(const std::string& text, const std::string& title, MsgIcon icon)
{
    lastMessage_ = UserMessage{title, text};
    if (sink_) sink_(lastMessage_, icon);
}

void cJPG::setMessageHost(JobHost& host)
{
    // The sink holds host by reference, so the host must outlive this object, or setMessageHost
    // must be called again with another host first.
    sink_ = [&host](const UserMessage& m, MsgIcon icon) { host.showMessage(m, icon); };
}

void cJPG::setFileName(const std::string& v)
{
    // A path the user chose is taken as it is: Linux allows every byte but "/" and NUL in a
    // name, and a folder called "a:b" holds photos like any other.
    FileName_ = v;
    // Only a name containing "/" fills FileTitle_ from its name part. A bare name goes to
    // LongName_ instead, and FileTitle_ keeps whatever it held before.
    if (v.find('/') != std::string::npos) FileTitle_ = fileNamePart(v);
    else LongName_ = v;
}

// ---- display ----------------------------------------------------------------------------

bool cJPG::Show()
{
    const bool log = TraceLog().Trace_Debug(16);
    if (log)
        TraceLog().LogPrint("In cJPG.Show(), Showing: " + FileName_ + " on: " + DisplayWindow() +
                            ", me.hwnd = " + std::to_string(hwnd_));
    // When stretching to fit, the fitted rectangle is computed from the area of hwnd_ and the
    // picture is stretched into it; the empty-picture check then happens in ShowStretched.
    if (StretchToFit_) {
        if (log) TraceLog().LogPrint("Showing constrained");
        int h = 0, w = 0, left = 0, top = 0;
        CalculateDisplayParameters(h, w, left, top, hwnd_);
        return ShowStretched(w, h, left, top);
    }
    if (log) TraceLog().LogPrint("Showing unconstrained");
    if (pic_->empty()) {
        message("Nothing to show!");
        return true;
    }
    // The two -1 sizes make PaintPicture use the picture's own width and height. The area is
    // invalidated only when the blit reports success, and Show returns true either way.
    if (pic_->PaintPicture(DisplayWindow(), 0, 0, -1, -1, 0, 0) != 0) refreshScreen();
    return true;
}

bool cJPG::CalculateDisplayParameters(int& dispHeight, int& dispWidth, int& dispLeft, int& dispTop,
                                      long displayWindowHandle)
{
    PaintTarget* target = paintTargetForHandle(displayWindowHandle);
    // A zero CurrentHeight_ would divide by zero in the ratio below, so it fails before the area
    // size is read.
    if (!target || CurrentHeight_ == 0) return false;
    target->clientSize(dispWidth, dispHeight);
    dispLeft = 0;
    dispTop = 0;
    if (dispWidth <= 0 || dispHeight <= 0) return false;
    const float r = static_cast<float>(static_cast<double>(CurrentWidth_) / CurrentHeight_);
    // Fitted to the area's own shape: a picture area that can be resized is 4:3 only at its
    // design size, and treating a wide area as 4:3 would stretch the picture.
    const float areaRatio = static_cast<float>(static_cast<double>(dispWidth) / dispHeight);
    // For example, a 4000 x 3000 picture (r 1.333) in an 800 x 400 area (ratio 2.0) takes the
    // second branch: dispLeft = (800 - 533.3) / 2, which rounds to 133, and dispWidth rounds to
    // 533. Equal ratios fill the whole area.
    if (r > areaRatio) {
        dispTop = roundEven((dispHeight - dispWidth / static_cast<double>(r)) * 0.5);
        dispHeight = roundEven(dispWidth / static_cast<double>(r));
    } else if (r < areaRatio) {
        dispLeft = roundEven((dispWidth - static_cast<double>(r) * dispHeight) * 0.5);
        dispWidth = roundEven(static_cast<double>(r) * dispHeight);
    }
    return true;
}

bool cJPG::ShowStretched(int stretchWidth, int StretchHeight, int left, int top)
{
    if (pic_->empty()) {
        message("Nothing to show!");
        return false;
    }
    // Source sizes of -1 mean the whole picture. The screen is refreshed even when the stretch
    // fails.
    const int rc = pic_->StretchPicture(DisplayWindow(), stretchWidth, StretchHeight, stretchMode_,
                                        left, top, 0, 0, -1, -1);
    refreshScreen();
    return rc != 0;
}

bool cJPG::refreshScreen()
{
    const bool log = TraceLog().Trace_Debug(16);
    if (log) TraceLog().LogPrint("In refreshScreen (), getting client rectangle");
    // Invalidating the area of hwnd_ makes its window repaint. The result is false when no paint
    // target belongs to that handle.
    PaintTarget* target = paintTargetForHandle(hwnd_);
    int w = 0, h = 0;
    if (target) target->clientSize(w, h);
    if (log) {
        PaintTarget* editor = displayTargetFor(kEditorDisplayWindow);
        PaintTarget* main = displayTargetFor(kMainDisplayWindow);
        auto ids = [](PaintTarget* t) {
            return t ? std::to_string(t->windowHandle()) + "/" + std::to_string(t->deviceContext())
                     : std::string("0/0");
        };
        TraceLog().LogPrint("(Note: frmEditor.Picture2 (hwnd/hdc) = " + ids(editor) +
                            "   frmmain.picDisplay (hWnd/hdc) = " + ids(main) + ")");
        TraceLog().LogPrint("Invalidating hwnd " + std::to_string(hwnd_) + "(0,0 to " +
                            std::to_string(h) + "," + std::to_string(w) + ")");
    }
    const int rc = target ? target->invalidate() : 0;
    if (log) TraceLog().LogPrint("InvalidateRect returned: " + std::to_string(rc) + " (zero = failure)");
    return rc != 0;
}

bool cJPG::LoadAndShow()
{
    // A failed load leaves the picture empty, so Show then reports "Nothing to show!" or finds
    // nothing to stretch.
    Load(kReadWhole);
    return Show();
}

// ---- operations ---------------------------------------------------------------------------

template <class Operation>
bool cJPG::applyOperation(Operation&& operation, bool setsModified)
{
    // The undo copy is released by a successful operation: lent to the current picture, its
    // memory holds the result instead of a new allocation whenever the sizes match.
    pic_->lendSpare(std::move(undo_));
    // The operation runs on pic_, and through newPicture it may take the lent undo copy's memory
    // for its result.
    std::unique_ptr<cDIBSection> result = operation();
    std::unique_ptr<cDIBSection> unused = pic_->takeSpare();
    if (!result) {
        // This keeps undo_ non-null, which Undo and clearUp rely on. The copy is the lent spare
        // when the operation handed it back or never took it, and otherwise a new empty picture.
        undo_ = unused ? std::move(unused) : std::make_unique<cDIBSection>();
        return false;
    }
    // A result is a fresh object with no display window, so it takes the current one's and paints
    // into the same area.
    result->setDisplayWindow(pic_->DisplayWindow());
    // Only one step of undo exists: the previous undo copy was either reused for the result or
    // released with unused when this function returns.
    undo_ = std::move(pic_);
    pic_ = std::move(result);
    if (setsModified) Modified_ = true;
    return true;
}

bool cJPG::BrightenAdditive(int amount, int ColorChannel)
{
    return applyOperation([&] { return pic_->BrightenAdditive(amount, ColorChannel); });
}

bool cJPG::Contrast(float amount, int ColorChannel)
{
    return applyOperation([&] { return pic_->Contrast(amount, ColorChannel); });
}

bool cJPG::gamma(float amount, int ColorChannel) { return applyOperation([&] { return pic_->gamma(amount, ColorChannel); }); }

bool cJPG::ColorAdjust(int bShift, int gShift, int rShift)
{
    return applyOperation([&] { return pic_->ColorAdjust(bShift, gShift, rShift); });
}

bool cJPG::MakeGrey() { return applyOperation([&] { return pic_->MakeGrey(); }); }

bool cJPG::changeHSV(int hueChange, int satChange, int valChange)
{
    return applyOperation([&] { return pic_->changeHSV(hueChange, satChange, valChange); });
}

bool cJPG::SmartSaturate(float Saturation) { return applyOperation([&] { return pic_->SmartSaturate(Saturation); }); }

bool cJPG::Convolve(std::span<const int32_t> convArray, float weight, int Shift, int color)
{
    return applyOperation([&] { return pic_->Convolve(convArray, weight, Shift, color); });
}

// Sharpen always passes an amount of 0.
bool cJPG::Sharpen() { return applyOperation([&] { return pic_->Sharpen(0); }); }

bool cJPG::removeBadPixel(int topLeftX, int TopLeftY, int bottomRightX, int bottomRightY, int distance)
{
    return applyOperation([&] { return pic_->removeBadPixel(topLeftX, TopLeftY, bottomRightX, bottomRightY, distance); });
}

bool cJPG::removeBadPixels(std::span<const PixelBlock> blocks)
{
    return applyOperation([&] { return pic_->removeBadPixels(blocks); });
}

// Autolevel passes false, so it leaves Modified_ as it was.
bool cJPG::Autolevel(int Strength) { return applyOperation([&] { return pic_->Autolevel(Strength); }, false); }

bool cJPG::crop(int topLeftX, int TopLeftY, int bottomRightX, int bottomRightY)
{
    // The empty check comes first only to show the message, since buildFrom would fail on an empty
    // picture anyway.
    if (pic_->empty()) {
        message("No image to crop!");
        return false;
    }
    if (!applyOperation([&] { return pic_->crop(topLeftX, TopLeftY, bottomRightX, bottomRightY); })) return false;
    // Crop and resample change the size, so the stored dimensions are refreshed; the colour
    // operations keep the size and skip this step.
    updateDimensions();
    return true;
}

bool cJPG::Resample(int sWidth, int sHeight, int Method)
{
    // A request for the current size succeeds without doing anything. This runs before the empty
    // check, so an empty picture asked for 0 x 0 also returns true.
    if (sWidth == pic_->Width() && sHeight == pic_->Height()) return true;
    if (pic_->empty()) {
        message("Can't resample nothing!");
        return false;
    }
    // Sizes from 1 to 15000 on each side are accepted.
    if (!(sWidth > 0 && sWidth < 15001 && sHeight > 0 && sHeight < 15001)) {
        message("Sorry, can't resample to ridiculous sizes!");
        return false;
    }
    if (!applyOperation([&] { return pic_->Resample(sWidth, sHeight, Method); })) return false;
    updateDimensions();
    return true;
}

bool cJPG::Histogram(std::span<int32_t> histArray, int normalizeValue, int Clip) const
{
    if (histArray.size() < 1024) return false;
    return pic_->Histogram(histArray.data(), normalizeValue, Clip);
}

int cJPG::findHotPixels(std::span<int32_t> hotPixelInfoArray, int threshold, int NumberToFind) const
{
    // Capacity counts whole five-int records.
    const int capacity = static_cast<int>(hotPixelInfoArray.size() / 5);
    // For example, a size of 50 gives (49 / 5) - 1 = 8.8, which rounds to 9, under the capacity of
    // 10. A size of 5 gives -0.2, which rounds to 0, so the function returns 0.
    if (NumberToFind <= 0)
        NumberToFind = roundEven((static_cast<double>(hotPixelInfoArray.size()) - 1) / 5 - 1);
    // The library writes NumberToFind records: never more than the array holds.
    if (NumberToFind > capacity) NumberToFind = capacity;
    if (NumberToFind <= 0) return 0;
    return pic_->findHotPixels(hotPixelInfoArray.data(), threshold, NumberToFind);
}

void cJPG::Undo()
{
    // The swap is symmetric, so a second Undo restores the undone picture. The window name stays
    // with whichever picture is current, because the undo copy may have none.
    const std::string window = pic_->DisplayWindow();
    std::swap(pic_, undo_);
    updateDimensions();
    pic_->setDisplayWindow(window);
}

void cJPG::updateDimensions()
{
    // The dimensions are taken from the picture now held, and the thumbnail and scaled flags are
    // cleared. FileSize_ is read from disk and is 0 when the file cannot be queried.
    Width_ = CurrentWidth_ = pic_->Width();
    Height_ = CurrentHeight_ = pic_->Height();
    LoadedAsThumbnail_ = false;
    LoadedScaled_ = false;
    std::error_code ec;
    const auto n = std::filesystem::file_size(FileName_, ec);
    FileSize_ = ec ? 0 : static_cast<int64_t>(n);
}

void cJPG::clearUp()
{
    // Both pictures are cleared rather than released, so pic_ and undo_ stay non-null for later
    // dereferences.
    pic_->clearUp();
    undo_->clearUp();
    FreeJPGPropsStruct();
    CurrentHeight_ = CurrentWidth_ = 0;
    Modified_ = false;
    Width_ = Height_ = StoredWidth_ = StoredHeight_ = 0;
    Orientation_ = 1;
    LoadedUpright_ = false;
    LoadedAsThumbnail_ = LoadedScaled_ = false;
    hwnd_ = 0;
    setDisplayWindow("");
    FileName_.clear();
    FileSize_ = 0;
    FileTitle_.clear();
    LongName_.clear();
    // The comment list is reset to one empty block, not to an empty list.
    CommentBlocks_.assign(1, std::string());
    setQuality(0);
    ImageDataBlock_.clear();
}

#pragma once
#include "metadata/CameraDatabase.h"
#include "metadata/ImageInfo.h"
#include "metadata/InfoOptions.h"

#include <memory>
#include <string>
#include <string_view>

struct ControlState;

// File masks: literal text and %-codes replaced by values of an image's information record
// and a running counter. Renaming names files with them, the batch processor its outputs.
//
//   %Y year  %M month  %W weekday  %D day  %H hour  %N minute  %S second  %P am/pm
//   %U shutter (1/60 -> 1-60)  %F flash  %A aperture  %Q quality  %Z zoom
//   %O the file's name without its extension  %C counter  %% a "%"
//   "%" before anything else (or at the end) gives nothing.
//
// A name that does not end in ".jpg"/".jpeg" (any case) gets ".jpg". Values taken from the
// file's metadata never place a file elsewhere: "/" and control characters in them become
// "-". A mask holding "/" is refused as a whole, and a result of "", "." or ".." is refused.

// How the date, time and counter codes are written: the Rename tab's option groups and
// "Start:" box.
struct MaskFormats {
    int yearFormat = 1;    // 0 "1999", 1 "99"
    int monthFormat = 0;   // 0 "March", 1 "Mar", 2 "03"
    int dayFormat = 1;     // 0 "Friday", 1 "Fri"
    int timeFormat = 1;    // 0 24 hour "15", 1 12 hour "3"
    // The counter's first value and, by its length, its least number of digits ("001").
    // Text that is empty, not all digits or above 2^31 counts as "001", as the box makes it.
    std::string counterStart = "001";
};
MaskFormats MaskFormatsFromControls(const ControlState& controls);

// The mask "Update/Preview File Mask" builds from the Rename tab's check boxes: the checked
// parts in a fixed order joined by "-", then ".jpg" ("Image%C-%W-%M.jpg"; nothing checked
// gives ".jpg").
std::string fileMaskFromCheckBoxes(const ControlState& controls);

// What a mask expansion reads the information record with.
struct FileMaskOptions {
    MaskFormats formats;
    InfoOptions info;
    std::shared_ptr<const CameraDatabase> cameras;   // nullptr: none
};

// Why a mask cannot be used at all ("" when it can): it contains "/".
std::string checkFileMask(std::string_view mask);

// True when the mask holds a code that reads the information record (%Y ... %Z).
bool maskNeedsInfo(std::string_view mask);

// True when the mask needs more of the record than the capture date and time (only then
// are the camera database and the derived values read).
bool maskNeedsWholeRecord(std::string_view mask);

// The counter's text for a 1-based position (0 counts as 1).
std::string maskCounterText(const std::string& counterStart, int position);

// The new name (no folder) of the file at `path`, `position` its 1-based place in the list
// being renamed (0 counts as 1). "" on any error, with the reason in *error: a refused mask
// or result, a date or time code for a file without that value, a record that cannot be read.
std::string expandFileMask(const std::string& path, std::string_view mask, int position,
                           const FileMaskOptions& options, std::string* error = nullptr);

// The same for a caller that already holds the file's record (it is not read again).
std::string expandFileMaskWithInfo(const ImageInfo& info, const std::string& path,
                                   std::string_view mask, int position, const MaskFormats& formats,
                                   std::string* error = nullptr);

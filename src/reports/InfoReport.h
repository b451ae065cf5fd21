#pragma once
#include "common/Formats.h"
#include "metadata/ImageInfo.h"
#include "metadata/InfoOptions.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CameraDatabase;
class JobHost;
struct ControlState;

// The image information report "imageinf.txt": a tab-delimited table for spreadsheets, or a
// readable text report with every value and the full EXIF listing.

inline constexpr const char* kReportName = "imageinf.txt";

// The information check boxes of the "Data" tab that choose the tab report's columns.
struct ReportColumns {
    bool chkImageName = false, chkDate = false, chkTime = false, chkZoom = false,
         chkShutter = false, chkFNumber = false, chkExposureProgram = false, chkEVBias = false,
         chkBrightnessEV = false, chkExposureEV = false, chkISOSpeed = false,
         chkMetering = false, chkLightSource = false, chkFocalLength = false,
         chkFieldOfView = false, chkMacro = false, chkFlash = false, chkResolution = false,
         chkPicNo = false, chkFileSize = false, chkQF = false, chkImageSize = false,
         chkMakeModel = false, chkSoftware = false, chkComments = false;
};
ReportColumns ReportColumnsFrom(const ControlState& controls);

class WriteFaults;

struct ReportOptions {
    bool textStyle = false;           // optReportStyle: 0 tab delimited, 1 text
    ReportColumns columns;
    InfoOptions info;                 // how the records are read (ConvertFocalLengths too)
    std::shared_ptr<const CameraDatabase> cameras;   // nullptr: the program's database
    std::string programTitle = "Glimmet";
    std::string versionText;          // major "." minor revision, e.g. "3.35"
    VBDateTime generated;             // the time named in the text report's heading
    WriteFaults* faults = nullptr;    // tests: make the report's writes fail
};

// The heading's version: "3.3.5" gives "3.35" (major "." minor, then the revision run on).
std::string ReportVersionText(std::string_view dotted);

// ---- The lines -----------------------------------------------------------------------------

// Tab report: the header and one image's line, each ended by CR LF; "" without columns.
// Tabs and line breaks inside a value become a blank, and a free-text value (name, make,
// model, software, comment) starting with = + - or @ gets a leading ' so that spreadsheets
// do not take it as a formula.
std::string TabReportHeader(const ReportColumns& c);
std::string TabReportLine(const ImageInfo& info, const std::string& directory,
                          const std::string& name, const ReportOptions& o);

// Text report: the heading for a folder, and one image's block with its EXIF section.
std::string TextReportHeading(const std::string& directory, const ReportOptions& o);
std::string TextReportBlock(const ImageInfo& info, const std::string& name, const ReportOptions& o);

// ---- The writers ---------------------------------------------------------------------------

enum class ReportOutcome {
    Written,    // every image is in the report
    NoImages,   // tab style and no image chosen: nothing written
    Stopped,    // "Stop" was pressed; the report so far stays
    Failed,     // the file could not be written, or no column is ticked
};

// Writes directory + "imageinf.txt" for `selected` (SelectedFiles layout: element 0 the
// folder ending in "/", then bare names), showing each file in the status window. An
// existing report is replaced; it is written as it goes, so a stopped run leaves a valid
// partial report.
ReportOutcome writeTabReport(JobHost& host, const std::vector<std::string>& selected,
                             const ReportOptions& o);
ReportOutcome writeTextReport(JobHost& host, const std::vector<std::string>& selected,
                              const ReportOptions& o);
// The writer of the style the options name.
ReportOutcome writeReport(JobHost& host, const std::vector<std::string>& selected,
                          const ReportOptions& o);

/*
 * Builds the image information report, either as a tab-delimited table or as a readable text
 * report, in the folder given as element 0 of the selection. Later elements hold file names, and
 * empty ones are skipped. Each writer writes its heading, then hands a per-image formatter to
 * writeImages. That loop reads each image's info, appends the text, updates the status window and
 * honours Stop. ReportFile commits the new file on close or destruction unless a write failed, so
 * a failed run leaves the earlier report in place.
 */
#include "reports/InfoReport.h"

#include "common/AtomicFile.h"
#include "common/FileFunctions.h"
#include "common/JobHost.h"
#include "common/SameFile.h"
#include "metadata/CameraDatabase.h"
#include "metadata/CaptureTime.h"
#include "metadata/GGInfo.h"
#include "settings/ControlState.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

// CR LF ends every line in both report styles.
const char* const kCrLf = "\r\n";

// A value as one tab-report field: a line break or tab would start a new row or column.
std::string field(std::string_view v)
{
    std::string out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        // A CR LF pair becomes a single blank: the CR is skipped and the LF is replaced. So
        // "a\r\nb" gives "a b", while a lone CR or LF each gives a blank.
        if (c == '\r' && i + 1 < v.size() && v[i + 1] == '\n') continue;   // CR LF: one blank
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

// Text the camera or the user wrote: a spreadsheet runs a cell starting with = + - @.
std::string freeText(std::string_view v)
{
    // The value is cleaned first, and the quote is only added when the cleaned text starts with a
    // formula sign. So "=SUM(A1)" becomes "'=SUM(A1)", and "" stays empty.
    std::string out = field(v);
    if (!out.empty() && (out[0] == '=' || out[0] == '+' || out[0] == '-' || out[0] == '@'))
        out.insert(out.begin(), '\'');
    return out;
}

// Joins values into one line with tabs between them. first_ records whether any value was added
// yet, so an empty value still takes its own column.
class Row {
public:
    void add(std::string value)
    {
        if (!first_) text_ += '\t';
        first_ = false;
        text_ += value;
    }
    // Only a row with no values at all gives "". A row holding one empty value still gives a bare
    // CR LF.
    std::string line() const { return text_.empty() && first_ ? std::string() : text_ + kCrLf; }

private:
    std::string text_;
    bool first_ = true;
};


// The report file, written as it goes through the atomic writer: it takes the old report's
// place when it is closed (or dropped) without a failure, also when stopped half-way or
// empty; a failed write leaves the old report as it was.
class ReportFile {
public:
    ReportFile(const std::string& path, WriteFaults* faults) : file_(path, faults) {}
    ~ReportFile() { close(); }
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    // Writes stop once the atomic file has failed or the report is closed.
    bool ok() const { return file_.ok() && !closed_; }
    void write(const std::string& s)
    {
        if (ok() && !s.empty()) file_.write(s);
    }
    bool close()
    {
        // Commits at most once, so the destructor's call after an explicit close just returns the
        // first result. A file that already failed is never committed.
        if (!closed_) {
            closed_ = true;
            committed_ = file_.ok() && file_.commit();
        }
        return committed_;
    }

private:
    AtomicFile file_;
    bool closed_ = false;
    bool committed_ = false;
};

// Element 0 is the folder, so only the non-empty names after it count as images.
bool hasImages(const std::vector<std::string>& selected)
{
    for (size_t i = 1; i < selected.size(); ++i)
        if (!selected[i].empty()) return true;
    return false;
}

// The loop both writers share: status, record, text, stop test.
// Only the text report lists the EXIF entries (detail Full); building that listing is most
// of a read.
template <class Text>
ReportOutcome writeImages(JobHost& host, ReportFile& out, const std::vector<std::string>& selected,
                          const ReportOptions& o, EXIFDetail detail, Text text)
{
    // A database given in the options takes precedence over the program's current one.
    std::shared_ptr<const CameraDatabase> cameras = o.cameras ? o.cameras : CurrentCameraDatabase();
    const std::string& dir = selected[0];
    size_t n = 0;
    // The images are counted first so the status can show position and total, e.g. "Analyzing:
    // 2/5".
    for (size_t i = 1; i < selected.size(); ++i) n += !selected[i].empty();
    JobProgress progress(host, JobStyle{}, "");
    size_t i = 0;
    for (size_t k = 1; k < selected.size(); ++k) {
        if (selected[k].empty()) continue;
        ++i;
        const std::string path = dir + selected[k];
        progress.status("Analyzing: " + std::to_string(i) + "/" + std::to_string(n) + kCrLf + path);
        // The image's text is written before the stop test, so a stop keeps the image just read. A
        // failed write ends the loop at once with Failed.
        out.write(text(GGInfo(path, o.info, *cameras, nullptr, detail), dir, selected[k]));
        if (!out.ok()) return ReportOutcome::Failed;
        if (progress.stopRequested()) return ReportOutcome::Stopped;
    }
    return ReportOutcome::Written;
}

} // namespace

std::string ReportVersionText(std::string_view dotted)
{
    // Finds the second dot by searching from just after the first. For "3.3.5" that gives second =
    // 3, and the result is "3.3" + "5" = "3.35". With no dot, npos + 1 wraps to 0 and the search
    // again gives npos, so text with fewer than two dots is returned unchanged.
    const size_t second = dotted.find('.', dotted.find('.') + 1);
    if (second == std::string_view::npos) return std::string(dotted);
    return std::string(dotted.substr(0, second)) + std::string(dotted.substr(second + 1));
}

ReportColumns ReportColumnsFrom(const ControlState& c)
{
    ReportColumns r;
    // Only a control value of exactly 1 ticks a column; any other value leaves it out.
    r.chkImageName = c.chkImageName == 1;
    r.chkDate = c.chkDate == 1;
    r.chkTime = c.chkTime == 1;
    r.chkZoom = c.chkZoom == 1;
    r.chkShutter = c.chkShutter == 1;
    r.chkFNumber = c.chkFNumber == 1;
    r.chkExposureProgram = c.chkExposureProgram == 1;
    r.chkEVBias = c.chkEVBias == 1;
    r.chkBrightnessEV = c.chkBrightnessEV == 1;
    r.chkExposureEV = c.chkExposureEV == 1;
    r.chkISOSpeed = c.chkISOSpeed == 1;
    r.chkMetering = c.chkMetering == 1;
    r.chkLightSource = c.chkLightSource == 1;
    r.chkFocalLength = c.chkFocalLength == 1;
    r.chkFieldOfView = c.chkFieldOfView == 1;
    r.chkMacro = c.chkMacro == 1;
    r.chkFlash = c.chkFlash == 1;
    r.chkResolution = c.chkResolution == 1;
    r.chkPicNo = c.chkPicNo == 1;
    r.chkFileSize = c.chkFileSize == 1;
    r.chkQF = c.chkQF == 1;
    r.chkImageSize = c.chkImageSize == 1;
    r.chkMakeModel = c.chkMakeModel == 1;
    r.chkSoftware = c.chkSoftware == 1;
    r.chkComments = c.chkComments == 1;
    return r;
}

std::string TabReportHeader(const ReportColumns& c)
{
    Row r;
    // The columns and their order here must match TabReportLine exactly. The name and make/model
    // boxes each add two columns.
    if (c.chkImageName) {
        r.add("Path");
        r.add("Name");
    }
    if (c.chkDate) r.add("Date");
    if (c.chkTime) r.add("Time");
    if (c.chkZoom) r.add("Zoom");
    if (c.chkShutter) r.add("Shutter");
    if (c.chkFNumber) r.add("FNumber");
    if (c.chkExposureProgram) r.add("Program");
    if (c.chkEVBias) r.add("Exposure Bias");
    if (c.chkBrightnessEV) r.add("Brightness EV");
    if (c.chkExposureEV) r.add("Exposure EV");
    if (c.chkISOSpeed) r.add("ISO Speed");
    if (c.chkMetering) r.add("Metering Mode");
    if (c.chkLightSource) r.add("White Balance");
    if (c.chkFocalLength) r.add("Focal Length");
    if (c.chkFieldOfView) r.add("Field of View (h,v)");
    if (c.chkMacro) r.add("Macro");
    if (c.chkFlash) r.add("Flash");
    if (c.chkResolution) r.add("Resolution");
    if (c.chkPicNo) r.add("Picture Number");
    if (c.chkFileSize) r.add("File Size");
    if (c.chkQF) r.add("Quality");
    if (c.chkImageSize) r.add("Dimensions");
    if (c.chkMakeModel) {
        r.add("Make");
        r.add("Model");
    }
    if (c.chkSoftware) r.add("Software");
    if (c.chkComments) r.add("Comments");
    return r.line();
}

std::string TabReportLine(const ImageInfo& i, const std::string& directory, const std::string& name,
                          const ReportOptions& o)
{
    const ReportColumns& c = o.columns;
    Row r;
    if (c.chkImageName) {
        // The folder column goes through field only. The formula quote is applied to free-text
        // columns, starting with the name.
        r.add(field(addBackslash(directory)));
        r.add(freeText(name));
    }
    if (c.chkDate) r.add(field(i.captureDate));
    if (c.chkTime) r.add(field(i.captureTime));
    if (c.chkZoom) r.add(field(i.zoom));
    if (c.chkShutter) r.add(field(i.shutter));
    if (c.chkFNumber) r.add(field(i.aperture));
    if (c.chkExposureProgram) r.add(field(i.programMode));
    if (c.chkEVBias) r.add(field(i.evBias));
    if (c.chkBrightnessEV) r.add(field(i.brightnessValue));
    if (c.chkExposureEV) r.add(field(i.exposureValue));
    if (c.chkISOSpeed) r.add(field(i.iso));
    if (c.chkMetering) r.add(field(i.metering));
    if (c.chkLightSource) r.add(field(i.whiteBalance));
    // With ConvertFocalLengths set, the 35 mm equivalent replaces the plain focal length.
    if (c.chkFocalLength) r.add(field(o.info.ConvertFocalLengths ? i.focalLength35 : i.focalLength));
    if (c.chkFieldOfView) r.add(field(i.fovHorizontal + ", " + i.fovVertical));
    if (c.chkMacro) r.add(field(i.macro));
    if (c.chkFlash) r.add(field(i.flash));
    if (c.chkResolution) r.add(field(i.resolutionMode));
    if (c.chkPicNo) r.add(field(i.pictureNumber));
    // Numbers are written as plain decimals: the size in bytes, and the dimensions as width "x"
    // height, e.g. "640x480".
    if (c.chkFileSize) r.add(std::to_string(i.fileSize));
    if (c.chkQF) r.add(field(i.quality));
    if (c.chkImageSize) r.add(std::to_string(i.imageWidth) + "x" + std::to_string(i.imageHeight));
    if (c.chkMakeModel) {
        r.add(freeText(i.make));
        r.add(freeText(i.model));
    }
    if (c.chkSoftware) r.add(freeText(i.software));
    if (c.chkComments) r.add(freeText(i.comment));
    return r.line();
}

std::string TextReportHeading(const std::string& directory, const ReportOptions& o)
{
    return "Report generated by " + o.programTitle + " " + o.versionText + " on " +
           formatDateTime(o.generated, "dddd, mmmm d, yyyy hh:nn:ss am/pm") + kCrLf +
           "Image information report for " + addBackslash(directory) + kCrLf + kCrLf;
}

std::string TextReportBlock(const ImageInfo& i, const std::string& name, const ReportOptions& o)
{
    std::string s = "**** " + name + ", " + formatNumber(i.fileSize, "##,###,###") + " Bytes ****" +
                    kCrLf + kCrLf + "    *JPEG/APP12 Information*" + kCrLf;
    s += "Date: " + ReformatCaptureDate(i.captureDate, "dddd, mmm d, yyyy") + kCrLf;
    s += "Time: " + PanelTimeText(i.captureTime, false) + kCrLf;
    s += "Quality: " + i.resolutionMode + kCrLf;
    s += "Image Size: " + std::to_string(i.imageWidth) + " x " + std::to_string(i.imageHeight) +
         " pixels" + kCrLf;
    s += "Print Resolution: " + std::to_string(i.xResolution) + " pixels per inch" + kCrLf;
    // The print size is only shown when both resolutions are positive, which avoids dividing by
    // zero. For example, 1600 pixels at 200 pixels per inch gives 8.00 inches.
    if (i.xResolution > 0 && i.yResolution > 0)
        s += "Print Size: " + formatNumber(double(i.imageWidth) / i.xResolution, "##.00") + " x " +
             formatNumber(double(i.imageHeight) / i.yResolution, "##.00") + " inches" + kCrLf;
    s += "Shutter: " + i.shutter + " sec" + kCrLf;
    s += "Aperture: " + i.aperture + kCrLf;
    s += "Zoom: " + i.zoom + kCrLf;
    s += "Macro: " + i.macro + kCrLf;
    s += "Flash: " + i.flash + kCrLf;
    s += "JPEG Quality: " + i.quality;
    if (!i.comment.empty()) s += kCrLf + ("Comments: " + i.comment);
    // customValues is indexed by customNames, so it must have at least as many entries. A line is
    // added only for a non-empty value, and the name is joined directly to the value with nothing
    // in between.
    for (size_t k = 0; k < o.info.customNames.size(); ++k)
        if (!i.customValues[k].empty()) s += kCrLf + o.info.customNames[k] + i.customValues[k];
    // The block ends with a blank line. An EXIF section, when present, adds two more line breaks
    // before its title.
    s += std::string(kCrLf) + kCrLf;
    if (!i.exifText.empty())
        s += std::string(kCrLf) + kCrLf + "   *EXIF Header Information*" + kCrLf + i.exifText + kCrLf +
             kCrLf;
    return s;
}

ReportOutcome writeTabReport(JobHost& host, const std::vector<std::string>& selected,
                             const ReportOptions& o)
{
    // NoImages is returned before the report file is opened, so an existing report is untouched.
    if (selected.empty() || !hasImages(selected)) return ReportOutcome::NoImages;
    ReportFile out(selected[0] + kReportName, o.faults);
    const std::string header = TabReportHeader(o.columns);
    // Returning here still lets ReportFile's destructor commit, so the old report is replaced by
    // an empty file while the outcome is Failed.
    if (header.empty()) return ReportOutcome::Failed;   // nothing ticked: an empty report stays
    out.write(header);
    ReportOutcome r = writeImages(host, out, selected, o, EXIFDetail::Values,
                                  [&o](const ImageInfo& i, const std::string& dir, const std::string& name) {
                                      return TabReportLine(i, dir, name, o);
                                  });
    // A failed commit turns any outcome except Stopped into Failed; a stopped run stays Stopped.
    if (!out.close() && r != ReportOutcome::Stopped) return ReportOutcome::Failed;
    return r;
}

ReportOutcome writeTextReport(JobHost& host, const std::vector<std::string>& selected,
                              const ReportOptions& o)
{
    // The text style writes a heading even without images, so an empty selection is its only case
    // with no report.
    if (selected.empty()) return ReportOutcome::Failed;
    ReportFile out(selected[0] + kReportName, o.faults);
    out.write(TextReportHeading(selected[0], o));
    if (!out.ok()) return ReportOutcome::Failed;
    // Without images the report is just the heading, and that counts as Written.
    ReportOutcome r = hasImages(selected)
                          ? writeImages(host, out, selected, o, EXIFDetail::Full,
                                        [&o](const ImageInfo& i, const std::string&, const std::string& name) {
                                            return TextReportBlock(i, name, o);
                                        })
                          : ReportOutcome::Written;
    // Unlike the tab writer, a failed commit here turns a stopped run into Failed too.
    if (!out.close()) return ReportOutcome::Failed;
    return r;
}

ReportOutcome writeReport(JobHost& host, const std::vector<std::string>& selected,
                          const ReportOptions& o)
{
    // The refusal check only runs when there is a folder to test. An empty selection goes straight
    // to the writer, which refuses it: the tab writer with NoImages, the text writer with Failed.
    if (!selected.empty())
        if (UserMessage refused = RunInputs::ofSelection(selected).refusal(selected[0] + kReportName);
            !refused.empty()) {
            host.showMessage(refused, MsgIcon::Critical);
            return ReportOutcome::Failed;
        }
    return o.textStyle ? writeTextReport(host, selected, o) : writeTabReport(host, selected, o);
}

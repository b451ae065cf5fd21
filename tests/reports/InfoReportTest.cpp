// The image information reports: columns and fields of the tab report, the text report's
// blocks, the writers over a folder, the jobs over folders and the merge.
#include "common/AtomicFile.h"
#include "common/FileFunctions.h"
#include "metadata/CameraDatabase.h"
#include "metadata/JpegBuilder.h"
#include "reports/ReportJobs.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A fresh empty camera database plus a fixed version text and generation time, so headings compare
// exactly; text picks the text report instead of the tab report.
ReportOptions options(bool text = false)
{
    ReportOptions o;
    o.textStyle = text;
    o.cameras = std::make_shared<CameraDatabase>();
    o.versionText = "3.35";
    o.generated = {2026, 12, 11, 22, 5, 9};
    return o;
}

// Joins every message box shown as "title|text", one per line, so a test can compare the whole
// sequence of boxes at once.
std::string boxes(const ScriptedJobHost& h)
{
    std::string s;
    for (const UserMessage& m : h.boxes) s += m.title + "|" + m.text + "\n";
    return s;
}

// A small picture with a JFIF density and, when given, a comment.
std::string picture(const std::string& comment = "", uint16_t w = 16, uint16_t h = 8)
{
    JpegBuilder b;
    b.soi().jfif(1, 72, 72);
    if (!comment.empty()) b.comment(comment);
    return b.image(w, h).str();
}

} // namespace

// Ticking the name gives both Path and Name; a folder without a trailing slash gets one added, and
// with nothing ticked the header is empty, with no Path either.
TEST(InfoReport, OnlyNameAndDateGiveThreeFields)
{
    ReportOptions o = options();
    o.columns.chkImageName = o.columns.chkDate = true;
    EXPECT_EQ(TabReportHeader(o.columns), "Path\tName\tDate\r\n");
    ImageInfo i;
    i.captureDate = "Mar 7 1999";
    EXPECT_EQ(TabReportLine(i, "/pics", "a.jpg", o), "/pics/\ta.jpg\tMar 7 1999\r\n");
    EXPECT_EQ(TabReportHeader(ReportColumns{}), "");
}

// Twenty-five flags give twenty-seven columns, because the name flag brings Path and Name and the
// make/model flag brings Make and Model.
TEST(InfoReport, EveryColumnInItsPlace)
{
    ReportOptions o = options();
    ReportColumns& c = o.columns;
    c = {true, true, true, true, true, true, true, true, true, true, true, true, true,
         true, true, true, true, true, true, true, true, true, true, true, true};
    EXPECT_EQ(TabReportHeader(c),
              "Path\tName\tDate\tTime\tZoom\tShutter\tFNumber\tProgram\tExposure Bias\tBrightness EV\t"
              "Exposure EV\tISO Speed\tMetering Mode\tWhite Balance\tFocal Length\tField of View (h,v)\t"
              "Macro\tFlash\tResolution\tPicture Number\tFile Size\tQuality\tDimensions\tMake\tModel\t"
              "Software\tComments\r\n");
    ImageInfo i;
    i.captureDate = "D", i.captureTime = "T", i.zoom = "Z", i.shutter = "S", i.aperture = "A";
    i.programMode = "P", i.evBias = "-0.7", i.brightnessValue = "B", i.exposureValue = "E";
    i.iso = "I", i.metering = "M", i.whiteBalance = "W", i.focalLength = "F", i.focalLength35 = "F35";
    i.fovHorizontal = "H", i.fovVertical = "V", i.macro = "Ma", i.flash = "Fl";
    i.resolutionMode = "R", i.pictureNumber = "N", i.fileSize = 1234567, i.quality = "Q";
    i.imageWidth = 1600, i.imageHeight = 1200, i.make = "Mk", i.model = "Md", i.software = "Sw";
    i.comment = "C";
    // A negative bias is a number, not a formula: it keeps its sign as it is.
    const std::string rest = "\tD\tT\tZ\tS\tA\tP\t-0.7\tB\tE\tI\tM\tW\tF35\tH, V\tMa\tFl\tR\tN\t1234567\tQ\t"
                             "1600x1200\tMk\tMd\tSw\tC\r\n";
    // "/p/" already ends in a slash, so none is added; the focal length column takes the 35 mm
    // value while ConvertFocalLengths is on, the field of view joins as "H, V" and the size as
    // "WxH".
    EXPECT_EQ(TabReportLine(i, "/p/", "a.jpg", o), "/p/\ta.jpg" + rest);
    // With conversion off, the raw focal length F takes that column instead.
    o.info.ConvertFocalLengths = false;
    EXPECT_NE(TabReportLine(i, "/p/", "a.jpg", o).find("\tW\tF\tH, V\t"), std::string::npos);
}

// Only EV bias, make/model and comments are ticked, so the line has no Path or Name fields; make
// and model get the same treatment as the comment.
TEST(InfoReport, FieldsCannotShiftColumnsOrRunAsFormulas)
{
    ReportOptions o = options();
    o.columns.chkMakeModel = o.columns.chkComments = o.columns.chkEVBias = true;
    struct Case {
        const char* comment;
        const char* field;
    } cases[] = {
        {"two\r\nlines", "two lines"},
        {"a\tb\nc\rd", "a b c d"},
        {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
        {"+1", "'+1"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", " =1"},   // a blank in front of it: no formula either
        {"a=b", "a=b"},
        {"", ""},
    };
    // Each tab, CR or LF becomes one blank, and a CR LF pair becomes a single blank; a field that
    // then starts with =, +, - or @ gets a leading apostrophe, while the EV bias column keeps
    // "-1.0" as a number. In "\t=1" the tab becomes a blank first, so no apostrophe is added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        ImageInfo i;
        i.comment = c.comment;
        i.make = "=cmd|' /C calc'!A0";
        i.model = "X\tY";
        i.evBias = "-1.0";
        EXPECT_EQ(TabReportLine(i, "/p", "a.jpg", o),
                  std::string("-1.0\t'=cmd|' /C calc'!A0\tX Y\t") + c.field + "\r\n");
    }
}

TEST(InfoReport, TextBlock)
{
    ReportOptions o = options(true);
    // A custom name is printed with its value straight after it, giving "Owner=Me".
    o.info.customNames = {"Owner=", "", "", ""};
    ImageInfo i;
    i.fileSize = 1234567;
    i.captureDate = "Mar 7 1999";
    i.captureTime = "14:05:09";
    i.resolutionMode = "Fine";
    i.imageWidth = 1600, i.imageHeight = 1200, i.xResolution = 72, i.yResolution = 72;
    i.shutter = "1/60", i.aperture = "f2.8", i.zoom = "1.0x", i.macro = "Off", i.flash = "On";
    i.quality = "95";
    i.comment = "hello";
    i.customValues[0] = "Me";
    // The size gets thousands separators, 14:05:09 becomes 2:05:09 pm, and the print size is
    // 1600/72 = 22.22 by 1200/72 = 16.67 inches.
    EXPECT_EQ(TextReportBlock(i, "a.jpg", o),
              "**** a.jpg, 1,234,567 Bytes ****\r\n\r\n    *JPEG/APP12 Information*\r\n"
              "Date: Sunday, Mar 7, 1999\r\nTime: 2:05:09 pm\r\nQuality: Fine\r\n"
              "Image Size: 1600 x 1200 pixels\r\nPrint Resolution: 72 pixels per inch\r\n"
              "Print Size: 22.22 x 16.67 inches\r\nShutter: 1/60 sec\r\nAperture: f2.8\r\n"
              "Zoom: 1.0x\r\nMacro: Off\r\nFlash: On\r\nJPEG Quality: 95\r\nComments: hello\r\n"
              "Owner=Me\r\n\r\n");
    // Without a resolution there is no print size; the EXIF text follows its heading.
    i.xResolution = 0;
    // Clearing only the x resolution is enough to drop the print size line.
    i.comment.clear();
    i.customValues[0].clear();
    i.exifText = "EXIF DUMP";
    const std::string block = TextReportBlock(i, "a.jpg", o);
    EXPECT_EQ(block.find("Print Size"), std::string::npos);
    EXPECT_NE(block.find("JPEG Quality: 95\r\n\r\n\r\n\r\n   *EXIF Header Information*\r\nEXIF DUMP\r\n\r\n"),
              std::string::npos);
    // The heading shows the fixed time from options() with weekday, month name and a 12-hour
    // clock, and the folder gets a trailing slash.
    EXPECT_EQ(TextReportHeading("/pics", o),
              "Report generated by Glimmet 3.35 on Friday, December 11, 2026 10:05:09 pm\r\n"
              "Image information report for /pics/\r\n\r\n");
    // Every dot after the first is dropped: "3.3.5" becomes "3.35".
    EXPECT_EQ(ReportVersionText("3.3.5"), "3.35");
}

TEST(InfoReport, FilesJobWritesReportsAndSaysWhere)
{
    TempDir dir;
    writeFile(dir.file("a.jpg"), picture("first"));
    writeFile(dir.file("b.jpg"), picture("", 32, 24));
    // The old report is longer than the new one, so a leftover tail would show if the file were
    // overwritten without being cut to its new length.
    writeFile(dir.file(kReportName), "an old report that is longer than the new one will be ........");
    const std::vector<std::string> selected = {dir.path(), "a.jpg", "b.jpg"};

    ReportOptions o = options();
    o.columns.chkImageName = o.columns.chkImageSize = o.columns.chkComments = true;
    ScriptedJobHost host;
    EXPECT_TRUE(reportFiles(host, selected, o));
    EXPECT_EQ(readFile(dir.file(kReportName)),
              "Path\tName\tDimensions\tComments\r\n" + dir.path() + "\ta.jpg\t16x8\tfirst\r\n" + dir.path() +
                  "\tb.jpg\t32x24\t\r\n");
    EXPECT_EQ(boxes(host), "Glimmet|Image information report saved as: \r\n" + dir.file(kReportName) + "\n");
    // The status line holds the last count and the path of the last image analysed.
    EXPECT_EQ(host.status, "Analyzing: 2/2\r\n" + dir.file("b.jpg"));

    // The text report has the heading and one block per image, images without EXIF once.
    ScriptedJobHost text;
    EXPECT_TRUE(reportFiles(text, selected, options(true)));
    const std::string report = readFile(dir.file(kReportName));
    EXPECT_EQ(report.rfind("Report generated by Glimmet 3.35 on ", 0), 0u);
    EXPECT_NE(report.find("**** a.jpg, "), std::string::npos);
    // Searching again from one past the first match must find nothing, so a.jpg has exactly one
    // block.
    EXPECT_EQ(report.find("**** a.jpg, ", report.find("**** a.jpg, ") + 1), std::string::npos);
    EXPECT_NE(report.find("Comments: first\r\n\r\n**** b.jpg"), std::string::npos);

    // Nothing ticked: an empty report stays behind and the warning names it.
    ScriptedJobHost none;
    // With no column ticked the job fails, yet an empty report file is still written and named in
    // the warning.
    EXPECT_FALSE(reportFiles(none, selected, options()));
    EXPECT_EQ(boxes(none), "Warning!|Image information report was not created successfully.\r\n"
                           "Incomplete report saved as: \r\n" +
                               dir.file(kReportName) + "\n");
    EXPECT_EQ(readFile(dir.file(kReportName)), "");
}

// A report that cannot be written whole (the disk fills up) never replaces the earlier one.
TEST(InfoReport, AFailedReportKeepsTheEarlierOne)
{
    TempDir dir;
    writeFile(dir.file("a.jpg"), picture("first"));
    writeFile(dir.file(kReportName), "the earlier report");
    for (bool text : {false, true}) {
        ReportOptions o = options(text);
        o.columns.chkImageName = true;
        // The fault hook makes the report's writes fail partway; the earlier report must survive
        // in both report styles.
        DiskFullAfter diskFull(12);
        o.faults = &diskFull;
        ScriptedJobHost host;
        EXPECT_FALSE(reportFiles(host, {dir.path(), "a.jpg"}, o));
        EXPECT_EQ(readFile(dir.file(kReportName)), "the earlier report");
        EXPECT_EQ(boxes(host), "Warning!|Image information report was not created successfully.\r\n"
                               "The earlier report was kept: \r\n" +
                                   dir.file(kReportName) + "\n");
    }
}

TEST(InfoReport, StopLeavesAValidPartialReport)
{
    TempDir dir;
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) writeFile(dir.file(n), picture());
    ReportOptions o = options();
    o.columns.chkImageName = true;
    ScriptedJobHost host;
    // Stopping on the third event keeps the header and the lines already written (a and b) as a
    // complete file; the host ends hidden.
    host.stopAtEvents = {3};   // during the second image
    EXPECT_EQ(writeTabReport(host, {dir.path(), "a.jpg", "b.jpg", "c.jpg"}, o), ReportOutcome::Stopped);
    EXPECT_EQ(readFile(dir.file(kReportName)),
              "Path\tName\r\n" + dir.path() + "\ta.jpg\r\n" + dir.path() + "\tb.jpg\r\n");
    EXPECT_FALSE(host.visible);
}

TEST(InfoReport, DirectoriesJobNamesFailedFoldersAndMerges)
{
    TempDir dir;
    namespace fs = std::filesystem;
    // The folders run in name order, so three comes before two, and zempty holds no pictures.
    for (const char* sub : {"one", "three", "two", "zempty"}) fs::create_directory(dir.file(sub));
    writeFile(dir.file("one/a.jpg"), picture());
    writeFile(dir.file("two/b.jpg"), picture());
    writeFile(dir.file("three/c.jpg"), picture());
    // A folder the report cannot be written into (a folder holds its name; tests may run as
    // root, so permissions would not stop the write).
    fs::create_directories(dir.file("three/imageinf.txt/keep"));
    ReportOptions o = options();
    o.columns.chkImageName = true;
    ScriptedJobHost host;
    // The one scripted answer refuses the merge question, so no master list is written.
    host.answers = {MsgAnswer::No};
    DirectoriesReport r = reportDirectories(host, dir.path(), o);
    EXPECT_EQ(r.written, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(r.failed, std::vector<std::string>{"three"});
    EXPECT_FALSE(r.merged);
    EXPECT_EQ(boxes(host), "Warning!|Image information report was not created successfully in:\r\n" +
                               dir.file("three") + "\nMerge data files|Create merged data file?\n");
    // The folder without pictures gets no tab report.
    EXPECT_FALSE(fs::exists(dir.file("zempty/imageinf.txt")));
    // The Path field is the scanned folder's full path with its slash.
    EXPECT_EQ(readFile(dir.file("two/imageinf.txt")), "Path\tName\r\n" + dir.path() + "two/\tb.jpg\r\n");
    EXPECT_FALSE(fs::exists(dir.file(kMasterListName)));
}

// The lines are copied as they are, so a tab report's header comes once per folder.
TEST(InfoReport, MergeTakesTheReportsThatExistInFolderOrder)
{
    TempDir dir;
    namespace fs = std::filesystem;
    // b has no report and is skipped; c's LF endings and missing final newline come out as CR LF
    // lines, and the stale master list is replaced.
    for (const char* sub : {"a", "b", "c"}) fs::create_directory(dir.file(sub));
    writeFile(dir.file("a/imageinf.txt"), "A1\r\nA2\r\n");
    writeFile(dir.file("c/imageinf.txt"), "C1\nC2");
    writeFile(dir.file(kMasterListName), "stale");
    ScriptedJobHost host;
    EXPECT_TRUE(mergeReportsOfDirectories(host, dir.path()));
    EXPECT_EQ(readFile(dir.file(kMasterListName)), "A1\r\nA2\r\nC1\r\nC2\r\n");
    // The count runs over all three folders, b included, with a backslash between the numbers,
    // followed by the last folder's name.
    EXPECT_EQ(host.status, "Merging: 3\\3\r\nc");
}

// The information block under a thumbnail.
#include "web/cThumbnailPageMaker.h"

#include "metadata/JpegBuilder.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::TempDir;

namespace {

// Each test gets its own folder and page maker. ImageArray's first entry is the folder, against
// which names are resolved.
struct Block {
    TempDir dir;
    cThumbnailPageMaker maker;
    PageSettings settings = makePageSettings(cPrefs(), ControlState(), {"Default"}, {});
    ScriptedJobHost host;

    Block()
    {
        maker.ImageArray = {dir.path()};
        // Fixed separators make sizes read like "1,953.1" on any locale, and the destructor resets
        // them.
        overrideNumberSeparators(NumberSeparators{".", ","});
        ControlState& c = settings.controls;
        // Name, date and time are on by default, so each test turns them off and sets only the
        // boxes it checks.
        c.chkImageName = c.chkDate = c.chkTime = 0;   // each test checks its own boxes
    }
    ~Block() { overrideNumberSeparators(std::nullopt); }
    // Builds the block for one file of the folder with the given settings, and any message boxes
    // go to the host.
    std::string of(const std::string& name) { return maker.getImageInfoHTML(name, false, settings, host); }
};

} // namespace

TEST(PageImageInfo, NameAndFileSizeNeedNoRecord)
{
    Block b;
    b.settings.controls.chkImageName = b.settings.controls.chkFileSize = 1;
    const struct {
        size_t bytes;
        const char* size;
    } cases[] = {{50, ".0"}, {1023, ".9"}, {123456, "120.5"}, {2000000, "1,953.1"}};
    for (const auto& c : cases) {
        // Not a JPEG at all: nothing but the file's length is looked at.
        testsupport::writeFile(b.dir.file("a&b.jpg"), std::string(c.bytes, 'x'));
        // The name is HTML-escaped, so "&" becomes "&amp;".
        EXPECT_EQ(b.of("a&b.jpg"), "a&amp;b.jpg<BR>" + std::string(c.size) + " KB <BR></FONT></CENTER>");
    }
    // A file that cannot be read as a JPEG raises no box when only name and size are asked for.
    EXPECT_TRUE(b.host.boxes.empty());
}

TEST(PageImageInfo, CommentAndValuesAreEscaped)
{
    Block b;
    ControlState& c = b.settings.controls;
    // Flash and macro are checked, but the built file has no camera record, so neither appears in
    // the block.
    c.chkComments = c.chkImageSize = c.chkFlash = c.chkMacro = 1;
    ASSERT_EQ(JpegBuilder().soi().jfif().comment("<SCRIPT>alert(1)</SCRIPT>").image(24, 16).save(b.dir.file("c.jpg")), 0);
    // The image size comes from the frame header, and the comment shows escaped in its own yellow
    // font.
    EXPECT_EQ(b.of("c.jpg"), "Size: 24x16<BR></FONT><FONT SIZE=\"1\" COLOR=\"FFFF00\">"
                             "&lt;SCRIPT&gt;alert(1)&lt;/SCRIPT&gt;</FONT><FONT SIZE=\"1\">"
                             "</FONT></CENTER>");
}

// A camera file with every box: the facts in their order, each once, unknown ones left out.
TEST(PageImageInfo, CameraFactsInTheirOrder)
{
    Block b;
    ControlState& c = b.settings.controls;
    // Every camera fact box plus the first custom field is turned on.
    for (int* box : {&c.chkDate, &c.chkTime, &c.chkMakeModel, &c.chkShutter, &c.chkFNumber,
                     &c.chkISOSpeed, &c.chkFocalLength, &c.chkCustom[0]})
        *box = 1;
    c.txtCustName[0] = "Lens: ";
    testsupport::writeFile(b.dir.file("n.jpg"), testsupport::readFile(testsupport::samplesDir() + "DSCN0010.jpg"));
    const std::string block = b.of("n.jpg");
    size_t at = 0;
    // Each label must appear after the previous one, which checks their order in one pass.
    for (const char* label : {"<BR>", "Make: NIKON", "Model: ", "Shutter: ", "Aperture: ",
                              "ISO Speed: ", "Focal Length (35mm Equiv): 112.0mm<BR>"}) {
        const size_t found = block.find(label, at);
        ASSERT_NE(found, std::string::npos) << label << " in " << block;
        at = found + 1;
    }
    // A custom field whose value is not found in the file is left out, label and all.
    EXPECT_EQ(block.find("Lens: "), std::string::npos);   // no custom value found
    // The block always closes with the same font and center tags, whatever facts came before.
    EXPECT_EQ(block.substr(block.size() - 16), "</FONT></CENTER>");
}

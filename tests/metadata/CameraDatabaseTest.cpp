// The per-user cameras.txt: the shipped copy arrives on first use, updates keep the rest of
// the file, and the next lookup sees them.
#include "common/ProfileFile.h"
#include "common/ProgramDir.h"
#include "metadata/CameraDatabase.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(CameraDatabase, ShippedFileKnowsTheMakerNoteModelsAndUpdatesAreKept)
{
    std::filesystem::remove(ProgramDir() + "cameras.txt");
    // Copied from beside the executable on first use.
    EXPECT_EQ(CameraLookup("E995", "Actual Focal Length"), "8");
    for (const char* model : {"E950", "E990", "E880", "QV-3000EX", "C2020Z", "E-20", "Canon PowerShot G1",
                              "Canon PowerShot S10", "Canon DIGITAL IXUS", "DiMAGE 7"}) {
        FocalReference r = FocalReferenceFor(*CurrentCameraDatabase(), model);
        EXPECT_FALSE(r.estimated) << model;
        EXPECT_GT(r.equivalent / r.actual, 1.0) << model;
    }
    // The Kodak DC210 reports its firmware in parentheses after the model name.
    EXPECT_FALSE(FocalReferenceFor(*CurrentCameraDatabase(), "DC210 Zoom (V05.00)").estimated);
    EXPECT_TRUE(FocalReferenceFor(*CurrentCameraDatabase(), "No Such Camera").estimated);

    std::string before = testsupport::readFile(ProgramDir() + "cameras.txt");
    ASSERT_TRUE(WriteCameraReference("Brand New 1 (v2)", "5.2", "28"));
    ASSERT_TRUE(WriteCameraReference("E995", "8.1", "38"));
    EXPECT_EQ(CameraLookup("Brand New 1 (v2)", "Equivalent Focal Length"), "28");
    EXPECT_EQ(CameraLookup("Brand New 1", "Actual Focal Length"), "5.2");
    EXPECT_EQ(CameraLookup("E995", "Actual Focal Length"), "8.1");
    std::string after = testsupport::readFile(ProgramDir() + "cameras.txt");
    EXPECT_NE(after.find("; Nikon"), std::string::npos);   // comments stay
    EXPECT_GT(after.size(), before.size());
    std::filesystem::remove(ProgramDir() + "cameras.txt");
}

TEST(CameraDatabase, ReadsTheTextAsTheSettingsFileIsRead)
{
    // One reader for both files: whatever Glimmet.ini's reader makes of a text, the camera
    // database makes of it too.
    const struct {
        const char* what;
        std::string text;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"byte-order mark before the first section", "\xEF\xBB\xBF[E995]\r\nISO=100\r\n", "E995",
         "ISO", "100"},
        {"double quotes", "[E995]\nActual Focal Length = \"8\"\n", "e995", "actual focal length", "8"},
        {"single quotes", "[E995]\nISO='100'\n", "E995", "ISO", "100"},
        {"unmatched quote stays", "[E995]\nISO=\"100\n", "E995", "ISO", "\"100"},
        {"a repeated section is shadowed", "[A]\nx=1\n[a]\nx=2\ny=3\n", "A", "y", ""},
        {"the first key of a name wins", "[A]\nx=1\nX=2\n", "a", "x", "1"},
        {"comment and blanks", "; [A]\n  [ A ]  \n ; x=0\n x = 1 \n", "A", "x", "1"},
        {"header without its bracket", "[A\nx=1\n", "A", "x", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string settings =
            ProfileFile::FromText(c.text).get(c.section, c.key).value_or("");
        EXPECT_EQ(settings, c.value);
        EXPECT_EQ(CameraDatabase::FromText(c.text).Get(c.section, c.key), settings);
    }
}

} // namespace

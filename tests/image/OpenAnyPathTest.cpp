// Any path that exists opens, whatever bytes its folder and file names hold: the readers,
// the image object and glimmet-cli take the path as it is (names the program makes are checked by
// isValidFileName, paths the user picked never are).
#include "image/cJPG.h"
#include "metadata/EXIFReader.h"
#include "metadata/GGInfo.h"
#include "metadata/JpegBuilder.h"
#include "metadata/JpegSegments.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// glimmet-cli's exit status for `markers -- PATH` (the "--" lets a name start with "-").
int cliMarkersStatus(const std::string& path)
{
    std::string quoted = "'";
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string cmd = std::string(GLIMMET_BIN_DIR) + "/glimmet-cli markers -- " + quoted +
                            " >/dev/null 2>&1";
    const int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

} // namespace

TEST(OpenAnyPath, EveryReaderOpensNamesLinuxAllows)
{
    ExifBuilder exif;
    exif.ascii(ExifDir::IFD0, 0x0110, "Model One");
    const std::string photo = JpegBuilder().soi().exif(exif).image(24, 16).str();
    const struct {
        const char* what;
        std::string folder, file;
    } cases[] = {
        {"spaces", "My Photos", "day one .jpg"},
        {"colons", "2026-12-13 08:15", "a:b.jpg"},
        {"quotes", "say \"cheese\"", "it's.jpg"},
        {"non-UTF-8 bytes", "caf\xE9", "\xFF\xFE.jpg"},
        {"leading dash", "-rf", "-n.jpg"},
        {"wildcards and shell characters", "*?[x]", "<a>|b;$c.jpg"},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(c.folder) + "/" + c.file;
        std::filesystem::create_directory(dir.file(c.folder));
        testsupport::writeFile(path, photo);

        cJPG jpg;
        jpg.setFileName(path);
        EXPECT_EQ(jpg.FileName(), path);
        EXPECT_EQ(jpg.FileTitle(), c.file);
        ASSERT_TRUE(jpg.Load(cJPG::kReadWhole)) << jpg.LastMessage().text;
        EXPECT_EQ(jpg.Width(), 24);

        std::vector<UserMessage> messages;
        const ImageInfo info = GGInfo(path, InfoOptions{}, &messages);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(info.model, "Model One");
        EXPECT_TRUE(GetEXIFData(path).isEXIF());
        EXPECT_TRUE(ScanForMarkers(path).has_value());
        if (::access((std::string(GLIMMET_BIN_DIR) + "/glimmet-cli").c_str(), X_OK) == 0) {
            EXPECT_EQ(cliMarkersStatus(path), 0);
        }
    }
}

// The bad-pixel job writes each repaired copy whole, with the photo's data block, or not at all.
#include "editor/BadPixelJob.h"
#include "common/AtomicFile.h"
#include "metadata/ImageDataBlock.h"
#include "metadata/JpegSegments.h"

#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

// A disk that fills up while the copy is written: no copy (or only the one that was there
// before) is left, the failure names the copy, and the photo is not counted as written.
TEST(BadPixelJob, FullDiskLeavesNoCopyWithoutItsDataAndNamesTheCopy) {
    testsupport::TempDir dir, out;
    const std::string photo = testsupport::copySample(dir, "DSCN0010.jpg", "a.jpg");
    writeFile(dir.file("map.txt"), "1|1|2|2|1\n");
    BadPixelFilesOptions options;
    options.mapFile = dir.file("map.txt");
    options.outDir = out.path();
    options.keepImageData = true;

    ScriptedJobHost ok;
    ASSERT_EQ(removeBadPixelsFromFiles(ok, {photo}, options).written.size(), 1u);
    const std::string whole = readFile(out.file("a.jpg"));
    const size_t block = findImageDataSegments(AsBytes(readFile(photo))).block.size();
    ASSERT_GT(block, 100u);
    ASSERT_EQ(findImageDataSegments(AsBytes(whole)).block.size(), block);

    const std::string before = readFile(photo);
    for (const bool copyExisted : {false, true}) {
        SCOPED_TRACE(copyExisted);
        if (!copyExisted)
            std::filesystem::remove(out.file("a.jpg"));
        else
            writeFile(out.file("a.jpg"), "an older copy");
        ScriptedJobHost host;
        host.answers = {MsgAnswer::Yes}; // replace the older copy
        // Room for the pixels, not for the pixels and the data block.
        AtomicFileFailAfterBytesForTesting(whole.size() - block / 2);
        const BadPixelFilesResult r = removeBadPixelsFromFiles(host, {photo}, options);
        AtomicFileFailAfterBytesForTesting(SIZE_MAX);

        EXPECT_TRUE(r.written.empty());
        EXPECT_EQ(r.failed, std::vector<std::string>{photo});
        if (copyExisted)
            EXPECT_TRUE(readFile(out.file("a.jpg")) == "an older copy");
        else
            EXPECT_FALSE(std::filesystem::exists(out.file("a.jpg")));
        EXPECT_EQ(testsupport::folderContents(out.path()).size(),
                  copyExisted ? 1u : 0u); // no temporary file
        // The run's list names the photo and the copy that could not be written.
        std::string said;
        for (const UserMessage& m : host.boxes)
            said += m.text + "\n";
        for (const auto& list : host.problemLists)
            said += problemListText(list);
        EXPECT_NE(said.find(photo + ": " + out.file("a.jpg") + ": "), std::string::npos) << said;
        EXPECT_TRUE(readFile(photo) == before);
    }
}

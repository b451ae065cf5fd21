// The batch processor: what each command does to the picture, what a failure leaves
// behind, and the refusals that protect the photos.
#include "batch/cBatchProcessor.h"
#include "image/ImageTestSupport.h"
#include "image/cJPG.h"
#include "metadata/ImageDataBlock.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Each test gets fresh temporary input and output folders, a 64 x 48 photo and a two-block pixel
// map. run() writes the script, then calls batchProcessScript with host_, which records every
// message box in boxes and hands out scripted answers.
class BatchProcessor : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(in_.file("IMG_0001.JPG"), imagetest::makeJpeg(64, 48, TJPF_BGR, TJSAMP_444, 0));
        // The '#' line is a comment. The second block's coordinates (40, 30 and up) fit the 64 x
        // 48 photo but not the 16 x 16 b.jpg made later, which is how the RemoveBadPixels failure
        // case is produced.
        writeFile(in_.file("map.txt"), "# two blocks\n3|4|5|4|1\n40|30|41|31|1\n");
        options_.outputDirectory = out_.path();
        options_.quality = 85;
    }
    // The script file is overwritten on each call, so one fixture serves every loop iteration. The
    // pixel-map options come from maps() each time.
    BatchResult run(const std::string& script, const std::vector<std::string>& files)
    {
        writeFile(in_.file("script.txt"), script);
        return batchProcessScript(host_, files, in_.file("script.txt"), maps(), options_);
    }
    // The setting's map file together with the input folder, passed unchanged on every run.
    PixelMapOptions maps() const { return {in_.file("map.txt"), in_.path()}; }
    // The file the image object itself makes of the photo with `edit` at `quality`.
    std::string reference(const std::function<bool(cJPG&)>& edit, int quality)
    {
        cJPG jpg;
        jpg.setFileName(in_.file("IMG_0001.JPG"));
        // EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
        // returning void. A failed load still marks the test failed, and the bytes then simply
        // won't match.
        EXPECT_TRUE(jpg.Load(cJPG::kReadWhole));
        EXPECT_TRUE(edit(jpg));
        // Quality is set just before encoding. Outputs are compared byte for byte, so the
        // reference must be encoded at exactly the quality the run used.
        jpg.setQuality(quality);
        std::string bytes;
        EXPECT_TRUE(jpg.Encode(bytes));
        return bytes;
    }
    // in_ holds the photos, the script and map.txt; out_ is the output directory.
    testsupport::TempDir in_, out_;
    // Reassigned between cases, so boxes only ever holds the current case's messages.
    ScriptedJobHost host_;
    BatchOptions options_;
};

} // namespace

// Each script line runs on the 64 x 48 photo, and the output must equal byte for byte what the
// matching cJPG call produces. This pins how every keyword's pieces map to call arguments.
TEST_F(BatchProcessor, EveryCommandDoesWhatTheImageObjectDoes)
{
    const int32_t sharpen[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    // The pairs give worked mappings. In Filter, the last three pieces are divisor, offset and
    // channel letter. Channel 'a' maps to -1 and 'g' to 1; Brightness's 'r' maps to 2, Contrast's
    // 'b' to 0, and upper-case 'R' to -1. Percentages are divided by 100: Contrast 150 becomes
    // 1.5, Gamma 80 becomes 0.8, SmartSaturate 120 becomes 1.2.
    const struct {
        const char* script;
        std::function<bool(cJPG&)> edit;
        int quality;
    } cases[] = {
        {"Resample:32,24,2", [](cJPG& j) { return j.Resample(32, 24, 2); }, 85},
        {"Filter:0,-1,0,-1,5,-1,0,-1,0,1,0,a", [&](cJPG& j) { return j.Convolve(sharpen, 1.0f, 0, -1); }, 85},
        {"Filter:0,-1,0,-1,5,-1,0,-1,0,2,3,g", [&](cJPG& j) { return j.Convolve(sharpen, 2.0f, 3, 1); }, 85},
        {"Brightness:10,r", [](cJPG& j) { return j.BrightenAdditive(10, 2); }, 85},
        {"Brightness:10,R", [](cJPG& j) { return j.BrightenAdditive(10, -1); }, 85},
        {"Contrast:150,b", [](cJPG& j) { return j.Contrast(1.5f, 0); }, 85},
        {"Gamma:80,a", [](cJPG& j) { return j.gamma(0.8f, -1); }, 85},
        {"MakeGray:", [](cJPG& j) { return j.MakeGrey(); }, 85},
        // Unknown keywords and lines with the wrong piece count do nothing.
        {"Sharpen:1\nmakegray:\nBrightness:10\nMakeGray:", [](cJPG& j) { return j.MakeGrey(); }, 85},
        {"ColorAdjust:5,-10,20", [](cJPG& j) { return j.ColorAdjust(5, -10, 20); }, 85},
        {"HSV:30,10,-5", [](cJPG& j) { return j.changeHSV(30, 10, -5); }, 85},
        {"SmartSaturate:120", [](cJPG& j) { return j.SmartSaturate(1.2f); }, 85},
        {"Crop:4,6,40,30", [](cJPG& j) { return j.crop(4, 6, 40, 30); }, 85},
        {"RemoveBadPixels:map.txt", [](cJPG& j) {
             // The two blocks map.txt holds, in the same order, so the script's file-named map
             // must match them.
             const std::vector<PixelBlock> b = {{3, 4, 5, 4, 1}, {40, 30, 41, 31, 1}};
             return j.removeBadPixels(b);
         }, 85},
        {"JPGQuality:60\nMakeGray:\nBrightness:5,a",
         [](cJPG& j) { return j.MakeGrey() && j.BrightenAdditive(5, -1); }, 60},
    };
    for (const auto& c : cases) {
        // Removing the previous case's output means an existing file can't raise the overwrite
        // question, for which host_ holds no answer.
        std::filesystem::remove(out_.file("IMG_0001_Processed.jpg"));
        // The case strings carry no final newline, so one is added to end the last line.
        const BatchResult r = run(std::string(c.script) + "\n", {in_.file("IMG_0001.JPG")});
        ASSERT_EQ(r.written, std::vector<std::string>{out_.file("IMG_0001_Processed.jpg")}) << c.script;
        // EXPECT_TRUE on == keeps a mismatch from printing two whole JPEG files into the log.
        EXPECT_TRUE(readFile(r.written[0]) == reference(c.edit, c.quality)) << c.script;
    }
    // The last case's JPGQuality:60 changed only that run's output, not the options object the
    // caller passed in.
    EXPECT_EQ(options_.quality, 85);   // a script's quality is the run's, never the setting's
}

// A command that fails leaves no file, names the photo and the line, and the run goes on.
TEST_F(BatchProcessor, AFailingCommandLeavesNoOutput)
{
    // 16 x 16 is small enough that map.txt's second block and the crop origin 50,40 both fall
    // outside the picture.
    writeFile(in_.file("b.jpg"), imagetest::makeJpeg(16, 16, TJPF_BGR, TJSAMP_444, 0));
    // why is text the messages must contain. The crop case leaves it empty, which find always
    // matches at 0, so only the line is checked there.
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"Filter:0,-1,0,-1,5,-1,0,-1,0,0,0,a", "the divisor is 0"},
        {"Gamma:0,a", "the gamma must be above 0"},
        {"Gamma:-50,r", "the gamma must be above 0"},
        {"Resample:0,10,1", "can't resample to ridiculous sizes"},
        {"Resample:32767,32767,1", "can't resample to ridiculous sizes"},
        {"Crop:50,40,10,10", ""},
        {"RemoveBadPixels: ,", "does not lie inside the picture"},   // " " means the setting's map   // b.jpg is 16 x 16
    };
    for (const auto& c : cases) {
        host_ = ScriptedJobHost();
        // Clearing the whole output folder means the exists check below can only see what this
        // case wrote.
        std::filesystem::remove_all(out_.path());
        const BatchResult r = run(std::string("MakeGray:\n") + c.line + "\n", {in_.file("b.jpg")});
        EXPECT_TRUE(r.ran);
        EXPECT_TRUE(r.written.empty()) << c.line;
        // failed lists input paths, not output names.
        EXPECT_EQ(r.failed, std::vector<std::string>{in_.file("b.jpg")});
        EXPECT_FALSE(std::filesystem::exists(out_.file("b_Processed.jpg"))) << c.line;
        std::string all;
        for (const UserMessage& m : host_.boxes) all += m.text + "\n";
        // Joining all boxes makes the check independent of which box carries the failure text.
        EXPECT_NE(all.find(in_.file("b.jpg") + ": line 2 (" + c.line + ") failed"), std::string::npos) << all;
        EXPECT_NE(all.find(c.why), std::string::npos) << all;
        // The summary is the last box. It names the folder without its trailing separator, hence
        // the substr dropping one character, and its lines end in \r\n.
        EXPECT_NE(host_.boxes.back().text.find("0 files of 1 saved in " + out_.path().substr(0, out_.path().size() - 1) +
                                               ".\r\n1 file failed."),
                  std::string::npos)
            << host_.boxes.back().text;
    }
}

// Whatever would make the run go wrong is refused before any file is written.
TEST_F(BatchProcessor, RefusedBeforeAnythingIsWritten)
{
    // b.jpg is a valid copy of the first photo, so only the script, mask or folder can cause each
    // refusal.
    writeFile(in_.file("b.jpg"), readFile(in_.file("IMG_0001.JPG")));
    const std::vector<std::string> both = {in_.file("IMG_0001.JPG"), in_.file("b.jpg")};
    const struct {
        std::string script, mask, outDir, expected;
    } cases[] = {
        {"MakeGray:\nResample:800,abc,1\n", "%O_Processed.jpg", out_.path(), "Type mismatch"},
        {"RemoveBadPixels: nomap.txt\n", "%O_Processed.jpg", out_.path(), "nomap.txt"},
        {"MakeGray:\n", "same.jpg", out_.path(), "would both be saved as " + out_.file("same.jpg")},
        {"MakeGray:\n", "../%O.jpg", out_.path(), "cannot be used"},
        // The first photo's output would replace the second photo before it is read.
        {"MakeGray:\n", "b.jpg", in_.path() + "sub/../", "is the same file as"},
    };
    // The refusal causes are a non-number piece, a missing map file, two photos sharing one output
    // name, a mask leaving the folder, and an output that resolves through sub/../ onto the input
    // b.jpg itself.
    for (const auto& c : cases) {
        host_ = ScriptedJobHost();
        options_.outputMask = c.mask;
        options_.outputDirectory = c.outDir;
        const std::string before = readFile(in_.file("b.jpg"));
        const BatchResult r = run(c.script, both);
        EXPECT_FALSE(r.ran) << c.mask;
        ASSERT_EQ(host_.boxes.size(), 1u) << c.mask;
        EXPECT_NE(host_.boxes[0].text.find(c.expected), std::string::npos) << host_.boxes[0].text;
        EXPECT_EQ(readFile(in_.file("b.jpg")), before);
        EXPECT_TRUE(std::filesystem::is_empty(out_.path())) << c.mask;
    }
    host_ = ScriptedJobHost();
    options_.outputDirectory = in_.path();
    options_.outputMask = "%C.jpg";
    writeFile(in_.file("002.jpg"), readFile(in_.file("IMG_0001.JPG")));
    EXPECT_FALSE(run("MakeGray:\n", {in_.file("002.jpg"), in_.file("b.jpg")}).ran);   // b.jpg -> 002.jpg
    EXPECT_NE(host_.boxes[0].text.find("is the same file as"), std::string::npos);
}

// Two workers give the same files, messages, questions and summary as one.
TEST_F(BatchProcessor, TwoWorkersGiveWhatOneGives)
{
    // Seven inputs of widths 40, 48, …, 88. p3 is text and fails to load, and p5 already has an
    // output.
    std::vector<std::string> files;
    for (int i = 0; i < 7; ++i) {
        const std::string f = in_.file("p" + std::to_string(i) + ".jpg");
        writeFile(f, i == 3 ? std::string("not a jpeg") : imagetest::makeJpeg(40 + 8 * i, 32, TJPF_BGR, TJSAMP_420, 0));
        files.push_back(f);
    }
    // The placeholder output makes p5 raise the overwrite question in both passes.
    writeFile(out_.file("p5_Processed.jpg"), "old");
    options_.outputMask = "%O_Processed.jpg";
    std::vector<std::string> written[2], boxes[2];
    std::string bytes[2];
    for (int jobs : {1, 2}) {
        host_ = ScriptedJobHost();
        // A single No answer is queued, since p5 is the only output that already exists.
        host_.answers = {MsgAnswer::No};   // keep p5's old output
        options_.jobs = jobs;
        std::filesystem::remove(out_.file("p0_Processed.jpg"));
        // Every photo is resampled to 20 x 20 and then cropped, so the two passes must produce
        // identical bytes.
        const BatchResult r = run("Resample:20,20,1\nCrop:0,0,10,10\nSmartSaturate:150\n", files);
        written[jobs - 1] = r.written;
        // title|text strings let whole boxes, order included, be compared between passes.
        for (const UserMessage& m : host_.boxes) boxes[jobs - 1].push_back(m.title + "|" + m.text);
        for (const std::string& w : r.written) bytes[jobs - 1] += readFile(w);
        // Removing this pass's outputs means the second pass meets only p5's placeholder, so it
        // asks the same single question.
        for (const std::string& w : r.written)
            if (w != out_.file("p5_Processed.jpg")) std::filesystem::remove(w);
        EXPECT_EQ(r.failed, std::vector<std::string>{files[3]});
        EXPECT_EQ(r.kept, std::vector<std::string>{files[5]});
    }
    // Seven inputs, minus p3 which failed and p5 which was kept, leave 5 written.
    EXPECT_EQ(written[0].size(), 5u);
    // Same list in the same order, so two workers still report results in input order.
    EXPECT_EQ(written[0], written[1]);
    EXPECT_EQ(boxes[0], boxes[1]);
    EXPECT_NE(std::find(boxes[0].begin(), boxes[0].end(),
                        "Confirm|File exists.  Overwrite " + out_.file("p5_Processed.jpg") + "?"),
              boxes[0].end());
    EXPECT_EQ(bytes[0], bytes[1]);
    // The No answer left the placeholder untouched in both passes.
    EXPECT_EQ(readFile(out_.file("p5_Processed.jpg")), "old");
}

TEST_F(BatchProcessor, KeepsImageDataAndStopsWhenAsked)
{
    // A photo with an EXIF block: the copy carries it when KeepImageData is on.
    const std::string exif = std::string("\xFF\xE1\x00\x10" "Exif\0\0MM\0\x2A\0\0\0\x08", 18);
    // withImageDataBlock puts the block into a fresh 16 x 16 JPEG; the copy is checked for the
    // same bytes.
    writeFile(in_.file("e.jpg"), withImageDataBlock(imagetest::makeJpeg(16, 16, TJPF_BGR, TJSAMP_444, 0), exif));
    options_.keepImageData = true;
    BatchResult r = run("MakeGray:\n", {in_.file("e.jpg")});
    ASSERT_EQ(r.written.size(), 1u);
    // The first two bytes of a JPEG are its start-of-image marker, so the block must follow
    // immediately after them.
    EXPECT_EQ(readFile(r.written[0]).substr(2, exif.size()), exif);

    // "Stop" during the first file: nothing more is written, and the summary says so.
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        files.push_back(in_.file("s" + std::to_string(i) + ".jpg"));
        writeFile(files.back(), readFile(in_.file("IMG_0001.JPG")));
    }
    host_ = ScriptedJobHost();
    // The host is scripted to request a stop at its second event, which the comment above places
    // during the first file.
    host_.stopAtEvents = {2};
    r = run("MakeGray:\n", files);
    EXPECT_TRUE(r.stopped);
    // The file in progress may or may not be finished, but no later file is written.
    EXPECT_LT(r.written.size(), 2u);
    EXPECT_NE(host_.boxes.back().text.find("Batch processing stopped"), std::string::npos);
}

// Every job over many files meets damaged files the same way: no box per file while it runs,
// everything else done, and at its end one list naming each file left alone with the reason.
#include "batch/BatchScript.h"
#include "batch/cBatchProcessor.h"
#include "common/FileFunctions.h"
#include "fileops/CommentJobs.h"
#include "fileops/FixFileDate.h"
#include "fileops/ImageDataFiles.h"
#include "fileops/Transform.h"
#include "metadata/CameraDatabase.h"
#include "metadata/ImageDataBlock.h"
#include "reports/InfoReport.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"
#include "web/PageHtml.h"
#include "web/ThumbnailRun.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

using testsupport::TempDir;

// Two good photos, a 0-byte file, a text file named .jpg, a read-only photo and a photo cut
// off inside its EXIF block.
struct DamagedFolder {
    TempDir dir;
    std::string empty, text, readOnly, cut;
    std::vector<std::string> good;

    DamagedFolder()
    {
        good = {testsupport::copySample(dir, "DSCN0010.jpg", "a.jpg"),
                testsupport::copySample(dir, "22-canon_tags.jpg", "b.jpg")};
        empty = dir.file("empty.jpg");
        testsupport::writeFile(empty, "");
        text = dir.file("notes.jpg");
        testsupport::writeFile(text, "Holiday notes: buy film, charge batteries.\n");
        readOnly = testsupport::copySample(dir, "DSCN0010.jpg", "locked.jpg");
        ::chmod(readOnly.c_str(), 0444);
        cut = dir.file("cut.jpg");
        testsupport::writeFile(cut, testsupport::readFile(good[0]).substr(0, 3000));
    }
    std::vector<std::string> paths() const
    {
        std::vector<std::string> all = {good[0], good[1], empty, text, readOnly, cut};
        std::sort(all.begin(), all.end());
        return all;
    }
    // The job list as the thumbnail run, the time stamps and the reports take it.
    std::vector<std::string> selection() const
    {
        std::vector<std::string> s = {dir.path()};
        for (const std::string& p : paths()) s.push_back(fileNamePart(p));
        return s;
    }
};

bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

struct JobCase {
    const char* name;
    // Runs the job; `out` is a scratch folder for what it writes elsewhere.
    std::function<void(ScriptedJobHost&, const DamagedFolder&, const std::string& out)> run;
    // Which of the damaged files the list names: empty, text, read-only, cut.
    bool empty, text, readOnly, cut;
    // Whether the job's output for a good file is there afterwards.
    std::function<bool(const std::string& photo, const std::string& out)> wrote;
};

const std::vector<JobCase>& jobCases()
{
    static const std::vector<JobCase> cases = {
        {"thumbnails",
         [](ScriptedJobHost& h, const DamagedFolder& f, const std::string& out) {
             ThumbnailOptions o;
             o.outputDirAbsolute = out;
             std::vector<bool> made;
             ThumbnailCounts counts;
             ThumbnailExtractLoop(h, f.selection(), o, made, counts);
         },
         true, true, false, true,
         [](const std::string& photo, const std::string& out) {
             return exists(out + thumbnailFileName(fileNamePart(photo)));
         }},
        {"comments",
         [](ScriptedJobHost& h, const DamagedFolder& f, const std::string&) {
             MultipleCommentAdd(h, f.paths(), CommentMode::Add, "Lake shore", CommentOptions{});
         },
         true, true, true, true,
         [](const std::string& photo, const std::string&) {
             return testsupport::readFile(photo).find("Lake shore") != std::string::npos;
         }},
        {"time stamps",
         [](ScriptedJobHost& h, const DamagedFolder& f, const std::string&) {
             FixFileDateMultiple(h, f.selection(), FixFileDateOptions{});
         },
         true, true, false, true,
         [](const std::string& photo, const std::string&) {
             struct stat st{};
             // Both photos were taken years before the copy was made.
             return ::stat(photo.c_str(), &st) == 0 && st.st_mtime < 1500000000;
         }},
        {"transforms",
         [](ScriptedJobHost& h, const DamagedFolder& f, const std::string&) {
             h.answers.assign(4, MsgAnswer::Yes);   // "Continue?" after each failure stays a question
             TransformOptions o;
             o.imperfect = ImperfectEdges::Trim;
             TransformReport report;
             transformFiles(h, f.paths(), TransformKind::Rotate180, o, report);
         },
         true, true, true, true,
         [](const std::string& photo, const std::string&) {
             const char* sample = photo.ends_with("/a.jpg") ? "DSCN0010.jpg" : "22-canon_tags.jpg";
             return testsupport::readFile(photo) != testsupport::readFile(testsupport::samplesDir() + "/" + sample);
         }},
        {"image data blocks",
         [](ScriptedJobHost& h, const DamagedFolder& f, const std::string&) {
             saveImageData(h, f.paths(), FileTimes::Keep);
         },
         true, true, false, true,
         [](const std::string& photo, const std::string&) { return exists(dataFileName(photo)); }},
        {"batch",
         [](ScriptedJobHost& h, const DamagedFolder& f, const std::string& out) {
             BatchOptions o;
             o.outputDirectory = out;
             runBatch(h, f.paths(), parseBatchScript("MakeGray:\r\n"), o);
         },
         true, true, false, true,
         [](const std::string& photo, const std::string& out) {
             return exists(out + fileNamePart(photo).substr(0, 1) + "_Processed.jpg");
         }},
        {"reports",
         [](ScriptedJobHost& h, const DamagedFolder& f, const std::string&) {
             ReportOptions o;
             o.textStyle = true;
             o.cameras = std::make_shared<CameraDatabase>();
             writeReport(h, f.selection(), o);
         },
         true, true, false, true,
         [](const std::string& photo, const std::string&) {
             return testsupport::readFile(directoryPart(photo) + "/" + kReportName).find(fileNamePart(photo)) !=
                    std::string::npos;
         }},
    };
    return cases;
}

// What no text of the program may say.
void expectPlainWords(const std::string& text)
{
    for (const char* banned : {"IJL", "Intel", "reboot", "Reboot", "Invalid procedure call"})
        EXPECT_EQ(text.find(banned), std::string::npos) << banned << " in: " << text;
}

} // namespace

TEST(RunProblems, EveryJobFinishesAndListsEachDamagedFileWithItsReason)
{
    for (const JobCase& c : jobCases()) {
        SCOPED_TRACE(c.name);
        DamagedFolder f;
        TempDir out;
        ScriptedJobHost host;
        c.run(host, f, out.path());

        // No box for a file while the status window is up; questions are the job's own.
        bool up = false;
        for (const std::string& line : host.log) {
            if (line == "show") up = true;
            if (line == "hide") up = false;
            if (up && line.starts_with("box ")) {
                EXPECT_TRUE(line.starts_with("box Continue?|")) << line;
            }
        }
        ASSERT_EQ(host.problemLists.size(), 1u);
        std::set<std::string> listed;
        for (const FileProblem& p : host.problemLists[0]) {
            listed.insert(p.file);
            EXPECT_FALSE(p.reason.empty()) << p.file;
            expectPlainWords(p.reason);
        }
        std::set<std::string> expected;
        if (c.empty) expected.insert(f.empty);
        if (c.text) expected.insert(f.text);
        if (c.readOnly) expected.insert(f.readOnly);
        if (c.cut) expected.insert(f.cut);
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(host.problemLists[0].size(), expected.size());
        for (const UserMessage& m : host.boxes) expectPlainWords(m.title + " " + m.text);
        for (const std::string& photo : f.good) EXPECT_TRUE(c.wrote(photo, out.path())) << photo;
    }
}

// glimmet-cli names the same files on stderr, one line each.
TEST(RunProblems, TheCommandLineNamesTheSameFiles)
{
    if (!testsupport::cliBuilt()) GTEST_SKIP() << "glimmet-cli is not built";
    struct Row {
        const char* args;
        bool readOnly;
    };
    for (const Row& r : {Row{"comment --add 'Lake shore'", true}, Row{"thumbs --no-page", false},
                         Row{"transform --yes --trim-edges -rotate 180", true}}) {
        SCOPED_TRACE(r.args);
        DamagedFolder f;
        const testsupport::CliRun run = testsupport::runCli(std::string(r.args) + " " + f.dir.path());
        EXPECT_EQ(run.status, 1) << run.err;
        for (const std::string& bad : {f.empty, f.text, f.cut})
            EXPECT_NE(run.err.find(bad + ": "), std::string::npos) << bad << "\n" << run.err;
        EXPECT_EQ(run.err.find(f.readOnly + ": ") != std::string::npos, r.readOnly) << run.err;
        for (const std::string& photo : f.good) EXPECT_EQ(run.err.find(photo + ": "), std::string::npos) << run.err;
        expectPlainWords(run.err);
    }
}

// No text of the program names a library it does not use, advises rebooting or speaks of
// procedure calls: the string literals of every source file.
TEST(RunProblems, NoMessageTextNamesAForeignLibraryOrAdvisesRebooting)
{
    namespace fs = std::filesystem;
    const fs::path src = fs::path(GLIMMET_SOURCE_DIR) / "src";
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
        ++files;
        const std::string code = testsupport::readFile(e.path().string());
        // The text between quotes on each line (comments may speak of the past).
        size_t lineNo = 1;
        for (size_t at = 0; at < code.size();) {
            const size_t end = std::min(code.find('\n', at), code.size());
            const std::string line = code.substr(at, end - at);
            const size_t comment = line.find("//");
            const std::string quoted = line.substr(0, comment == std::string::npos ? line.size() : comment);
            if (quoted.find('"') != std::string::npos) {
                SCOPED_TRACE(e.path().string() + ":" + std::to_string(lineNo));
                for (const char* banned : {"IJL", "Intel JPEG", "eboot", "Invalid procedure call"})
                    EXPECT_EQ(quoted.find(banned), std::string::npos) << line;
            }
            at = end + 1;
            ++lineNo;
        }
    }
    EXPECT_GT(files, 100u);
}

// The tab report over every camera sample, read back with Python's csv module and compared
// with exiftool (the differences the program makes on purpose are listed in the script).
#include "metadata/CameraDatabase.h"
#include "reports/InfoReport.h"
#include "support/ScriptedJobHost.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

std::string run(const std::string& cmd, int* status = nullptr)
{
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int rc = ::pclose(p);
    if (status) *status = rc;
    return out;
}

} // namespace

TEST(ReportSamples, TabReportReadsBackAndAgreesWithExiftool)
{
    if (run("command -v exiftool").empty() || run("command -v python3").empty())
        GTEST_SKIP() << "exiftool or python3 is not installed";
    const std::vector<std::string> samples = testsupport::sampleJpegs();
    if (samples.empty()) GTEST_SKIP() << "no sample files";
    // The report goes beside the pictures, so they are linked into a scratch folder.
    testsupport::TempDir dir;
    std::vector<std::string> selected = {dir.path()};
    for (const std::string& s : samples) {
        const std::string name = s.substr(s.rfind('/') + 1);
        std::filesystem::create_symlink(s, dir.file(name));
        selected.push_back(name);
    }
    ReportOptions o;
    o.columns = {true, true, true, true, true, true, true, true, true, true, true, true, true,
                 true, true, true, true, true, true, true, true, true, true, true, true};
    o.cameras = CurrentCameraDatabase();
    ScriptedJobHost host;
    ASSERT_EQ(writeTabReport(host, selected, o), ReportOutcome::Written);

    int status = -1;
    const std::string out = run("python3 '" GLIMMET_SOURCE_DIR "/tests/reports/check_tab_report.py' '" +
                                    dir.file(kReportName) + "' '" + testsupport::samplesDir() + "' 2>&1",
                                &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("rows " + std::to_string(samples.size()) + "\n"), std::string::npos) << out;
}

// Every core test run gets its own empty per-user folder, so no test ever reads or
// writes the developer's real Glimmet.ini, log or camera database.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv)
{
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/glimmet-test-XXXXXX";
    if (!::mkdtemp(tmpl.data())) return 3;
    ::setenv("GLIMMET_HOME", tmpl.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return rc;
}

/*
 * Tests that ProgramDir builds its folder from the home variable, or from XDG_CONFIG_HOME when
 * that is unset, adds a trailing slash and creates the folder.
 */
#include "common/ProgramDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(ProgramDir, FollowsGlimmetHomeAndEndsWithSlash)
{
    std::string home = std::getenv("GLIMMET_HOME");
    std::string saved = home;
    ::setenv("GLIMMET_HOME", (home + "/nested/dir").c_str(), 1);
    // The variable is restored before the checks, so the other tests see it unchanged.
    std::string dir = ProgramDir();
    ::setenv("GLIMMET_HOME", saved.c_str(), 1);
    EXPECT_EQ(dir, home + "/nested/dir/");
    struct stat st {};
    EXPECT_EQ(::stat(dir.c_str(), &st), 0) << "the folder is created on first use";
}

TEST(ProgramDir, FallsBackToXdgConfigHome)
{
    std::string saved = std::getenv("GLIMMET_HOME");
    ::unsetenv("GLIMMET_HOME");
    ::setenv("XDG_CONFIG_HOME", (saved + "/xdg").c_str(), 1);
    std::string dir = ProgramDir();
    ::setenv("GLIMMET_HOME", saved.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(dir, saved + "/xdg/Glimmet/");
}

// The committed seed corpus (fuzz/corpus) through the function of every fuzz target that
// reads it, as fuzz/targets.txt pairs them: the inputs that reach each reader's and writer's
// paths, run here in every build and under the sanitizers, where a broken promise aborts.
#include "fuzz/FuzzWriters.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

TEST(FuzzCorpus, EverySeedRunsThroughItsTargets)
{
    const std::filesystem::path fuzz = std::filesystem::path(GLIMMET_SOURCE_DIR) / "fuzz";
    std::ifstream list(fuzz / "targets.txt");
    ASSERT_TRUE(list) << "fuzz/targets.txt";
    std::string line;
    size_t targets = 0;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string name, kind;
        if (!(fields >> name >> kind) || name[0] == '#') continue;
        const auto* target = std::find_if(std::begin(fuzzwriters::kTargets), std::end(fuzzwriters::kTargets),
                                          [&](const fuzzwriters::Target& t) { return name == t.name; });
        ASSERT_NE(target, std::end(fuzzwriters::kTargets)) << "no function for fuzz target " << name;
        target->setUp();
        size_t seeds = 0;
        for (const auto& entry : std::filesystem::directory_iterator(fuzz / "corpus" / kind)) {
            SCOPED_TRACE(name + ": " + entry.path().filename().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            target->run(fuzzwriters::asBytes(bytes));
            ++seeds;
        }
        EXPECT_GT(seeds, 0u) << name;
        ++targets;
    }
    EXPECT_EQ(targets, std::size(fuzzwriters::kTargets));
}

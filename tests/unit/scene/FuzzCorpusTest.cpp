// Every input of the fuzz corpus (fuzz/corpus/<target>: the seeds from the shipped assets
// and every input a fuzzer run found a crash with) replayed through the normal build of the
// loader: each loads or fails with one short message, and a damaged store still opens.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzInputs.h"
#include "support/TempDir.h"

namespace {

std::vector<std::filesystem::path> CorpusOf(const std::string& target) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(
             std::filesystem::path(WOBBLE_FUZZ_DIR) / "corpus" / target))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Target {
    const char* name;
    // The fault of one input ("" when it loaded).
    std::function<std::string(const std::filesystem::path&, std::string_view)> run;
};

const Target kTargets[] = {
    {"scene", fuzz::Scene},
    {"gamedata", fuzz::GameDataAsset},
    {"buildlist", fuzz::BuildList},
};

class FuzzCorpusTest : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpusTest, EveryInputLoadsOrFailsWithOneShortMessage) {
    const auto files = CorpusOf(GetParam().name);
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        TempDir folder;
        const std::string error = GetParam().run(folder.path(), Contents(file));
        EXPECT_LE(error.size(), fuzz::kLongestMessage) << file << ": " << error.substr(0, 200);
        EXPECT_EQ(error.find('\n'), std::string::npos) << file << ": " << error.substr(0, 200);
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzCorpusTest, ::testing::ValuesIn(kTargets),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FuzzCorpus, EveryDamagedStoreStillOpens) {
    const auto files = CorpusOf("store");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        TempDir folder;
        EXPECT_TRUE(fuzz::Store(folder.path(), Contents(file))) << file;
    }
}

}  // namespace

// The asset files stay the way the tools write them: every JSON file in its written form,
// and the parts of the courses that tools own (the bot routes, the bot track's debug view)
// up to date and untouched by hand. Each case runs a tool's --check, which names what is off
// and the command that puts it right.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct ToolCheck {
    const char* name;
    // Under tools/.
    const char* script;
};

const ToolCheck kToolChecks[] = {
    {"EveryAssetFileIsInItsWrittenForm", "format_assets.py"},
    {"TheCoursesBotRoutesAreTheToolsAndTheBotsRunThem", "add_bot_routes.py"},
    {"TheBotTrackDebugViewIsTheTrackSeenFromAbove", "make_bot_track.py"},
    {"TheHexagonLevelsFloorsAreTheTools", "make_hex_floor.py"},
};

// The exit status and everything the command printed.
int RunCommand(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AssetTool : public ::testing::TestWithParam<ToolCheck> {};

TEST_P(AssetTool, CheckPasses) {
    std::string ignored;
    if (RunCommand("python3 --version", ignored) != 0)
        GTEST_SKIP() << "no python3 to run the tools";
    const std::filesystem::path tools =
        std::filesystem::path(WOBBLE_ASSET_DIR).parent_path() / "tools";
    std::string output;
    const int status =
        RunCommand("python3 \"" + (tools / GetParam().script).string() + "\" --check", output);
    EXPECT_EQ(status, 0) << output;
}

INSTANTIATE_TEST_SUITE_P(AssetFiles, AssetTool, ::testing::ValuesIn(kToolChecks),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

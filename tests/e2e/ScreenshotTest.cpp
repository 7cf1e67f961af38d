// The real program renders the showcase scene under a virtual display and writes the last
// frame as a PNG: the right size, the right way up, and a real picture.

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"
#include "platform/core/Math.h"

namespace {

// Leak checks of a sanitised build stay off for the program drawn through Mesa: the GPU
// driver is loaded and unloaded behind our back, so what it keeps cannot be told apart or
// suppressed by name. Our own code's leaks are checked by the in-process and headless runs.
constexpr const char* kNoDriverLeakCheck = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1";

using e2e::HaveXvfb;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Mean colour of a band of rows, 0..255 per channel.
    Vector3 MeanOfRows(int from, int to) const {
        Vector3 sum(0.0f);
        for (int y = from; y < to; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = (static_cast<size_t>(y) * width + x) * 3;
                sum += Vector3(rgb[i], rgb[i + 1], rgb[i + 2]);
            }
        return sum / static_cast<float>((to - from) * width);
    }
};

bool Load(const std::filesystem::path& file, Picture& p) {
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return false;
    p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    return true;
}

TEST(Screenshot, ShowcaseSceneRendersToAPictureOfTheAskedSize) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{640, 360}, Case{360, 640}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        e2e::ScratchDir dir;
        const auto run =
            e2e::RunWobble(dir,
                           {"--scene", "19", "--frames", "30", "--width", std::to_string(c.width),
                            "--height", std::to_string(c.height), "--screenshot", "shot.png",
                            "--data-dir", (dir / "data").string()},
                           std::string("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                               kNoDriverLeakCheck + " " + e2e::Xvfb());
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        EXPECT_NE(run.out.find("picture shot.png"), std::string::npos) << run.out;

        Picture p;
        ASSERT_TRUE(Load(dir / "shot.png", p)) << "no readable PNG";
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);

        std::set<uint32_t> colours;
        for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
            colours.insert(p.rgb[i] | p.rgb[i + 1] << 8 | p.rgb[i + 2] << 16);
        EXPECT_GT(colours.size(), 200u) << "lit, textured shapes give many shades";

        // The right way up: sky at the top (blue above red), the green ground at the bottom.
        const Vector3 top = p.MeanOfRows(0, p.height / 20);
        const Vector3 bottom = p.MeanOfRows(p.height - p.height / 10, p.height);
        EXPECT_GT(top.z, top.x + 20.0f) << "top rows: " << top.x << " " << top.y << " " << top.z;
        EXPECT_GT(bottom.y, bottom.z + 20.0f)
            << "bottom rows: " << bottom.x << " " << bottom.y << " " << bottom.z;
    }
}

TEST(Screenshot, APictureThatCannotBeWrittenFailsTheRun) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    e2e::ScratchDir dir;
    const auto run =
        e2e::RunWobble(dir,
                       {"--scene", "19", "--frames", "3", "--width", "64", "--height", "64",
                        "--screenshot", "/dev/full", "--data-dir", (dir / "data").string()},
                       std::string("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                           kNoDriverLeakCheck + " " + e2e::Xvfb());
    EXPECT_EQ(run.exitCode, 2) << run.err << run.out;
    EXPECT_NE(run.err.find("cannot write the screenshot to /dev/full"), std::string::npos)
        << run.err;
}

TEST(Screenshot, AWindowedGameKeepsItsDeveloperSummaryToItselfUnlessAsked) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "--summary" : "a player's window");
        e2e::ScratchDir dir;
        std::vector<std::string> args = {
            "--scene", "19",       "--frames", "3",          "--width",
            "64",      "--height", "64",       "--data-dir", (dir / "data").string()};
        if (asked) args.push_back("--summary");
        const auto run = e2e::RunWobble(dir, args,
                                        std::string("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                                            kNoDriverLeakCheck + " " + e2e::Xvfb());
        ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
        EXPECT_EQ(run.out.find("state ") != std::string::npos, asked) << run.out;
    }
}

TEST(Screenshot, WithoutADisplayTheProgramSaysSoAndWritesNothing) {
    e2e::ScratchDir dir;
    const auto run = e2e::RunWobble(dir, {"--scene", "19", "--frames", "3", "--screenshot",
                                          "shot.png", "--data-dir", (dir / "data").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--screenshot needs a display"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
}

}  // namespace

// The tests that need a window skip under plain ctest; here they run in a copy of this test
// program under a virtual display, so CI checks them on every run. The output of the copy is
// returned with its exit status.
static int RunUnderXvfb(const std::string& filter, const std::string& logName, std::string& out) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // One log per process: several test runs may share the machine's temporary folder.
    const std::string log =
        (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + logName))
            .string();
    const std::string cmd = e2e::Xvfb() + " env ASAN_OPTIONS=detect_leaks=0 '" + self +
                            "' --gtest_filter='" + filter + "' > '" + log + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(log);
    out.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out = e2e::Quoted(out);
    std::filesystem::remove(log);
    return status;
}

TEST(Screenshot, WindowTestsPassUnderAVirtualDisplay) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    std::string out;
    const int status =
        RunUnderXvfb("WindowTest.*:WindowEs.*:ShowcaseWindow.*", "wobble-window-tests.log", out);
    EXPECT_EQ(status, 0) << out;
    // A window that does not open skips its test: under Xvfb every one must run.
    EXPECT_EQ(out.find("[ (skipped) ] ShowcaseWindow"), std::string::npos) << out;
    EXPECT_EQ(out.find("[ (skipped) ] WindowTest"), std::string::npos) << out;
}

// The menu walk-throughs, one per screen shape: each draws a whole visit, which is slow in a
// software-rendered window, so each gets a test (and a time limit) of its own.
static void ExpectWalkThroughPasses(const std::string& shape) {
    std::string out;
    const int status =
        RunUnderXvfb("MenuWindow." + shape + "*", "wobble-menu-" + shape + ".log", out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("[ (skipped) ]"), std::string::npos) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST(Screenshot, LandscapeMenuWalkThroughPassesUnderAVirtualDisplay) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ExpectWalkThroughPasses("Landscape");
}

TEST(Screenshot, PortraitMenuWalkThroughPassesUnderAVirtualDisplay) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    ExpectWalkThroughPasses("Portrait");
}

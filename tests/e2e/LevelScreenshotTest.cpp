// Pictures of a level as the player sees them, from the real program under a virtual display:
// the camera flight with the live counter, the countdown picture, the win window.

#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"

namespace {

const std::string kDisplay =
    "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " +
    e2e::Xvfb();

using e2e::HaveXvfb;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Pixels within `tolerance` (per channel) of a colour inside a box, rows from the top.
    int Count(int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance = 40) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
                    std::abs(p[2] - b) <= tolerance)
                    ++n;
            }
        return n;
    }
};

::testing::AssertionResult Take(const e2e::ScratchDir& dir, const std::string& scene, int frames,
                                Shot& shot) {
    const auto run = e2e::RunWobble(
        dir,
        {"--scene", scene, "--frames", std::to_string(frames), "--width", "1280", "--height", "720",
         "--screenshot", "shot.png", "--data-dir", (dir / "data").string()},
        kDisplay);
    if (run.exitCode != 0) return ::testing::AssertionFailure() << run.err << run.out;
    int channels = 0;
    unsigned char* data =
        stbi_load((dir / "shot.png").string().c_str(), &shot.width, &shot.height, &channels, 3);
    if (!data) return ::testing::AssertionFailure() << "no readable PNG";
    shot.rgb.assign(data, data + static_cast<size_t>(shot.width) * shot.height * 3);
    stbi_image_free(data);
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(LevelScreenshot, ThePreviewFliesHighOverTheCourseUnderTheLiveCounter) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    e2e::ScratchDir dir;
    Shot s;
    ASSERT_TRUE(Take(dir, "scenes/RaceHills.json", 60, s));
    // The counter's cream card in the top-left corner (the middle stays clear for the course
    // and its finish), the lake's blue filling the lower picture around the level's card.
    EXPECT_GT(s.Count(20, 20, 240, 100, 247, 245, 240, 12), 5000);
    EXPECT_LT(s.Count(540, 20, 740, 100, 247, 245, 240, 12), 500) << "nothing over the middle";
    EXPECT_GT(s.Count(0, 500, 1280, 720, 80, 170, 250, 60), 20000) << "seen from above the lake";
}

TEST(LevelScreenshot, TheCountdownShowsItsNumber) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    e2e::ScratchDir dir;
    Shot s;
    // A level without a flight: the countdown begins at once, and half a second in "2" is up.
    ASSERT_TRUE(Take(dir, std::string(WOBBLE_FIXTURE_DIR) + "/level/Countdown.json", 35, s));
    EXPECT_GT(s.Count(440, 130, 840, 350, 255, 158, 51), 3000) << "the orange 2";
    EXPECT_LT(s.Count(440, 130, 840, 350, 255, 92, 92), 300) << "not the red 3";
}

TEST(LevelScreenshot, AWonRaceShowsTheWinWindow) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    e2e::ScratchDir dir;
    Shot s;
    ASSERT_TRUE(Take(dir, std::string(WOBBLE_FIXTURE_DIR) + "/level/WinWindow.json", 40, s));
    // High on the screen, so the player's victory wobble shows below it.
    EXPECT_GT(s.Count(360, 80, 920, 290, 51, 179, 64), 3000) << "the green QUALIFIED - 1st";
    EXPECT_GT(s.Count(360, 80, 920, 290, 254, 242, 181, 12), 40000) << "on its golden card";
    EXPECT_GT(s.Count(600, 10, 680, 80, 92, 200, 92, 40), 800) << "under its green medal";
}

// The preferences as game code sees them: through the engine, in the data folder it was made
// with, opened only when first used, and still there at the next launch.

#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "platform/store/DataDir.h"
#include "platform/store/Prefs.h"
#include "support/TempDir.h"

namespace {

TEST(PrefsService, ProgressSurvivesTheNextLaunch) {
    TempDir dir;
    PlatformOptions options;
    options.dataDir = dir.path();
    {
        auto engine = CreateEngine(options);
        EXPECT_FALSE(std::filesystem::exists(PrefsFile(dir.path())));  // not opened yet
        EXPECT_EQ(Prefs::GetInt("Coin"), 0);
        Prefs::SetInt("Coin", 120);
        Prefs::SetInt("skindetail3", 1);
        EXPECT_TRUE(Prefs::Save());
        Prefs::SetInt("Crown", 5);  // never saved: lost with the engine
    }
    auto engine = CreateEngine(options);
    EXPECT_EQ(Prefs::GetInt("Coin"), 120);
    EXPECT_EQ(Prefs::GetInt("skindetail3"), 1);
    EXPECT_FALSE(Prefs::HasKey("Crown"));
    EXPECT_EQ(Prefs::GetInt("Crown"), 0);
}

TEST(PrefsService, SessionWorkIsFirstOncePerLaunch) {
    TempDir dir;
    PlatformOptions options;
    options.dataDir = dir.path();
    {
        auto engine = CreateEngine(options);
        EXPECT_TRUE(Prefs::FirstTimeThisSession("progress"));
        EXPECT_FALSE(Prefs::FirstTimeThisSession("progress"));
        EXPECT_TRUE(Prefs::FirstTimeThisSession("settings")) << "each kind of work on its own";
    }
    auto engine = CreateEngine(options);
    EXPECT_TRUE(Prefs::FirstTimeThisSession("progress")) << "a new launch starts afresh";
}

}  // namespace

// The player's saved progress across runs of the wobble program on one data folder.

#include <gtest/gtest.h>

#include <string>

#include "e2e/E2eSupport.h"
#include "platform/store/DataDir.h"
#include "platform/store/PrefsStore.h"

namespace {

TEST(SavedProgressProgram, OpeningTheSelectorDirectlyKeepsTheSavedLevel) {
    e2e::ScratchDir dir;
    const std::filesystem::path data = dir / "data";
    std::filesystem::create_directories(data);
    {
        auto store = PrefsStore::Open(PrefsFile(data));
        store->SetInt("currentLevel", 7);
        store->SetInt("Coin", 90);
        ASSERT_TRUE(store->Save());
    }
    // Long enough for the selector to start (and save), too short for its spin to stop.
    const auto run = e2e::RunWobble(
        dir, {"--headless", "--scene", "1", "--seconds", "0.5", "--data-dir", data.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto store = PrefsStore::Open(PrefsFile(data));
    EXPECT_EQ(store->GetInt("currentLevel"), 7) << run.err;
    EXPECT_EQ(store->GetInt("Coin"), 90);
}

}  // namespace

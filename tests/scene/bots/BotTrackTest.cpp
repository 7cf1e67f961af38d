// The bot test track as the game loads it: every character takes part, and its debug view
// draws the navigation mesh and the three routes.

#include <gtest/gtest.h>

#include "bots/MountainAi.h"
#include "bots/NavDebugView.h"
#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "support/SceneHarness.h"

TEST(BotTrack, TwentyCharactersTakePartOnThreeRoutes) {
    Log::SetEcho(false);
    SceneHarness h;
    ASSERT_TRUE(h.Load(WOBBLE_ASSET_DIR "/scenes/BotTrack.json"));
    h.Frames(2);
    ASSERT_NE(GameManager::manager, nullptr);
    int active = 0;
    for (const PlayerController* pc : GameManager::manager->Players())
        active += pc->gameObject().activeInHierarchy();
    EXPECT_EQ(GameManager::manager->numofPlayer, 20) << "the game data's largest count";
    EXPECT_EQ(active, 20);
    EXPECT_EQ(WaypointManager::All().size(), 3u);
    std::vector<MountainAi*> bots;
    h.engine().FindObjectsOfType(bots);
    EXPECT_EQ(bots.size(), 19u);
    Log::SetEcho(true);
}

TEST(BotTrack, TheDebugViewDrawsTheMeshAndEveryRoute) {
    Log::SetEcho(false);
    SceneHarness h;
    ASSERT_TRUE(h.Load(WOBBLE_ASSET_DIR "/scenes/BotTrackDebug.json"));
    h.Frames(2);
    auto* view = h.Find<NavDebugView>("NavDebug");
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->navSegments().size(), 100u);
    // Three routes of 12 nodes: 11 lines and 12 crosses of two lines each, two points a line.
    EXPECT_EQ(view->routeSegments().size(), 3u * (11u + 24u) * 2u);
    auto* lines = h.Find<MeshRenderer>("NavDebug/RouteLines");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->vertices.size(), 3u * (11u + 24u) * 4u);
    Log::SetEcho(true);
}

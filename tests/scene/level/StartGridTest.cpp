// The drawn start of the game's own levels: the player's spot, the bots let into a smaller
// field, and a grid whose every spot is a fair start.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "level/LevelSequence.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/SceneHarness.h"

namespace {

struct Spot {
    std::string who;  // the character the scene puts there
    Vector3 at{0.0f};
};

// Every character's spot as the scene places it, before anything has started.
std::vector<Spot> AuthoredGrid(SceneHarness& h) {
    std::vector<PlayerController*> all;
    h.engine().FindObjectsOfType(all, true);
    std::vector<Spot> grid;
    for (PlayerController* pc : all)
        grid.push_back({pc->gameObject().name(), pc->transform().position()});
    return grid;
}

// The grid spot a character stands on now, or null: seen from above, as a character may
// have settled onto the floor in its first physics step.
const Spot* SpotOf(const std::vector<Spot>& grid, const PlayerController& pc) {
    const Vector3 p = pc.transform().position();
    for (const Spot& s : grid)
        if (Math::Distance(Vector3(s.at.x, 0, s.at.z), Vector3(p.x, 0, p.z)) < 0.02f) return &s;
    return nullptr;
}

// Opens a level as the `position`-th of a run (0 the first, 3 the final of four).
::testing::AssertionResult OpenAt(SceneHarness& h, int buildIndex, int position) {
    auto* run = h.engine().CreateObject("Run")->AddComponent<LevelSequence>();
    run->seq.assign(static_cast<size_t>(position + 1), buildIndex);
    h.Frames(1);  // the run starts, and so outlives the scene load
    return h.LoadIndex(buildIndex);
}

struct GridCase {
    const char* name;
    int buildIndex;
};

class StartGridOverSeeds : public ::testing::TestWithParam<GridCase> {};

}  // namespace

// Over seeds, the player starts on different spots of the grid, always one of the grid's own
// spots, never on a spot another character stands on.
TEST_P(StartGridOverSeeds, ThePlayersSpotIsDrawnAmongTheGridsSpots) {
    std::set<std::string> spotsTaken;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SceneHarness h(seed);
        ASSERT_TRUE(OpenAt(h, GetParam().buildIndex, 0));
        const std::vector<Spot> grid = AuthoredGrid(h);
        h.Frames(1);
        const GameManager* gm = GameManager::manager;
        ASSERT_NE(gm, nullptr);
        const Spot* mine = SpotOf(grid, *gm->MainPlayer);
        ASSERT_NE(mine, nullptr) << "seed " << seed << ": the player stands off the grid";
        spotsTaken.insert(mine->who);
        for (const PlayerController* pc : gm->Players()) {
            if (pc == gm->MainPlayer || !pc->gameObject().activeSelf()) continue;
            EXPECT_GT(
                Math::Distance(pc->transform().position(), gm->MainPlayer->transform().position()),
                0.5f)
                << "seed " << seed << ": " << pc->gameObject().name()
                << " shares the player's spot";
            EXPECT_NE(SpotOf(grid, *pc), nullptr) << pc->gameObject().name() << " left the grid";
        }
    }
    EXPECT_GE(spotsTaken.size(), 3u) << "six seeds put the player on too few spots";
}

INSTANTIATE_TEST_SUITE_P(Levels, StartGridOverSeeds,
                         ::testing::Values(GridCase{"ARace", 2}, GridCase{"AHexagonRing", 3},
                                           GridCase{"TheBlockParty", 8}),
                         [](const auto& i) { return std::string(i.param.name); });

// A final lets five bots in; over seeds they come from all over the grid, not the first five
// of the file, who stand in the front row.
TEST(StartGrid, AFinalLetsInBotsFromAcrossTheGrid) {
    std::set<std::string> letIn;
    bool beyondTheFirstFive = false;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        SceneHarness h(seed);
        ASSERT_TRUE(OpenAt(h, 2, 3));
        h.Frames(1);
        const GameManager* gm = GameManager::manager;
        ASSERT_EQ(gm->numofPlayer, 6);
        int active = 0;
        for (size_t i = 0; i < gm->Players().size(); ++i) {
            const PlayerController* pc = gm->Players()[i];
            if (pc == gm->MainPlayer || !pc->gameObject().activeSelf()) continue;
            ++active;
            letIn.insert(pc->gameObject().name());
            if (i >= 5) beyondTheFirstFive = true;
        }
        EXPECT_EQ(active, 5) << "seed " << seed;
    }
    EXPECT_GT(letIn.size(), 5u) << "every seed let the same five bots in";
    EXPECT_TRUE(beyondTheFirstFive);
}

// Every spot of a race's grid is a fair start: on the ground, behind the first gate (the
// first node of the bots' routes ahead of the grid), and no spot more than the grid's depth
// (8 m) farther from it than the nearest, so the draw never hands anyone a lap of a start.
TEST(StartGrid, EveryRaceSpotIsAFairDistanceFromTheFirstGate) {
    const std::vector<int> races = {2, 4, 6, 9, 10, 11, 12, 15, 16, 17};
    for (int index : races) {
        SCOPED_TRACE("build index " + std::to_string(index));
        SceneHarness h(1);
        ASSERT_TRUE(h.LoadIndex(index));
        const std::vector<Spot> grid = AuthoredGrid(h);
        ASSERT_GE(grid.size(), 20u);
        h.Frames(1);
        float front = -1e9f;
        for (const Spot& s : grid) front = std::max(front, s.at.z);
        const GameObject* routes = h.Find("BotRoutes");
        if (!routes) routes = h.Find("BotWays");
        ASSERT_NE(routes, nullptr);
        ASSERT_FALSE(routes->children().empty());
        const GameObject* gate = nullptr;
        for (const auto& node : routes->children().front()->children())
            if (node->transform().position().z > front) {
                gate = node.get();
                break;
            }
        ASSERT_NE(gate, nullptr) << "no route node lies ahead of the grid";
        const float gateZ = gate->transform().position().z;
        float nearest = 1e9f, farthest = 0.0f;
        for (const Spot& s : grid) {
            const float d = gateZ - s.at.z;
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
            const uint32_t ground = (1u << 0) | (1u << 8) | (1u << 12);
            EXPECT_TRUE(Physics::Raycast(s.at + Vector3(0, 0.3f, 0), Vector3(0, -1, 0), 1.0f,
                                         ground, QueryTriggerInteraction::Ignore))
                << s.who << "'s spot has no ground under it";
        }
        EXPECT_GT(nearest, 0.0f);
        EXPECT_LE(farthest - nearest, 8.0f) << "the back of the grid starts too far behind";
    }
}

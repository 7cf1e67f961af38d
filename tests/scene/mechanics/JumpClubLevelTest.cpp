// The two levels of turning bars, on their shipped scenes: the jump club (a spinner every
// character must jump) and the roll-out island (a low sweeper to jump, a high one to keep
// clear of). Twenty characters start on a grid no bar reaches; the bots play by their kind's
// brain, and the autoplayed player's pilot jumps the bars it sees coming.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bots/BarPilot.h"
#include "bots/JumpClubAi.h"
#include "bots/RollOutAI.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "support/SceneHarness.h"

namespace {

struct BarLevel {
    const char* file;
    // Paths of the bars that turn once play begins.
    std::vector<std::string> bars;
};

const BarLevel kLevels[] = {{"JumpClub.json", {"Spinner"}},
                            {"RollOut.json", {"LowSweeper", "HighSweeper"}}};

std::string ScenePath(const std::string& file) {
    return std::string(WOBBLE_ASSET_DIR) + "/scenes/" + file;
}

// Loaded and run to the first frame of play.
::testing::AssertionResult IntoPlay(SceneHarness& h, const std::string& file) {
    if (!h.Load(ScenePath(file))) return ::testing::AssertionFailure() << "load " << file;
    h.Frames(1);
    if (!GameManager::manager) return ::testing::AssertionFailure() << "no level manager";
    return h.RunUntil([] { return GameManager::manager->GameStart; }, 60 * 20);
}

float Flat(const Vector3& a, const Vector3& b) {
    return Math::Magnitude(Vector3(a.x - b.x, 0.0f, a.z - b.z));
}

bool Overlap(const Bounds& a, const Bounds& b) {
    const Vector3 lo = glm::max(a.min(), b.min()), hi = glm::min(a.max(), b.max());
    return lo.x < hi.x && lo.y < hi.y && lo.z < hi.z;
}

}  // namespace

TEST(BarLevels, TwentyOnAGridThatNoBarReachesBeforePlayAndNobodyFallsAtTheStart) {
    for (const BarLevel& level : kLevels) {
        SCOPED_TRACE(level.file);
        SceneHarness h;
        ASSERT_TRUE(h.Load(ScenePath(level.file)));
        h.Frames(1);
        GameManager* gm = GameManager::manager;
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->leveltype, LevelType::Eliminated);
        EXPECT_EQ(gm->ActivePlayers(), 20);
        EXPECT_EQ(gm->Players().back(), gm->MainPlayer);
        EXPECT_EQ(h.Find<Text>("Hud/CounterWindow/Count")->text, "0/4");
        ASSERT_NE(gm->MainPlayer->GetComponent<BarPilot>(), nullptr);
        EXPECT_FALSE(gm->MainPlayer->GetComponent<BarPilot>()->enabled())
            << "a person playing drives the character; autoplay switches the pilot on";
        // Every character's capsule stays clear of every bar, with room to spare, through the
        // preview and the countdown.
        ASSERT_TRUE(h.RunUntil(
            [&] {
                for (const std::string& bar : level.bars) {
                    Bounds b = h.Find<Collider>(bar)->bounds();
                    b.extents += Vector3(0.3f);
                    for (PlayerController* pc : gm->Players())
                        if (Overlap(b, pc->GetComponent<Collider>()->bounds())) {
                            ADD_FAILURE() << pc->gameObject().name() << " touches " << bar;
                            return true;
                        }
                }
                return gm->GameStart;
            },
            60 * 20));
        h.Seconds(1.0f);
        for (PlayerController* pc : gm->Players())
            EXPECT_GT(pc->transform().position().y, -0.5f) << pc->gameObject().name();
    }
}

TEST(RollOutLevel, BotsGoToTheWayPointNearestThemAndStayThere) {
    SceneHarness h;
    ASSERT_TRUE(IntoPlay(h, "RollOut.json"));
    h.Seconds(3.0f);
    std::vector<RollOutAI*> bots;
    h.engine().FindObjectsOfType(bots);
    ASSERT_EQ(bots.size(), 19u);
    int near = 0;
    for (const RollOutAI* bot : bots) {
        const Vector3 spot = bot->WayPoint[static_cast<size_t>(bot->index)]->position();
        near += Flat(bot->transform().position(), spot) < 3.0f ? 1 : 0;
    }
    // A bar may have swept one or two of them aside by now; the rest stand at their spots.
    EXPECT_GE(near, 15);
}

TEST(JumpClubLevel, BotsJumpOnTheCueAndStayOnWhileTheSpinnerIsSlow) {
    SceneHarness h;
    ASSERT_TRUE(IntoPlay(h, "JumpClub.json"));
    std::vector<JumpClubAi*> bots;
    h.engine().FindObjectsOfType(bots);
    ASSERT_EQ(bots.size(), 19u);
    std::vector<bool> cued(bots.size(), false);
    // The spinner's first half turn, slow: the cue sweeps ahead of both arms and the bots it
    // meets jump; a bar this slow knocks over at worst, it throws nobody off.
    for (int frame = 0; frame < 60 * 10; ++frame) {
        h.Frames(1);
        for (size_t i = 0; i < bots.size(); ++i) cued[i] = cued[i] || bots[i]->jump;
    }
    int jumped = 0, on = 0;
    for (size_t i = 0; i < bots.size(); ++i) {
        jumped += cued[i] ? 1 : 0;
        on += bots[i]->gameObject().activeSelf() ? 1 : 0;
    }
    EXPECT_GE(jumped, 12) << "most bots meet a cue in the first ten seconds";
    EXPECT_EQ(on, 19) << "no bot has fallen yet";
}

// The autoplayed player on each level for a stretch of play: it jumps the low bars that come
// round, stays on the floor, and on the island keeps out of the high sweeper's reach.
TEST(BarPilot, JumpsTheLowBarsItSeesComingAndKeepsOutOfTheHighSweep) {
    for (const char* file : {"JumpClub.json", "RollOut.json"}) {
        SCOPED_TRACE(file);
        SceneHarness h;
        ASSERT_TRUE(h.Load(ScenePath(file)));
        h.Frames(1);
        PlayerController* player = GameManager::manager->MainPlayer;
        BarPilot* pilot = player->GetComponent<BarPilot>();
        pilot->SetEnabled(true);
        ASSERT_TRUE(h.RunUntil([] { return GameManager::manager->GameStart; }, 60 * 20));
        int jumps = 0;
        bool wasUp = false;
        float nearest = 1e9f;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            h.Frames(1);
            const bool up = player->m_state == PlayerState::Jumping;
            jumps += up && !wasUp ? 1 : 0;
            wasUp = up;
            if (frame > 60)
                for (const Transform* bar : pilot->highBars)
                    nearest =
                        std::min(nearest, Flat(player->transform().position(), bar->position()));
        }
        EXPECT_GE(jumps, 1);
        EXPECT_FALSE(GameManager::manager->GameOver) << "the player is still in";
        if (!pilot->highBars.empty()) {
            EXPECT_GT(nearest, pilot->highReach);
        }
    }
}

// Cookie Cutter Walls as shipped: twenty characters on a grid on the raised arena, every wall
// of both trains a kinematic body with at least one hole, both ends reachable on their loops
// (late enough for the lap's last wall to have crossed the arena), nobody moved off the arena
// before play, and the bots and the player's pilot reading both trains.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bots/BlockPartyAi.h"
#include "bots/WallPilot.h"
#include "bots/WallReading.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "mechanics/BlockPartyManager.h"
#include "mechanics/PathFollower.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneHarness.h"

namespace {

// Half the arena's side, world units: its floor spans x and z in [-9, 9].
constexpr float kArenaHalf = 9.0f;

struct Level {
    SceneHarness h;
    BlockPartyManager* referee = nullptr;
    Level() {
        EXPECT_TRUE(h.Load(std::string(WOBBLE_ASSET_DIR) + "/scenes/BlockParty.json"));
        referee = h.Find<BlockPartyManager>("BlockParty");
        EXPECT_NE(referee, nullptr);
    }
};

}  // namespace

TEST(CookieCutterWalls, EveryWallIsAKinematicBodyWithAHoleAndEveryLapEndsBeforeItsLoopDoes) {
    Level l;
    ASSERT_NE(l.referee, nullptr);
    struct Train {
        PathFollower* follower;
        float end;
    };
    for (const Train& t : {Train{l.referee->Seg1, l.referee->path1End},
                           Train{l.referee->Seg2, l.referee->path2End}}) {
        ASSERT_NE(t.follower, nullptr);
        ASSERT_NE(t.follower->m_Path, nullptr);
        SCOPED_TRACE(t.follower->gameObject().name());
        const SplinePath& path = *t.follower->m_Path;
        ASSERT_TRUE(path.looped);
        const float length = path.PathLength();
        EXPECT_LT(t.end, length) << "an end at or past the loop's length is never passed";
        const Transform& train = t.follower->transform();
        ASSERT_GT(train.childCount(), 0u);
        for (size_t i = 0; i < train.childCount(); ++i) {
            const Transform& wall = train.GetChild(i);
            auto* body = wall.gameObject().GetComponent<Rigidbody>();
            ASSERT_NE(body, nullptr) << wall.gameObject().name();
            EXPECT_TRUE(body->isKinematic);
            EXPECT_GE(WallReading::HoleCount(wall), 1) << wall.gameObject().name();
            // Where wall i stands when the lap ends: past the arena, not on it.
            const float at =
                std::fmod(t.end + t.follower->offset * static_cast<float>(i) + length, length);
            const Vector3 p = path.EvaluatePosition(at, PositionUnits::Distance);
            const bool onArena = std::fabs(p.x) < kArenaHalf + 0.5f &&
                                 std::fabs(p.z) < kArenaHalf + 0.5f && std::fabs(p.y) < 1.0f;
            EXPECT_FALSE(onArena) << wall.gameObject().name() << " is still on the arena at " << p.x
                                  << ", " << p.y << ", " << p.z << " when its train goes";
        }
    }
}

TEST(CookieCutterWalls, TwentyOnTheArenaReadingBothTrainsAndNobodyMovedOffItBeforePlay) {
    Level l;
    l.h.Frames(1);
    ASSERT_NE(GameManager::manager, nullptr);
    EXPECT_EQ(GameManager::manager->leveltype, LevelType::TimeOut);
    std::vector<PlayerController*> everyone;
    Engine::Current().FindObjectsOfType(everyone);
    ASSERT_EQ(everyone.size(), 20u);
    const std::vector<Transform*> trains = {&l.referee->Seg1->transform(),
                                            &l.referee->Seg2->transform()};
    for (PlayerController* pc : everyone) {
        if (pc->AI) {
            auto* bot = pc->GetComponent<BlockPartyAi>();
            ASSERT_NE(bot, nullptr) << pc->gameObject().name();
            EXPECT_EQ(bot->trains, trains) << pc->gameObject().name();
        } else {
            auto* pilot = pc->GetComponent<WallPilot>();
            ASSERT_NE(pilot, nullptr);
            EXPECT_FALSE(pilot->enabled()) << "autoplay switches the pilot on, nobody else";
            EXPECT_EQ(pilot->trains, trains);
        }
    }
    // Walls that stand during the preview and the countdown.
    std::vector<Vector3> walls;
    for (size_t i = 0; i < trains[0]->childCount(); ++i)
        walls.push_back(trains[0]->GetChild(i).position());
    ASSERT_TRUE(l.h.RunUntil([] { return GameManager::manager->GameStart; }, 60 * 30));
    for (size_t i = 0; i < walls.size(); ++i)
        EXPECT_EQ(trains[0]->GetChild(i).position(), walls[i]) << "wall " << i;
    for (PlayerController* pc : everyone) {
        const Vector3 p = pc->transform().position();
        EXPECT_LT(std::fabs(p.x), kArenaHalf - 1.0f) << pc->gameObject().name();
        EXPECT_LT(std::fabs(p.z), kArenaHalf - 1.0f) << pc->gameObject().name();
        EXPECT_GT(p.y, -0.5f) << pc->gameObject().name();
    }
}

// The per-character records of a level on the small course: stuck spells, respawns and
// arrivals, and what --no-quota and --autoplay change.

#include <gtest/gtest.h>

#include "bots/AutoPilot.h"
#include "bots/MountainAi.h"
#include "bots/RaceWatch.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "support/SceneHarness.h"

namespace {

// The small course with a race watch attached. The harness is declared before the watch because
// members are initialised in that order and the watch is made from the harness's engine. It is
// added before the scene loads, so it is in place when the level opens.
struct Watched {
    SceneHarness h;
    RaceWatch* watch;
    explicit Watched(RaceWatch::Options o = {}, uint64_t seed = 1)
        : h(seed), watch(AddRaceWatch(h.engine(), o)) {
        Log::SetEcho(false);
        EXPECT_TRUE(h.Load("bots/Course.json"));
    }
    // The echo setting is shared by the whole process, so it is put back for the tests that
    // follow.
    ~Watched() { Log::SetEcho(true); }
    // Looks in the latest level only. Before any level exists it quietly returns a blank record,
    // which lets loops poll from the first frame; an unknown name in an existing level fails the
    // test. The blank record is static so that the returned reference stays valid.
    const CharacterRecord& Of(const char* name) const {
        static CharacterRecord none;
        if (watch->levels().empty()) return none;
        for (const CharacterRecord& c : watch->levels().back().characters)
            if (c.name == name) return c;
        ADD_FAILURE() << "no record of " << name;
        return none;
    }
};

}  // namespace

TEST(RaceWatch, AnIdlePlayerIsStuckFromTheFifthSecondAndArrivalsAreTimed) {
    Watched w;
    w.h.Seconds(4.0f);
    EXPECT_EQ(w.Of("Player").stuck_seconds, 0.0) << "under 5 s is not stuck yet";
    w.h.Seconds(1.5f);
    // Reported by hand at 4.0 + 1.5 = 5.5 s, the finish time expected below. Bot2 is left to reach
    // the finish by itself.
    GameManager::manager->TargetReach(w.h.Find("Bot1"), 0);
    w.h.Seconds(24.5f);
    ASSERT_EQ(w.watch->levels().size(), 1u);
    EXPECT_EQ(w.watch->levels()[0].characters.size(), 3u);
    const CharacterRecord& player = w.Of("Player");
    EXPECT_FALSE(player.bot);
    // 4.0 + 1.5 + 24.5 = 30 s. Once a spell passes 5 s it counts from its beginning, not from the
    // fifth second, and as it is never broken the longest spell equals the sum.
    EXPECT_NEAR(player.stuck_seconds, 30.0, 0.1);
    EXPECT_NEAR(player.longest_stuck, 30.0, 0.1);
    const CharacterRecord& b1 = w.Of("Bot1");
    EXPECT_TRUE(b1.bot);
    EXPECT_TRUE(b1.finished);
    EXPECT_NEAR(b1.finish_time, 5.5, 0.05);
    EXPECT_EQ(b1.stuck_seconds, 0.0) << "it ran until it finished";
    const CharacterRecord& b2 = w.Of("Bot2");
    EXPECT_TRUE(b2.finished) << "it ran the course to the finish";
    EXPECT_GT(b2.finish_time, 5.0);
    EXPECT_LT(b2.finish_time, 20.0);
    EXPECT_EQ(b2.stuck_seconds, 0.0);
    EXPECT_FALSE(w.watch->raceDone()) << "the player is still out there";
}

TEST(RaceWatch, APutBackCharacterCountsARespawnAndRunningAgainIsProgress) {
    Watched w;
    w.h.Seconds(3.0f);
    GameObject* bot = w.h.Find("Bot2");
    bot->transform().SetPosition({1.0f, 0.0f, 0.0f});
    // The move alone is only a change of position; the Reset message is how a character is told it
    // was put back. The bot then covers old ground again, which must count as progress and not as
    // being stuck.
    bot->SendMessage("Reset", MethodArg(0));
    w.h.Seconds(4.0f);
    EXPECT_EQ(w.Of("Bot2").respawns, 1);
    EXPECT_EQ(w.Of("Bot2").stuck_seconds, 0.0);
    EXPECT_EQ(w.Of("Bot1").respawns, 0);
}

TEST(RaceWatch, NoQuotaLetsArrivalsOnlyCountAndEndsWhenEveryoneIsOut) {
    Watched w({.noQuota = true, .autoplay = false});
    w.h.Frames(2);
    ASSERT_NE(GameManager::manager, nullptr);
    EXPECT_EQ(GameManager::manager->leveltype, LevelType::TimeOut);
    // With the player in the middle, a bot is still out when the player arrives, and GameOver must
    // stay false even then. The player is passed with 1 and the bots with 0, told apart by the
    // first letter of the name.
    for (const char* name : {"Bot1", "Player", "Bot2"}) {
        EXPECT_FALSE(w.watch->raceDone());
        GameManager::manager->TargetReach(w.h.Find(name), name[0] == 'P' ? 1 : 0);
        w.h.Frames(1);
        EXPECT_FALSE(GameManager::manager->GameOver) << "the player's arrival decides nothing";
    }
    EXPECT_TRUE(w.watch->raceDone());
    EXPECT_TRUE(w.Of("Player").finished);
}

TEST(RaceWatch, AutoplayRunsThePlayerOverTheGapToTheFinish) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        Watched w({.noQuota = true, .autoplay = true}, seed);
        auto* pc = w.h.Find<PlayerController>("Player");
        bool jumpedAtTheGap = false;
        bool dived = false;
        // Ends at the finish or after 1200 frames, 20 s, so a player that gets stuck fails the
        // checks below and does not hang the test.
        for (int f = 0; f < 60 * 20 && !w.Of("Player").finished; ++f) {
            w.h.Frames(1);
            const Vector3 p = pc->transform().position();
            // Both flags stay set once seen. The z range ties the jump to the gap, so a jump
            // elsewhere does not count.
            jumpedAtTheGap |= pc->m_state == PlayerState::Jumping && p.z > 29.0f && p.z < 32.0f;
            dived |= pc->m_state == PlayerState::Diving;
        }
        ASSERT_NE(w.h.Find<AutoPilot>("Player"), nullptr);
        EXPECT_TRUE(jumpedAtTheGap) << "seed " << seed;
        EXPECT_TRUE(dived) << "seed " << seed;
        EXPECT_TRUE(w.Of("Player").finished) << "seed " << seed;
        EXPECT_EQ(w.Of("Player").respawns, 0) << "seed " << seed;
        EXPECT_EQ(w.Of("Player").stuck_seconds, 0.0) << "seed " << seed;
    }
}

TEST(RaceWatch, AnAutoplayedPlayerPutBackAtACheckpointHeadsForThatNode) {
    Watched w({.noQuota = true, .autoplay = true});
    w.h.Seconds(6.0f);
    auto* pilot = w.h.Find<AutoPilot>("Player");
    ASSERT_NE(pilot, nullptr);
    // Makes sure the reset below moves the pilot back: from node 2 or later to node 1, checked
    // before another frame runs.
    ASSERT_GT(pilot->nodeIndex(), 1);
    w.h.Find("Player")->SendMessage("Reset", MethodArg(1));
    EXPECT_EQ(pilot->nodeIndex(), 1);
}

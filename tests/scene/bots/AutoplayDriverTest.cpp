// What --no-quota and --autoplay change on the small course: the quota lifted so the race
// runs to its end, and the player's character driven over the gap to the finish.

#include "bots/AutoplayDriver.h"

#include <gtest/gtest.h>

#include "bots/AutoPilot.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/services/InterstitialCard.h"
#include "platform/ui/UiModule.h"
#include "support/RecordedCourse.h"

TEST(AutoplayDriver, NoQuotaLetsArrivalsOnlyCountAndEndsWhenEveryoneIsOut) {
    RecordedCourse w({.noQuota = true, .autoplay = false});
    w.h.Frames(2);
    ASSERT_NE(GameManager::manager, nullptr);
    EXPECT_EQ(GameManager::manager->leveltype, LevelType::TimeOut);
    EXPECT_EQ(w.h.Find<AutoPilot>("Player"), nullptr) << "autoplay was not asked for";
    // The player arrives second, so one bot is still running when the player's arrival could
    // wrongly decide the level. The race must stay open before each of the three arrivals and be
    // done only after the last.
    for (const char* name : {"Bot1", "Player", "Bot2"}) {
        EXPECT_FALSE(w.recorder->raceDone());
        GameManager::manager->TargetReach(w.h.Find(name), name[0] == 'P' ? 1 : 0);
        w.h.Frames(1);
        EXPECT_FALSE(GameManager::manager->GameOver) << "the player's arrival decides nothing";
    }
    EXPECT_TRUE(w.recorder->raceDone());
    EXPECT_TRUE(w.Of("Player").finished);
    EXPECT_FALSE(w.driver->runOver()) << "a level opened on its own is no run back in the menu";
}

TEST(AutoplayDriver, AutoplayRunsThePlayerOverTheGapToTheFinish) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        RecordedCourse w({.noQuota = true, .autoplay = true}, seed);
        auto* pc = w.h.Find<PlayerController>("Player");
        bool jumpedAtTheGap = false;
        bool dived = false;
        // At most 1200 frames, 20 s of play. The states are sampled after every frame because a
        // jump or dive is over long before the run ends.
        for (int f = 0; f < 60 * 20 && !w.Of("Player").finished; ++f) {
            w.h.Frames(1);
            const Vector3 p = pc->transform().position();
            // Only a jump between z 29 and 32 counts, so one made elsewhere on the course cannot
            // pass for the leap over the gap.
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

TEST(AutoplayDriver, AnAutoplayedPlayerPutBackAtACheckpointHeadsForThatNode) {
    RecordedCourse w({.noQuota = true, .autoplay = true});
    w.h.Seconds(6.0f);
    auto* pilot = w.h.Find<AutoPilot>("Player");
    ASSERT_NE(pilot, nullptr);
    // The pilot has to be past node 1 already, or the reset to 1 would prove nothing. No frame
    // runs between the message and the check, so the pilot must take the new node at once.
    ASSERT_GT(pilot->nodeIndex(), 1);
    w.h.Find("Player")->SendMessage("Reset", MethodArg(1));
    EXPECT_EQ(pilot->nodeIndex(), 1);
}

TEST(AutoplayDriver, AutoplayClosesAnAdCardAsSoonAsItsCountdownLetsIt) {
    for (const bool autoplay : {true, false}) {
        RecordedCourse w({.noQuota = true, .autoplay = autoplay});
        AddUiModules(w.h.engine());
        InterstitialCard* card = InterstitialCard::Open(w.h.engine(), "interstitial");
        w.h.Frames(1);
        // Stops half a second short of the countdown's end; the full second that follows ends
        // about half a second beyond it.
        w.h.Seconds(card->closeAfter - 0.5f);
        EXPECT_NE(w.h.Find("InterstitialCard"), nullptr) << "not before the countdown is over";
        w.h.Seconds(1.0f);
        // Looked up by name because card may point to a destroyed object by now. The comparison
        // covers both modes: gone with autoplay, still there without.
        EXPECT_EQ(w.h.Find("InterstitialCard") == nullptr, autoplay)
            << (autoplay ? "the autopilot closes it" : "without autoplay the player does");
    }
}

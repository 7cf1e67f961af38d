// The per-character records of a level on the small course: stuck spells, respawns, arrivals
// and eliminations, each told by the level and counted only while the race is played.

#include "app/RaceRecorder.h"

#include <gtest/gtest.h>

#include "character/PlayerController.h"
#include "level/ElimintedTrigger.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "support/RecordedCourse.h"

// Each test builds a RecordedCourse, steps its harness by seconds or frames, and checks the record
// that w.Of(name) returns or the recorder's list of levels. Events are raised directly, by calling
// the game manager, a trigger or the recorder, or by moving a transform, instead of waiting for
// play to produce them. Where the manager reports an arrival, at least one frame runs before the
// record is read. The tests reach the manager through the global GameManager::manager, so the
// course has to be built first.
TEST(RaceRecorder, AnIdlePlayerIsStuckFromTheFifthSecondAndArrivalsAreTimed) {
    RecordedCourse w;
    w.h.Seconds(4.0f);
    EXPECT_EQ(w.Of("Player").stuck_seconds, 0.0) << "under 5 s is not stuck yet";
    w.h.Seconds(1.5f);
    // The bot arrives after 4 + 1.5 = 5.5 s, which is the finish_time expected below.
    GameManager::manager->TargetReach(w.h.Find("Bot1"), 0);
    w.h.Seconds(24.5f);
    ASSERT_EQ(w.recorder->levels().size(), 1u);
    EXPECT_EQ(w.recorder->levels()[0].characters.size(), 3u);
    const CharacterRecord& player = w.Of("Player");
    EXPECT_FALSE(player.bot);
    // The run lasts 4 + 1.5 + 24.5 = 30 s. Once a spell passes five seconds it counts from its
    // beginning, so the total is 30 and not 25. One unbroken spell makes the longest equal to the
    // total.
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
    EXPECT_FALSE(w.recorder->raceDone()) << "the player is still out there";
}

TEST(RaceRecorder, APutBackCharacterCountsARespawnAndRunningAgainIsProgress) {
    RecordedCourse w;
    w.h.Seconds(3.0f);
    GameObject* bot = w.h.Find("Bot2");
    // Carried back by hand: the course did not put it back, so no respawn.
    bot->transform().SetPosition({1.0f, 0.0f, 0.0f});
    // These frames let the recorder meet the sudden change of position, which by itself must not
    // count as a respawn.
    w.h.Frames(2);
    EXPECT_EQ(w.Of("Bot2").respawns, 0);
    // Into the abyss, which puts it back at the far side of the gap.
    bot->transform().SetPosition({1.0f, -4.5f, 3.0f});
    w.h.Seconds(4.0f);
    EXPECT_EQ(w.Of("Bot2").respawns, 1);
    EXPECT_GT(bot->transform().position().z, 20.0f) << "put back past the gap";
    EXPECT_EQ(w.Of("Bot2").stuck_seconds, 0.0);
    EXPECT_EQ(w.Of("Bot1").respawns, 0);
}

TEST(RaceRecorder, AnEliminatedBotIsOutUnfinishedAndTheRaceEndsWhenEveryoneIsOut) {
    RecordedCourse w({.noQuota = true, .autoplay = false});
    w.h.Seconds(3.0f);
    ASSERT_TRUE(GameManager::manager->GameStart);
    // The elimination volume's own rule, told a bot entered it.
    GameObject* bot = w.h.Find("Bot1");
    auto* trigger = w.h.engine().CreateObject("Out")->AddComponent<ElimintedTrigger>();
    // Calling the handler directly needs no physics overlap. The bot is deactivated within the
    // call, before another frame runs.
    trigger->OnTriggerEnter(*bot->GetComponent<Collider>());
    EXPECT_FALSE(bot->activeSelf());
    // Copied before two more seconds run, so the later check compares against the total at the
    // exit.
    const double stuckAtExit = w.Of("Bot1").stuck_seconds;
    w.h.Seconds(2.0f);
    EXPECT_FALSE(w.Of("Bot1").finished);
    EXPECT_TRUE(w.Of("Bot1").eliminated);
    EXPECT_GT(w.Of("Bot1").eliminated_at, 0.0) << "timed from the start of play";
    // The three seconds run so far include any wait before play began, so a time measured from the
    // start of play must be smaller.
    EXPECT_LT(w.Of("Bot1").eliminated_at, 3.0);
    EXPECT_FALSE(w.Of("Bot2").eliminated);
    EXPECT_EQ(w.Of("Bot1").stuck_seconds, stuckAtExit) << "nothing is recorded once out";
    EXPECT_FALSE(w.recorder->raceDone());
    GameManager::manager->TargetReach(w.h.Find("Bot2"), 0);
    GameManager::manager->TargetReach(w.h.Find("Player"), 1);
    w.h.Frames(1);
    EXPECT_TRUE(w.Of("Bot2").finished);
    EXPECT_TRUE(w.Of("Player").finished);
    // Done takes all three characters: Bot1 is eliminated, Bot2 and the player have finished.
    EXPECT_TRUE(w.recorder->raceDone());
}

TEST(RaceRecorder, OnASurvivalLevelTheCountedVolumeBelowIsADropOutNotAFinish) {
    RecordedCourse w({.noQuota = true, .autoplay = false});
    w.h.Seconds(3.0f);
    ASSERT_TRUE(GameManager::manager->GameStart);
    // Set before the arrival is reported, so the same call that means a finish in a race is
    // recorded as an elimination.
    GameManager::manager->leveltype = LevelType::Eliminated;
    GameManager::manager->TargetReach(w.h.Find("Bot1"), 0);
    w.h.Frames(1);
    EXPECT_TRUE(w.Of("Bot1").eliminated);
    EXPECT_FALSE(w.Of("Bot1").finished);
    EXPECT_GT(w.Of("Bot1").eliminated_at, 0.0);
    EXPECT_LT(w.Of("Bot1").eliminated_at, 3.0);
    EXPECT_EQ(GameManager::manager->reach, 1) << "and it counts toward the quota";
    EXPECT_FALSE(w.Of("Bot2").eliminated);
}

TEST(RaceRecorder, EveryTileThatGivesWayIsCountedForTheLevel) {
    RecordedCourse w({.noQuota = true, .autoplay = false});
    w.h.Seconds(1.0f);
    ASSERT_EQ(w.recorder->levels().size(), 1u);
    EXPECT_EQ(w.recorder->levels()[0].tiles_removed, 0);
    GameObject* tile = w.h.engine().CreateObject("Tile");
    w.recorder->TileRemoved(*tile);
    // The same object is reported twice and counts twice: the total follows the calls, not
    // distinct tiles.
    w.recorder->TileRemoved(*tile);
    EXPECT_EQ(w.recorder->levels()[0].tiles_removed, 2);
}

TEST(RaceRecorder, TheDecisionEndsTheRecordOfEveryoneStillRunning) {
    RecordedCourse w;
    // The player stands at the start: its spell is open when the level is decided.
    w.h.Seconds(9.0f);
    ASSERT_GT(w.Of("Player").stuck_seconds, 0.0);
    GameManager::manager->TargetReach(w.h.Find("Player"), 1);
    ASSERT_TRUE(GameManager::manager->GameOver) << "the player's arrival decides a race";
    w.h.Frames(1);
    EXPECT_TRUE(w.recorder->raceDone());
    // A copy, unlike the reference taken after the wait; with two references the record would be
    // compared with itself.
    const LevelRecord level = w.recorder->levels().back();
    EXPECT_TRUE(w.Of("Player").finished);
    // Decided: put back or not, nothing is counted any more.
    w.h.Find("Bot2")->transform().SetPosition({1.0f, -4.5f, 3.0f});
    // Longer than the four seconds in which the same drop gave a counted respawn, and than the
    // five that make a spell stuck, so either count would have had time to change.
    w.h.Seconds(6.0f);
    const LevelRecord& after = w.recorder->levels().back();
    EXPECT_EQ(after.play_seconds, level.play_seconds);
    // Records are paired by index, which relies on the characters keeping their order within the
    // level.
    for (size_t i = 0; i < after.characters.size(); ++i) {
        SCOPED_TRACE(after.characters[i].name);
        EXPECT_EQ(after.characters[i].respawns, level.characters[i].respawns);
        EXPECT_EQ(after.characters[i].stuck_seconds, level.characters[i].stuck_seconds);
        EXPECT_EQ(after.characters[i].finished, level.characters[i].finished);
    }
}

// The football match on the level's own scene: the clock and its label, goals for each side
// (also during the countdown), the decision when the time is up (a draw is a win), and a
// character that runs into a goal, which is put back and scores nothing.

#include <gtest/gtest.h>

#include <string>

#include "bots/BallAi.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "mechanics/FootBallMatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "support/SceneHarness.h"

namespace {

// Inside each goal's volume.
const Vector3 kInRedGoal(0.0f, 1.25f, -22.4f);
// The two goals mirror each other across z = 0, so swapping the signs would credit the other team.
const Vector3 kInBlueGoal(0.0f, 1.25f, 22.4f);

// Loads the football level, sets the match length and keeps the match and level manager at hand.
// The manager pointer is fetched only after the first frame has run.
struct Match {
    SceneHarness h;
    FootBallMatch* match = nullptr;
    GameManager* gm = nullptr;

    explicit Match(float minutes = 1.999f) {
        Log::SetEcho(false);
        EXPECT_TRUE(h.Load(std::string(WOBBLE_ASSET_DIR) + "/scenes/Football.json"));
        match = h.Find<FootBallMatch>("Match");
        EXPECT_NE(match, nullptr);
        // The length is set between loading and the first frame, because the match takes its timer
        // from it when it starts: 1.5 minutes become the 90 seconds that the clock test expects.
        if (match) match->MatchTimeInMin = minutes;
        h.Frames(1);
        gm = GameManager::manager;
    }
    ~Match() { Log::SetEcho(true); }

    ::testing::AssertionResult IntoPlay() {
        // Runs the preview and countdown until play starts, giving up after 1800 frames, which is
        // 30 seconds at 60 frames a second.
        return h.RunUntil([&] { return gm->GameStart; }, 60 * 30);
    }
    const std::string& Label(const char* name) {
        return h.Find<Text>(std::string("ScoreHud/ScorePanel/") + name)->text;
    }
    // Drops the match's ball `i` into a goal and runs the physics step that sees it.
    void Score(size_t i, const Vector3& where) {
        // The ball is stopped as well as moved; with its old speed it could leave the goal's
        // volume before a physics step reports the contact.
        GameObject* ball = match->ball(i);
        ball->transform().SetPosition(where);
        ball->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
        h.Frames(3);
    }
};

}  // namespace

TEST(FootballMatch, TheClockStandsStillBeforePlayAndReads130Then129) {
    Match m(1.5f);
    ASSERT_TRUE(m.match->ball(0) && m.match->ball(1));
    EXPECT_FLOAT_EQ(m.match->Timer, 90.0f);
    // The preview and the countdown: the timer neither counts nor shows.
    m.h.Seconds(2.0f);
    ASSERT_FALSE(m.gm->GameStart);
    EXPECT_FLOAT_EQ(m.match->Timer, 90.0f);
    // The first frames of play may already have taken a little off the 90 seconds, yet the label
    // must still read 1:30. A clock that simply cut off the fraction would show 1:29 too early.
    ASSERT_TRUE(m.IntoPlay());
    m.h.Frames(1);
    EXPECT_EQ(m.Label("Clock"), "1:30");
    m.h.Seconds(1.0f);
    EXPECT_EQ(m.Label("Clock"), "1:29");
}

TEST(FootballMatch, AGoalCountsForTheTeamAttackingItAndShowsOnTheNextFrameOfPlay) {
    struct Case {
        const char* name;
        Vector3 where;
        int red, blue;
    };
    const Case cases[] = {
        {"a ball in red's goal scores for blue", kInRedGoal, 0, 1},
        {"a ball in blue's goal scores for red", kInBlueGoal, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match m;
        ASSERT_TRUE(m.IntoPlay());
        m.Score(0, c.where);
        EXPECT_EQ(m.match->GoalsteamRed, c.red);
        EXPECT_EQ(m.match->GoalsteamBlue, c.blue);
        // Back on the centre spot, stopped.
        const Vector3 spot = m.match->SpawnPoint->position();
        // The bound of 1 leaves room for the ball to settle or be nudged in the frames after it
        // was put back, while the goal is more than 22 units away.
        EXPECT_LT(Math::Distance(m.match->ball(0)->transform().position(), spot), 1.0f);
        m.h.Frames(1);
        EXPECT_EQ(m.Label("RedScore"), std::to_string(c.red));
        EXPECT_EQ(m.Label("BlueScore"), std::to_string(c.blue));
    }
}

TEST(FootballMatch, AGoalDuringTheCountdownCountsAndShowsOncePlayBegins) {
    Match m;
    m.h.Seconds(1.0f);
    ASSERT_FALSE(m.gm->GameStart);
    // Uses the second ball, so that one is shown to score as well.
    m.Score(1, kInRedGoal);
    EXPECT_EQ(m.match->GoalsteamBlue, 1);
    EXPECT_EQ(m.Label("BlueScore"), "0") << "the display stands still before play";
    ASSERT_TRUE(m.IntoPlay());
    m.h.Frames(1);
    EXPECT_TRUE(m.h.Find("ScoreHud/ScorePanel")->activeSelf());
    EXPECT_EQ(m.Label("BlueScore"), "1");
    EXPECT_EQ(m.Label("RedScore"), "0");
}

TEST(FootballMatch, WhenTheTimeIsUpRedWinsOnAtLeastAsManyGoals) {
    struct Case {
        const char* name;
        int red, blue;
        bool won;
    };
    const Case cases[] = {
        {"2-2 is a win", 2, 2, true},
        {"0-0 is a win", 0, 0, true},
        {"3-1 is a win", 3, 1, true},
        {"1-2 is lost", 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match m;
        ASSERT_TRUE(m.IntoPlay());
        // The score and the remaining time are written straight into the match, so each case
        // reaches its decision within a second instead of playing a full match.
        m.match->GoalsteamRed = c.red;
        m.match->GoalsteamBlue = c.blue;
        m.match->Timer = 0.5f;
        // With 0.5 seconds left, 0.4 seconds must not end the match, and the next 0.2 seconds
        // carry the timer past zero.
        m.h.Seconds(0.4f);
        EXPECT_FALSE(m.gm->GameOver) << "decided only once the time is up";
        m.h.Seconds(0.2f);
        ASSERT_TRUE(m.gm->GameOver);
        EXPECT_EQ(m.h.Find("Hud/WinWindow")->activeSelf(), c.won);
        EXPECT_EQ(m.h.Find("Hud/LoseWindow")->activeSelf(), !c.won);
        EXPECT_EQ(m.Label("Clock"), "0:00") << "the last frame's time below zero reads 0:00";
        // The clock has stopped with the level.
        const float left = m.match->Timer;
        m.h.Seconds(1.0f);
        EXPECT_FLOAT_EQ(m.match->Timer, left);
    }
}

TEST(FootballMatch, ACharacterInAGoalIsPutBackAndScoresNothing) {
    for (const char* who : {"BlueStriker", "RedLeftMid", "Player"}) {
        SCOPED_TRACE(who);
        Match m;
        ASSERT_TRUE(m.IntoPlay());
        GameObject* character = m.h.Find(who);
        ASSERT_NE(character, nullptr);
        // Lowers the spot from ball height to y = 0.25, near the ground. A ball here would score
        // for red, so a red count of 0 shows that the character was not taken for one.
        character->transform().SetPosition(kInBlueGoal - Vector3(0.0f, 1.0f, 0.0f));
        m.h.Frames(3);
        EXPECT_EQ(m.match->GoalsteamRed, 0);
        EXPECT_EQ(m.match->GoalsteamBlue, 0);
        const Vector3 p = character->transform().position();
        EXPECT_LT(std::abs(p.z), 2.0f) << "put back at the centre, out of the goal";
    }
}

TEST(FootballLevel, ThePlayerPlaysForTheTeamTheScoreboardNames) {
    Match m;
    PlayerController* player = m.gm->MainPlayer;
    ASSERT_NE(player, nullptr);
    const BallAi* brain = player->GetComponent<BallAi>();
    ASSERT_NE(brain, nullptr) << "the autoplay pilot's brain";
    EXPECT_FALSE(brain->enabled()) << "a person playing drives the character";
    bool red = false, blue = false;
    for (const BallChaser* b : m.match->RedTeam) red = red || b == brain;
    for (const BallChaser* b : m.match->BlueTeam) blue = blue || b == brain;
    // Two bools that differ mean that the player is in exactly one team; being in both or in
    // neither fails here, before the caption is compared.
    ASSERT_NE(red, blue);
    const std::string& caption = m.Label("Team");
    EXPECT_NE(caption.find(red ? "RED" : "BLUE"), std::string::npos) << caption;
    // Both teams' bots are handed both balls; the level keeps every character in play.
    for (const auto* team : {&m.match->RedTeam, &m.match->BlueTeam})
        for (const BallChaser* b : *team) {
            const auto* bot = dynamic_cast<const BallAi*>(b);
            ASSERT_NE(bot, nullptr);
            // Stops the test before the two index reads below if a bot was handed fewer than two
            // balls.
            ASSERT_GE(bot->ball.size(), 2u);
            EXPECT_EQ(bot->ball[0], &m.match->ball(0)->transform());
            EXPECT_EQ(bot->ball[1], &m.match->ball(1)->transform());
        }
    // The sum equals the number of active players only if nobody is listed in two teams and no
    // active player is left out of both.
    EXPECT_EQ(m.gm->ActivePlayers(),
              static_cast<int>(m.match->RedTeam.size() + m.match->BlueTeam.size()));
}

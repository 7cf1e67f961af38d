/*
 * Plays race, survival and time-out levels a few frames at a time and checks how the level's
 * manager counts characters reaching the finish, decides the result and leads from the camera
 * preview through the countdown to play. Each test builds its own Rig, loads a scene, steps
 * frames, then reads back the manager's flags, the windows and the counter's text. Where a place
 * in a run matters, scene 0 is loaded first, because the LevelSequence carrier comes from it, and
 * the sequence is filled before the level loads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelRig.h"
#include "level/DevKeys.h"
#include "platform/input/InputInjector.h"
#include "platform/path/DollyCart.h"
#include "platform/path/SplinePath.h"
#include "platform/render/Camera.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

using levelrig::Rig;

namespace {

// The order matters: the start test pairs index i here with the i-th expected flag, so the list
// must follow the order in which the level finds its bots.
const std::vector<std::string> kBots = {"Bot1", "Bot2", "Bot3", "Bot4", "Bot5"};

// Reads the text whether or not the window is showing, which lets the time-out test check a hidden
// counter.
std::string CounterText(const Rig& r) {
    return r.Obj("CounterWindow/Count")->GetComponent<Text>()->text;
}
std::string CaptionText(const Rig& r) {
    return r.Obj("CounterWindow/Caption")->GetComponent<Text>()->text;
}

}  // namespace

TEST(GameManagerRace, PlayerArrivingThirdOfAQuotaOfThreeWins) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    ASSERT_TRUE(r.UntilPlay());
    ASSERT_EQ(r.gm()->QE, 3);
    // Two of the three places go to bots, so the player's arrival is the one that fills the quota.
    r.Into("Bot1", "Finish");
    r.h.Frames(2);
    r.Into("Bot2", "Finish");
    r.h.Frames(2);
    EXPECT_EQ(r.gm()->reach, 2);
    EXPECT_EQ(CounterText(r), "2/3");
    EXPECT_EQ(CaptionText(r), "QUALIFIED");
    EXPECT_FALSE(r.Obj("Bot1")->activeSelf()) << "a counted character leaves the level";
    r.Into("Player", "Finish");
    r.h.Frames(2);
    EXPECT_EQ(r.gm()->reach, 3);
    EXPECT_TRUE(r.gm()->GameOver);
    EXPECT_TRUE(r.Obj("WinWindow")->activeSelf());
    EXPECT_FALSE(r.Obj("LoseWindow")->activeSelf()) << "the quota check after the win is ignored";
    // No run: the level plays as a first level and a win goes back to the main menu.
    const int loads = r.h.engine().sceneLoads();
    // The checks fall 2.9 s and 3.1 s after this point, plus the two frames already run since the
    // arrival, so they close in on a wait of about three seconds.
    r.h.Seconds(2.9f);
    EXPECT_EQ(r.h.engine().sceneLoads(), loads);
    r.h.Seconds(0.2f);
    EXPECT_EQ(r.h.engine().sceneLoads(), loads + 1);
}

TEST(GameManagerRace, ThirdBotBeforeThePlayerLosesAndReturnsToTheMenuAfterFiveSeconds) {
    Rig r;
    // The carrier and the run come from the menu scene, as in a real run.
    ASSERT_TRUE(r.h.LoadIndex(0));
    r.h.Frames(1);
    // One entry puts the level at the first position of the run, where a race has a quota of 3; it
    // has to be there before the level loads.
    LevelSequence::manager->seq.push_back(2);
    ASSERT_TRUE(r.h.LoadIndex(2));
    ASSERT_TRUE(r.UntilPlay());
    for (const char* bot : {"Bot1", "Bot2", "Bot3"}) {
        r.Into(bot, "Finish");
        r.h.Frames(2);
    }
    EXPECT_EQ(CounterText(r), "3/3");
    EXPECT_TRUE(r.gm()->GameOver);
    EXPECT_TRUE(r.Obj("LoseWindow")->activeSelf());
    EXPECT_FALSE(r.Obj("WinWindow")->activeSelf());
    // The player arriving now is not counted and keeps going.
    r.Into("Player", "Finish");
    r.h.Frames(2);
    EXPECT_EQ(r.gm()->reach, 3);
    EXPECT_TRUE(r.Obj("Player")->activeSelf());
    ASSERT_NE(PointPlus::manager, nullptr);
    // Nothing is reported to the carrier while the lose window is up; the flag for coming back
    // from a game is set only by the time the menu is loaded again.
    EXPECT_FALSE(PointPlus::manager->IsWin);
    EXPECT_FALSE(PointPlus::manager->ReturnfromGame);
    // Four frames have run since the third bot went in, so at 60 frames a second the two checks
    // fall at about 4.97 s and 5.17 s. Two more frames before this line would use up the margin
    // below five seconds.
    r.h.Seconds(4.9f);
    EXPECT_EQ(r.h.engine().activeSceneIndex(), 2);
    r.h.Seconds(0.2f);
    EXPECT_EQ(r.h.engine().activeSceneIndex(), 0);
    ASSERT_NE(PointPlus::manager, nullptr);
    EXPECT_TRUE(PointPlus::manager->ReturnfromGame);
    EXPECT_FALSE(PointPlus::manager->IsWin);
}

TEST(GameManagerSurvival, CountsEliminationsAndWinsAtTheQuota) {
    Rig r;
    ASSERT_TRUE(r.Load("Survival.json"));
    r.h.Frames(1);
    EXPECT_EQ(CaptionText(r), "ELIMINATED") << "the counter shows from the first frame";
    EXPECT_EQ(CounterText(r), "0/2");
    EXPECT_TRUE(r.Obj("CounterWindow")->activeSelf());
    ASSERT_TRUE(r.UntilPlay());
    // In a survival level the finish volume eliminates whoever enters it, so the player wins by
    // staying out until two others have gone in.
    r.Into("Bot4", "Finish");
    r.h.Frames(2);
    EXPECT_EQ(CounterText(r), "1/2");
    EXPECT_FALSE(r.gm()->GameOver);
    r.Into("Bot5", "Finish");
    r.h.Frames(2);
    EXPECT_EQ(CounterText(r), "2/2");
    EXPECT_TRUE(r.gm()->GameOver);
    EXPECT_TRUE(r.Obj("WinWindow")->activeSelf());
}

TEST(GameManagerSurvival, ThePlayersOwnEntryLosesAtOnce) {
    Rig r;
    ASSERT_TRUE(r.Load("Survival.json"));
    ASSERT_TRUE(r.UntilPlay());
    r.Into("Player", "Finish");
    r.h.Frames(2);
    // The count is 1 of a quota of 2: the loss does not wait for the quota to fill.
    EXPECT_EQ(r.gm()->reach, 1);
    EXPECT_TRUE(r.gm()->GameOver);
    EXPECT_TRUE(r.Obj("LoseWindow")->activeSelf());
    EXPECT_FALSE(r.Obj("WinWindow")->activeSelf());
}

TEST(GameManagerTimeOut, KeepsEveryCharacterActiveShowsNoCounterAndOnlyEndsByMechanics) {
    Rig r;
    ASSERT_TRUE(r.Load("TimeOut.json"));
    // Fewer places than characters: a race would leave bots out, a TimeOut level does not.
    r.Character("Player")->data->PlayerNum[0] = 2;
    ASSERT_TRUE(r.UntilPlay());
    for (const auto& bot : kBots) EXPECT_TRUE(r.Obj(bot)->activeSelf()) << bot;
    EXPECT_FALSE(r.Obj("CounterWindow")->activeSelf());
    EXPECT_EQ(CounterText(r), "");
    for (const char* bot : {"Bot1", "Bot2", "Bot3", "Bot4"}) {
        r.Into(bot, "Finish");
        r.h.Frames(2);
    }
    EXPECT_EQ(r.gm()->reach, 4) << "arrivals still count";
    EXPECT_FALSE(r.gm()->GameOver);
    r.Into("Player", "Finish");
    r.h.Frames(2);
    EXPECT_FALSE(r.gm()->GameOver) << "the player's arrival decides nothing here";
    // Arrivals never end this level, so the test calls the decisions directly. Losing first and
    // winning second shows that the later call changes nothing.
    r.gm()->GameLose();
    r.gm()->GameWin();
    EXPECT_TRUE(r.Obj("LoseWindow")->activeSelf());
    EXPECT_FALSE(r.Obj("WinWindow")->activeSelf()) << "only the first decision counts";
}

// The player takes one of the places: a PlayerNum of 3 leaves two bots active and 1 leaves none.
// With 20, nineteen bots are wanted but only five exist, so all five play.
TEST(GameManagerStart, ActivatesNumofPlayerMinusOneCharactersInFoundOrderThenThePlayer) {
    struct Case {
        int playerNum;
        std::vector<bool> botsActive;
    } cases[] = {
        {1, {false, false, false, false, false}},
        {3, {true, true, false, false, false}},
        {6, {true, true, true, true, true}},
        {20, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        Rig r;
        ASSERT_TRUE(r.Load("Race.json"));
        // Written between the load and the first frame, since that frame is when the manager picks
        // the number up.
        r.Character("Player")->data->PlayerNum[0] = c.playerNum;
        r.h.Frames(1);
        // The number is kept as given, even 20 with six characters in the level.
        EXPECT_EQ(r.gm()->numofPlayer, c.playerNum);
        // The list also holds the characters left inactive, so its size does not depend on
        // PlayerNum.
        EXPECT_EQ(r.gm()->Players().size(), 6u) << "five bots and the player";
        for (size_t i = 0; i < kBots.size(); ++i)
            EXPECT_EQ(r.Obj(kBots[i])->activeSelf(), c.botsActive[i])
                << kBots[i] << " with PlayerNum " << c.playerNum;
        EXPECT_TRUE(r.Obj("Player")->activeSelf());
        for (PlayerController* pc : r.gm()->Players()) EXPECT_FALSE(pc->CanInput);
    }
}

TEST(GameManagerStart, TakesTheQuotaOfTheRunPositionFromTheGameData) {
    struct Case {
        const char* scene;
        int position;
        int players, quota;
    } cases[] = {
        {"Race.json", 0, 6, 3},     {"Race.json", 2, 4, 2},     {"Race.json", 3, 3, 1},
        {"Survival.json", 0, 6, 2}, {"Survival.json", 2, 4, 1}, {"TimeOut.json", 1, 5, 3},
    };
    for (const Case& c : cases) {
        Rig r;
        ASSERT_TRUE(r.h.LoadIndex(0));
        r.h.Frames(1);
        // The position is the sequence's length less one, so position 2 needs three entries: 2, 3
        // and 4. Their values do not choose the level here, which is loaded by file name.
        for (int i = 0; i <= c.position; ++i) LevelSequence::manager->seq.push_back(2 + i);
        ASSERT_TRUE(r.Load(c.scene));
        r.h.Frames(1);
        EXPECT_EQ(r.gm()->numofPlayer, c.players) << c.scene << " at " << c.position;
        EXPECT_EQ(r.gm()->QE, c.quota) << c.scene << " at " << c.position;
    }
}

TEST(GameManagerPlay, InputStaysFrozenThroughPreviewAndCountdownAndAfterGameOver) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    r.h.Frames(1);
    // Stops at the first frame in which any character can move, so the check that follows sees the
    // manager at that very moment. The limit is 600 frames, ten seconds.
    ASSERT_TRUE(r.h.RunUntil(
        [&] {
            for (PlayerController* pc : r.gm()->Players())
                if (pc->CanInput) return true;
            return false;
        },
        600));
    EXPECT_TRUE(r.gm()->GameStart) << "input comes back only with the start of play";
    r.Into("Player", "Finish");
    r.h.Frames(2);
    ASSERT_TRUE(r.gm()->GameOver);
    for (int f = 0; f < 60; ++f) {
        // Anything that hands input back (a hit's timer, a bot) is undone the next frame.
        for (PlayerController* pc : r.gm()->Players()) pc->CanInput = true;
        r.h.Frames(1);
        for (PlayerController* pc : r.gm()->Players())
            ASSERT_FALSE(pc->CanInput) << pc->gameObject().name() << " frame " << f;
        ASSERT_FALSE(r.gm()->GameStart);
    }
}

TEST(GameManagerPreview, CameraRidesTheCartLookingAtTheTargetThenTheCountdownBegins) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    GameManager* gm = r.gm();
    // Set before the first frame so that the camera already faces the target in the first pose
    // checked.
    gm->LookAtTarget = &r.Obj("LookHere")->transform();
    auto* cart = r.Obj("PreviewCart")->GetComponent<DollyCart>();
    auto* cam = r.Obj("MainCamera")->GetComponent<CameraControl>();
    Transform& camera = r.Obj("MainCamera")->transform();
    const float length = r.Obj("PreviewPath")->GetComponent<SplinePath>()->PathLength();
    ASSERT_NEAR(length, 10.0f, 1e-3f);
    r.h.Frames(1);
    EXPECT_TRUE(gm->inPreview);
    EXPECT_FALSE(gm->inCountDown);
    int previewFrames = 0;
    // The cap keeps a preview that never ends from hanging the test; the duration check below
    // would then fail.
    while (gm->inPreview && previewFrames < 600) {
        EXPECT_FALSE(cam->enabled());
        EXPECT_TRUE(cart->enabled());
        const Vector3 toTarget =
            glm::normalize(r.Obj("LookHere")->transform().position() - camera.position());
        // A dot product above 0.9999 allows less than one degree between the view and the target.
        EXPECT_GT(glm::dot(camera.forward(), toTarget), 0.9999f) << "frame " << previewFrames;
        // The cart moves 10/60, about 0.17 units, a frame, so it can pass the end mark at 9 by up
        // to one step; 0.2 leaves room for that.
        EXPECT_LT(cart->m_Position, length - 1.0f + 0.2f);
        r.h.Frames(1);
        ++previewFrames;
    }
    // 10 units per second over a 10-unit path, ending one unit early: 0.9 s.
    EXPECT_NEAR(previewFrames / 60.0f, 0.9f, 0.05f);
    EXPECT_TRUE(gm->inCountDown);
    EXPECT_TRUE(cam->enabled());
    EXPECT_FALSE(cart->enabled());
    EXPECT_GE(cart->m_Position, length - 1.0f);
    EXPECT_TRUE(r.Obj("Countdown")->activeSelf());
    EXPECT_FALSE(gm->GameStart);
}

TEST(GameManagerPreview, WithoutALookAtTargetTheCameraTakesTheCartsPose) {
    Rig r;
    ASSERT_TRUE(r.Load("Race.json"));
    Transform& cart = r.Obj("PreviewCart")->transform();
    Transform& camera = r.Obj("MainCamera")->transform();
    // Thirty frames are half a second, well inside the preview's 0.9 s, so the cart is still
    // riding at each check.
    for (int f = 0; f < 30; ++f) {
        r.h.Frames(1);
        ASSERT_TRUE(r.gm()->inPreview);
        EXPECT_NEAR(glm::length(camera.position() - cart.position()), 0.0f, 1e-4f);
        // The absolute value is needed because a quaternion and its negative are the same
        // rotation.
        EXPECT_GT(std::abs(glm::dot(camera.rotation(), cart.rotation())), 0.99999f);
    }
}

// Return ends a level as a won one: a developer key, off for a player.
struct ReturnCase {
    const char* name;
    bool switchedOn;  // as --dev-keys does
    int setting;      // the saved developer-keys setting, -1 for no preferences store
    bool skips;
};

class GameManagerReturnKey : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(GameManagerReturnKey, SkipsTheLevelOnlyWithDeveloperKeysOn) {
    const ReturnCase& c = GetParam();
    // Declared before the rig so that it is destroyed after it: the folder outlives the engine
    // whose preferences store uses it.
    TempDir dir;
    Rig r;
    // A setting of -1 adds no store at all, which is a different case from a store that holds 0.
    // The store has to be added before the setting can be written.
    if (c.setting >= 0) {
        r.h.engine().AddService(std::make_unique<PrefsService>(dir.path()));
        Prefs::SetInt(DevKeys::kSetting, c.setting);
    }
    if (c.switchedOn) DevKeys::Enable(r.h.engine());
    ASSERT_TRUE(r.h.LoadIndex(0));
    r.h.Frames(1);
    LevelSequence::manager->seq.push_back(2);
    ASSERT_TRUE(r.h.LoadIndex(2));
    r.h.Frames(5);
    ASSERT_TRUE(r.gm()->inPreview);
    InputInjector in(r.h.engine());
    in.TapKey(KeyCode::Return);
    r.h.Frames(1);
    if (!c.skips) {
        EXPECT_EQ(r.h.engine().activeSceneIndex(), 2) << "the level plays on";
        EXPECT_FALSE(r.gm()->GameOver);
        // A key that is ignored must leave the run as it was, with nothing appended.
        EXPECT_EQ(LevelSequence::manager->seq, (std::vector<int>{2}));
        return;
    }
    EXPECT_EQ(r.h.engine().activeSceneIndex(), 1);
    // The selector scene appends the next race and plays it at once.
    r.h.Frames(1);
    EXPECT_EQ(LevelSequence::manager->seq, (std::vector<int>{2, 3}));
    EXPECT_EQ(r.h.engine().activeSceneIndex(), 3);
    EXPECT_FALSE(r.gm()->GameOver);
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores and must differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameManagerReturnKey,
    ::testing::Values(ReturnCase{"OffForAPlayerWithoutAStore", false, -1, false},
                      ReturnCase{"OffForAPlayerWhoNeverTurnedThemOn", false, 0, false},
                      ReturnCase{"OnFromTheCommandLine", true, -1, true},
                      ReturnCase{"OnFromTheSetting", false, 1, true},
                      ReturnCase{"TheCommandLineOutweighsASettingOff", true, 0, true}),
    [](const ::testing::TestParamInfo<ReturnCase>& i) { return std::string(i.param.name); });

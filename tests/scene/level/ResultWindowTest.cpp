// What the result windows say, how a press skips their wait, the player's stand-in at the
// finish and the camera that follows the race once the player is out of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelRig.h"
#include "bots/RaceWatcher.h"
#include "level/FinishCelebration.h"
#include "level/ResultWindow.h"
#include "platform/core/Time.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Text.h"

using levelrig::Rig;

namespace {

// Reads the string off the Text component at a scene path such as "WinWindow/Title". Neither
// lookup is checked, so the path must name an object that carries a Text.
std::string TextOf(const Rig& r, const std::string& path) {
    return r.Obj(path)->GetComponent<Text>()->text;
}

// Puts characters into a volume one after the other, a couple of frames apart.
void Arrive(Rig& r, const std::vector<std::string>& who, const std::string& volume) {
    for (const std::string& name : who) {
        // Order decides the place: with Bot1 listed before Player, the bot's arrival counts first
        // and the player's window reads "2nd".
        r.Into(name, volume);
        r.h.Frames(2);
    }
}

}  // namespace

// Each row plays a fresh level, sends its arrivals into one volume, then compares two labels of
// the window that opens. The player need not arrive: in the quota row three bots fill the three
// places and the player loses while still running.
TEST(ResultWindow, SaysWhatHappenedOnTheLevel) {
    const struct {
        const char* name;
        const char* scene;
        std::vector<std::string> arrivals;
        const char* volume;
        const char* window;
        const char* title;
        const char* line;
    } cases[] = {
        {"a race won after one bot gives the player's place",
         "RaceHud.json",
         {"Bot1", "Player"},
         "Finish",
         "WinWindow",
         "QUALIFIED - 2nd",
         "On to the next round..."},
        {"a race won first",
         "RaceHud.json",
         {"Player"},
         "Finish",
         "WinWindow",
         "QUALIFIED - 1st",
         "On to the next round..."},
        {"a race whose quota filled says the places are taken",
         "RaceHud.json",
         {"Bot1", "Bot2", "Bot3"},
         "Finish",
         "LoseWindow",
         "YOU'RE OUT!",
         "All 3 places are taken"},
        {"a player who fell out of a race is just out",
         "RaceHud.json",
         {"Player"},
         "Pit",
         "LoseWindow",
         "YOU'RE OUT!",
         "Back to the menu..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        ASSERT_TRUE(r.Load(c.scene));
        ASSERT_TRUE(r.UntilPlay());
        Arrive(r, c.arrivals, c.volume);
        // Stops the test here if the wrong window opened, since the label checks below would then
        // only report misleading text.
        ASSERT_TRUE(r.Obj(c.window)->activeSelf());
        EXPECT_EQ(TextOf(r, std::string(c.window) + "/Title"), c.title);
        EXPECT_EQ(TextOf(r, std::string(c.window) + "/Line"), c.line);
    }
}

TEST(ResultWindow, APressSkipsTheWaitOnlyOnceTheWindowHasShownAMoment) {
    const struct {
        const char* name;
        KeyCode key;  // None: a tap on the screen
        const char* finish;
        // 1 is the selector, where a won run continues; 0 is the menu.
        int expectScene;  // build index loaded by the skip
    } cases[] = {
        {"Space after a win goes on to the selector", KeyCode::Space, "Finish", 1},
        {"the pad's A after a win", KeyCode::JoystickButton0, "Finish", 1},
        {"a tap after a loss goes back to the menu", KeyCode::None, "Pit", 0},
        {"a click after a loss", KeyCode::Mouse0, "Pit", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        // A run, so that a win continues it with the selector.
        ASSERT_TRUE(r.h.LoadIndex(0));
        // The menu's run needs this frame to start before it is used and has to outlive the loads
        // that follow.
        r.h.Frames(1);
        LevelSequence::manager->seq.push_back(2);
        ASSERT_TRUE(r.h.LoadIndex(2));
        ASSERT_TRUE(r.Load("RaceHud.json"));
        ASSERT_TRUE(r.UntilPlay());
        InputInjector in(r.h.engine());
        // A tap needs a frame between down and up to be seen as held. No frame follows the
        // release, so the check after the second press passes only if the skip acts on the touch
        // going down.
        const auto press = [&] {
            if (c.key == KeyCode::None) {
                in.TouchDown(0, Vector2(400, 300));
                r.h.Frames(1);
                in.TouchUp(0, Vector2(400, 300));
            } else {
                in.TapKey(c.key);
                r.h.Frames(1);
            }
        };
        r.Into("Player", c.finish);
        r.h.Frames(2);
        ASSERT_TRUE(r.gm()->GameOver);
        // Taken after the setup's own loads, so that later differences count only what the
        // finished level causes.
        const int loads = r.h.engine().sceneLoads();
        // Still holding the jump as the line was crossed: not a skip.
        press();
        r.h.Frames(2);
        EXPECT_EQ(r.h.engine().sceneLoads(), loads) << "too early to skip";
        // With the five frames already run, the second press comes roughly 0.9 s after the
        // arrival, against about two frames for the first.
        r.h.Seconds(0.8f);
        press();
        EXPECT_EQ(r.h.engine().sceneLoads(), loads + 1);
        EXPECT_EQ(r.h.engine().activeSceneIndex(), c.expectScene);
    }
}

// Follows one window along its play time: about 1 s in, the game is paused and pressed; at about
// 2.9 s it is pressed again; by about 3.3 s exactly one load must have happened.
TEST(ResultWindow, APausedWindowWaitsAndTheManagersOwnCallIsNotDoubled) {
    Rig r;
    ASSERT_TRUE(r.Load("RaceHud.json"));
    ASSERT_TRUE(r.UntilPlay());
    r.Into("Player", "Finish");
    r.h.Frames(2);
    ASSERT_TRUE(r.gm()->GameOver);
    InputInjector in(r.h.engine());
    const int loads = r.h.engine().sceneLoads();
    r.h.Seconds(1.0f);
    Time::SetTimeScale(0.0f);
    // Frames still run at time scale 0, so the window keeps being updated while its play time
    // stands still.
    r.h.Frames(90);
    in.TapKey(KeyCode::Space);
    r.h.Frames(2);
    EXPECT_EQ(r.h.engine().sceneLoads(), loads) << "no skip while paused";
    // The scale is set through a static call, not on the rig, so it has to be put back. The check
    // above is an EXPECT, which lets a failure still reach this line.
    Time::SetTimeScale(1.0f);
    // Close to the manager's own call, a press is left to it: one load, not two.
    r.h.Seconds(1.85f);
    in.TapKey(KeyCode::Space);
    r.h.Seconds(0.4f);
    // Equality catches both errors: a press that loads as well would give two, a press that
    // cancels the manager's call would give none.
    EXPECT_EQ(r.h.engine().sceneLoads(), loads + 1);
}

TEST(FinishCelebration, TheArrivedPlayerWobblesOnWhereItCrossedTheLine) {
    Rig r;
    ASSERT_TRUE(r.Load("RaceHud.json"));
    ASSERT_TRUE(r.UntilPlay());
    auto* show = r.Obj("Celebration")->GetComponent<FinishCelebration>();
    ASSERT_NE(show->standInObject(), nullptr) << "built while the level loads";
    EXPECT_FALSE(show->standInObject()->activeSelf()) << "hidden until the player arrives";
    r.Into("Bot1", "Finish");
    r.h.Frames(2);
    EXPECT_FALSE(show->standInObject()->activeSelf()) << "a bot's arrival shows nothing";
    r.Into("Player", "Finish");
    r.h.Frames(2);
    ASSERT_FALSE(r.Obj("Player")->activeSelf()) << "the player's character left the level";
    GameObject* standIn = show->standInObject();
    ASSERT_TRUE(standIn->activeSelf());
    // The player's object is inactive but not destroyed, so its transform still tells where it was
    // when it left.
    const Vector3 at = r.Obj("Player")->transform().position();
    float highest = 0.0f;
    // One second of frames, checked one by one: sideways drift fails at once, while height only
    // has to peak above 0.1 at some point.
    for (int f = 0; f < 60; ++f) {
        r.h.Frames(1);
        const Vector3 p = standIn->transform().position();
        EXPECT_NEAR(p.x, at.x, 1e-4f);
        EXPECT_NEAR(p.z, at.z, 1e-4f);
        highest = std::max(highest, p.y - at.y);
    }
    EXPECT_GT(highest, 0.1f) << "it hops";
}

TEST(FinishCelebration, AFallOnASurvivalLevelShowsNoStandIn) {
    Rig r;
    ASSERT_TRUE(r.Load("RaceHud.json"));
    // Set after the load but before play, so the celebration must still see the changed type when
    // it decides whether to build.
    r.gm()->leveltype = LevelType::Eliminated;
    ASSERT_TRUE(r.UntilPlay());
    r.Into("Player", "Finish");
    r.h.Frames(3);
    ASSERT_TRUE(r.gm()->GameOver);
    // Not even built there.
    EXPECT_EQ(r.Obj("Celebration")->GetComponent<FinishCelebration>()->standInObject(), nullptr);
}

TEST(RaceWatcher, TheCameraFollowsTheRaceOnceThePlayerIsOutAndTheLevelGoesOn) {
    Rig r;
    ASSERT_TRUE(r.Load("RaceHud.json"));
    // A level that its mechanics decide: the player's counted arrival only counts.
    r.gm()->leveltype = LevelType::TimeOut;
    ASSERT_TRUE(r.UntilPlay());
    auto* cam = r.Obj("MainCamera")->GetComponent<CameraControl>();
    auto* spectator = r.Obj("Spectating")->GetComponent<RaceWatcher>();
    const Transform* before = cam->Target;
    r.h.Frames(5);
    EXPECT_EQ(spectator->following(), nullptr) << "the player still runs";
    EXPECT_EQ(cam->Target, before);
    r.Into("Player", "Finish");
    r.h.Frames(3);
    ASSERT_FALSE(r.Obj("Player")->activeSelf());
    ASSERT_FALSE(r.gm()->GameOver);
    const PlayerController* first = spectator->following();
    ASSERT_NE(first, nullptr);
    // Compares addresses, so the camera must hold the followed character's own transform, not
    // another one at the same position.
    EXPECT_EQ(cam->Target, &first->transform());
    EXPECT_EQ(cam->cont, first);
    // Its character leaves the level too: the camera goes on to another one.
    r.Obj(first->gameObject().name())->SetActive(false);
    r.h.Frames(2);
    ASSERT_NE(spectator->following(), nullptr);
    EXPECT_NE(spectator->following(), first);
    EXPECT_TRUE(spectator->following()->gameObject().activeSelf());
    // Gives the camera a frame to move after its target changed.
    r.h.Frames(1);
    // Only the distance is compared, so the orbit angle is free: an offset of length 5 would
    // require 5 units from the character in whatever direction.
    EXPECT_NEAR(glm::length(r.Obj("MainCamera")->transform().position() -
                            spectator->following()->transform().position()),
                glm::length(cam->PositionOffset), 1e-3f)
        << "the camera orbits the followed character";
}

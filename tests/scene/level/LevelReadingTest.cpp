// What a level tells its player on the real courses: the title card over the preview, the
// FINISH banner over every finish line, the live counter clear of the course ahead, and the
// player's place while a race runs.

#include <gtest/gtest.h>

#include <string>

#include "bots/RacePlace.h"
#include "character/PlayerController.h"
#include "level/FinishCelebration.h"
#include "level/GameManager.h"
#include "level/LevelTitle.h"
#include "level/Ordinal.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/SceneHarness.h"

namespace {

// Loads real scenes into a headless-style harness, steps them frame by frame and compares HUD
// labels, objects and manager state with literal expectations. Each case builds its own harness,
// so the manager pointer and anything found in a scene belong to that case alone and are fetched
// again after each load. The ASSERT checks guard what later lines depend on, and a failing one
// ends the whole test, leaving its remaining cases unrun.
const char* const kRaces[] = {"RaceHills",   "RaceTipToe",  "RaceDoors",     "RaceDrums",
                              "RaceBelts",   "RaceBumpers", "RacePendulums", "RaceWalls",
                              "RaceBridges", "RaceGauntlet"};

// Builds the string from the length WriteOrdinal returns, so no terminator is relied on.
// Expectations made with it prove which place the HUD shows, not how an ordinal is spelled.
std::string Ordinal(int n) {
    char buf[16];
    return std::string(buf, static_cast<size_t>(WriteOrdinal(buf, sizeof buf, n)));
}

// A missing text yields a marker with its path, so a comparison fails readably instead of
// dereferencing null.
std::string Label(const SceneHarness& h, const std::string& path) {
    const Text* t = h.Find<Text>(path);
    return t ? t->text : "<missing " + path + ">";
}

}  // namespace

TEST(LevelTitle, TheCardNamesTheLevelAndItsGoalOverThePreviewAndIsGoneForPlay) {
    const struct {
        const char* name;
        int buildIndex;
        const char* title;
        const char* goal;
        const char* detail;
    } cases[] = {
        {"a race", 2, "Noodle Sprint", "Reach the finish", "16 of 20 qualify"},
        {"a survival level", 3, "Honeycomb Collapse", "Survive", "Last until 4 are out"},
        {"the football match names its own goal", 7, "Wobbleball Derby", "Score more goals",
         "Red against blue: a draw will do"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHarness h;
        ASSERT_TRUE(h.LoadIndex(c.buildIndex));
        h.Frames(2);
        GameManager* gm = GameManager::manager;
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(gm->inPreview);
        ASSERT_TRUE(h.Find("Hud/TitleCard")->activeInHierarchy());
        EXPECT_EQ(Label(h, "Hud/TitleCard/Name"), c.title);
        EXPECT_EQ(Label(h, "Hud/TitleCard/Goal"), c.goal);
        EXPECT_EQ(Label(h, "Hud/TitleCard/Detail"), c.detail);
        // The limit counts frames: 60 * 20 is 1200, or twenty seconds at 60 frames a second, to
        // cover the preview and the countdown.
        ASSERT_TRUE(h.RunUntil([&] { return gm->GameStart; }, 60 * 20));
        // RunUntil stops as soon as play has begun; one more frame gives the HUD its chance to
        // react.
        h.Frames(1);
        EXPECT_FALSE(h.Find("Hud/TitleCard")->activeSelf()) << "play starts with a clear screen";
    }
}

TEST(RaceReading, EveryFinishLineSaysFinishAndTheCounterSitsInTheCorner) {
    for (const char* race : kRaces) {
        SCOPED_TRACE(race);
        SceneHarness h;
        ASSERT_TRUE(h.Load(std::string(WOBBLE_ASSET_DIR) + "/scenes/" + race + ".json"));
        const auto* beam = h.Find<MeshRenderer>("Finish/Beam");
        ASSERT_NE(beam, nullptr);
        ASSERT_NE(beam->sharedMaterial(), nullptr);
        EXPECT_EQ(beam->sharedMaterial()->texture, "finish_banner");
        // The counter hangs from the top-left corner, away from the middle of the picture
        // where the course and its finish lie ahead.
        const auto* counter = h.Find<RectTransform>("Hud/CounterWindow");
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->anchorMin, Vector2(0, 1));
        EXPECT_EQ(counter->anchorMax, Vector2(0, 1));
        if (std::string(race) != "RaceHills") continue;
        // One race is enough to see the standings: the player stands at the start while the
        // bots run, then is put just short of the line, ahead of everyone.
        GameManager* gm = GameManager::manager;
        ASSERT_TRUE(h.RunUntil([&] { return gm->GameStart; }, 60 * 20));
        auto* standings = h.Find<RacePlace>("Hud/Standings");
        ASSERT_NE(standings, nullptr);
        h.Seconds(6.0f);
        EXPECT_EQ(standings->Field(), 20);
        // Fifteenth means fourteen are ahead, so up to five of the nineteen bots may still be held
        // up behind the player.
        EXPECT_GE(standings->Place(), 15) << "standing still, the player drops to the back";
        EXPECT_TRUE(h.Find("Hud/Standings/PlaceWindow")->activeSelf());
        EXPECT_EQ(Label(h, "Hud/Standings/PlaceWindow/Place"), Ordinal(standings->Place()));
        EXPECT_EQ(Label(h, "Hud/Standings/PlaceWindow/Field"), "of 20");
        const PlayerController* leader = standings->Leader();
        ASSERT_NE(leader, nullptr);
        EXPECT_TRUE(leader->AI);
        for (const PlayerController* pc : gm->Players()) {
            if (pc->AI) {
                // The leader is compared with itself too, and bots may tie, hence less-or-equal.
                EXPECT_LE(standings->ProgressOf(*pc), standings->ProgressOf(*leader));
            }
        }
        // Three units short along z keeps the player in the running, so the place comes from
        // progress and not from an arrival.
        gm->MainPlayer->transform().SetPosition(h.Find("Finish/Line")->transform().position() +
                                                Vector3(0, -1.5f, -3.0f));
        h.Frames(2);
        // Those who have already arrived keep their places: with reach at 0 the player is 1st,
        // with reach at 3 the player is 4th.
        EXPECT_EQ(standings->Place(), gm->reach + 1) << "ahead of everyone still running";
        EXPECT_EQ(Label(h, "Hud/Standings/PlaceWindow/Place"), Ordinal(gm->reach + 1));
    }
}

TEST(RaceReading, TheWinAndLossWindowsOfTheHudLookAndSoundApart) {
    const struct {
        const char* name;
        // Picks how the level is decided and also whether the celebration is expected.
        bool win;
        const char* window;
        const char* clip;
        const char* icon;
        const char* title;
    } cases[] = {
        {"the player crossing the line", true, "Hud/WinWindow", "win", "icon_win",
         "QUALIFIED - 1st"},
        {"the quota filling first", false, "Hud/LoseWindow", "lose", "icon_lose", "YOU'RE OUT!"},
    };
    // Colours are copied out here because each harness is gone by the time the two are compared.
    Vector4 cards[2];
    for (int k = 0; k < 2; ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.name);
        SceneHarness h;
        ASSERT_TRUE(h.LoadIndex(2));
        GameManager* gm = nullptr;
        // The condition fetches the manager anew on each check, so it holds even while none exists
        // yet.
        ASSERT_TRUE(h.RunUntil(
            [&] { return (gm = GameManager::manager) != nullptr && gm->GameStart; }, 60 * 20));
        AudioMixer& mixer = AudioModule::Of(h.engine())->mixer();
        // Drops what was logged before play, so only sounds from the decision onward can match.
        mixer.ClearLog();
        if (c.win) {
            // Done right as play begins, before any bot can arrive, which the "1st" in the
            // expected title depends on.
            gm->MainPlayer->transform().SetPosition(h.Find("Finish/Line")->transform().position() +
                                                    Vector3(0, -1.5f, 0));
        } else {
            // Fills the quota by count alone: no bot has to arrive, and the player is still on the
            // course when the level is decided.
            gm->reach = gm->QE;
        }
        h.Frames(3);
        ASSERT_TRUE(h.Find(c.window)->activeSelf());
        EXPECT_EQ(Label(h, std::string(c.window) + "/Card/Title"), c.title);
        EXPECT_EQ(h.Find<Image>(std::string(c.window) + "/Card/Icon")->sprite.texture, c.icon);
        cards[k] = h.Find<Image>(std::string(c.window) + "/Card")->color;
        // The window's sound may follow the player's own moment (qualified, out) by a beat.
        h.Frames(60);
        bool played = false;
        // Searches the whole log, so other sounds may play around the expected one; entries
        // without a clip are skipped.
        for (const auto& r : mixer.PlayLog()) played = played || (r.clip && r.clip->name == c.clip);
        EXPECT_TRUE(played) << "the " << c.clip << " sound";
        // The player's stand-in celebrates a crossed line only.
        auto* show = h.Find<FinishCelebration>("Hud/Celebration");
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(show->standInObject()->activeSelf(), c.win);
    }
    // The distance spans all four channels: differences of 0.4 in two of them give about 0.57 and
    // pass, while 0.5 in a single one does not.
    EXPECT_GT(glm::length(cards[0] - cards[1]), 0.5f) << "cards of different colours";
}

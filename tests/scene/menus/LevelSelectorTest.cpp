// The level selector scene as it ships, inside a run: the player count filling up, the spin
// of the card and the strip, the stop on the level after the last one chosen (wrapping from
// 15 to 0), the detail panel, and the level loading into the run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "level/LevelSequence.h"
#include "menus/LevelSelector.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Screen.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

const std::string kSelectorScene = WOBBLE_ASSET_DIR "/scenes/LevelSelector.json";
constexpr float kDt = SceneHarness::kFrameSeconds;

// The texture name a level's picture should carry, with the number padded to two digits:
// Picture(3) is "level_03" and Picture(10) is "level_10". The strip, the spinning card and the
// detail panel are all checked against it.
std::string Picture(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "level_%02d", level);
    return name;
}

// A run in progress with `played` levels behind it, then the selector.
struct Selecting {
    // Declared before the harness on purpose: members are destroyed in reverse order, so the
    // engine and its prefs service go first, while their directory still exists.
    TempDir dir;
    SceneHarness h;
    LevelSequence* run = nullptr;
    LevelSelector* sel = nullptr;
    GameData* data = nullptr;

    // With `load` false the constructor stops before the selector scene and ignores
    // `currentLevel`. `sel` and `data` then stay null until the test calls Load itself.
    explicit Selecting(std::vector<int> played = {}, int currentLevel = 0, bool load = true) {
        Screen::SetSize(1280, 720);
        h.engine().AddService(std::make_unique<PrefsService>(dir.path()));
        AddUiModules(h.engine());
        run = h.engine().CreateObject("Run")->AddComponent<LevelSequence>();
        // Set before the selector loads, because the number of levels played picks the player
        // total: none gives 20, one gives 16, two give 10, three give 6.
        run->seq = std::move(played);
        h.Frames(1);  // the run marks itself to outlive the scene load
        if (!load) return;
        Load(currentLevel);
    }
    void Load(int currentLevel) {
        // The level chosen last, as the player's store holds it: the selector reads it in
        // when it starts.
        Prefs::SetInt("currentLevel", currentLevel);
        EXPECT_TRUE(h.Load(kSelectorScene));
        sel = h.Find<LevelSelector>("Selector");
        data = sel->data;
        // Written to the data asset as well as the store, so both agree before the selector's
        // first frame, whatever value the asset came with.
        data->currentLevel = currentLevel;
    }
    std::string Shown(const char* path) { return h.Find<Text>(path)->text; }
};

TEST(LevelSelector, TheFirstLevelsCountFillsUpAtRandomStepsBeforeTheSpin) {
    Selecting s;
    ASSERT_EQ(s.sel->Find, 1) << "the scene's starting count";
    GameObject* scroller = s.h.Find("SelectorCanvas/Scroller");
    s.h.Frames(1);
    EXPECT_EQ(s.sel->Find, 2) << "the first step comes at once";
    int last = s.sel->Find;
    int framesSinceStep = 0;
    std::vector<int> steps;
    // The 600 frames only guard against a count that stalls: 18 steps of at most 14 frames each
    // need no more than 252.
    for (int f = 0; f < 600 && s.sel->Find < s.sel->TotalPlayer; ++f) {
        s.h.Frames(1);
        EXPECT_EQ(s.sel->TotalPlayer, 20) << "PlayerNum[0]";
        EXPECT_LE(s.sel->Find, s.sel->TotalPlayer);
        EXPECT_EQ(s.Shown("SelectorCanvas/Finding/Count"), std::to_string(s.sel->Find) + "/20");
        // The frame that reaches 20 is left out here. The spin is only required one frame later,
        // after the loop.
        if (s.sel->Find < 20) {
            EXPECT_FALSE(scroller->activeSelf()) << "no spin while the count fills";
        }
        ++framesSinceStep;
        if (s.sel->Find != last) {
            EXPECT_EQ(s.sel->Find, last + 1);
            // The wait drawn for the next step.
            EXPECT_GE(s.sel->timeToNextCount(), 0.025f);
            EXPECT_LE(s.sel->timeToNextCount(), 0.2f);
            steps.push_back(framesSinceStep);
            framesSinceStep = 0;
            last = s.sel->Find;
        }
    }
    ASSERT_EQ(s.sel->Find, 20);
    // The first step took the count from 1 to 2 before the loop began, which leaves 18 steps to
    // reach 20.
    ASSERT_EQ(steps.size(), 18u);
    // A wait of 0.025..0.2 s runs down a frame at a time and the step comes the frame after.
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i], 2) << i;
        EXPECT_LE(steps[i], 14) << i;
    }
    s.h.Frames(1);
    EXPECT_TRUE(scroller->activeSelf()) << "the spin starts once the count is full";
}

TEST(LevelSelector, LaterLevelsShowTheirFullCountAtOnce) {
    const struct {
        std::vector<int> played;
        int total;
    } cases[] = {{{3}, 16}, {{3, 9}, 10}, {{3, 9, 12}, 6}};
    // Each case builds its own engine and run. The lists differ in length, and it is the length
    // that gives the total.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        Selecting s(c.played);
        s.h.Frames(1);
        EXPECT_EQ(s.Shown("SelectorCanvas/Finding/Count"),
                  std::to_string(c.total) + "/" + std::to_string(c.total));
        EXPECT_TRUE(s.h.Find("SelectorCanvas/Scroller")->activeSelf());
    }
}

TEST(LevelSelector, AStartingCountAtOrAboveTheTotalSpinsAtOnce) {
    Selecting s({}, 0, false);
    s.Load(0);
    // Has to come after the load and before the first frame. With no levels played the total is
    // 20, so 25 is already past it and there is nothing to fill.
    s.sel->Find = 25;
    s.h.Frames(1);
    EXPECT_TRUE(s.h.Find("SelectorCanvas/Scroller")->activeSelf());
    EXPECT_EQ(s.sel->Find, 25) << "the count never steps past its total";
}

TEST(LevelSelector, TheSpinStopsOnTheNextLevelWrappingFrom15To0) {
    // The chosen level is (current + 1) % 16, so 14 gives 15 and 15 gives 0.
    const struct { int current, chosen; } cases[] = {{0, 1}, {7, 8}, {14, 15}, {15, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        // One level already played means the count is full at once and the spin starts in the
        // first frame.
        Selecting s({4}, c.current);
        s.h.Frames(1);
        EXPECT_EQ(Prefs::GetInt("currentLevel"), c.current) << "saved at start";
        ASSERT_TRUE(s.h.RunUntil([&] { return s.sel->stopped(); }, 400));
        EXPECT_EQ(s.data->currentLevel, c.chosen);
        EXPECT_EQ(Prefs::GetInt("currentLevel"), c.chosen);
        EXPECT_EQ(s.run->seq, std::vector<int>{4}) << "joins the run only with the detail";
        s.h.Seconds(0.45f);
        EXPECT_TRUE(s.h.Find("SelectorCanvas/Detail")->activeSelf());
        // The run stores scene indices, which lie two above the level numbers: level 1 is entered
        // as 3, and level 0 after the wrap as 2.
        EXPECT_EQ(s.run->seq, (std::vector<int>{4, c.chosen + 2}));
        const LevelDetail& level = s.data->Levels[static_cast<size_t>(c.chosen)];
        EXPECT_EQ(s.Shown("SelectorCanvas/Detail/Card/Ribbon/Name"), level.name);
        EXPECT_EQ(s.h.Find<Image>("SelectorCanvas/Detail/Card/Picture/Map")->sprite.texture,
                  Picture(c.chosen));
        // The description is the level's own words, broken into lines that fit the panel.
        std::string words = s.Shown("SelectorCanvas/Detail/Card/Description");
        // Turning each line break back into a space restores the original only if breaks replace
        // single spaces, so a dropped, doubled or hyphenated word would show up here.
        std::replace(words.begin(), words.end(), '\n', ' ');
        EXPECT_EQ(words, level.Description);
        // Three seconds later the level's scene loads.
        s.h.Seconds(2.9f);
        EXPECT_EQ(s.h.engine().activeScenePath().find("LevelSelector") != std::string::npos, true);
        // The two waits bracket the load: 3.35 s after the stop the selector is still the active
        // scene, and by 3.55 s the level has replaced it.
        s.h.Seconds(0.2f);
        EXPECT_EQ(s.h.engine().activeSceneIndex(), c.chosen + 2);
    }
}

TEST(LevelSelector, TheCardShowsTheChosenLevelThroughTheLastHalfSecond) {
    // The scene changes the card every 0.09 s, so the last change before the half-second
    // mark may come up to that much later; with no interval it changes every frame.
    for (const float duration : {0.0f, 0.09f}) {
        SCOPED_TRACE(duration);
        Selecting s({2}, 9);
        s.sel->duration = duration;
        const std::string target = Picture(10);
        Image* card = s.h.Find<Image>("SelectorCanvas/Scroller/Card/Picture");
        Text* cardName = s.h.Find<Text>("SelectorCanvas/Scroller/Card/Picture/NameBand/Name");
        s.h.Frames(1);  // started: the spin is under way
        int changes = 0;
        std::string before;
        bool sawOthers = false;
        while (!s.sel->stopped()) {
            s.h.Frames(1);
            // The stopping frame is not judged inside the loop; the check after it covers the
            // picture the card ends on.
            if (s.sel->stopped()) break;
            if (card->sprite.texture != before) ++changes;
            before = card->sprite.texture;
            // The latest moment the target may appear is one card interval past the half-second
            // mark, plus a frame of slack. With 0.09 s the check starts at 0.41 s less one frame.
            if (s.sel->waitToStop <= 0.5f - duration - kDt) {
                EXPECT_EQ(card->sprite.texture, target) << s.sel->waitToStop;
                EXPECT_EQ(cardName->text, s.data->Levels[10].name);
            } else if (card->sprite.texture != target) {
                sawOthers = true;
            }
            ASSERT_LT(s.h.frames(), 400);
        }
        EXPECT_TRUE(sawOthers) << "the card runs through other levels first";
        EXPECT_GT(changes, 10);
        EXPECT_EQ(card->sprite.texture, target);
    }
}

TEST(LevelSelector, TheCardStepsThroughTheLevelsInOrder) {
    Selecting s({2}, 3);
    s.sel->duration = 0.0f;
    s.h.Frames(1);
    int previous = s.sel->shownLevel();
    // Forty steps around 16 levels pass from 15 to 0 at least twice, wherever they begin. The loop
    // must end before the last half second, when the card holds its target and no longer steps.
    for (int f = 0; f < 40; ++f) {
        s.h.Frames(1);
        EXPECT_EQ(s.sel->shownLevel(), (previous + 1) % 16) << f;
        previous = s.sel->shownLevel();
    }
}

TEST(LevelSelector, TheScrollbarWrapsAndStaysPutAfterTheStop) {
    Selecting s({1}, 0);
    s.sel->ScrolSpeed = 2.0f;  // several wraps in a 2 s spin
    auto* bar = s.h.Find<Scrollbar>("SelectorCanvas/Scroller/Spin");
    int wraps = 0;
    s.h.Frames(1);
    float last = bar->value;
    while (!s.sel->stopped()) {
        s.h.Frames(1);
        // The value falls only at a wrap, and it must have rested on exactly 1 the frame before
        // and land on exactly 0. An overshoot carried into the next round would fail.
        if (bar->value < last) {
            ++wraps;
            EXPECT_EQ(bar->value, 0.0f) << "from 1 back to 0";
            EXPECT_EQ(last, 1.0f);
        } else if (!s.sel->stopped()) {
            EXPECT_GT(bar->value, last) << "keeps moving";
        }
        last = bar->value;
        ASSERT_LT(s.h.frames(), 400);
    }
    EXPECT_GE(wraps, 3);
    // One second is short enough that the level has not loaded yet, so `bar` still belongs to the
    // live scene.
    s.h.Seconds(1.0f);
    EXPECT_EQ(bar->value, last);
}

TEST(LevelSelector, TheLevelListHasOneEntryPerLevel) {
    Selecting s;
    s.h.Frames(1);
    GameObject* strip = s.h.Find("SelectorCanvas/Scroller/Strip");
    ASSERT_EQ(strip->children().size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        GameObject& entry = *strip->children()[i];
        ASSERT_NE(entry.GetComponentInChildren<Text>(true), nullptr);
        EXPECT_EQ(entry.transform().Find("UI")->gameObject().GetComponent<Image>()->sprite.texture,
                  Picture(static_cast<int>(i)));
        EXPECT_EQ(entry.GetComponentInChildren<Text>(true)->text, s.data->Levels[i].name);
    }
}

TEST(LevelSelector, ALevelMissingFromTheListKeepsThePanelButStillLoads) {
    Selecting s({6}, 4);
    auto* name = s.h.Find<Text>("SelectorCanvas/Detail/Card/Ribbon/Name");
    name->SetText("Previous");
    // The detail panel finds its level by the `index` field, not by position in the list. With no
    // entry numbered 5 the panel keeps its old text, while the scene index 5 + 2 = 7 is worked out
    // without the entry.
    s.data->Levels[5].index = 99;  // nobody is level 5 now
    s.h.Frames(1);
    ASSERT_TRUE(s.h.RunUntil([&] { return s.sel->stopped(); }, 400));
    s.h.Seconds(0.45f);
    EXPECT_EQ(name->text, "Previous");
    EXPECT_EQ(s.run->seq.back(), 7);
    s.h.Seconds(3.1f);
    EXPECT_EQ(s.h.engine().activeSceneIndex(), 7);
}

TEST(LevelSelector, OpenedWithoutARunItStartsOne) {
    Selecting s({}, 0, false);
    Destroy(&s.run->gameObject());
    // The destroyed run needs a frame to go away; the selector must then load with no manager
    // present. `s.run` must not be used from here on.
    s.h.Frames(1);
    ASSERT_EQ(LevelSequence::manager, nullptr);
    s.Load(2);
    s.h.Frames(1);
    ASSERT_NE(LevelSequence::manager, nullptr);
    // The new run has no levels behind it, so the count would fill up to 20 first; 40 skips that.
    // Level 2 was chosen last, so level 3 follows and its scene is 5.
    s.sel->Find = 40;
    ASSERT_TRUE(s.h.RunUntil([&] { return s.h.engine().activeSceneIndex() == 5; }, 600));
}

TEST(LevelSelectorSteadyState, TheSpinAllocatesNothing) {
    Selecting s({2}, 0);
    // Lengthens the spin so that the ten warm-up frames and the two measured seconds both fit
    // inside it. The closing check that it has not stopped proves that only spinning frames were
    // counted.
    s.sel->waitToStop = 3.0f;
    s.h.Frames(10);
    ASSERT_TRUE(s.h.Find("SelectorCanvas/Scroller")->activeSelf());
    const uint64_t before = HeapAllocationCount();
    s.h.Seconds(2.0f);
    EXPECT_EQ(HeapAllocationCount(), before);
    EXPECT_FALSE(s.sel->stopped());
}

}  // namespace

// The tip-toe field: a touch by a character ("Player" or "Enemy") lights a real tile and drops
// a fake one after `wait`; the fake comes back 4 s after the touch and a marker stands over the
// hole from the drop for DestroyobstacleTime. A re-touch restarts the timers. The layout is
// drawn from TileSet at the start, and with rememberDrops a fake that has dropped stays cut
// out of the navigation mesh, so the bots that come after go round it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bots/TipToeAI.h"
#include "level/LevelObserver.h"
#include "mechanics/TileTrigger.h"
#include "mechanics/TipToe.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "support/SceneHarness.h"

namespace {

// Drives tip-toe tiles frame by frame in a SceneHarness and compares what they do with game-clock
// times. Most tests go through Field, which loads a small scene, hands touches and leaves straight
// to a tile's trigger handlers and then runs frames until a tile, marker or animator state
// changes. The memory tests instead let bots walk over the field, so that a dropped fake shows in
// the route of the next one. The last test checks the layouts of the race scene as data, with a
// flood fill over the real tiles, before it runs a frame. Log echo is shared by the whole process,
// so it is switched off during the runs and on again afterwards.
constexpr double kFrame = SceneHarness::kFrameSeconds;

// Owns one loaded scene for the length of a test, so timers and markers can't leak from one test
// into the next. The checks inside the constructor are EXPECTs because a gtest ASSERT returns from
// its function, which a constructor doesn't allow.
struct Field {
    SceneHarness h;
    TipToe* toe = nullptr;
    explicit Field(uint64_t seed = 1) : h(seed) {
        Log::SetEcho(false);
        EXPECT_TRUE(h.Load("mechanics/TipToe.json"));
        // One frame has to run before the tests look at the field: the layout is drawn at the
        // start, not by Load.
        h.Frames(1);
        toe = h.Find<TipToe>("Field");
        EXPECT_NE(toe, nullptr);
    }
    ~Field() { Log::SetEcho(true); }
    double Now() { return h.engine().clock().time; }
    TileTrigger* Tile(const char* name) {
        return h.Find<TileTrigger>(std::string("Field/Layout/") + name);
    }
    Collider& Who(const char* name) { return *h.Find<Collider>(std::string("Touchers/") + name); }
    // Calls the handler directly, so no physics contact is needed and the touch falls exactly at
    // Now(). The name must be a child of Touchers, since Who dereferences what it finds.
    void Touch(TileTrigger* t, const char* who = "Bot") { t->OnTriggerEnter(Who(who)); }
    void Leave(TileTrigger* t, const char* who = "Bot") { t->OnTriggerExit(Who(who)); }
    // Game time at which `done` first holds, running frames from now (at most `seconds`).
    double When(const std::function<bool()>& done, double seconds = 12.0) {
        // The condition is tested before each frame, so one that holds already gives the present
        // time without running a frame. On a timeout the result is -1, which lies far from the
        // expected times and so fails the EXPECT_NEAR that uses it.
        for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) {
            if (done()) return Now();
            h.Frames(1);
        }
        return done() ? Now() : -1.0;
    }
    static std::string State(TileTrigger* t) {
        return t->GetComponent<Animator>()->GetCurrentStateName(0);
    }
};

bool Up(TileTrigger* t) {
    return t->gameObject().activeSelf();
}

}  // namespace

TEST(TipToeTiles, OnlyCharactersDropAFakeTileOrLightARealOne) {
    struct Case {
        const char* who;
        bool counts;
    };
    for (const Case c :
         {Case{"Bot", true}, Case{"Player", true}, Case{"Ball", false}, Case{"Crate", false}}) {
        SCOPED_TRACE(c.who);
        Field f;
        TileTrigger* real = f.Tile("Real");
        TileTrigger* fake = f.Tile("Fake");
        f.Touch(real, c.who);
        f.Touch(fake, c.who);
        f.h.Seconds(0.5f);
        EXPECT_EQ(Field::State(real), c.counts ? "Tile" : "Rest");
        EXPECT_EQ(Up(fake), !c.counts);
        f.Leave(real, c.who);
        // The leave came at 0.5 s and the turn-back takes 3 s, so at 4.0 s a lit tile has been in
        // "Tile1" for about half a second.
        f.h.Seconds(3.5f);
        EXPECT_EQ(Field::State(real), c.counts ? "Tile1" : "Rest");
    }
}

TEST(TipToeTiles, AFakeTileDropsAfterATenthAndIsBackFourSecondsAfterTheTouch) {
    Field f;
    TileTrigger* fake = f.Tile("Fake");
    const double touch = f.Now();
    f.Touch(fake);
    const double drop = f.When([&] { return !Up(fake); });
    // Changes are seen only between frames, so a measured time may be off by up to one frame; the
    // 1e-6 absorbs rounding in the clock.
    EXPECT_NEAR(drop - touch, 0.1, kFrame + 1e-6);
    EXPECT_TRUE(fake->haveobstacle);
    EXPECT_EQ(f.toe->obstaclesStanding(), 1);
    const double back = f.When([&] { return Up(fake); });
    EXPECT_NEAR(back - touch, 4.0, kFrame + 1e-6) << "3.9 s after the drop";
    const double cleared = f.When([&] { return f.toe->obstaclesStanding() == 0; });
    // The marker's time counts from the drop, not from the touch: 0.1 s of wait plus 5 s standing
    // gives 5.1 s. It therefore outlasts the tile's return at 4.0 s by 1.1 s.
    EXPECT_NEAR(cleared - touch, 5.1, kFrame + 1e-6);
    EXPECT_FALSE(fake->haveobstacle);
}

TEST(TipToeTiles, TheMarkerStandsOverTheHoleUnturnedAndFillsNothing) {
    Field f;
    TileTrigger* fake = f.Tile("Fake");
    f.Touch(fake);
    f.h.Seconds(0.2f);
    GameObject* marker = nullptr;
    for (const auto& c : f.toe->gameObject().children())
        if (c->name() != "Layout" && c->activeSelf()) marker = c.get();
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->transform().position().x, 4.0f);
    EXPECT_FLOAT_EQ(marker->transform().position().z, 0.0f);
    // For a unit quaternion, w = 1 means no rotation at all, so this one component is enough.
    EXPECT_FLOAT_EQ(marker->transform().rotation().w, 1.0f);
    EXPECT_EQ(marker->GetComponentInChildren<Collider>(true), nullptr)
        << "a marker must not fill the hole";
}

TEST(TipToeTiles, ATouchBeforeTheDropRestartsBothTimers) {
    Field f;
    TileTrigger* fake = f.Tile("Fake");
    f.Touch(fake);
    f.h.Seconds(0.05f);
    const double second = f.Now();
    f.Touch(fake);
    const double drop = f.When([&] { return !Up(fake); });
    // Had the first touch kept its timer, the tile would drop only about 0.05 s after the second
    // one and miss this range.
    EXPECT_NEAR(drop - second, 0.1, kFrame + 1e-6);
    const double back = f.When([&] { return Up(fake); });
    EXPECT_NEAR(back - second, 4.0, kFrame + 1e-6);
}

TEST(TipToeTiles, ARealTileTurnsBackThreeSecondsAfterTheLastLeave) {
    Field f;
    TileTrigger* real = f.Tile("Real");
    f.Touch(real);
    f.h.Frames(2);
    EXPECT_EQ(Field::State(real), "Tile");
    f.Leave(real);
    f.h.Seconds(2.0f);
    EXPECT_EQ(Field::State(real), "Tile") << "still lit 2 s after the leave";
    // Someone steps on within the 3 s: the pending turn-back is dropped.
    f.Touch(real, "Player");
    // By now 4 s have passed since the first leave. A turn-back still pending from it would have
    // fired at 3 s and shown "Tile1" here.
    f.h.Seconds(2.0f);
    EXPECT_EQ(Field::State(real), "Tile");
    const double leave = f.Now();
    f.Leave(real, "Player");
    const double turned = f.When([&] { return Field::State(real) == "Tile1"; });
    EXPECT_NEAR(turned - leave, 3.0, 2 * kFrame + 1e-6);
    EXPECT_TRUE(Up(real)) << "a real tile never drops";
}

// Follows two overlapping cycles, in seconds from the first touch: drop at 0.1, return at 4.0,
// second touch at 4.5, second drop at 4.6, first marker gone at 5.1. The second drop finds a
// marker still standing and must not add another.
TEST(TipToeTiles, ATileTouchedAgainAfterItsReturnDropsWithoutASecondMarker) {
    Field f;
    TileTrigger* fake = f.Tile("Fake");
    const double touch = f.Now();
    f.Touch(fake);
    f.When([&] { return !Up(fake); });
    f.When([&] { return Up(fake); });
    // Computed from the first touch rather than from the return, so the frame by which When may
    // overshoot doesn't shift the second touch.
    f.h.Seconds(static_cast<float>(touch + 4.5 - f.Now()));
    f.Touch(fake);
    const double drop = f.When([&] { return !Up(fake); });
    EXPECT_NEAR(drop - touch, 4.6, kFrame + 1e-6);
    EXPECT_EQ(f.toe->obstaclesStanding(), 1) << "the first marker still stands, no second one";
    const double cleared = f.When([&] { return f.toe->obstaclesStanding() == 0; });
    EXPECT_NEAR(cleared - touch, 5.1, kFrame + 1e-6) << "the first marker goes on its own time";
    EXPECT_FALSE(fake->haveobstacle);
    // This reaches about 7.1 s, while the second return is due only at 8.5 s: the tile is still
    // down, yet no new marker may appear for it.
    f.h.Seconds(2.0f);
    EXPECT_EQ(f.toe->obstaclesStanding(), 0) << "none until the next drop";
}

TEST(TipToeTiles, AWaitOfFourSecondsOrMoreIsToldAndTheTileStillComesBack) {
    Field f;
    TileTrigger* slow = f.Tile("Slow");
    // Drops messages from loading the scene, so that only the touch can supply the line looked
    // for. No frame runs before the search, so the message has to come from the touch itself.
    Log::ClearHistory();
    const double touch = f.Now();
    f.Touch(slow);
    const auto& log = Log::History();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("Field/Layout/Slow") != std::string::npos &&
               l.find("not below the 4 s return") != std::string::npos;
    }));
    const double drop = f.When([&] { return !Up(slow); });
    EXPECT_NEAR(drop - touch, 5.0, kFrame + 1e-6);
    const double back = f.When([&] { return Up(slow); });
    // With a wait of 5 s, a return 4 s after the touch would come before the drop. The return is
    // therefore measured from the drop here, unlike for the other fakes.
    EXPECT_NEAR(back - drop, TileTrigger::kDownTime, kFrame + 1e-6);
}

TEST(TipToeTiles, ACharacterStandingOnAFakeTileFallsThroughAndOneOnARealTileLightsIt) {
    Field f;
    GameObject* onFake = f.h.Find("OnFake");
    onFake->SetActive(true);
    f.h.Find("OnReal")->SetActive(true);
    // One second is long enough for the contact, the drop and a visible fall, and short enough
    // that the fake hasn't returned. Here the touches come from the characters' own contact with
    // the tiles, not from Touch.
    f.h.Seconds(1.0f);
    EXPECT_FALSE(Up(f.Tile("FakeStood")));
    EXPECT_LT(onFake->transform().position().y, -1.0f) << "nothing holds it up";
    EXPECT_EQ(Field::State(f.Tile("RealStood")), "Tile");
    EXPECT_GT(f.h.Find("OnReal")->transform().position().y, -0.2f);
}

TEST(TipToeTiles, EveryDropIsToldToTheLevelObserver) {
    struct Counter : LevelObserver {
        std::vector<std::string> tiles;
        void TileRemoved(const GameObject& tile) override { tiles.push_back(tile.name()); }
    } counter;
    Field f;
    // The observer is a global pointer to a local object. It has to be cleared before `counter`
    // goes out of scope, or later drops would call into a dead object.
    LevelEvents::SetObserver(&counter);
    f.Touch(f.Tile("Fake"));
    f.h.Seconds(5.0f);
    f.Touch(f.Tile("Fake"));
    f.h.Seconds(0.5f);
    LevelEvents::SetObserver(nullptr);
    EXPECT_EQ(counter.tiles, (std::vector<std::string>{"Fake", "Fake"}));
}

TEST(TipToeTiles, DropsInSteadyPlayAllocateNothing) {
    Field f;
    TileTrigger* fake = f.Tile("Fake");
    // One whole cycle first: lists of timed calls and routines reach their size.
    f.Touch(fake);
    // Six seconds outlast the marker's end at 5.1 s, so the tile is back and the marker is free
    // again before counting starts.
    f.h.Seconds(6.0f);
    const uint64_t before = HeapAllocationCount();
    f.Touch(fake);
    f.h.Seconds(0.5f);
    EXPECT_EQ(f.toe->obstaclesStanding(), 1);
    f.h.Seconds(5.5f);
    EXPECT_EQ(HeapAllocationCount() - before, 0u) << "the marker comes from the pool";
}

TEST(TipToeLayouts, OneLayoutIsShownAndEveryLayoutComesUpOverSeeds) {
    std::set<int> drawn;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        Field f(seed);
        EXPECT_EQ(f.toe->layout(), 0) << "a TileSet of one entry always shows it";
        EXPECT_TRUE(f.h.Find("Field/Layout")->activeSelf());
        TipToe* many = f.h.Find<TipToe>("Many");
        int active = 0;
        for (GameObject* entry : many->TileSet) active += entry->activeSelf();
        EXPECT_EQ(active, 1) << "seed " << seed;
        EXPECT_TRUE(many->TileSet[static_cast<size_t>(many->layout())]->activeSelf());
        drawn.insert(many->layout());
    }
    // If the draw is even, a given layout is missed by all 24 seeds with a chance of (3/4)^24,
    // about 0.1 %.
    EXPECT_EQ(drawn.size(), 4u) << "24 seeds draw every one of four layouts";
}

TEST(TipToeLayouts, ATileOutsideAnyTipToeStillDropsAndComesBack) {
    Field f;
    TileTrigger* loose = f.h.Find<TileTrigger>("Loose/Fake");
    ASSERT_NE(loose, nullptr);
    Log::ClearHistory();
    loose->OnTriggerEnter(f.Who("Bot"));
    f.h.Seconds(0.2f);
    EXPECT_FALSE(Up(loose));
    // The tile has no field to ask for a marker, so the flag must stay false even though the tile
    // is down.
    EXPECT_FALSE(loose->haveobstacle);
    EXPECT_FALSE(Log::History().empty()) << "the missing TipToe is told";
    f.h.Seconds(4.0f);
    EXPECT_TRUE(Up(loose));
}

namespace {

// Runs the memory field: the first bot heads straight over the fake tile in the middle; once
// it has fallen, the second bot sets off on the same way. Returns how often the second bot
// fell and whether it reached the far side.
struct Crossing {
    // Counts falls, not frames spent below the field.
    int nextFalls = 0;
    bool nextArrived = false;
    int known = 0;
};

// Plays the same scene with the memory on or off, so the two tests that call it differ in nothing
// but the flag. `remember` is written before the first frame and so overrides whatever the scene
// holds.
Crossing Cross(bool remember) {
    Log::SetEcho(false);
    SceneHarness h;
    EXPECT_TRUE(h.Load("mechanics/TipToeMemory.json"));
    h.Find<TipToe>("Field")->rememberDrops = remember;
    GameObject* first = h.Find("First");
    GameObject* next = h.Find("Next");
    TileTrigger* middle = h.Find<TileTrigger>("Field/Layout/M");
    EXPECT_TRUE(h.RunUntil([&] { return !middle->gameObject().activeSelf(); }, 60 * 6))
        << "the first bot steps on the fake";
    // Takes the first bot out, so that it can't drop further tiles and add to the known fakes.
    first->SetActive(false);
    h.Seconds(5.0f);  // the tile is back and its marker gone: only the memory remains
    Crossing out;
    out.known = h.Find<TipToe>("Field")->knownFakes();
    next->SetActive(true);
    bool below = false;
    for (int f = 0; f < 60 * 12 && !out.nextArrived; ++f) {
        h.Frames(1);
        const Vector3 p = next->transform().position();
        // Counts only the frame in which the bot passes below -1. A fall lasting 40 frames adds
        // one, and a bot put back on top that falls again adds another.
        if (p.y < -1.0f && !below) ++out.nextFalls;
        below = p.y < -1.0f;
        // The height is part of the test so that a bot falling beyond z = 8 doesn't count as
        // arrived.
        out.nextArrived = p.z > 8.0f && p.y > -0.5f;
    }
    Log::SetEcho(true);
    return out;
}

}  // namespace

TEST(TipToeMemory, BotsThatComeAfterADropGoRoundTheKnownFake) {
    const Crossing c = Cross(true);
    EXPECT_EQ(c.known, 1);
    EXPECT_EQ(c.nextFalls, 0);
    EXPECT_TRUE(c.nextArrived);
}

TEST(TipToeMemory, WithoutTheMemoryTheNextBotStepsOnTheSameFake) {
    const Crossing c = Cross(false);
    EXPECT_EQ(c.known, 0);
    EXPECT_GE(c.nextFalls, 1);
}

TEST(TipToeMemory, TheCutOutlivesTheTileAndCoversOnlyItsFloor) {
    Log::SetEcho(false);
    SceneHarness h;
    ASSERT_TRUE(h.Load("mechanics/TipToeMemory.json"));
    h.Find("First")->SetActive(false);
    h.Frames(1);
    TileTrigger* middle = h.Find<TileTrigger>("Field/Layout/M");
    // Drop and return are called by hand, with the first bot switched off, so the cut can't depend
    // on a bot's route or on a touch timer.
    middle->Setfalse();
    h.Seconds(4.0f);
    middle->SetTrue();
    h.Frames(1);
    std::vector<NavMeshObstacle*> cuts;
    h.engine().FindObjectsOfType(cuts);
    // Must stop the test on failure, since cuts[0] is read next.
    ASSERT_EQ(cuts.size(), 1u);
    const GameObject& cut = cuts[0]->gameObject();
    EXPECT_TRUE(cut.activeInHierarchy()) << "the tile is back, the memory stays";
    EXPECT_FLOAT_EQ(cut.transform().position().x, 0.0f);
    EXPECT_NEAR(cut.transform().position().y, -0.3f, 1e-4f);
    EXPECT_LE(cuts[0]->size.y, 1.0f) << "a floor below the field keeps its mesh";
    Log::SetEcho(true);
}

namespace {

// A tile's place in its field, rounded to a tenth of a unit.
std::pair<int, int> Spot(const TileTrigger* t) {
    // Whole tenths make exact keys for the sets: 2.9999 and 3.0001 both become 30, where raw
    // floats would count as two places. Neighbours 3 units apart differ by exactly 30.
    const Vector3 p = t->transform().position();
    return {static_cast<int>(std::lround(p.x * 10.0f)), static_cast<int>(std::lround(p.z * 10.0f))};
}

}  // namespace

TEST(TipToeLevel, EveryLayoutOfBluffBridgeIsAWholeFieldWithRealTilesAcross) {
    Log::SetEcho(false);
    SceneHarness h;
    ASSERT_TRUE(h.Load(std::string(WOBBLE_ASSET_DIR) + "/scenes/RaceTipToe.json"));
    TipToe* toe = h.Find<TipToe>("TipToe");
    ASSERT_NE(toe, nullptr);
    ASSERT_GE(toe->TileSet.size(), 3u);
    std::set<std::pair<int, int>> grid;
    for (GameObject* layout : toe->TileSet) {
        SCOPED_TRACE(layout->name());
        std::vector<TileTrigger*> tiles;
        layout->GetComponentsInChildren(tiles, true);
        std::set<std::pair<int, int>> spots, real;
        for (const TileTrigger* t : tiles) {
            spots.insert(Spot(t));
            if (t->walkable) real.insert(Spot(t));
        }
        // A set keeps one entry per place, so two tiles on the same spot make it smaller than the
        // tile list.
        EXPECT_EQ(spots.size(), tiles.size()) << "one tile a spot";
        if (grid.empty()) grid = spots;
        EXPECT_EQ(spots, grid) << "every layout covers the same grid";
        // Real tiles must be fewer than half: of 60 tiles, 29 real ones pass and 30 don't.
        EXPECT_GT(tiles.size(), 2 * real.size()) << "most tiles are fakes";
        // Walk the real tiles from the near row over shared edges (3 units apart).
        int minZ = grid.begin()->second, maxZ = minZ;
        for (const auto& g : grid) minZ = std::min(minZ, g.second), maxZ = std::max(maxZ, g.second);
        std::set<std::pair<int, int>> seen;
        std::vector<std::pair<int, int>> open;
        // Starts from every real tile of the near row at once, because the path may begin at any
        // of them.
        for (const auto& s : real)
            if (s.second == minZ) open.push_back(s), seen.insert(s);
        bool across = false;
        while (!open.empty()) {
            const auto s = open.back();
            open.pop_back();
            across = across || s.second == maxZ;
            for (const auto& d :
                 {std::pair{30, 0}, std::pair{-30, 0}, std::pair{0, 30}, std::pair{0, -30}}) {
                const std::pair<int, int> n{s.first + d.first, s.second + d.second};
                // The order of the two tests matters: only real tiles enter `seen`, and insert
                // reports true just the first time. Each tile is thus queued at most once, and the
                // walk ends even where tiles form a ring.
                if (real.count(n) && seen.insert(n).second) open.push_back(n);
            }
        }
        EXPECT_TRUE(across) << "the real tiles give a path from the near row to the far one";
    }
    // The checks above read the layouts as loaded; only after these frames has the field drawn one
    // and hidden the rest.
    h.Frames(2);
    int shown = 0;
    for (GameObject* layout : toe->TileSet) shown += layout->activeSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(toe->rememberDrops);
    std::vector<TipToeAI*> bots;
    h.engine().FindObjectsOfType(bots);
    EXPECT_EQ(bots.size(), 19u);
    Log::SetEcho(true);
}

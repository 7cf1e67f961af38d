#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "level/LevelSequence.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

// The returned component belongs to the engine's object, so the pointer must not outlive that
// engine.
LevelSequence* MakeRun(Engine& engine, int total, std::vector<int> seq) {
    GameObject* go = engine.CreateObject("Run");
    auto* run = go->AddComponent<LevelSequence>();
    run->TotalLevel = total;
    run->seq = std::move(seq);
    return run;
}

}  // namespace

TEST(LevelSequenceGetNextLevel, NeverRepeatsALevelAndGivesZeroWhenNoneIsFound) {
    struct Case {
        int total;
        std::vector<int> seq;
        std::vector<int> allowed;  // besides 0
        // With scenes 2 and 3 of three played, a draw misses with chance 2/3 and all four miss
        // with (2/3)^4, about 0.2. Over 200 seeds both 0 and 4 turn up.
        bool zeroPossible;
    } cases[] = {
        // Level scenes start at build index 2: TotalLevel 3 draws scenes 2, 3 and 4.
        {0, {}, {}, true},
        {3, {2, 3, 4}, {}, true},
        {3, {2, 3}, {4}, true},
        {4, {}, {2, 3, 4, 5}, false},
        {16, {5, 9}, {2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17}, false},
        // More levels than the game has still draws only the sixteen level scenes.
        {17, {}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, false},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        for (uint64_t seed = 1; seed <= 200; ++seed) {
            Engine engine(EngineConfig{seed});
            LevelSequence* run = MakeRun(engine, c.total, c.seq);
            const int n = run->GetNextLevel();
            seen.insert(n);
            if (n == 0) {
                EXPECT_TRUE(c.zeroPossible) << "TotalLevel " << c.total << " seed " << seed;
                // A failed pick must leave the played list as it was.
                EXPECT_EQ(run->seq, c.seq);
            } else {
                EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), n), c.allowed.end())
                    << "TotalLevel " << c.total << " drew " << n;
                EXPECT_EQ(run->seq.size(), c.seq.size() + 1);
                EXPECT_EQ(run->seq.back(), n);
            }
        }
        // Every unplayed level comes up over many seeds.
        for (int a : c.allowed) EXPECT_TRUE(seen.count(a)) << "TotalLevel " << c.total << " " << a;
    }
}

TEST(LevelSequenceGetNextLevel, WritesEachDrawToTheLog) {
    // Two of three levels played: each of the up to four draws is logged until one hits
    // the third level's scene, 4.
    Log::ClearHistory();
    Engine engine(EngineConfig{5});
    LevelSequence* run = MakeRun(engine, 3, {2, 3});
    // Taken after the setup, so only lines written by GetNextLevel are counted, one for each draw.
    const size_t before = Log::History().size();
    const int n = run->GetNextLevel();
    const size_t draws = Log::History().size() - before;
    EXPECT_GE(draws, 1u);
    EXPECT_LE(draws, 4u);
    if (n == 4) {
        EXPECT_EQ(Log::History().back(), "4");
    } else {
        EXPECT_EQ(n, 0);
        EXPECT_EQ(draws, 4u);
    }
}

TEST(LevelSequenceGetNextLevel, RunOfFourDrawsEndsEarlyOnlyByChance) {
    // With four levels, the fourth pick has 1/4 per draw and five draws: most seeds find it.
    int complete = 0;
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        Engine engine(EngineConfig{seed});
        LevelSequence* run = MakeRun(engine, 4, {});
        // Ends by itself: each nonzero result adds an unplayed level to seq, and there are only
        // four.
        while (run->GetNextLevel() != 0) {
        }
        EXPECT_LE(run->seq.size(), 4u);
        std::vector<int> sorted = run->seq;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
        if (run->seq.size() == 4u) ++complete;
    }
    // The second, third and fourth picks succeed with chances of about 0.999, 0.969 and 0.763, so
    // about 74 of 100 runs are expected to be complete.
    EXPECT_GT(complete, 50);
    EXPECT_LT(complete, 100);
}

// The roots of the running scene, kept-alive ones included.
size_t Roots(const Engine& engine) {
    size_t n = 0;
    for (const auto& root : engine.roots())
        if (!root->destroyed()) ++n;
    return n;
}

TEST(LevelSequence, ANewRunReplacesTheRegisteredOneAndTakesItsEmptyObjectAlong) {
    Engine engine;
    LevelSequence* first = MakeRun(engine, 3, {2});
    engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(LevelSequence::manager, first);
    ASSERT_TRUE(first->gameObject().dontDestroyOnLoad());
    const uint64_t firstId = first->gameObject().id();
    const size_t roots = Roots(engine);
    LevelSequence* second = MakeRun(engine, 3, {});
    EXPECT_EQ(LevelSequence::manager, second);
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(LevelSequence::manager, second);
    // The older run carried nothing else: its object is gone too, so replacing runs over and
    // over (a quit from the pause menu each time) leaves nothing behind.
    EXPECT_EQ(Roots(engine), roots);
    for (const auto& root : engine.roots())
        EXPECT_NE(root->id(), firstId) << "the older run's object stays";
    for (int i = 0; i < 5; ++i) {
        MakeRun(engine, 3, {});
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(Roots(engine), roots);
}

TEST(LevelSequence, ANewRunLeavesWhatElseTheOlderRunsObjectCarries) {
    struct Case {
        const char* name;
        bool component;
        bool child;
    } cases[] = {
        {"another component on the object", true, false},
        {"a child below the object", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        LevelSequence* first = MakeRun(engine, 3, {2});
        GameObject* firstObject = &first->gameObject();
        if (c.component) firstObject->AddComponent<DontDestroy>();
        if (c.child) engine.CreateObject("Keepsake", firstObject);
        engine.Frame(1.0f / 60.0f);
        LevelSequence* second = MakeRun(engine, 3, {});
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(LevelSequence::manager, second);
        EXPECT_FALSE(firstObject->destroyed());
        EXPECT_EQ(firstObject->GetComponent<LevelSequence>(), nullptr) << "the older run is gone";
        if (c.component) {
            EXPECT_NE(firstObject->GetComponent<DontDestroy>(), nullptr);
        }
        if (c.child) {
            EXPECT_EQ(firstObject->children().size(), 1u);
        }
    }
}

// Throwers: the first throw comes in the first frame of play, later ones 2.5 to 4 seconds
// apart; each throw plays "Throw", picks one of the items, pushes it along the throw point's
// forward direction for one physics step, and the item vanishes DestroyTime seconds later.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "level/GameManager.h"
#include "mechanics/BallThrow.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneHarness.h"

namespace {

constexpr float kFrame = SceneHarness::kFrameSeconds;

struct Throwers {
    mutable SceneHarness h;
    GameManager* level = nullptr;
    explicit Throwers(uint64_t seed = 1) : h(seed) {
        EXPECT_TRUE(h.Load("mechanics/Throwers.json"));
        level = h.Find<GameManager>("Level");
        EXPECT_NE(level, nullptr);
    }
    void Play(bool on) { level->GameStart = on; }
    // Thrown items in the scene now (root objects named after the fixture's item templates).
    std::vector<GameObject*> Items(const char* name = nullptr) const {
        std::vector<GameObject*> out;
        for (const auto& r : h.engine().roots()) {
            const std::string& n = r->name();
            if (r->destroyed()) continue;
            if (name ? n == name : (n == "RedBall" || n == "BlueBall" || n == "Ghost"))
                out.push_back(r.get());
        }
        return out;
    }
    bool Alive(uint64_t id) const {
        for (GameObject* g : Items())
            if (g->id() == id) return true;
        return false;
    }
};

// Frames (counted from the start of play) at which a thrower threw: its countdown jumps up.
std::vector<int> ThrowFrames(SceneHarness& h, BallThrow& thrower, float seconds) {
    std::vector<int> out;
    float last = thrower.timeToThrow();
    for (int f = 1; f <= static_cast<int>(seconds / kFrame); ++f) {
        h.Frames(1);
        if (thrower.timeToThrow() > last) out.push_back(f);
        last = thrower.timeToThrow();
    }
    return out;
}

TEST(BallThrow, NothingIsThrownBeforePlayAndTheFirstThrowComesInTheFirstFrameOfPlay) {
    Throwers s;
    auto* anim = s.h.Find<Animator>("Thrower");
    ASSERT_NE(anim, nullptr);
    s.h.Seconds(2.0f);
    EXPECT_TRUE(s.Items().empty());
    EXPECT_TRUE(anim->IsInState(0, "Idle"));
    s.Play(true);
    s.h.Frames(1);
    EXPECT_EQ(s.Items().size(), 1u);
    EXPECT_TRUE(anim->IsInState(0, "Throw"));
    // The clip plays out and the arm goes back to idling.
    s.h.Seconds(1.5f);
    EXPECT_TRUE(anim->IsInState(0, "Idle"));
    EXPECT_EQ(s.Items().size(), 1u);
}

TEST(BallThrow, ThrowsComeTwoAndAHalfToFourSecondsApartAndPickEveryItem) {
    Throwers s;
    auto* thrower = s.h.Find<BallThrow>("Thrower");
    s.Play(true);
    const std::vector<int> throws = ThrowFrames(s.h, *thrower, 120.0f);
    ASSERT_GE(throws.size(), 30u);
    EXPECT_EQ(throws[0], 1);
    float shortest = 1e9f, longest = 0.0f;
    for (size_t i = 1; i < throws.size(); ++i) {
        const float gap = (throws[i] - throws[i - 1]) * kFrame;
        EXPECT_GE(gap, 2.5f) << "throw " << i;
        EXPECT_LE(gap, 4.0f + kFrame) << "throw " << i;
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
    }
    // The random part of the interval really varies over its range.
    EXPECT_LT(shortest, 2.9f);
    EXPECT_GT(longest, 3.6f);
}

TEST(BallThrow, EachThrowPicksOneOfTheItemsAtRandom) {
    Throwers s(7);
    s.Play(true);
    int red = 0, blue = 0;
    uint64_t lastId = 0;
    for (int f = 0; f < static_cast<int>(120.0f / kFrame); ++f) {
        s.h.Frames(1);
        for (GameObject* g : s.Items())
            if (g->id() > lastId) {
                lastId = g->id();
                (g->name() == "RedBall" ? red : blue)++;
            }
    }
    EXPECT_GE(red + blue, 30);
    EXPECT_GE(red, 8);
    EXPECT_GE(blue, 8);
}

TEST(BallThrow, AnItemLeavesTheThrowPointAlongItsForwardAtForceOverMassForOneStep) {
    Throwers s;
    auto* thrower = s.h.Find<BallThrow>("Thrower");
    ASSERT_NE(thrower->throwPoint, nullptr);
    const Vector3 from = thrower->throwPoint->position();
    const Vector3 forward = thrower->throwPoint->forward();
    s.Play(true);
    // The throw happens in Update, after this frame's physics steps: the item waits at the
    // throw point for the next step.
    s.h.Frames(1);
    ASSERT_EQ(s.Items().size(), 1u);
    GameObject* ball = s.Items()[0];
    EXPECT_LT(Math::Distance(ball->transform().position(), from), 1e-4f);
    auto* body = ball->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    const long long steps = s.h.engine().clock().fixedSteps;
    ASSERT_TRUE(s.h.RunUntil([&] { return s.h.engine().clock().fixedSteps > steps; }, 3));
    // Force 400 on 2 kg for one 0.02 s step: 4 m/s along the throw point's forward, plus the
    // step's gravity.
    const Vector3 v = body->velocity();
    const Vector3 expected = forward * (400.0f * Time::FixedDeltaTime() / 2.0f) +
                             Vector3(0, -9.81f * Time::FixedDeltaTime(), 0);
    EXPECT_NEAR(v.x, expected.x, 0.05f);
    EXPECT_NEAR(v.y, expected.y, 0.05f);
    EXPECT_NEAR(v.z, expected.z, 0.05f);
    // It keeps going the way it was thrown: forward of a thrower turned to +x is +x.
    s.h.Seconds(0.5f);
    EXPECT_GT(ball->transform().position().x, from.x + 1.0f);
    // One push, not a steady force: the speed along the throw does not grow.
    EXPECT_LE(body->velocity().x, expected.x + 0.05f);
}

TEST(BallThrow, AThrownItemVanishesTwentySecondsAfterTheThrow) {
    Throwers s;
    s.Play(true);
    s.h.Frames(1);
    ASSERT_EQ(s.Items().size(), 1u);
    const uint64_t first = s.Items()[0]->id();
    // The level ends meanwhile: items keep their lifetime.
    s.h.Seconds(10.0f);
    s.Play(false);
    s.h.Seconds(19.9f - 10.0f);
    EXPECT_TRUE(s.Alive(first));
    s.h.Seconds(0.15f);
    EXPECT_FALSE(s.Alive(first));
}

TEST(BallThrow, NoThrowsAfterTheLevelIsDecided) {
    Throwers s;
    auto* thrower = s.h.Find<BallThrow>("Thrower");
    s.Play(true);
    s.h.Seconds(3.0f);
    s.Play(false);
    const std::vector<int> throws = ThrowFrames(s.h, *thrower, 10.0f);
    EXPECT_TRUE(throws.empty());
}

TEST(BallThrow, TheCountdownRunsBeforePlay) {
    struct Case {
        float playAt;
        // Frames after play starts of the first throw (0 = the first frame of play).
        float firstAfter;
    };
    // DelayStart 3: play at 1 s throws 2 s into play, not 3; play at 5 s throws at once.
    for (const Case c : {Case{1.0f, 2.0f}, Case{5.0f, 0.0f}}) {
        Throwers s;
        GameObject* late = s.h.Find("Late");
        late->SetActive(true);
        auto* thrower = late->GetComponent<BallThrow>();
        s.h.Seconds(c.playAt);
        EXPECT_TRUE(s.Items().empty());
        // The fixture's other thrower stays out of this.
        s.h.Find("Thrower")->SetActive(false);
        s.Play(true);
        const std::vector<int> throws = ThrowFrames(s.h, *thrower, 3.0f);
        ASSERT_FALSE(throws.empty()) << "play at " << c.playAt;
        EXPECT_NEAR((throws[0] - 1) * kFrame, c.firstAfter, 2 * kFrame) << "play at " << c.playAt;
    }
}

TEST(BallThrow, SceneFaultsAreToldOnceAndBreakNothing) {
    Throwers s;
    s.h.Find("Thrower")->SetActive(false);
    s.h.Find("Empty")->SetActive(true);
    s.h.Find("Bare")->SetActive(true);
    Log::ClearHistory();
    s.Play(true);
    s.h.Seconds(8.0f);
    int empty = 0, bare = 0;
    for (const std::string& line : Log::History()) {
        if (line.find("Empty") != std::string::npos &&
            line.find("nothing to throw") != std::string::npos)
            ++empty;
        if (line.find("Ghost.json") != std::string::npos &&
            line.find("no Rigidbody") != std::string::npos)
            ++bare;
    }
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(bare, 1);
    // The item without a body still appears and still goes after its lifetime (20 s).
    uint64_t newest = 0;
    int ghosts = 0;
    for (GameObject* g : s.Items("Ghost")) {
        newest = std::max(newest, g->id());
        ++ghosts;
    }
    EXPECT_GE(ghosts, 2);
    s.h.Seconds(25.0f);
    for (GameObject* g : s.Items("Ghost")) EXPECT_GT(g->id(), newest);
}

// A thrower that reuses its items: each item's copies are made once, before play, enough that
// none is needed again before its lifetime is over (DestroyTime 6 s, throws at least 2.5 s
// apart: three of each), and a copy whose time is up waits out of sight for its next throw.
struct Reusing {
    mutable SceneHarness h;
    GameManager* level = nullptr;
    BallThrow* thrower = nullptr;
    Reusing() {
        EXPECT_TRUE(h.Load("mechanics/ReusingThrowers.json"));
        level = h.Find<GameManager>("Level");
        thrower = h.Find<BallThrow>("Reuser");
        h.Frames(1);
    }
    std::vector<GameObject*> Copies() const {
        std::vector<GameObject*> out;
        for (const auto& r : h.engine().roots())
            if (!r->destroyed() && (r->name() == "RedBall" || r->name() == "BlueBall"))
                out.push_back(r.get());
        return out;
    }
    // Copies out in the level (the put-away ones wait far below it).
    int InPlay() const {
        int n = 0;
        for (GameObject* g : Copies()) n += g->transform().position().y > -100.0f ? 1 : 0;
        return n;
    }
};

TEST(BallThrow, AReusingThrowerMakesItsCopiesOnceAndThrowsThemAgainAndAgain) {
    Reusing r;
    ASSERT_NE(r.thrower, nullptr);
    EXPECT_EQ(r.thrower->reusableCopies(), 6);
    EXPECT_EQ(r.Copies().size(), 6u);
    EXPECT_EQ(r.InPlay(), 0) << "nothing shows before play";
    r.level->GameStart = true;
    r.h.Frames(1);
    EXPECT_EQ(r.InPlay(), 1) << "the first throw comes in the first frame of play";
    EXPECT_EQ(r.thrower->copiesInFlight(), 1);
    // A minute of play is a score of throws, far more than six copies.
    std::vector<int> throws = ThrowFrames(r.h, *r.thrower, 60.0f);
    EXPECT_GE(throws.size(), 15u);
    EXPECT_EQ(r.Copies().size(), 6u) << "no new objects";
    EXPECT_LE(r.thrower->copiesInFlight(), 3) << "6 s lifetimes, throws 2.5 s or more apart";
    EXPECT_EQ(r.InPlay(), r.thrower->copiesInFlight());
}

TEST(BallThrow, AReusedCopyIsPutAwayStillWhenItsLifetimeIsOverAndThrownFresh) {
    Reusing r;
    r.level->GameStart = true;
    r.h.Frames(1);
    GameObject* first = nullptr;
    for (GameObject* g : r.Copies())
        if (g->transform().position().y > -100.0f) first = g;
    ASSERT_NE(first, nullptr);
    auto* body = first->GetComponent<Rigidbody>();
    r.h.Seconds(5.9f);
    EXPECT_GT(first->transform().position().y, -100.0f) << "still out within its lifetime";
    r.h.Seconds(0.2f);
    EXPECT_LT(first->transform().position().y, -500.0f);
    EXPECT_EQ(body->velocity(), Vector3(0.0f));
    const Vector3 away = first->transform().position();
    r.h.Seconds(2.0f);
    EXPECT_NEAR(glm::length(first->transform().position() - away), 0.0f, 1e-3f)
        << "a put-away copy waits where it was put, without falling";
    // Thrown again, it leaves the throw point as a new copy would: at Force / mass for a step.
    const float mass = body->mass;
    for (int f = 0; f < 60 * 20 && first->transform().position().y < -100.0f; ++f) r.h.Frames(1);
    ASSERT_GT(first->transform().position().y, -100.0f) << "thrown again within 20 s";
    r.h.Frames(2);
    EXPECT_NEAR(glm::length(body->velocity()), 400.0f * Time::FixedDeltaTime() / mass, 1.0f);
}

TEST(BallThrow, AReusingThrowerThrowsWithoutTouchingTheHeap) {
    Reusing r;
    r.level->GameStart = true;
    r.h.Seconds(10.0f);
    const uint64_t before = HeapAllocationCount();
    r.h.Seconds(30.0f);
    EXPECT_EQ(HeapAllocationCount(), before);
}

}  // namespace

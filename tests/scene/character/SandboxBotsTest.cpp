// The sandbox's scripted bots on the game's own character template and animator controller:
// what they do over a few seconds, and what the animator shows for each action.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "character/PlayerController.h"
#include "character/SandboxBots.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeapCounter.h"
#include "platform/physics/Physics.h"
#include "support/SceneHarness.h"

namespace {

// Scene number for LoadIndex, which picks the scene by index where other fixtures give a file
// path.
constexpr int kSandbox = 20;
// The order matters: position i here is bots[i] in the fixture and is compared with the script's
// own list. The five-second test relies on Bot2 being the one that jumps and Bot3 the one that
// dives.
constexpr std::array<const char*, 3> kBots = {"Bot1", "Bot2", "Bot3"};

struct Sandbox {
    SceneHarness h;
    std::array<PlayerController*, 3> bots{};
    // A constructor cannot use ASSERT, which returns from its function, so a failed load or lookup
    // is recorded and construction goes on. A bot that was not found stays null, and tests that
    // use it should check first.
    Sandbox() {
        EXPECT_TRUE(h.LoadIndex(kSandbox));
        for (size_t i = 0; i < kBots.size(); ++i) {
            bots[i] = h.Find<PlayerController>(kBots[i]);
            EXPECT_NE(bots[i], nullptr) << kBots[i];
        }
    }
    // Hands the bots to the test: the script stops steering them.
    void StopScript() { h.Find("SandboxBots")->SetActive(false); }
};

TEST(SandboxBots, ListsTheThreeBotsInOrder) {
    Sandbox s;
    auto* script = s.h.Find<SandboxBots>("SandboxBots");
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->bots.size(), 3u);
    // Compares pointers, so the script must hold the very components found by name, in the same
    // order.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(script->bots[i], s.bots[i]) << kBots[i];
}

TEST(SandboxBots, FiveSecondsRunJumpDiveAndStayOnTheFloor) {
    Sandbox s;
    // The loop below dereferences the bots every frame, so a null one has to end the test here as
    // a failure and not as a crash.
    ASSERT_TRUE(s.bots[0] && s.bots[1] && s.bots[2]);
    std::array<Vector3, 3> start{};
    for (size_t i = 0; i < 3; ++i) start[i] = s.bots[i]->transform().position();
    std::array<float, 3> farthest{};
    int jumpStarts = 0;
    bool jumped = false;
    bool dived = false;
    float lowest = 1e9f;
    const Transform& player = s.h.Find("Player")->transform();
    // Read before the first frame, so a bot that is already jumping is not counted as starting a
    // jump.
    PlayerState lastJumper = s.bots[1]->m_state;
    const int frames = static_cast<int>(5.0f / SceneHarness::kFrameSeconds);
    for (int f = 0; f < frames; ++f) {
        s.h.Frames(1);
        for (size_t i = 0; i < 3; ++i) {
            const Vector3 p = s.bots[i]->transform().position();
            // Keeps the greatest distance from the start and not the final one, so a bot that
            // comes back to where it began still counts as having run.
            farthest[i] = std::max(farthest[i], Math::Magnitude(p - start[i]));
            lowest = std::min(lowest, p.y);
        }
        lowest = std::min(lowest, player.position().y);
        const PlayerState now = s.bots[1]->m_state;
        // Counts entries into Jumping, not frames spent in it: a jump lasting 40 frames adds one.
        if (now == PlayerState::Jumping && lastJumper != PlayerState::Jumping) ++jumpStarts;
        lastJumper = now;
        jumped = jumped || now == PlayerState::Jumping;
        dived = dived || s.bots[2]->m_state == PlayerState::Diving;
    }
    for (size_t i = 0; i < 3; ++i) EXPECT_GT(farthest[i], 1.0f) << kBots[i];
    EXPECT_TRUE(jumped);
    // One request every 1.5 s: two or three in five seconds, not one held down.
    EXPECT_GE(jumpStarts, 2);
    // Requests at 0, 1.5, 3.0 and 4.5 s would make four, the most that fit into five seconds at
    // that pace.
    EXPECT_LE(jumpStarts, 4);
    EXPECT_TRUE(dived);
    EXPECT_GT(lowest, -0.2f);
}

// Runs one second unmeasured so that start-up allocations are over, then checks 240 frames one by
// one. A frame may allocate only if one of the bots enters Jumping in it.
TEST(SandboxBots, SteadyPlayAllocatesOnlyForJumpEffects) {
    Sandbox s;
    s.h.Seconds(1.0f);
    std::array<PlayerState, 3> last{};
    for (size_t i = 0; i < 3; ++i) last[i] = s.bots[i]->m_state;
    int framesWithAllocations = 0;
    int framesWithJumpStarts = 0;
    for (int f = 0; f < 240; ++f) {
        // The counter is read right around the Frames call, so allocations made by the test itself
        // stay out of the difference.
        const uint64_t before = HeapAllocationCount();
        s.h.Frames(1);
        const uint64_t made = HeapAllocationCount() - before;
        bool jumpStart = false;
        for (size_t i = 0; i < 3; ++i) {
            const PlayerState now = s.bots[i]->m_state;
            // The previous state is kept per bot, so two bots starting in one frame still mark
            // that frame once, and a bot staying in Jumping does not excuse later allocations.
            jumpStart = jumpStart || (now == PlayerState::Jumping && last[i] != now);
            last[i] = now;
        }
        if (jumpStart) ++framesWithJumpStarts;
        if (made > 0) {
            ++framesWithAllocations;
            EXPECT_TRUE(jumpStart) << made << " allocations in frame " << f << " without a jump";
        }
    }
    EXPECT_GT(framesWithJumpStarts, 0);
    EXPECT_LE(framesWithAllocations, framesWithJumpStarts);
}

// Each action and the base-layer state the animator crossfades to.
TEST(SandboxAnimator, ActionsCrossfadeToTheirStates) {
    struct Case {
        const char* name;
        bool jump;
        bool dive;
        const char* state;
        PlayerState body;
    };
    const Case cases[] = {
        {"jump", true, false, "Jump", PlayerState::Jumping},
        {"dive", false, true, "Dive", PlayerState::Diving},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox s;
        // Without this the script could overwrite the request given through AIControl below.
        s.StopScript();
        PlayerController* bot = s.bots[0];
        s.h.Seconds(0.5f);
        ASSERT_NE(bot->m_anim, nullptr);
        EXPECT_EQ(bot->m_anim->GetCurrentStateName(0), "Move");
        bot->AIControl(Vector3(0.0f), c.jump, c.dive);
        ASSERT_TRUE(s.h.RunUntil([&] { return bot->m_state == c.body; }, 60));
        // Withdraws the request once the body has taken it up, so that it does not start the
        // action again while the animator is being checked.
        bot->AIControl(Vector3(0.0f), false, false);
        const Animator& anim = *bot->m_anim;
        // Right after the body changes state the animator may have arrived or may still be
        // blending, so both count. A tenth of a second later only the finished state does.
        EXPECT_TRUE(anim.GetCurrentStateName(0) == c.state ||
                    (anim.IsInTransition(0) && anim.GetNextStateName(0) == c.state))
            << anim.GetCurrentStateName(0) << " -> " << anim.GetNextStateName(0);
        s.h.Seconds(0.1f);
        EXPECT_EQ(anim.GetCurrentStateName(0), c.state);
    }
}

// The walk is requested once and lasts until the next AIControl call. The speed is smoothed, hence
// the half-second waits and the bounds of 0.9 and 0.05 in place of exact values.
TEST(SandboxAnimator, WalkingRaisesHorizontalSpeedInTheMoveBlend) {
    Sandbox s;
    s.StopScript();
    PlayerController* bot = s.bots[0];
    s.h.Seconds(0.5f);
    ASSERT_NE(bot->m_anim, nullptr);
    EXPECT_NEAR(bot->m_anim->GetFloat("HorizontalSpeed"), 0.0f, 1e-3f);
    bot->AIControl(Math::kForward, false, false);
    s.h.Seconds(0.5f);
    EXPECT_GT(bot->m_anim->GetFloat("HorizontalSpeed"), 0.9f);
    EXPECT_EQ(bot->m_anim->GetCurrentStateName(0), "Move");
    EXPECT_FALSE(bot->m_anim->IsInTransition(0));
    bot->AIControl(Vector3(0.0f), false, false);
    s.h.Seconds(0.5f);
    EXPECT_LT(bot->m_anim->GetFloat("HorizontalSpeed"), 0.05f);
}

TEST(SandboxAnimator, HoldingGrabOnTheGroundRaisesTheGrabLayer) {
    Sandbox s;
    auto* player = s.h.Find<PlayerController>("Player");
    ASSERT_NE(player, nullptr);
    s.h.Seconds(0.5f);
    ASSERT_NE(player->m_anim, nullptr);
    // The grab layer is tested for a character on the ground, so a player still falling after the
    // half second ends the test here.
    ASSERT_TRUE(player->IsGrounded);
    EXPECT_EQ(player->m_anim->GetLayerWeight(1), 0.0f);
    player->GrabInput = true;
    s.h.Frames(2);
    EXPECT_EQ(player->m_anim->GetLayerWeight(1), 1.0f);
    player->GrabInput = false;
    s.h.Frames(2);
    EXPECT_EQ(player->m_anim->GetLayerWeight(1), 0.0f);
}

}  // namespace

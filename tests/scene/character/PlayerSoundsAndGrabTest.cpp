// The player's own character: sounds on its sources, footsteps, the grab hold on a bot
// standing in front of it, and the smoothing behind the animation speed.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "character/PlayerController.h"
#include "platform/audio/AudioModule.h"
#include "platform/physics/Physics.h"
#include "support/SceneHarness.h"

namespace {

struct PlayerScene {
    SceneHarness h;
    PlayerController* pc = nullptr;
    PlayerController* bot = nullptr;
    Rigidbody* body = nullptr;

    PlayerScene() {
        EXPECT_TRUE(h.Load("character/Player.json"));
        pc = h.Find<PlayerController>("Player");
        bot = h.Find<PlayerController>("Bot");
        body = h.Find<Rigidbody>("Player");
    }
    AudioMixer& mixer() { return AudioModule::Of(h.engine())->mixer(); }
    // Plays of the clip named `clip` from the object at `object` since the last ClearLog.
    int Plays(const char* object, const char* clip) {
        int n = 0;
        for (const auto& r : mixer().PlayLog())
            if (r.clip && r.clip->name == clip && std::strcmp(r.object, object) == 0) ++n;
        return n;
    }
    // Footstep clips played from the hand, in order.
    std::vector<std::string> Steps() {
        std::vector<std::string> out;
        for (const auto& r : mixer().PlayLog())
            if (r.clip && r.clip->name.rfind("footstep", 0) == 0) out.push_back(r.clip->name);
        return out;
    }
};

TEST(PlayerControllerSounds, DiveLandingPlaysHitSoundOnce) {
    PlayerScene s;
    s.h.Frames(3);
    s.mixer().ClearLog();
    s.pc->DiveInput = true;
    ASSERT_TRUE(s.h.RunUntil([&] { return s.pc->InDive; }, 10));
    EXPECT_EQ(s.Plays("Player", "dive"), 1);
    ASSERT_TRUE(s.h.RunUntil([&] { return !s.pc->InDive; }, 300));
    s.h.Seconds(0.5f);
    EXPECT_EQ(s.Plays("Player", "hit"), 1);
}

TEST(PlayerControllerSounds, FootstepsNeverRepeatAClipAndStopWhenIdle) {
    PlayerScene s;
    s.h.Frames(3);
    s.mixer().ClearLog();
    s.pc->InputV = 1.0f;
    s.h.Seconds(3.0f);
    const std::vector<std::string> steps = s.Steps();
    ASSERT_GE(steps.size(), 4u);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_NE(steps[i], steps[i - 1]) << i;
    EXPECT_GT(s.body->position().z, 5.0f);

    s.pc->InputV = 0.0f;
    s.h.Frames(2);
    s.mixer().ClearLog();
    // Pushed along while not steering: sliding is no walking.
    s.body->SetVelocity(Vector3(2, 0, 0));
    s.h.Seconds(1.0f);
    EXPECT_TRUE(s.Steps().empty());
}

TEST(PlayerControllerGrab, HoldsABotInReachAndLetsGoWithoutThrowing) {
    PlayerScene s;
    s.h.Frames(3);
    ASSERT_TRUE(s.pc->CanGrab);
    EXPECT_EQ(s.pc->GrabPlayer, s.bot);
    EXPECT_FALSE(s.pc->IsGrabing);
    s.pc->GrabInput = true;
    s.h.Frames(1);
    EXPECT_TRUE(s.pc->IsGrabing);
    // Pulled toward the hand, horizontally.
    Rigidbody* botBody = s.h.Find<Rigidbody>("Bot");
    EXPECT_LT(botBody->velocity().z, -5.0f);
    s.pc->GrabInput = false;
    s.h.Frames(1);
    EXPECT_FALSE(s.pc->IsGrabing);
}

TEST(PlayerControllerGrab, AHeldCharacterThatGoesIsForgotten) {
    PlayerScene s;
    s.h.Frames(3);
    s.pc->GrabInput = true;
    s.h.Frames(1);
    ASSERT_TRUE(s.pc->IsGrabing);
    Destroy(s.h.Find("Bot"));
    s.h.Frames(2);
    EXPECT_EQ(s.pc->GrabPlayer, nullptr);
    EXPECT_FALSE(s.pc->IsGrabing);
    EXPECT_FALSE(s.pc->CanGrab);
}

TEST(PlayerControllerAnimation, HorizontalSpeedSmoothsTowardTheMoveDirection) {
    PlayerScene s;
    s.h.Frames(3);
    s.pc->AI = true;  // steer by hand, not through the camera
    s.pc->MoveDirection = Math::kForward;
    const float rising[] = {0.8f, 0.96f, 0.992f};
    for (float expected : rising) {
        s.h.Frames(1);
        EXPECT_NEAR(Math::Magnitude(s.pc->RecentMoveVelocity), expected, 1e-4f);
    }
    s.pc->MoveDirection = Vector3(0.0f);
    const float falling[] = {0.1984f, 0.03968f};
    for (float expected : falling) {
        s.h.Frames(1);
        EXPECT_NEAR(Math::Magnitude(s.pc->RecentMoveVelocity), expected, 1e-4f);
    }
}

}  // namespace

// The character controller in a small course: a floor, a 45-degree slope, a 70-degree
// face, a ledge. Characters are bots driven through AIControl, so no input router is needed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "character/FloatCurve.h"
#include "character/PlayerController.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "support/SceneHarness.h"

namespace {

// Fixture for the controller tests. Unlike a settled scene, it runs no frames itself, so a test
// can still move the character or tilt the course before the first physics step. Tests that need a
// grounded character run three frames first.
struct Course {
    SceneHarness h;
    PlayerController* pc = nullptr;
    Rigidbody* body = nullptr;

    Course() {
        EXPECT_TRUE(h.Load("character/Course.json"));
        pc = h.Find<PlayerController>("Hero");
        body = h.Find<Rigidbody>("Hero");
    }
    // Puts the character at `root`; without gravity it stays at that height.
    void Place(const Vector3& root, bool gravity = true) {
        body->useGravity = gravity;
        body->SetPosition(root);
    }
    // Root position of a character standing clear of the top face of a box object: the
    // capsule's lower sphere (radius 0.5, 0.5 above the root) 0.05 off the face.
    Vector3 OnTopOf(const std::string& path) {
        const Transform& t = h.Find(path)->transform();
        const Vector3 n = t.up();
        // The face is taken to lie 0.5 from the box's centre along its up axis. Another 0.55 along
        // the normal gives the centre of the lower sphere, and the root is 0.5 straight below
        // that. On a level box the root ends 0.5 + 0.55 - 0.5 = 0.55 above the box's centre, which
        // is 0.05 above its top.
        return t.position() + n * (0.5f + 0.55f) - Vector3(0, 0.5f, 0);
    }
};

TEST(FloatCurve, DefaultSlopeCurveGivesTheWalkingFactor) {
    const PlayerController pc;
    const struct {
        float angle, factor;
    } cases[] = {{0, 1},      {45, 0.5f},   {90, 0},          {120, 0},
                 {-90, 1.5f}, {-45, 1.25f}, {22.5f, 0.84375f}};
    for (const auto& c : cases)
        EXPECT_NEAR(pc.SlopeCurve.Evaluate(c.angle), c.factor, 1e-5f) << c.angle;
}

TEST(FloatCurve, TangentsShapeTheBlendAndEmptyCurvesReadZero) {
    FloatCurve line;
    // Tangents of 1 at both ends match the slope between the keys, so the blend is a straight
    // line. Flat tangents would give 0.15625 at 0.25 instead.
    line.keys = {{0, 0, 1, 1}, {1, 1, 1, 1}};
    EXPECT_NEAR(line.Evaluate(0.25f), 0.25f, 1e-5f);
    EXPECT_EQ(FloatCurve{}.Evaluate(3.0f), 0.0f);
}

// Expected speed is 5 units per second times the slope factor, halved while grab is held: on 45
// degrees with grab that is 5 * 0.5 * 0.5 = 1.25.
TEST(PlayerControllerWalk, CoversSpeedScaledByGrabAndSlope) {
    const struct {
        const char* name;
        const char* ground;  // null: the floor
        bool grab;
        float unitsPerSecond;
    } cases[] = {
        {"flat", nullptr, false, 5.0f},
        {"flat holding grab", nullptr, true, 2.5f},
        {"45 degrees", "Slope", false, 2.5f},
        {"45 degrees holding grab", "Slope", true, 1.25f},
        // 1 - (3t^2 - 2t^3) at t = 70/90 of the way from the flat key to the 90-degree one.
        {"70 degrees", "Steep", false, 5.0f * 0.12620f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Course k;
        // Gravity is off on the tilted faces so that the character does not slide down and add its
        // own movement to the measured walk.
        if (c.ground) k.Place(k.OnTopOf(c.ground), false);
        k.h.Frames(3);
        ASSERT_EQ(k.pc->m_state, PlayerState::Grounded);
        // Across the slope (its contour), so the walk is not pushed back by the surface.
        k.pc->AIControl(Math::kRight, false, false);
        k.pc->GrabInput = c.grab;
        const Vector3 from = k.body->position();
        // Time is measured by the physics steps that really ran, not by the second asked for, so a
        // step more or less in that second does not skew the speed.
        const long long steps0 = k.h.engine().clock().fixedSteps;
        k.h.Seconds(1.0f);
        const float seconds =
            static_cast<float>(k.h.engine().clock().fixedSteps - steps0) * Time::FixedDeltaTime();
        const float covered = (k.body->position() - from).x;
        EXPECT_NEAR(covered / seconds, c.unitsPerSecond, 0.05f * c.unitsPerSecond);
        EXPECT_EQ(k.pc->m_state, PlayerState::Grounded);
    }
}

// A grounded character reaches further down for ground than a falling or jumping one: 0.7 still
// counts when Grounded, yet 0.32 is already too far when Falling. The longer reach keeps a walker
// attached over small drops, the shorter one delays landing until the floor is near.
TEST(PlayerControllerGround, ReachDependsOnState) {
    const struct {
        PlayerState state;
        float height;
        bool grounded;
    } cases[] = {
        {PlayerState::Grounded, 0.7f, true},  {PlayerState::Grounded, 0.9f, false},
        {PlayerState::Falling, 0.2f, true},   {PlayerState::Falling, 0.32f, false},
        {PlayerState::Jumping, 0.32f, false}, {PlayerState::Grounded, 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.state) << " at " << c.height);
        Course k;
        k.h.Frames(1);
        k.Place(Vector3(0, c.height, 0), false);
        // The state is written after the frame and CheckGround is called directly, so no update
        // can change the state or height in between.
        k.pc->m_state = c.state;
        k.pc->CheckGround();
        EXPECT_EQ(k.pc->IsGrounded, c.grounded);
    }
}

TEST(PlayerControllerGround, WalkingOffALedgeFallsAndLandsOnlyCloseToTheFloor) {
    Course k;
    k.Place(k.OnTopOf("Ledge"));
    k.h.Frames(10);
    ASSERT_EQ(k.pc->m_state, PlayerState::Grounded);
    k.pc->AIControl(Math::kForward, false, false);
    AudioMixer& mixer = AudioModule::Of(k.h.engine())->mixer();
    // Drops whatever played while the character settled, so the count at the end covers this walk
    // and fall only.
    mixer.ClearLog();
    bool fell = false;
    float lowestGroundedDrop = 0.0f;
    // Ends at the first landing after a fall, or after 180 frames, in which case the checks after
    // the loop report what did not happen.
    for (int i = 0; i < 180 && !(fell && k.pc->m_state == PlayerState::Grounded); ++i) {
        k.h.Frames(1);
        const float y = k.body->position().y;
        const bool overLedge = k.body->position().z < 2.0f;
        if (k.pc->m_state == PlayerState::Falling) fell = true;
        // Grounded past the ledge only while the floor is within reach below.
        if (!fell && !overLedge) lowestGroundedDrop = std::max(lowestGroundedDrop, 3.0f - y);
        // A falling character does not count the floor as ground until it is close.
        if (fell && y > 0.3f) {
            EXPECT_FALSE(k.pc->IsGrounded) << "at height " << y;
        }
    }
    EXPECT_TRUE(fell);
    EXPECT_EQ(k.pc->m_state, PlayerState::Grounded);
    // Largest drop below the ledge's height of 3 before falling began. It has to stay near the
    // grounded reach, which the test above places between 0.7 and 0.9.
    EXPECT_LE(lowestGroundedDrop, 0.85f);
    int fallingSounds = 0;
    for (const auto& r : mixer.PlayLog()) fallingSounds += r.clip && r.clip->name == "falling";
    // Exactly one: a sound started on every falling frame would show up here as many.
    EXPECT_EQ(fallingSounds, 1);
}

TEST(PlayerControllerJump, HeldRequestJumpsAgainAfterEachLanding) {
    Course k;
    k.h.Frames(3);
    k.pc->AIControl(Vector3(0.0f), true, false);
    int jumps = 0;
    PlayerState last = k.pc->m_state;
    float peak = 0.0f;
    for (int i = 0; i < 240; ++i) {
        k.h.Frames(1);
        // Counts only the frame on which the state changes into Jumping. The state before it must
        // not be Falling, because a landing has to pass through Grounded before the held request
        // is used again.
        if (k.pc->m_state == PlayerState::Jumping && last != PlayerState::Jumping) {
            ++jumps;
            EXPECT_NE(last, PlayerState::Falling) << "jumped again before a grounded step";
        }
        last = k.pc->m_state;
        peak = std::max(peak, k.body->position().y);
    }
    EXPECT_GE(jumps, 3);
    EXPECT_GT(peak, 0.5f);
}

TEST(PlayerControllerJump, RefusedOnSteepGroundAndDuringTheCoolDown) {
    {
        SCOPED_TRACE("70 degrees");
        Course k;
        k.Place(k.OnTopOf("Steep"), false);
        k.h.Frames(3);
        // Standing on ground is confirmed first, so the refusal below comes from the steepness and
        // not from being airborne.
        ASSERT_TRUE(k.pc->IsGrounded);
        k.pc->AIControl(Vector3(0.0f), true, false);
        for (int i = 0; i < 30; ++i) {
            k.h.Frames(1);
            ASSERT_NE(k.pc->m_state, PlayerState::Jumping);
        }
    }
    {
        SCOPED_TRACE("cool-down");
        Course k;
        k.h.Frames(3);
        k.pc->AIControl(Vector3(0.0f), false, true);
        ASSERT_TRUE(k.h.RunUntil([&] { return k.pc->InDive; }, 10));
        // The cool-down is counted in grounded steps, so the dive has to be over and the character
        // landed before the jump is requested.
        ASSERT_TRUE(k.h.RunUntil([&] { return k.pc->m_state == PlayerState::Grounded; }, 300));
        k.pc->JumpInput = true;
        // Less than 0.35 s of grounded steps: no jump yet.
        for (int i = 0; i < 15; ++i) {
            k.h.Frames(1);
            ASSERT_NE(k.pc->m_state, PlayerState::Jumping) << "frame " << i;
        }
        EXPECT_TRUE(k.h.RunUntil([&] { return k.pc->m_state == PlayerState::Jumping; }, 30));
    }
}

TEST(PlayerControllerJump, StartsOnlyFromGroundFlatterThanSixtyDegrees) {
    // Around the limit on both sides, so moving it a few degrees either way shows.
    const struct {
        int degrees;
        bool jumps;
    } cases[] = {{0, true}, {55, true}, {59, true}, {61, false}, {64, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " degrees");
        Course k;
        // The steep face tilted to the case's angle before the first physics step.
        const float tilt = static_cast<float>(c.degrees);
        // Has to come before OnTopOf, which reads the face's up direction to work out where the
        // character stands.
        k.h.Find("Steep")->transform().SetRotation(Math::Euler(-tilt, 0.0f, 0.0f));
        k.Place(k.OnTopOf("Steep"), false);
        k.h.Frames(3);
        ASSERT_TRUE(k.pc->IsGrounded);
        // Guards the case itself: if the ground test hit the floor or an edge instead, the jump
        // result would say nothing about this angle.
        ASSERT_NEAR(Math::Angle(k.pc->hit.normal, Math::kUp), tilt, 0.5f)
            << "the ground test should stand on the tilted face";
        k.pc->AIControl(Vector3(0.0f), true, false);
        bool jumped = false;
        for (int i = 0; i < 30 && !jumped; ++i) {
            k.h.Frames(1);
            jumped = k.pc->m_state == PlayerState::Jumping;
        }
        EXPECT_EQ(jumped, c.jumps);
    }
}

// Both dives push forward, but only the one from the ground adds lift. When jump and dive are
// requested together, the jump is taken first, so the dive starts from a jump and must leave the
// body's upward velocity near zero.
TEST(PlayerControllerDive, FromTheGroundLiftsFromAJumpOnlyPushes) {
    const struct {
        const char* name;
        bool jumpToo;
        bool lifts;
    } cases[] = {{"from the ground", false, true}, {"with a jump in the same step", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Course k;
        k.h.Frames(3);
        k.pc->AIControl(Vector3(0.0f), c.jumpToo, true);
        ASSERT_TRUE(k.h.RunUntil([&] { return k.pc->m_state == PlayerState::Diving; }, 10));
        EXPECT_EQ(k.pc->InJump, c.jumpToo);
        // Starting the dive uses up the request.
        EXPECT_FALSE(k.pc->DiveInput);
        const Vector3 v = k.body->velocity();
        EXPECT_GT(v.z, 0.4f);
        if (c.lifts)
            EXPECT_GT(v.y, 0.3f);
        else
            EXPECT_LT(v.y, 0.1f);
    }
}

TEST(PlayerControllerDive, GrabRequestHoldsTheDiveBack) {
    Course k;
    k.h.Frames(3);
    k.pc->GrabInput = true;
    k.pc->AIControl(Vector3(0.0f), false, true);
    k.h.Frames(10);
    EXPECT_NE(k.pc->m_state, PlayerState::Diving);
    // The request is held back, not dropped, so it is still pending after ten frames.
    EXPECT_TRUE(k.pc->DiveInput);
}

TEST(PlayerControllerHit, InputOffForItsTimeAndASecondHitDoesNotExtend) {
    Course k;
    k.h.Frames(3);
    k.pc->HitPlayer(Vector3(0, 0, 3), 0.5f);
    EXPECT_FALSE(k.pc->CanInput);
    EXPECT_NEAR(k.body->velocity().z, 3.0f, 1e-4f);
    k.h.Seconds(0.25f);
    // Comes halfway through the first hit's 0.5 seconds. Were the time extended, input would stay
    // off until 0.75, while the final check runs at about 0.63. The zero velocity also leaves the
    // body at rest, so a change in z could only come from walking.
    k.pc->HitPlayer(Vector3(0.0f), 0.5f);
    k.pc->AIControl(Math::kForward, false, false);
    const float z = k.body->position().z;
    k.h.Frames(5);
    EXPECT_FALSE(k.pc->CanInput);
    EXPECT_EQ(k.pc->MoveDirection, Vector3(0.0f));
    EXPECT_NEAR(k.body->position().z, z, 1e-3f);
    // The first hit's end turns input back on, 0.5 s after it.
    k.h.Seconds(0.3f);
    EXPECT_TRUE(k.pc->CanInput);
}

TEST(PlayerControllerGrab, HeldCharacterIsPulledOnlyFromBeyondSlack) {
    const struct {
        float distance;
        bool pulled;
    } cases[] = {{2.0f, true}, {0.7f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Course k;
        k.h.Frames(3);
        GameObject* hand = k.h.engine().CreateObject("Hand");
        // Placed relative to the body, so the distance is exactly the case's value along x and the
        // pull should have no vertical part.
        hand->transform().SetPosition(k.body->position() + Vector3(c.distance, 0, 0));
        const Vector3 before = k.body->velocity();
        k.pc->YouGrabed(&hand->transform());
        const Vector3 v = k.body->velocity();
        if (c.pulled) {
            EXPECT_NEAR(v.x, 2.0f * k.pc->GrabForce, 1e-3f);
            EXPECT_NEAR(v.y, 0.0f, 1e-4f);
        } else {
            // Inside the slack the velocity must be left untouched, hence the exact comparison.
            EXPECT_EQ(v, before);
        }
    }
}

TEST(PlayerControllerHeading, TurnsAtTurnSpeedThenSlowsAndNeverOvershoots) {
    Course k;
    k.h.Frames(3);
    ASSERT_NEAR(k.pc->currentYRotation, 0.0f, 1e-3f);
    k.pc->AIControl(Math::kBack, false, false);
    // With no walking speed the character turns on the spot and stays on the floor throughout.
    k.pc->Speed = 0.0f;
    const float full = k.pc->turnSpeed / 60.0f;
    float previous = k.pc->currentYRotation;
    for (int i = 0; i < 120; ++i) {
        k.h.Frames(1);
        const float step = std::fabs(k.pc->currentYRotation - previous);
        const float left = 180.0f - std::fabs(previous);
        // With 90 degrees or more left a frame turns by the full step; closer in, the step shrinks
        // in proportion, so 45 degrees left allows half of it. The extra full step in the
        // condition keeps the frame that crosses 90 out of the exact check.
        if (left >= 90.0f + full)
            EXPECT_NEAR(step, full, 1e-2f);
        else
            EXPECT_LE(step, full * left / 90.0f + 1e-2f);
        EXPECT_LE(std::fabs(k.pc->currentYRotation), 180.0f + 1e-3f);
        previous = k.pc->currentYRotation;
    }
    EXPECT_NEAR(std::fabs(k.pc->currentYRotation), 180.0f, 0.5f);
}

TEST(PlayerControllerHeading, StaysWithinFullTurnBounds) {
    Course k;
    k.h.Frames(3);
    k.pc->Speed = 0.0f;
    for (int i = 0; i < 600; ++i) {
        // Always a quarter turn ahead: the character spins round and round.
        const float yaw = (k.pc->currentYRotation + 100.0f) * Math::kDeg2Rad;
        // A yaw of 0 points along +z and 90 along +x, hence sine for x and cosine for z. The
        // target is recomputed from the current heading each frame, so it is never reached and the
        // turning does not slow.
        k.pc->AIControl(Vector3(std::sin(yaw), 0, std::cos(yaw)), false, false);
        k.h.Frames(1);
        // The heading may leave the range of -180 to 180, but has to be wrapped before it passes a
        // full turn either way.
        ASSERT_LE(std::fabs(k.pc->currentYRotation), 360.0f);
    }
}

TEST(PlayerControllerSteadyState, WalkingAndFallingAllocateNothing) {
    Course k;
    k.h.Frames(3);
    k.pc->AIControl(Vector3(0.6f, 0, 0.8f), false, false);
    // Half a second of warm-up lets allocations made on first use happen before the baseline is
    // taken.
    k.h.Seconds(0.5f);
    const uint64_t before = HeapAllocationCount();
    k.h.Seconds(1.0f);
    EXPECT_EQ(HeapAllocationCount(), before);
}

}  // namespace

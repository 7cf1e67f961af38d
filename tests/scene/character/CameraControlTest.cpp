#include <gtest/gtest.h>

#include <cmath>

#include "character/CameraControl.h"
#include "character/CharacterHeading.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"
#include "support/SceneHarness.h"

// Stands in for the character controller: a heading the camera reads, nothing else.
class CameraTestCharacter : public Component, public CharacterHeading {
public:
    float currentYRotation = 0.0f;
    float CurrentYRotation() const override { return currentYRotation; }
};

WOBBLE_COMPONENT(CameraTestCharacter) {
    WOBBLE_FIELD(currentYRotation);
}

namespace {

constexpr float kDt = SceneHarness::kFrameSeconds;

struct Rig {
    SceneHarness h;
    GameObject* player = nullptr;
    CameraTestCharacter* character = nullptr;
    GameObject* camera = nullptr;
    CameraControl* cam = nullptr;

    // Faces the character along `heading` and starts the camera at (pitch, yaw) before the
    // first frame, as level data would.
    ::testing::AssertionResult Setup(float heading, float camPitch = 0.0f, float camYaw = 0.0f) {
        auto loaded = h.Load("camera/Follow.json");
        if (!loaded) return loaded;
        player = h.Find("Player");
        camera = h.Find("MainCamera");
        character = player->GetComponent<CameraTestCharacter>();
        cam = camera->GetComponent<CameraControl>();
        player->transform().SetEulerAngles({0.0f, heading, 0.0f});
        character->currentYRotation = heading;
        camera->transform().SetEulerAngles({camPitch, camYaw, 0.0f});
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

TEST(CameraControlClampAngle, WrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, expected;
    } cases[] = {
        {10, -89, 89, 10},      {100, -89, 89, 89},   {-100, -89, 89, -89},
        {-370, -500, 500, -10}, {370, -500, 500, 10}, {-800, -500, 500, -440},
        {800, -500, 500, 440},  {-300, -89, 89, -89}, {720.5f, -1000, 1000, 360.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CameraControl::ClampAngle(c.angle, c.min, c.max), c.expected)
            << c.angle << " in [" << c.min << ", " << c.max << "]";
}

TEST(CameraControlFollow, PlacesCameraAtTargetPlusRotatedOffsetEveryFrame) {
    Rig r;
    ASSERT_TRUE(r.Setup(0.0f));
    const Vector3 offset(0, 3, -8);
    for (int i = 0; i < 30; ++i) {
        r.player->transform().SetPosition({0.7f * i, 0.1f * i, -0.3f * i});
        r.h.Frames(1);
        const Quaternion q = Math::Euler(r.cam->pitch(), r.cam->x + r.cam->Xaxis, 0.0f);
        const Vector3 expected = r.player->transform().position() + Vector3(0, 1, 0) + q * offset;
        const Vector3 got = r.camera->transform().position();
        ASSERT_NEAR(glm::length(got - expected), 0.0f, 1e-4f) << "frame " << i;
    }
    // The orbit is level, so the camera looks down by RotationOffset's pitch only.
    EXPECT_NEAR(r.camera->transform().eulerAngles().x, 10.0f, 1e-3f);
}

TEST(CameraControlFollow, StartTakesTheCamerasAnglesWithASignedPitch) {
    Rig r;
    ASSERT_TRUE(r.Setup(30.0f, -10.0f, 30.0f));
    r.cam->isPressed = true;  // hold the angles still for one frame
    r.h.Frames(1);
    EXPECT_NEAR(r.cam->x, 30.0f, 1e-3f);
    // A camera looking up starts looking up, not clamped to a pitch limit.
    EXPECT_NEAR(r.cam->pitch(), -10.0f, 1e-3f);
}

TEST(CameraControlSwing, XaxisTurnsTowardHeadingEverSlowerAndNeverPast) {
    struct Case {
        float heading;
        float firstStep;  // degrees in the first frame at the default speed of 10
    } cases[] = {
        {170.0f, 10.0f * kDt},        // 90 or more off: full rate
        {90.0f, 10.0f * kDt},         //
        {45.0f, 0.5f * 10.0f * kDt},  // half as far off: half the rate
        {-60.0f, -(60.0f / 90.0f) * 10.0f * kDt},
    };
    for (const Case& c : cases) {
        Rig r;
        ASSERT_TRUE(r.Setup(c.heading));
        // A level orbit: the camera's pitch would count into the angle it turns by.
        r.cam->RotationOffset = Vector3(0.0f);
        r.h.Frames(1);
        EXPECT_NEAR(r.cam->Xaxis, c.firstStep, 1e-3f) << "heading " << c.heading;

        float previous = std::fabs(r.cam->Xaxis);
        float lastStep = previous;
        for (int i = 0; i < 600; ++i) {
            r.h.Frames(1);
            const float now = std::fabs(r.cam->Xaxis);
            const float step = now - previous;
            ASSERT_GE(step, -1e-4f) << "heading " << c.heading << " frame " << i;
            if (std::fabs(c.heading) < 90.0f) {
                ASSERT_LE(step, lastStep + 1e-4f) << "closer in must turn slower";
            }
            // It rests once inside the heading's whole degree, at most one small step on.
            ASSERT_LE(now, std::fabs(c.heading) + 0.2f) << "never past the heading";
            previous = now;
            if (step > 0.0f) lastStep = step;
        }
    }
}

TEST(CameraControlSwing, UntouchedAnglesDecayAtTheirRates) {
    Rig r;
    ASSERT_TRUE(r.Setup(180.0f, 40.0f, 30.0f));
    r.h.Frames(60);
    // x from 30 at 10 degrees per second; y from 40 at 50 degrees per second (from the second
    // frame on: the first frame takes the angles, the decay shows after it).
    EXPECT_NEAR(r.cam->x, 30.0f - 60 * 10.0f * kDt, 1e-3f);
    EXPECT_NEAR(r.cam->pitch(), 0.0f, 1e-4f);
    r.h.Frames(200);
    EXPECT_FLOAT_EQ(r.cam->x, 0.0f);
}

TEST(CameraControlSwing, StopsWhenWholeDegreesAgree) {
    Rig r;
    ASSERT_TRUE(r.Setup(10.2f, 20.0f, 5.0f));
    r.cam->Xaxis = 10.9f;
    r.h.Frames(30);
    EXPECT_FLOAT_EQ(r.cam->Xaxis, 10.9f);
    EXPECT_NEAR(r.cam->x, 5.0f, 1e-4f) << "no decay while the swing rests";
    EXPECT_NEAR(r.cam->pitch(), 20.0f, 1e-4f);
}

TEST(CameraControlSwing, SameDirection360ApartKeepsDecayingAndOnlyDithers) {
    Rig r;
    ASSERT_TRUE(r.Setup(350.0f, 10.0f, 0.0f));
    r.cam->Xaxis = -10.0f;
    r.h.Frames(120);
    EXPECT_FLOAT_EQ(r.cam->x, 0.0f);
    EXPECT_FLOAT_EQ(r.cam->pitch(), 0.0f);
    EXPECT_NEAR(r.cam->Xaxis, -10.0f, 0.5f);
}

TEST(CameraControlTouch, PressFreezesSwingAndDecayAndDragTurns) {
    Rig r;
    ASSERT_TRUE(r.Setup(180.0f, 20.0f, 0.0f));
    r.cam->isPressed = true;
    r.cam->InputX = 2.0f;
    r.h.Frames(10);
    EXPECT_FLOAT_EQ(r.cam->Xaxis, 0.0f);
    EXPECT_NEAR(r.cam->x, 10 * 2.0f * 3.5f, 1e-3f);
    EXPECT_NEAR(r.cam->pitch(), 20.0f, 1e-4f);

    // Dragging upward (positive InputY) lowers the pitch.
    r.cam->InputX = 0.0f;
    r.cam->InputY = 1.0f;
    r.h.Frames(2);
    EXPECT_NEAR(r.cam->pitch(), 20.0f - 2 * 3.5f, 1e-4f);
}

TEST(CameraControlTouch, PitchStaysWithinLimitsNarrowedByRotationOffset) {
    struct Case {
        float offsetPitch, inputY;
    } cases[] = {{0, 50}, {0, -50}, {10, 50}, {10, -50}, {30, 50}, {30, -50}};
    for (const Case& c : cases) {
        Rig r;
        ASSERT_TRUE(r.Setup(0.0f));
        r.cam->RotationOffset = {c.offsetPitch, 0, 0};
        r.cam->isPressed = true;
        r.cam->InputY = c.inputY;
        r.h.Frames(20);
        const float expected = c.inputY > 0 ? -89.0f + c.offsetPitch : 89.0f - c.offsetPitch;
        EXPECT_FLOAT_EQ(r.cam->pitch(), expected) << c.offsetPitch << " " << c.inputY;
    }
}

TEST(CameraControlLifecycle, DisabledCameraNeitherMovesNorTurns) {
    Rig r;
    ASSERT_TRUE(r.Setup(180.0f));
    r.h.Frames(5);
    const float xaxis = r.cam->Xaxis;
    r.cam->SetEnabled(false);
    const Vector3 placed(1, 2, 3);
    r.camera->transform().SetPosition(placed);
    r.player->transform().SetPosition({5, 0, 5});
    r.h.Frames(10);
    EXPECT_EQ(r.camera->transform().position(), placed);
    EXPECT_FLOAT_EQ(r.cam->Xaxis, xaxis);
    // The respawn volume's reset shows as soon as it is on again.
    r.cam->x = 0.0f;
    r.cam->Xaxis = 180.0f;
    r.cam->SetEnabled(true);
    r.h.Frames(1);
    EXPECT_NEAR(r.camera->transform().eulerAngles().y, 180.0f, 1e-2f);
}

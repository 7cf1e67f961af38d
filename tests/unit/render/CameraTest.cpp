// Where a camera puts the world on the screen, headless: game code and the UI place markers
// over objects with it, and the camera that renders is the enabled one with the highest
// depth.

#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_w = Screen::width();
        m_h = Screen::height();
    }
    void TearDown() override { Screen::SetSize(m_w, m_h); }

    Camera* MakeCamera(const char* name, Vector3 position, Vector3 euler, float depth = 0.0f) {
        GameObject* go = engine.CreateObject(name);
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        auto* cam = go->AddComponent<Camera>();
        cam->depth = depth;
        return cam;
    }

    Engine engine;

private:
    int m_w = 0, m_h = 0;
};

struct ScreenSize {
    int width, height;
};

TEST_F(CameraTest, WorldToScreenPointFollowsTheAxesAtEveryScreenSize) {
    for (const ScreenSize s : {ScreenSize{1280, 720}, ScreenSize{720, 1280}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Screen::SetSize(s.width, s.height);
        // Looking along +z from 10 units back, turned a quarter to the right for the second
        // camera: the same picture must come out of a different pose.
        struct Pose {
            const char* what;
            Vector3 position, euler, forward, right, up;
        };
        const std::vector<Pose> poses = {
            {"along +z", {0, 1, -10}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
            {"yawed 90", {-10, 1, 0}, {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        };
        for (const Pose& p : poses) {
            SCOPED_TRACE(p.what);
            Camera* cam = MakeCamera("Cam", p.position, p.euler);
            const Vector3 ahead = p.position + p.forward * 10.0f;

            const Vector3 centre = cam->WorldToScreenPoint(ahead);
            EXPECT_NEAR(centre.x, s.width * 0.5f, 0.01f);
            EXPECT_NEAR(centre.y, s.height * 0.5f, 0.01f);
            EXPECT_NEAR(centre.z, 10.0f, 1e-4f);

            const Vector3 right = cam->WorldToScreenPoint(ahead + p.right);
            EXPECT_GT(right.x, s.width * 0.5f + 1.0f) << "right of the view must be right";
            EXPECT_NEAR(right.y, s.height * 0.5f, 0.01f);
            const Vector3 up = cam->WorldToScreenPoint(ahead + p.up);
            EXPECT_GT(up.y, s.height * 0.5f + 1.0f) << "y counts up from the bottom";

            // With a 60 degree vertical view, tan(30) * 10 units up reaches the top edge.
            const Vector3 top = cam->WorldToScreenPoint(ahead + p.up * (std::tan(0.5236f) * 10));
            EXPECT_NEAR(top.y, static_cast<float>(s.height), 0.5f);

            const Vector3 behind = cam->WorldToScreenPoint(p.position - p.forward * 3.0f);
            EXPECT_NEAR(behind.z, -3.0f, 1e-4f);

            // A ray through a point's screen position passes through the point.
            const Vector3 target = ahead + p.right * 2.0f + p.up * 1.5f;
            const Vector3 sp = cam->WorldToScreenPoint(target);
            const Ray ray = cam->ScreenPointToRay({sp.x, sp.y});
            const Vector3 toTarget = target - ray.origin;
            const float along = glm::dot(toTarget, ray.direction);
            EXPECT_NEAR(glm::length(ray.GetPoint(along) - target), 0.0f, 1e-3f);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);

            Destroy(&cam->gameObject());
            engine.Frame(1.0f / 60.0f);
        }
    }
}

TEST_F(CameraTest, TheEnabledCameraWithTheHighestDepthRenders) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* menu = MakeCamera("Menu", {}, {}, 0.0f);
    Camera* follow = MakeCamera("Follow", {}, {}, 5.0f);
    Camera* preview = MakeCamera("Preview", {}, {}, 2.0f);
    EXPECT_EQ(Camera::main(), follow);

    follow->SetEnabled(false);
    EXPECT_EQ(Camera::main(), preview);
    preview->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), menu) << "a camera on an inactive object does not render";
    follow->SetEnabled(true);
    EXPECT_EQ(Camera::main(), follow);

    // A tie goes to the camera enabled first, whatever order they were made in.
    Camera* twin = MakeCamera("Twin", {}, {}, 5.0f);
    EXPECT_EQ(Camera::main(), follow);
    follow->SetEnabled(false);
    follow->SetEnabled(true);
    EXPECT_EQ(Camera::main(), twin);

    Destroy(&twin->gameObject());
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Camera::main(), follow) << "a destroyed camera leaves the list";
}

}  // namespace

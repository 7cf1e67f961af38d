// The obstacle templates as level designers get them, in the demo yard: every piece loads
// with its designer values and does its job through the physics bodies the templates carry;
// and sliders, walls and scrolling belts run without touching the heap.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "level/GameManager.h"
#include "mechanics/AnimatedTextures.h"
#include "mechanics/BallThrow.h"
#include "mechanics/MovableObs.h"
#include "mechanics/WallMovable.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "support/SceneHarness.h"

namespace {

const std::string kYard = WOBBLE_ASSET_DIR "/scenes/ObstacleYard.json";

int CountRoots(const SceneHarness& h, const std::string& name) {
    int n = 0;
    for (const auto& r : const_cast<SceneHarness&>(h).engine().roots())
        if (r->name() == name && !r->destroyed()) ++n;
    return n;
}

TEST(ObstacleYard, TemplatesCarryTheirDesignerValuesAndKinematicBodies) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(kYard));
    ASSERT_NE(GameManager::manager, nullptr);
    EXPECT_TRUE(GameManager::manager->GameStart);

    auto* slider = h.Find<MovableObs>("Yard/SliderA");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->distance, 5.0f);
    EXPECT_FLOAT_EQ(slider->speed, 3.0f);
    EXPECT_TRUE(slider->horizontal);
    auto* sliderB = h.Find<MovableObs>("Yard/SliderB");
    EXPECT_TRUE(sliderB->Invert);
    EXPECT_FLOAT_EQ(sliderB->lowerEnd(), 1.0f);
    EXPECT_FLOAT_EQ(sliderB->upperEnd(), 6.0f);

    auto* wall = h.Find<WallMovable>("Yard/Walls/Wall0");
    ASSERT_NE(wall, nullptr);
    EXPECT_FLOAT_EQ(wall->height, 3.0f);
    EXPECT_FLOAT_EQ(wall->speed, 2.0f);
    EXPECT_FLOAT_EQ(wall->wait, 0.5f);
    EXPECT_TRUE(wall->isRandom);
    EXPECT_FLOAT_EQ(h.Find<WallMovable>("Yard/Walls/Wall1")->lowEnd(), -3.0f);

    for (const char* path : {"Yard/SliderA", "Yard/Walls/Wall0"}) {
        auto* body = h.Find<Rigidbody>(path);
        ASSERT_NE(body, nullptr) << path;
        EXPECT_TRUE(body->isKinematic) << path;
    }
    EXPECT_EQ(h.Find("Yard/SliderA")->tag(), "Obstacle");
    EXPECT_EQ(h.Find("Yard/Walls/Wall0")->tag(), "Wall");

    auto* thrower = h.Find<BallThrow>("Yard/ThrowerLeft");
    ASSERT_NE(thrower, nullptr);
    ASSERT_EQ(thrower->item.size(), 1u);
    EXPECT_NE(thrower->throwPoint, nullptr);
    EXPECT_FLOAT_EQ(thrower->DestroyTime, 20.0f);
    EXPECT_FLOAT_EQ(h.Find<BallThrow>("Yard/ThrowerRight")->DelayStart, 1.2f);

    auto* belt = h.Find<AnimatedTextures>("Yard/BeltScroller");
    ASSERT_NE(belt, nullptr);
    ASSERT_NE(belt->mat, nullptr);
    // The scroller and both belts share one material.
    EXPECT_EQ(&h.Find("Yard/BeltLeft/Belt")->GetComponent<Renderer>()->drawnMaterial(), belt->mat);
    EXPECT_EQ(&h.Find("Yard/BeltRight/Belt")->GetComponent<Renderer>()->drawnMaterial(), belt->mat);
}

TEST(ObstacleYard, KinematicSlidersAndWallsMoveAtTheirSpeedThroughThePhysicsStep) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(kYard));
    const Transform& slider = h.Find("Yard/SliderA")->transform();
    const Transform& wall = h.Find("Yard/Walls/Wall0")->transform();
    const Transform& zslider = h.Find("Yard/SliderC")->transform();
    const Vector3 s0 = slider.position(), z0 = zslider.position();
    h.Seconds(1.0f);
    EXPECT_NEAR(slider.position().x - s0.x, 3.0f, 0.15f);
    EXPECT_NEAR(zslider.position().z - z0.z, 2.0f, 0.15f);
    EXPECT_EQ(zslider.position().x, z0.x);
    // Sunk 3 below the floor, it stands fully out of it after 1.5 s.
    EXPECT_NEAR(wall.position().y, -3.0f + 2.0f, 0.15f);
    h.Seconds(0.6f);
    EXPECT_GE(wall.position().y, 0.0f);
    EXPECT_LE(wall.position().y, 0.1f);
}

TEST(ObstacleYard, ThrowersThrowBallsThatFlyAcrossTheYardAndPlayTheirThrow) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(kYard));
    auto* left = h.Find<BallThrow>("Yard/ThrowerLeft");
    auto* anim = h.Find<Animator>("Yard/ThrowerLeft");
    ASSERT_TRUE(left && anim);
    const Vector3 from = left->throwPoint->position();
    const Vector3 forward = left->throwPoint->forward();
    h.Frames(1);
    EXPECT_EQ(CountRoots(h, "ThrownBall"), 1);
    EXPECT_TRUE(anim->IsInState(0, "Throw"));
    GameObject* ball = nullptr;
    for (const auto& r : h.engine().roots())
        if (r->name() == "ThrownBall") ball = r.get();
    ASSERT_NE(ball, nullptr);
    auto* body = ball->GetComponent<Rigidbody>();
    h.Frames(2);
    // Force 550 on a 1 kg ball for one step: 11 m/s.
    const float along = glm::dot(body->velocity(), forward);
    EXPECT_NEAR(along, 550.0f * Time::FixedDeltaTime(), 0.5f);
    h.Seconds(0.5f);
    const Vector3 flown = ball->transform().position() - from;
    EXPECT_GT(glm::dot(flown, Math::Normalize(Vector3(forward.x, 0, forward.z))), 3.0f);
    // The right thrower waits 1.2 s for its first throw.
    EXPECT_EQ(CountRoots(h, "ThrownBall"), 1);
    h.Seconds(1.0f);
    EXPECT_EQ(CountRoots(h, "ThrownBall"), 2);
}

TEST(ObstacleYard, BeltsScrollAlongTheirLength) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(kYard));
    auto* belt = h.Find<AnimatedTextures>("Yard/BeltScroller");
    const Vector2 start = belt->mat->textureOffset;
    h.Seconds(2.0f);
    EXPECT_EQ(belt->mat->textureOffset.x, start.x);
    EXPECT_NEAR(belt->mat->textureOffset.y - start.y, -0.6f * 2.0f, 0.02f);
}

// Where every obstacle and thrown ball of the yard is after a while.
std::vector<Vector3> YardAfter(uint64_t seed, float seconds) {
    SceneHarness h(seed);
    EXPECT_TRUE(h.Load(kYard));
    h.Seconds(seconds);
    std::vector<Vector3> out;
    for (const char* path : {"Yard/SliderA", "Yard/SliderB", "Yard/SliderC", "Yard/Walls/Wall0",
                             "Yard/Walls/Wall1", "Yard/Walls/Wall2", "Yard/Walls/Wall3"})
        out.push_back(h.Find(path)->transform().position());
    for (const auto& r : h.engine().roots())
        if (r->name() == "ThrownBall" && !r->destroyed()) out.push_back(r->transform().position());
    return out;
}

TEST(ObstacleYard, TheSameSeedPlaysTheSameYardAndAnotherSeedHoldsTheWallsOtherwise) {
    const std::vector<Vector3> a = YardAfter(5, 12.0f);
    EXPECT_EQ(a, YardAfter(5, 12.0f));
    // Random holds and throw intervals come from the seed: some seed among a few must
    // differ from seed 5 somewhere.
    bool differs = false;
    for (uint64_t seed : {6u, 7u, 8u}) differs = differs || YardAfter(seed, 12.0f) != a;
    EXPECT_TRUE(differs);
}

TEST(ObstacleYard, SlidersWallsAndBeltsRunWithoutTouchingTheHeap) {
    for (const char* fixture :
         {"mechanics/Sliders.json", "mechanics/Walls.json", "mechanics/Textures.json"}) {
        SceneHarness h;
        ASSERT_TRUE(h.Load(fixture));
        if (GameManager::manager) GameManager::manager->GameStart = true;
        // Long enough for every wall to have paused, held and turned a few times, so the
        // routine pool and list have grown to what the walls need at most.
        h.Seconds(10.0f);
        const uint64_t before = HeapAllocationCount();
        h.Seconds(20.0f);
        EXPECT_EQ(HeapAllocationCount(), before) << fixture;
    }
}

}  // namespace

// The courses built on turning obstacles, Tumble Drum Climb, Pendulum Pass and the gauntlet's
// bars and hammers: their arms, drums and pendulums stand still until play, never reach a start or
// respawn spot, carry and knock runners as a player sees them do.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bots/MountainAi.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "ragdoll/RagdollSystem.h"
#include "support/SceneHarness.h"

namespace {

std::string ScenePath(const char* file) {
    return std::string(WOBBLE_ASSET_DIR) + "/scenes/" + file;
}

// Every collider of the course's turning obstacles (the objects under `root`).
std::vector<Collider*> Turning(SceneHarness& h, const char* root) {
    std::vector<Collider*> out;
    h.Find(root)->GetComponentsInChildren(out);
    return out;
}

// Where a runner stands still while something could hit it: the start grid (every
// character's spot) and each checkpoint's spawn spot.
std::vector<Vector3> StandingSpots(SceneHarness& h) {
    std::vector<Vector3> out;
    for (PlayerController* pc : GameManager::manager->Players())
        out.push_back(pc->transform().position());
    for (const auto& child : h.Find("Checkpoints")->children())
        out.push_back(child->transform().position());
    return out;
}

// How near the box comes to the spot's standing capsule (radius 0.5, 1.6 tall).
float Reach(const Bounds& b, const Vector3& spot) {
    const Vector3 low = spot, high = spot + Vector3(0.0f, 1.6f, 0.0f);
    const Vector3 nearest = glm::clamp(glm::clamp(b.center, low, high), b.min(), b.max());
    const Vector3 onCapsule = glm::clamp(nearest, low, high);
    return glm::length(nearest - onCapsule) - 0.5f;
}

struct TurningCourse {
    const char* file;
    const char* obstacles;
};

const TurningCourse kCourses[] = {{"RaceDrums.json", "Arms"},
                                  {"RacePendulums.json", "Pendulums"},
                                  {"RaceGauntlet.json", "Bars"},
                                  {"RaceGauntlet.json", "Hammers"}};

// The course's own bots stand aside (disabled brains) so a test can place runners.
void StillBots(SceneHarness& h) {
    std::vector<MountainAi*> brains;
    h.engine().FindObjectsOfType(brains, true);
    for (MountainAi* b : brains) b->SetEnabled(false);
}

}  // namespace

TEST(TurningCourses, ObstaclesStandStillUntilPlayAndNeverReachAStartOrRespawnSpot) {
    for (const TurningCourse& c : kCourses) {
        SCOPED_TRACE(c.file);
        SceneHarness h;
        ASSERT_TRUE(h.Load(ScenePath(c.file)));
        h.Frames(1);
        GameManager* gm = GameManager::manager;
        const std::vector<Vector3> spots = StandingSpots(h);
        const std::vector<Collider*> parts = Turning(h, c.obstacles);
        ASSERT_FALSE(parts.empty());
        std::vector<Vector3> before, sizeBefore;
        for (Collider* p : parts) {
            before.push_back(p->bounds().center);
            sizeBefore.push_back(p->bounds().size());
        }
        ASSERT_TRUE(h.RunUntil([&] { return gm->GameStart; }, 60 * 15));
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_LT(glm::length(parts[i]->bounds().center - before[i]), 0.01f)
                << parts[i]->gameObject().Path() << " moved before play";
        StillBots(h);
        // Twelve seconds of play: two full swings of the slowest of them.
        bool moved = false;
        for (int frame = 0; frame < 60 * 12; ++frame) {
            h.Frames(1);
            for (size_t i = 0; i < parts.size(); ++i) {
                const Bounds b = parts[i]->bounds();
                // A swing carries a part away; a bar turning on its hub turns its box.
                moved = moved || glm::length(b.center - before[i]) > 1.0f ||
                        glm::length(b.size() - sizeBefore[i]) > 1.0f;
                for (const Vector3& s : spots)
                    ASSERT_GT(Reach(b, s), 0.3f) << parts[i]->gameObject().Path() << " reaches ("
                                                 << s.x << ", " << s.y << ", " << s.z << ")";
            }
        }
        EXPECT_TRUE(moved) << "nothing swung in play";
    }
}

TEST(TurningCourses, ADrumCarriesARunnerStandingOnItSideways) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(ScenePath("RaceDrums.json")));
    h.Frames(1);
    GameManager* gm = GameManager::manager;
    ASSERT_TRUE(h.RunUntil([&] { return gm->GameStart; }, 60 * 15));
    StillBots(h);
    // One runner on the crown of each drum of the first pair; they turn opposite ways, so the
    // two are carried apart along x.
    PlayerController* left = gm->Players()[0];
    PlayerController* right = gm->Players()[1];
    const float leftX = h.Find("Drums/DrumLeft")->transform().position().x;
    const float rightX = h.Find("Drums/DrumRight")->transform().position().x;
    left->transform().SetPosition({leftX, 2.1f, 32.0f});
    right->transform().SetPosition({rightX, 2.1f, 32.0f});
    for (PlayerController* pc : {left, right})
        pc->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
    // The motor's torque starts from nothing with play, so the pushed drum takes a while.
    h.Frames(60 * 4);
    const float dl = left->transform().position().x - leftX;
    const float dr = right->transform().position().x - rightX;
    EXPECT_GT(std::abs(dl), 0.2f) << "the left drum carried its runner " << dl;
    EXPECT_GT(std::abs(dr), 0.2f) << "the right drum carried its runner " << dr;
    EXPECT_LT(dl * dr, 0.0f) << "the pair turns opposite ways";
}

TEST(TurningCourses, APendulumSwingingThroughARunnerKnocksItOver) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(ScenePath("RacePendulums.json")));
    h.Frames(1);
    GameManager* gm = GameManager::manager;
    ASSERT_TRUE(h.RunUntil([&] { return gm->GameStart; }, 60 * 15));
    StillBots(h);
    // Standing right under the gauntlet's first pendulum, where its bob passes lowest.
    PlayerController* runner = gm->Players()[0];
    const Vector3 pivot = h.Find("Pendulums/GateC1")->transform().position();
    runner->transform().SetPosition({pivot.x, 0.0f, pivot.z});
    runner->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
    auto* ragdoll = runner->GetComponent<RagdollSystem>();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_TRUE(h.RunUntil([&] { return ragdoll->m_State != PlayerStates::Animated; }, 60 * 6))
        << "the swing passed through without knocking the runner over";
}

TEST(TurningCourses, TheGauntletsRollersCarryARunnerStandingOnThemBackTowardTheStart) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(ScenePath("RaceGauntlet.json")));
    h.Frames(1);
    GameManager* gm = GameManager::manager;
    ASSERT_TRUE(h.RunUntil([&] { return gm->GameStart; }, 60 * 15));
    StillBots(h);
    // One runner standing still on the crown of each roller, none touching another.
    const char* const rollers[] = {"Rollers/Roller0", "Rollers/Roller1", "Rollers/Roller2",
                                   "Rollers/Roller3"};
    std::vector<float> startZ;
    for (size_t i = 0; i < std::size(rollers); ++i) {
        const Vector3 axis = h.Find(rollers[i])->transform().position();
        PlayerController* runner = gm->Players()[i];
        runner->transform().SetPosition({-3.0f + 2.0f * static_cast<float>(i), 0.3f, axis.z});
        runner->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
        startZ.push_back(axis.z);
    }
    h.Seconds(1.5f);
    for (size_t i = 0; i < std::size(rollers); ++i) {
        const Vector3 p = gm->Players()[i]->transform().position();
        EXPECT_LT(p.z, startZ[i] - 0.3f) << rollers[i] << " did not carry its runner back";
        EXPECT_GT(p.y, -0.5f) << rollers[i] << " dropped its runner through the floor";
    }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "level/DeathTrigger.h"
#include "mechanics/BallThrow.h"
#include "mechanics/MovableObs.h"
#include "mechanics/WallMovable.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "ragdoll/Bounce.h"
#include "support/SceneHarness.h"

namespace {

// Race courses that carry obstacles.
const char* const kCourses[] = {"RaceHills.json", "RaceWalls.json", "RaceGauntlet.json"};

// Closest an obstacle's collider may come to a respawn spot, horizontally, units: a
// character put back there stands clear of it (capsule radius 0.5) with a step to spare.
constexpr float kRespawnClearance = 3.0f;

float FlatDistance(const Bounds& b, const Vector3& p) {
    const float dx = std::max({b.min().x - p.x, 0.0f, p.x - b.max().x});
    const float dz = std::max({b.min().z - p.z, 0.0f, p.z - b.max().z});
    return std::sqrt(dx * dx + dz * dz);
}

template <class T>
void AddColliders(const Engine& e, std::vector<Collider*>& out) {
    std::vector<T*> found;
    e.FindObjectsOfType(found);
    for (T* t : found) t->gameObject().GetComponentsInChildren(out);
}

}  // namespace

// A character put back at a checkpoint must not land in an obstacle's reach: sampled over
// the preview, the countdown and the first seconds of play, so sliders and walls are seen
// all along their travel.
TEST(RaceObstacles, NoObstacleReachesARespawnSpot) {
    for (const char* file : kCourses) {
        SCOPED_TRACE(file);
        SceneHarness h;
        ASSERT_TRUE(h.Load(std::string(WOBBLE_ASSET_DIR) + "/scenes/" + file));
        h.Frames(1);
        std::vector<Collider*> colliders;
        AddColliders<Bounce>(h.engine(), colliders);
        AddColliders<MovableObs>(h.engine(), colliders);
        AddColliders<WallMovable>(h.engine(), colliders);
        AddColliders<BallThrow>(h.engine(), colliders);
        ASSERT_FALSE(colliders.empty()) << "the course has no obstacles";
        std::vector<DeathTrigger*> respawns;
        h.engine().FindObjectsOfType(respawns);
        ASSERT_FALSE(respawns.empty());
        for (int sample = 0; sample < 250; ++sample) {
            for (const DeathTrigger* d : respawns) {
                ASSERT_NE(d->spawnPoint, nullptr);
                const Vector3 spot = d->spawnPoint->position();
                for (const Collider* c : colliders) {
                    const float gap = FlatDistance(c->bounds(), spot);
                    ASSERT_GE(gap, kRespawnClearance)
                        << c->gameObject().name() << " at " << h.frames() << " frames, "
                        << "respawn spot of checkpoint " << d->CheckPoint;
                }
            }
            h.Seconds(0.1f);
        }
    }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "level/DeathTrigger.h"
#include "level/GameManager.h"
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

namespace {

// A row of sliding walls across a stretch of Shuffle Street: the walls under `root` whose
// middle lies at `z`, across ground from `left` to `right`.
struct WallRow {
    const char* root;
    float z;
    float left, right;
};

// The widest stretch of [left, right] at the row's z that no wall of the row covers.
float WidestGap(const std::vector<Bounds>& walls, float left, float right) {
    std::vector<std::pair<float, float>> cover;
    for (const Bounds& b : walls) cover.emplace_back(b.min().x, b.max().x);
    std::sort(cover.begin(), cover.end());
    float widest = 0.0f, from = left;
    for (const auto& [lo, hi] : cover) {
        widest = std::max(widest, std::min(lo, right) - from);
        from = std::max(from, hi);
    }
    return std::max(widest, right - from);
}

}  // namespace

// Sliding walls open and close the way, but never all of it: every row leaves a gap a
// runner fits through (a capsule is 1 wide) all through its travel.
TEST(RaceObstacles, EveryRowOfSlidingWallsLeavesAWayThrough) {
    const WallRow rows[] = {
        {"Shutters", 12.0f, -7.0f, 7.0f},       {"Shutters", 20.0f, -7.0f, 7.0f},
        {"Shutters", 28.0f, -7.0f, 7.0f},       {"Shutters", 35.0f, -7.0f, 7.0f},
        {"AlleySliders", 57.0f, -11.0f, -5.0f}, {"AlleySliders", 62.0f, -11.0f, -5.0f},
        {"AlleySliders", 67.0f, -11.0f, -5.0f}, {"AlleySliders", 72.0f, -11.0f, -5.0f},
        {"FinishShutter", 83.0f, -13.0f, 13.0f}};
    SceneHarness h;
    ASSERT_TRUE(h.Load(std::string(WOBBLE_ASSET_DIR) + "/scenes/RaceWalls.json"));
    h.Frames(1);
    GameManager* gm = GameManager::manager;
    ASSERT_TRUE(h.RunUntil([&] { return gm->GameStart; }, 60 * 15));
    std::vector<std::vector<Collider*>> walls;
    for (const WallRow& row : rows) {
        std::vector<MovableObs*> sliders;
        h.Find(row.root)->GetComponentsInChildren(sliders);
        std::vector<Collider*> inRow;
        for (MovableObs* s : sliders)
            if (std::abs(s->transform().position().z - row.z) < 0.5f)
                s->gameObject().GetComponents(inRow);
        EXPECT_FALSE(inRow.empty()) << row.root << " has no walls at z " << row.z;
        walls.push_back(inRow);
    }
    float narrowest[std::size(rows)];
    std::fill(std::begin(narrowest), std::end(narrowest), 1e9f);
    // Twelve seconds of play: every wall goes out and back at least once.
    for (int frame = 0; frame < 60 * 12; ++frame) {
        h.Frames(1);
        for (size_t r = 0; r < std::size(rows); ++r) {
            std::vector<Bounds> boxes;
            for (const Collider* c : walls[r]) boxes.push_back(c->bounds());
            narrowest[r] = std::min(narrowest[r], WidestGap(boxes, rows[r].left, rows[r].right));
        }
    }
    for (size_t r = 0; r < std::size(rows); ++r)
        EXPECT_GE(narrowest[r], 1.5f)
            << rows[r].root << " at z " << rows[r].z << " closes to " << narrowest[r];
}

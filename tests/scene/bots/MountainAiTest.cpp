// The race bot on a small course: start, ramp, a gap with an off-mesh link and jump cues,
// two routes side by side.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bots/BotSteering.h"
#include "bots/MountainAi.h"
#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavModule.h"
#include "support/SceneHarness.h"

namespace {

struct Course {
    SceneHarness h;
    explicit Course(uint64_t seed = 1) : h(seed) {
        Log::SetEcho(false);
        EXPECT_TRUE(h.Load("bots/Course.json"));
    }
    ~Course() { Log::SetEcho(true); }
    MountainAi* Bot(const char* name) { return h.Find<MountainAi>(name); }
};

}  // namespace

TEST(MountainAiCourse, BothBotsRunTheCourseOverTheGapToTheFinish) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        Course c(seed);
        auto* b1 = c.Bot("Bot1");
        auto* b2 = c.Bot("Bot2");
        ASSERT_TRUE(b1 && b2);
        ASSERT_TRUE(c.h.RunUntil([&] { return GameManager::manager->reach == 2; }, 60 * 30))
            << "seed " << seed;
        EXPECT_FALSE(b1->gameObject().activeSelf()) << "the finish takes the bots out";
        EXPECT_FALSE(b2->gameObject().activeSelf());
    }
}

namespace {

// Runs the course with the jump and dive cues switched off, so only the link can make the
// bot jump. Returns {frames on the link, frames on the link with a jump request, frames with
// a jump request anywhere}.
std::array<int, 3> CrossTheGap(bool canOffMeshJump) {
    Course c;
    c.h.Find("JumpCue")->SetActive(false);
    c.h.Find("DiveCue")->SetActive(false);
    c.h.Find("Bot2")->SetActive(false);
    MountainAi* b = c.Bot("Bot1");
    b->CanOffMeshJump = canOffMeshJump;
    std::array<int, 3> n{};
    for (int f = 0; f < 60 * 9; ++f) {
        c.h.Frames(1);
        const bool onLink = b->agent->isOnOffMeshLink();
        const bool jumping = b->controller()->JumpInput;
        n[0] += onLink;
        n[1] += onLink && jumping;
        n[2] += jumping;
    }
    return n;
}

}  // namespace

TEST(MountainAiCourse, WithOffMeshJumpsItAsksToJumpOnEveryFrameOnTheLink) {
    const std::array<int, 3> n = CrossTheGap(true);
    ASSERT_GT(n[0], 0) << "the route crosses the gap's link";
    EXPECT_EQ(n[1], n[0]);
}

TEST(MountainAiCourse, WithoutOffMeshJumpsItCrossesTheLinkWithoutAJumpRequest) {
    const std::array<int, 3> n = CrossTheGap(false);
    ASSERT_GT(n[0], 0);
    EXPECT_EQ(n[2], 0);
}

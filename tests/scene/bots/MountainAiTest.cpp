// The race bot on a small course: start, ramp, a gap with an off-mesh link and jump cues,
// two routes side by side.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bots/BotSteering.h"
#include "bots/MountainAi.h"
#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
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

TEST(MountainAiCourse, BothBotsRunTheCourseToTheirLastNode) {
    Course c;
    auto* b1 = c.Bot("Bot1");
    auto* b2 = c.Bot("Bot2");
    ASSERT_TRUE(b1 && b2);
    c.h.Frames(1);
    // Where each bot stood when its route ran out (its target became the zero vector).
    Vector3 done[2]{};
    bool finished[2]{};
    ASSERT_TRUE(c.h.RunUntil(
        [&] {
            MountainAi* bots[2] = {b1, b2};
            for (int i = 0; i < 2; ++i)
                if (!finished[i] && bots[i]->target() == Vector3(0.0f)) {
                    finished[i] = true;
                    done[i] = bots[i]->transform().position();
                }
            return finished[0] && finished[1];
        },
        60 * 30));
    int i = 0;
    for (MountainAi* b : {b1, b2}) {
        const Vector3 last = b->graph()->GetNodePosition(6);
        // Across the gap, on the landing, within the bot's reach of the last node.
        EXPECT_LT(BotSteering::HorizontalDistance(done[i], last), 4.6f) << b->gameObject().name();
        EXPECT_GT(done[i].y, 1.5f) << b->gameObject().name();
        ++i;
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

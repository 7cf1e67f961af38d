// The race bot on a small course: start, ramp, a gap with an off-mesh link and jump cues,
// two routes side by side.

#include <gtest/gtest.h>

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

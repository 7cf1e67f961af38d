// The ragdoll demo scene (build index 21): it loads, the runner meets the ragdoll bumper and
// goes flying, the faller lies and gets up, again and again, and everyone stays on the
// ground.

#include <gtest/gtest.h>

#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "ragdoll/RagdollSystem.h"
#include "support/SceneHarness.h"

TEST(RagdollDemoScene, RunnersFlyFallersGetUpNobodyLeaves) {
    SceneHarness h;
    ASSERT_TRUE(h.LoadIndex(21));
    auto* runner = h.Find<RagdollSystem>("Runner");
    auto* faller = h.Find<RagdollSystem>("Faller");
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(faller, nullptr);
    bool runnerFlew = false;
    int fallerGetUps = 0;
    PlayerStates last = faller->m_State;
    for (int f = 0; f < 60 * 12; ++f) {
        h.Frames(1);
        if (runner->m_State == PlayerStates::RagdollMode &&
            runner->m_HipsTransform->position().y > 1.0f)
            runnerFlew = true;
        if (last == PlayerStates::RagdollToAnim && faller->m_State == PlayerStates::Animated)
            ++fallerGetUps;
        last = faller->m_State;
        for (const char* name : {"Runner", "Hopper", "Faller"}) {
            const Vector3 p = h.Find(name)->transform().position();
            ASSERT_GT(p.y, -1.0f) << name << " frame " << f;
            ASSERT_LT(glm::length(Vector3(p.x, 0, p.z)), 20.0f) << name << " frame " << f;
        }
    }
    EXPECT_TRUE(runnerFlew);
    EXPECT_GE(fallerGetUps, 2);
}

/*
 * Starts play on the level at index 3 and prints a trace line for each active hexagon bot every
 * 0.1 seconds, over 50 samples or five seconds; only the loading is asserted, so the output is
 * meant for reading.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "bots/HexagonAi.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "support/SceneHarness.h"
TEST(HexDbg, Bots) {
    SceneHarness h;
    ASSERT_TRUE(h.LoadIndex(3));
    h.Frames(2);
    GameManager::manager->StartGame();
    for (int k = 0; k < 50; ++k) {
        h.Seconds(0.1f);
        for (int b = 1; b <= 19; ++b) {
            char n[8]; snprintf(n, sizeof n, "Bot%02d", b);
            auto* ai = h.Find<HexagonAi>(n);
            // Bots that are gone or inactive are skipped, so a bot's lines simply stop in the
            // trace.
            if (!ai || !ai->gameObject().activeInHierarchy()) continue;
            auto* a = ai->GetComponent<NavMeshAgent>();
            auto* p = ai->GetComponent<PlayerController>();
            Vector3 x = ai->transform().position();
            printf("%d %s %.2f %.2f %.2f on%d en%d st%d i%d t %.2f %.2f %.2f mv %.2f %.2f rem %.2f\n", k, n, x.x, x.y, x.z, a->isOnNavMesh(), a->enabled(), (int)p->m_state, ai->index, ai->target().x, ai->target().y, ai->target().z, p->MoveDirection.x, p->MoveDirection.z, a->remainingDistance());
        }
    }
}

// Agents: paths round corners, distances, re-planning only when needed, obstacles, links,
// the off-mesh answers and the steady state.

#include <algorithm>
#include <cmath>

#include "platform/Platform.h"
#include "platform/physics/Rigidbody.h"
#include "unit/nav/NavFixture.h"

namespace {

float Dist2D(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Walks the agent's transform toward its second corner by `step` a frame, as a bot's
// character would run, for at most `frames` frames or until `done`.
template <class Done>
int WalkAlong(Engine& e, NavMeshAgent* a, float step, int frames, Done done) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return i;
        const auto c = a->corners();
        if (c.size() < 2) return i;
        const Vector3 here = a->transform().position();
        Vector3 to = c[1] - here;
        to.y = 0.0f;
        const float len = glm::length(to);
        a->transform().SetPosition(len <= step ? Vector3(c[1].x, here.y, c[1].z)
                                               : here + to / len * step);
        e.Frame(1.0f / 60.0f);
    }
    return frames;
}

}  // namespace

class NavAgentTest : public NavTest {};

TEST_F(NavAgentTest, PathGoesRoundTheInnerCornerOfTheL) {
    Load("Corridor.json");
    NavMeshAgent* a = Agent("Agent");
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination(Vector3(8.5f, 0, 16)));
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    std::vector<Vector3> c;
    ASSERT_GE(a->GetCorners(c), 3);
    // First corner: where the agent stands; last: the destination.
    EXPECT_LT(Dist2D(c.front(), Vector3(-8, 0, 0)), 0.05f);
    EXPECT_LT(Dist2D(c.back(), Vector3(8.5f, 0, 16)), 0.05f);
    // A corner rounds the inside of the bend (x = 7, z = 1.5) at about the agent's radius.
    const bool hugs = std::any_of(c.begin() + 1, c.end() - 1, [](const Vector3& p) {
        const float d = Dist2D(p, Vector3(7.0f, 0, 1.5f));
        return d > 0.4f && d < 0.9f;
    });
    EXPECT_TRUE(hugs);
    // No straight cut across the missing quarter of the L.
    for (size_t i = 1; i < c.size(); ++i) {
        const Vector3 mid = 0.5f * (c[i - 1] + c[i]);
        EXPECT_FALSE(mid.x < 7.0f && mid.z > 1.5f) << "segment " << i;
    }
    // The path's length is at least the two legs less the corner's cut.
    EXPECT_GT(a->remainingDistance(), 15.5f + 15.0f - 1.5f);
}

TEST_F(NavAgentTest, RemainingDistanceShrinksAsTheTransformMovesAlong) {
    Load("Corridor.json");
    NavMeshAgent* a = Agent("Agent");
    ASSERT_TRUE(a->SetDestination(Vector3(8.5f, 0, 16)));
    float last = a->remainingDistance();
    int checks = 0;
    WalkAlong(*engine, a, 0.1f, 600, [&] {
        const float now = a->remainingDistance();
        EXPECT_LE(now, last + 1e-3f);
        last = now;
        ++checks;
        return now < 0.2f;
    });
    EXPECT_GT(checks, 100);
    EXPECT_LT(a->remainingDistance(), 0.2f);
    EXPECT_LT(Dist2D(a->transform().position(), Vector3(8.5f, 0, 16)), 0.3f);
}

// A character pushed about drags its agent across polygons; on open floor its path to the
// destination stays one straight line, never a bend back around a point where polygons meet
// (two bots held off such a point from either side would push each other there forever).
TEST_F(NavAgentTest, APushedAgentsPathAcrossOpenFloorStaysStraight) {
    Load("OpenFloor.json");
    NavMeshAgent* a = Agent("Agent");
    Put(a, Vector3(-6.0f, 0, -5.0f));
    Frames(1);
    ASSERT_TRUE(a->SetDestination(Vector3(8.5f, 0, -8.5f)));
    int bent = 0;
    for (int i = 0; i < 600; ++i) {
        // Wandering over the southern half, crossing many polygon edges both ways.
        const float t = 0.02f * static_cast<float>(i);
        Put(a, Vector3(-2.0f + 6.5f * std::sin(1.3f * t), 0, -5.0f + 3.5f * std::sin(2.1f * t)));
        Frames(1);
        if (a->corners().size() != 2) ++bent;
    }
    EXPECT_EQ(bent, 0);
}

TEST_F(NavAgentTest, OwnStepStopsAtTheStoppingDistance) {
    Load("Flat.json");
    NavMeshAgent* w = Agent("Walker");
    ASSERT_TRUE(w->SetDestination(Vector3(8, 0, 8)));
    Frames(60);
    // Under way along +x, turned to face it.
    EXPECT_GT(w->transform().position().x, -6.0f);
    EXPECT_NEAR(w->transform().eulerAngles().y, 90.0f, 1.0f);
    EXPECT_NEAR(w->transform().position().y, 0.0f, 0.2f);
    Frames(60 * 7);
    EXPECT_NEAR(w->remainingDistance(), w->stoppingDistance, 0.15f);
    const Vector3 stopped = w->transform().position();
    Frames(30);
    EXPECT_LT(glm::length(w->transform().position() - stopped), 0.02f);
    // An agent that does not step itself stays where its transform is.
    NavMeshAgent* a = Agent("Agent");
    ASSERT_TRUE(a->SetDestination(Vector3(8, 0, -8)));
    Frames(30);
    EXPECT_LT(Dist2D(a->transform().position(), Vector3(-8, 0, -8)), 1e-4f);
}

TEST_F(NavAgentTest, SmallDestinationMovesAdjustThePathWithoutANewSearch) {
    Load("Corridor.json");
    NavMeshAgent* a = Agent("Agent");
    ASSERT_TRUE(a->SetDestination(Vector3(8.5f, 0, 16)));
    const long long searches = a->fullSearches();
    struct Move {
        Vector3 to;
        long long extraSearches;
        const char* what;
    };
    const Move moves[] = {
        {{8.51f, 0, 16}, 0, "1 cm"},
        {{8.51f, 0, 16.01f}, 0, "1 cm more"},
        {{8.5f, 0, 16.3f}, 0, "within the re-plan distance of the searched one"},
        {{8.5f, 0, 12}, 1, "4 m: a new search"},
        {{8.5f, 0, 12.01f}, 0, "1 cm from the new one"},
    };
    long long expected = searches;
    for (const Move& m : moves) {
        ASSERT_TRUE(a->SetDestination(m.to)) << m.what;
        Frames(1);
        expected += m.extraSearches;
        EXPECT_EQ(a->fullSearches(), expected) << m.what;
        EXPECT_LT(Dist2D(a->destination(), m.to), 0.05f) << m.what;
        EXPECT_LT(Dist2D(a->corners().back(), m.to), 0.05f) << m.what;
    }
    // Standing still and asking for the same point every frame costs no search either.
    for (int i = 0; i < 30; ++i) {
        a->SetDestination(Vector3(8.5f, 0, 12.01f));
        Frames(1);
    }
    EXPECT_EQ(a->fullSearches(), expected);
}

TEST_F(NavAgentTest, AskingAgainCostsNothingWhileRealChangesAndPushesReplan) {
    Load("Winding.json");
    NavMeshAgent* a = Agent("Runner");
    const Vector3 goal(-8.5f, 0, 16);
    ASSERT_TRUE(a->SetDestination(goal));
    Frames(1);
    struct Case {
        const char* what;
        // Where the transform is put before the frame (the agent's own place when null) and
        // the destination asked for in that frame.
        const Vector3* put;
        Vector3 ask;
        bool search;
        bool pass;
    };
    const Vector3 along(-7.8f, 0, 0.05f), pushed(-3.0f, 0, 16.2f);
    const Case cases[] = {
        {"the same destination again", nullptr, goal, false, false},
        {"a step along the first straight, asking again", &along, goal, false, false},
        {"a destination 10 cm away: the path's end moves", nullptr, goal + Vector3(0.1f, 0, 0),
         false, true},
        {"that one again", nullptr, goal + Vector3(0.1f, 0, 0), false, false},
        {"a destination 3 m away: a new search", nullptr, Vector3(-5.5f, 0, 16), true, true},
        // Too far along the ground to have walked there: a respawn, a ragdoll's flight. The new
        // path runs straight to its end, which the first pull gives whole.
        {"pushed off the path onto the last leg", &pushed, Vector3(-5.5f, 0, 16), true, false},
    };
    for (const Case& c : cases) {
        const long long searches = a->fullSearches(), passes = a->cornerPasses();
        if (c.put) Put(a, *c.put);
        Frames(1);
        ASSERT_TRUE(a->SetDestination(c.ask)) << c.what;
        EXPECT_EQ(a->fullSearches() > searches, c.search) << c.what;
        EXPECT_EQ(a->cornerPasses() > passes, c.pass) << c.what;
        EXPECT_LT(Dist2D(a->corners().back(), c.ask), 0.05f) << c.what;
    }
    // Pushed onto the last leg, the path no longer winds back through the first two.
    EXPECT_LT(a->remainingDistance(), 3.0f);
}

TEST_F(NavAgentTest, CornersKeptAlongThePathMatchAFreshPlanEveryStep) {
    Load("Winding.json");
    NavMeshAgent* a = Agent("Runner");
    NavMeshAgent* fresh = Agent("Shadow");
    const Vector3 goal(-8.5f, 0, 16);
    ASSERT_TRUE(a->SetDestination(goal));
    Frames(1);
    const long long passes = a->cornerPasses();
    int steps = 0;
    WalkAlong(*engine, a, 0.08f, 2000, [&] {
        a->SetDestination(goal);
        // The same question asked from scratch where the runner stands.
        EXPECT_TRUE(fresh->Warp(a->transform().position()));
        EXPECT_TRUE(fresh->SetDestination(goal));
        const auto kept = a->corners(), made = fresh->corners();
        EXPECT_EQ(kept.size(), made.size()) << "step " << steps;
        for (size_t i = 1; i < std::min(kept.size(), made.size()); ++i)
            EXPECT_LT(glm::length(kept[i] - made[i]), 1e-3f) << "step " << steps << " corner " << i;
        EXPECT_NEAR(a->remainingDistance(), fresh->remainingDistance(), 0.01f) << "step " << steps;
        ++steps;
        return a->remainingDistance() < 0.2f || ::testing::Test::HasFailure();
    });
    EXPECT_GT(steps, 400);
    EXPECT_LT(a->remainingDistance(), 0.2f);
    // Whole passes only where the first corner changed: a handful for two bends.
    EXPECT_LT(a->cornerPasses() - passes, 12);
}

TEST_F(NavAgentTest, ObstacleAcrossTheCorridorBlocksAndReopensRebuildingOnlyItsTiles) {
    Load("Corridor.json");
    NavMeshAgent* a = Agent("Agent");
    ASSERT_TRUE(a->SetDestination(Vector3(8.5f, 0, 16)));
    ASSERT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    const int tiles = nav->tileCount();
    const long long searches = a->fullSearches();

    auto* door = Get<NavMeshObstacle>("Door");
    door->SetEnabled(true);
    Frames(1);
    const long long rebuiltOnEnable = nav->tilesRebuilt();
    EXPECT_GE(rebuiltOnEnable, 1);
    EXPECT_LE(rebuiltOnEnable, 2);
    EXPECT_LT(rebuiltOnEnable, tiles);
    // The agent planned again by itself and now ends at the door.
    EXPECT_GT(a->fullSearches(), searches);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
    EXPECT_LT(a->corners().back().x, 0.0f);
    EXPECT_TRUE(a->SetDestination(Vector3(8.5f, 0, 16)));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);

    door->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(nav->tilesRebuilt(), 2 * rebuiltOnEnable);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    EXPECT_LT(Dist2D(a->corners().back(), Vector3(8.5f, 0, 16)), 0.05f);

    // Nothing changing: nothing rebuilt.
    Frames(10);
    EXPECT_EQ(nav->tilesRebuilt(), 2 * rebuiltOnEnable);
}

TEST_F(NavAgentTest, PathCrossesTheGapByTheLinkAndTheAgentKnowsWhenItIsOnIt) {
    Load("Gap.json");
    auto* link = Get<OffMeshLink>("Jump");
    ASSERT_TRUE(link->connected());
    NavMeshAgent* a = Agent("Agent");
    ASSERT_TRUE(a->SetDestination(Vector3(9, 0, 0)));
    ASSERT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    EXPECT_EQ(a->nextOffMeshLink(), link);
    EXPECT_EQ(a->currentOffMeshLink(), nullptr);
    const auto c = a->corners();
    ASSERT_GE(c.size(), 4u);
    EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](const Vector3& p) {
        return Dist2D(p, Vector3(-2.2f, 0, 0)) < 0.3f;
    }));
    EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](const Vector3& p) {
        return Dist2D(p, Vector3(2.2f, 0, 0)) < 0.3f;
    }));
    EXPECT_NEAR(a->remainingDistance(), 18.0f, 0.3f);

    // Run to the link's start.
    WalkAlong(*engine, a, 0.1f, 200, [&] { return a->isOnOffMeshLink(); });
    ASSERT_TRUE(a->isOnOffMeshLink());
    EXPECT_EQ(a->currentOffMeshLink(), link);
    EXPECT_LT(Dist2D(a->transform().position(), Vector3(-2.2f, 0, 0)), 0.6f);
    // While crossing, the next corner is the far end.
    ASSERT_GE(a->corners().size(), 2u);
    EXPECT_LT(Dist2D(a->corners()[1], Vector3(2.2f, 0, 0)), 0.3f);

    // In mid-air nothing ends the crossing; the bot's landing does.
    Put(a, Vector3(0, 1.5f, 0));
    Frames(2);
    EXPECT_TRUE(a->isOnOffMeshLink());
    Put(a, Vector3(3.0f, 0, 0.3f));
    a->CompleteOffMeshLink();
    EXPECT_FALSE(a->isOnOffMeshLink());
    EXPECT_EQ(a->currentOffMeshLink(), nullptr);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    EXPECT_LT(Dist2D(a->corners().front(), Vector3(3.0f, 0, 0.3f)), 0.05f);
    EXPECT_NEAR(a->remainingDistance(), 6.0f, 0.1f);
    WalkAlong(*engine, a, 0.1f, 200, [&] { return a->remainingDistance() < 0.2f; });
    EXPECT_LT(a->remainingDistance(), 0.2f);
}

TEST_F(NavAgentTest, ReachingTheFarEndCompletesTheCrossingWithoutBeingTold) {
    Load("Gap.json");
    NavMeshAgent* a = Agent("Agent");
    ASSERT_TRUE(a->SetDestination(Vector3(9, 0, 0)));
    WalkAlong(*engine, a, 0.1f, 200, [&] { return a->isOnOffMeshLink(); });
    ASSERT_TRUE(a->isOnOffMeshLink());
    WalkAlong(*engine, a, 0.3f, 60, [&] { return !a->isOnOffMeshLink(); });
    EXPECT_FALSE(a->isOnOffMeshLink());
    EXPECT_GT(a->transform().position().x, 1.5f);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
}

TEST_F(NavAgentTest, DeactivatedLinkFailsThePathForEveryAgent) {
    Load("Gap.json");
    NavMeshAgent* a = Agent("Agent");
    NavMeshAgent* b = Agent("Other");
    ASSERT_TRUE(a->SetDestination(Vector3(9, 0, 0)));
    ASSERT_TRUE(b->SetDestination(Vector3(9, 0, 1)));
    WalkAlong(*engine, a, 0.1f, 200, [&] { return a->isOnOffMeshLink(); });
    ASSERT_TRUE(a->isOnOffMeshLink());
    ASSERT_EQ(b->pathStatus(), NavMeshPathStatus::Complete);

    // What a solid door does with the link the touching bot is on.
    a->currentOffMeshLink()->SetActivated(false);
    Frames(1);
    // The other agent planned again and now ends at the gap's near edge.
    EXPECT_EQ(b->pathStatus(), NavMeshPathStatus::Partial);
    EXPECT_LT(b->corners().back().x, -1.0f);
    EXPECT_EQ(b->nextOffMeshLink(), nullptr);
    // The one already crossing finishes; afterwards it cannot come back.
    EXPECT_TRUE(a->isOnOffMeshLink());
    Put(a, Vector3(3, 0, 0));
    a->CompleteOffMeshLink();
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    EXPECT_TRUE(a->SetDestination(Vector3(-9, 0, 0)));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
    // A fresh request of the waiting agent fails the same way; reactivation reopens it.
    EXPECT_TRUE(b->SetDestination(Vector3(9, 0, 1)));
    EXPECT_EQ(b->pathStatus(), NavMeshPathStatus::Partial);
    Get<OffMeshLink>("Jump")->SetActivated(true);
    Frames(1);
    EXPECT_EQ(b->pathStatus(), NavMeshPathStatus::Complete);
}

TEST_F(NavAgentTest, AnAgentCrossingALinkPlansOnWhenTheFarSideIsRebuilt) {
    Load("Gap.json");
    NavMeshAgent* a = Agent("Agent");
    ASSERT_TRUE(a->SetDestination(Vector3(9, 0, 0)));
    WalkAlong(*engine, a, 0.1f, 200, [&] { return a->isOnOffMeshLink(); });
    ASSERT_TRUE(a->isOnOffMeshLink());
    // A cut beside the path on the far side (a door closing there) rebuilds the tiles the
    // path beyond the link runs through.
    const long long before = nav->tilesRebuilt();
    GameObject* cut = engine->CreateObject("Cut");
    cut->transform().SetPosition(Vector3(6.5f, 0.0f, 1.5f));
    cut->AddComponent<NavMeshObstacle>()->size = Vector3(1.0f, 1.0f, 0.5f);
    Frames(1);
    ASSERT_GT(nav->tilesRebuilt(), before);
    EXPECT_TRUE(a->isOnOffMeshLink()) << "the crossing goes on";
    ASSERT_GE(a->corners().size(), 3u) << "from the agent over the link and on beyond it";
    EXPECT_NEAR(a->corners().back().x, 9.0f, 0.3f);
    WalkAlong(*engine, a, 0.3f, 120, [&] {
        return Dist2D(a->transform().position(), {9, 0, 0}) < 0.3f;
    });
    EXPECT_LT(Dist2D(a->transform().position(), {9, 0, 0}), 0.3f);
}

TEST_F(NavAgentTest, AnAgentOffTheMeshHasNoPathAndSaysSo) {
    Load("Flat.json");
    NavMeshAgent* a = Agent("Agent");
    ASSERT_TRUE(a->SetDestination(Vector3(8, 0, -8)));
    ASSERT_TRUE(a->hasPath());
    Put(a, Vector3(0, -10, 0));  // fell through the floor
    Frames(1);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Invalid);
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    EXPECT_TRUE(a->corners().empty());
    EXPECT_FALSE(a->SetDestination(Vector3(8, 0, -8)));
    // Back on the floor (a respawn): it plans from there.
    Put(a, Vector3(-4, 0, -4));
    Frames(1);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination(Vector3(8, 0, -8)));
    EXPECT_LT(Dist2D(a->corners().front(), Vector3(-4, 0, -4)), 0.05f);
    // A destination far from any mesh is refused.
    EXPECT_FALSE(a->SetDestination(Vector3(100, 0, 100)));
}

TEST_F(NavAgentTest, ResetAndWarpDropThePath) {
    Load("Flat.json");
    NavMeshAgent* a = Agent("Agent");
    ASSERT_TRUE(a->SetDestination(Vector3(8, 0, -8)));
    a->ResetPath();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
    ASSERT_TRUE(a->SetDestination(Vector3(8, 0, -8)));
    ASSERT_TRUE(a->Warp(Vector3(2, 0.7f, 2)));
    EXPECT_FALSE(a->hasPath());
    EXPECT_LT(Dist2D(a->transform().position(), Vector3(2, 0, 2)), 0.05f);
    EXPECT_NEAR(a->transform().position().y, 0.0f, 0.2f);
    EXPECT_FALSE(a->Warp(Vector3(100, 0, 100)));
    // Disabled, moved and enabled again (a bot's respawn): seated where it now stands.
    a->SetEnabled(false);
    Put(a, Vector3(-3, 0, 3));
    a->SetEnabled(true);
    a->ResetPath();
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_LT(Dist2D(a->nextPosition(), Vector3(-3, 0, 3)), 0.05f);
}

TEST_F(NavAgentTest, FollowingAndRetargetingEveryFrameAllocatesNothing) {
    Load("Gap.json");
    NavMeshAgent* a = Agent("Agent");
    NavMeshAgent* b = Agent("Other");
    std::vector<Vector3> corners;
    corners.reserve(NavMeshAgent::kMaxCorners);
    auto frame = [&](int i) {
        const float wobble = 0.01f * static_cast<float>(i % 7);
        a->SetDestination(Vector3(-2.5f, 0, wobble));
        // Now and then a destination far from the last one: a real search.
        b->SetDestination(i % 120 < 60 ? Vector3(-9 + wobble, 0, 1) : Vector3(-3, 0, -1 + wobble));
        const float x = -9.0f + 0.05f * static_cast<float>(i % 120);
        Put(a, Vector3(x, 0, 0.2f * std::sin(0.1f * static_cast<float>(i))));
        b->GetCorners(corners);
        Frames(1);
    };
    for (int i = 0; i < 240; ++i) frame(i);
    const uint64_t before = AllocationCount();
    const long long searches = nav->fullSearches();
    for (int i = 240; i < 480; ++i) frame(i);
    EXPECT_EQ(AllocationCount() - before, 0u);
    // The measured frames did real work: full searches as well as path adjustments.
    EXPECT_GT(nav->fullSearches(), searches);
    EXPECT_TRUE(a->hasPath());
}

TEST_F(NavAgentTest, MovingOrNotCarvingObstacleChangesItsCut) {
    Load("Corridor.json");
    NavMeshAgent* a = Agent("Agent");
    auto* door = Get<NavMeshObstacle>("Door");
    door->SetEnabled(true);
    Frames(1);
    ASSERT_TRUE(a->SetDestination(Vector3(8.5f, 0, 16)));
    ASSERT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
    EXPECT_GT(a->corners().back().x, -1.0f);

    // Slid along the corridor toward the agent: the path now stops before the new place.
    const long long rebuilt = nav->tilesRebuilt();
    door->transform().SetPosition(Vector3(-5, 1, 0));
    Frames(1);
    EXPECT_GT(nav->tilesRebuilt(), rebuilt);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
    EXPECT_LT(a->corners().back().x, -5.0f);

    // Not carving any more: the cut goes, the component stays enabled.
    door->carving = false;
    Frames(1);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    door->carving = true;
    Frames(1);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
}

TEST_F(NavAgentTest, ASceneLoadDropsTheMeshAndTheNextSceneBakesItsOwn) {
    Load("Gap.json");
    ASSERT_TRUE(nav->baked());
    const int gapTiles = nav->tileCount();
    std::string error;
    engine->LoadScene(std::string(WOBBLE_FIXTURE_DIR) + "/nav/Flat.json");
    Frames(1);  // the load happens at the end of this frame
    EXPECT_FALSE(nav->baked());
    Frames(1);
    ASSERT_TRUE(nav->baked()) << nav->lastBakeError();
    EXPECT_NE(nav->tileCount(), gapTiles);
    NavMeshAgent* a = Agent("Agent");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination(Vector3(8, 0, 8)));
}

TEST_F(NavAgentTest, AskingForAPathWhileAtALinksStartStartsTheCrossing) {
    Load("Gap.json");
    NavMeshAgent* a = Agent("Agent");
    Put(a, Vector3(-2.3f, 0, 0));
    Frames(1);
    ASSERT_TRUE(a->SetDestination(Vector3(9, 0, 0)));
    EXPECT_TRUE(a->isOnOffMeshLink());
    EXPECT_EQ(a->currentOffMeshLink(), Get<OffMeshLink>("Jump"));
}

TEST_F(NavAgentTest, TurnedBoxObstacleCutsItsFootprintAndNoFarther) {
    Load("Flat.json");
    NavMeshAgent* a = Agent("Agent");
    // A long thin wall turned 45 degrees: its length runs from (-x, -z) to (+x, +z), its
    // world-aligned footprint reaches 3.7 m (plus the agent radius) each way.
    GameObject* wall = engine->CreateObject("Wall");
    wall->transform().SetPosition(Vector3(0, 1, 0));
    wall->transform().SetRotation(Math::Euler(0, 45, 0));
    auto* cut = wall->AddComponent<NavMeshObstacle>();
    cut->size = Vector3(0.4f, 2, 10);
    Frames(1);
    EXPECT_GT(nav->tilesRebuilt(), 0);
    struct Probe {
        Vector3 p;
        bool cut;
    };
    const Probe probes[] = {
        {{2.5f, 0, 2.5f}, true}, {{-2.5f, 0, -2.5f}, true}, {{0, 0, 0}, true},
        {{5.5f, 0, 0}, false},   {{0, 0, -5.5f}, false},    {{-6, 0, 6}, false},
    };
    for (const Probe& pr : probes) {
        Put(a, pr.p);
        Frames(1);
        // Inside the cut the agent stands on the nearest mesh beside it, or on none when that
        // is out of its reach.
        const bool cutHere = !a->isOnNavMesh() || Dist2D(a->nextPosition(), pr.p) > 0.3f;
        EXPECT_EQ(cutHere, pr.cut) << pr.p.x << ", " << pr.p.z;
    }
}

TEST_F(NavAgentTest, DisabledOrDestroyedLinkIsClosedLikeADeactivatedOne) {
    Load("Gap.json");
    NavMeshAgent* a = Agent("Agent");
    auto* link = Get<OffMeshLink>("Jump");
    ASSERT_TRUE(a->SetDestination(Vector3(9, 0, 0)));
    ASSERT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    link->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
    link->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    // A direct write of the flag is noticed at the next frame.
    link->activated = false;
    Frames(1);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
    link->activated = true;
    Frames(1);
    ASSERT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    engine->Destroy(&link->gameObject());
    Frames(2);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
    EXPECT_EQ(a->nextOffMeshLink(), nullptr);
}

TEST_F(NavAgentTest, OwnStepLeavesABodysPoseToPhysicsDynamicOrKinematicAndFollowsIt) {
    Load("Flat.json");
    NavMeshAgent* w = Agent("Walker");
    auto* body = w->gameObject().AddComponent<Rigidbody>();
    body->useGravity = false;
    ASSERT_TRUE(w->SetDestination(Vector3(8, 0, 8)));
    Frames(60);
    EXPECT_LT(Dist2D(w->transform().position(), Vector3(-8, 0, 8)), 0.01f);
    // A kinematic body is driven by its owner (a ragdoll's root riding on the hips): the
    // agent does not carry it along the path either.
    body->SetKinematic(true);
    Frames(60);
    EXPECT_LT(Dist2D(w->transform().position(), Vector3(-8, 0, 8)), 0.01f);
    // Wherever the owner puts the object, the agent follows and plans on from there.
    w->transform().SetPosition(Vector3(-4, 0, 8));
    Frames(1);
    EXPECT_LT(Dist2D(w->nextPosition(), Vector3(-4, 0, 8)), 0.05f);
    EXPECT_LT(Dist2D(w->corners()[0], Vector3(-4, 0, 8)), 0.05f);
    EXPECT_NEAR(w->remainingDistance(), 12.0f, 0.2f);
    // Without the body the agent steps its object again.
    engine->Destroy(body);
    Frames(60);
    EXPECT_GT(w->transform().position().x, -3.0f);
}

TEST_F(NavAgentTest, MoreChangesAtOnceThanTheTileCacheQueueHoldsAllArrive) {
    Load("Flat.json");
    NavMeshAgent* a = Agent("Agent");
    // A fence of posts across the whole floor, all switched on in one frame and off in one.
    std::vector<NavMeshObstacle*> posts;
    for (int i = 0; i < 90; ++i) {
        GameObject* go = engine->CreateObject("Post");
        go->transform().SetPosition(Vector3(0, 1, -11.0f + 0.25f * static_cast<float>(i)));
        auto* o = go->AddComponent<NavMeshObstacle>();
        o->shape = NavMeshObstacleShape::Cylinder;
        o->radius = 0.1f;
        posts.push_back(o);
    }
    Frames(3);
    ASSERT_TRUE(a->SetDestination(Vector3(8, 0, -8)));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
    for (NavMeshObstacle* o : posts) o->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
    // Every post's cut is gone, the last ones switched off too.
    for (float z : {-8.0f, 0.0f, 8.0f}) {
        Put(a, Vector3(0, 0, z));
        Frames(1);
        EXPECT_LT(Dist2D(a->nextPosition(), Vector3(0, 0, z)), 0.05f) << z;
    }
}

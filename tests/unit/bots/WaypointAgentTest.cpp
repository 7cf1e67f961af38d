// The waypoint agent on a flat floor: the order it visits nodes, what the node marks do,
// Reset, the input gate, and how it draws its route and its targets.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bots/WaypointAgent.h"
#include "bots/WaypointManager.h"
#include "unit/bots/BotWorld.h"

namespace {

// Walks agents through real engine frames and judges them by their public fields and by the inputs
// they leave on the PlayerController. One fixture builds a five-node route on a floor and follows
// the agent along it; the other looks at what agents drew in their first frame: a route, a
// scattered target, a speed. The route list is assigned after AddComponent and before the first
// Frames call, because the agent picks its route and target once frames run. Random results are
// checked against bounds, not exact values.
class WaypointAgentOnFloor : public BotWorld {
protected:
    WaypointManager* route = nullptr;
    WaypointAgent* agent = nullptr;
    PlayerController* pc = nullptr;

    // Five nodes four units apart along z; the agent starts 4 units before node 0.
    void Build(NodeState markOfNode2 = NodeState::None) {
        Floor();
        route = Graph("Route", {{0, 0, 0}, {0, 0, 4}, {0, 0, 8}, {0, 0, 12}, {0, 0, 16}});
        route->waypointNodes[2].state = markOfNode2;
        GameObject* bot = Character("Bot", {0, 0, -4}, false);
        agent = bot->AddComponent<WaypointAgent>();
        agent->m_waypointManager = {route};
        pc = bot->GetComponent<PlayerController>();
        // One frame lets the agent start, so on return it has a route and a target for node 0.
        Frames(1);
    }
};

}  // namespace

TEST_F(WaypointAgentOnFloor, VisitsTheNodesInOrderAndStopsAfterTheLast) {
    Build();
    // Seeded with the starting index, so back() is valid from the first pass and the list grows
    // only when the index changes.
    std::vector<int> visited{agent->currentIndex};
    // The agent signals the end of the route with a zero target. The cap of 600 frames, ten
    // seconds, keeps a stuck agent from looping forever.
    for (int f = 0; f < 60 * 10 && agent->currentNodeTarget != Vector3(0.0f); ++f) {
        Frames(1);
        if (agent->currentIndex != visited.back()) visited.push_back(agent->currentIndex);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_EQ(agent->currentNodeTarget, Vector3(0.0f)) << "the route ran out";
    // Further frames pass before the direction is read, so the check does not depend on whether
    // the target or the steering is updated first.
    Frames(2);
    EXPECT_EQ(pc->MoveDirection, Vector3(0.0f)) << "a zero target walks nowhere";
    const Vector3 stop = agent->transform().position();
    Frames(60);
    EXPECT_LT(Math::Distance(stop, agent->transform().position()), 0.3f);
    // Node 3 is at z = 12, so the agent stopped on the last leg towards node 4 at z = 16.
    EXPECT_GT(stop.z, 12.0f);
}

TEST_F(WaypointAgentOnFloor, AJumpNodeGivesAFifthOfASecondOfJumpAndMovesOn) {
    Build(NodeState::Jump);
    int jumpFrames = 0;
    int indexAtFirstJump = -1;
    // The loop runs on after the jump, so a wait that did not end would push the count past its
    // upper bound.
    for (int f = 0; f < 60 * 6; ++f) {
        Frames(1);
        if (pc->JumpInput) {
            if (jumpFrames == 0) indexAtFirstJump = agent->currentIndex;
            ++jumpFrames;
        }
    }
    EXPECT_EQ(indexAtFirstJump, 3) << "the agent already steers at node 3";
    // 0.2 s at 60 frames a second, give or take the frame the wait ends in.
    EXPECT_GE(jumpFrames, 12);
    EXPECT_LE(jumpFrames, 13);
}

TEST_F(WaypointAgentOnFloor, ADiveNodeIsClearedWithoutADive) {
    Build(NodeState::Dive);
    bool dived = false;
    bool sawDiveMark = false;
    for (int f = 0; f < 60 * 6; ++f) {
        Frames(1);
        dived |= pc->DiveInput || agent->diveRequest();
        // Seeing the mark while node 2 is the target shows that the agent really met it; without
        // this, a missing dive could just mean it never got there.
        if (agent->currentIndex == 2) sawDiveMark |= agent->currentState() == NodeState::Dive;
        if (agent->currentIndex == 3) {
            EXPECT_EQ(agent->currentState(), NodeState::None);
        }
    }
    EXPECT_TRUE(sawDiveMark);
    EXPECT_FALSE(dived);
    EXPECT_NE(pc->m_state, PlayerState::Diving);
}

TEST_F(WaypointAgentOnFloor, ResetHeadsBackToTheNodeWithAFreshScatterAndItsMark) {
    Build();
    route->waypointNodes[3].state = NodeState::Jump;
    ASSERT_TRUE([&] {
        for (int f = 0; f < 60 * 8; ++f) {
            Frames(1);
            if (agent->currentIndex == 4) return true;
        }
        return false;
    }());
    const Vector3 before = agent->currentNodeTarget;
    // Index, mark and target are all read with no frame in between, so they have to change within
    // the call itself.
    agent->Reset(3);
    EXPECT_EQ(agent->currentIndex, 3);
    EXPECT_EQ(agent->currentState(), NodeState::Jump);
    EXPECT_NE(agent->currentNodeTarget, before);
    // The scatter reaches twice the default proximity distance of 0.1, so z may lie 0.2 either
    // side of 12; the 1e-5 absorbs float rounding.
    EXPECT_NEAR(agent->currentNodeTarget.z, 12.0f, 0.2f + 1e-5f);
    bool jumped = false;
    // The jump input comes on with the index already moved past the marked node, so it has to be
    // read after Frames and before the loop condition sees the new index.
    for (int f = 0; f < 60 * 3 && agent->currentIndex == 3; ++f) {
        Frames(1);
        jumped |= pc->JumpInput;
    }
    EXPECT_TRUE(jumped) << "node 3's mark is acted on again";
}

TEST_F(WaypointAgentOnFloor, WhileInputIsOffTheAgentNeitherTestsReachNorSteers) {
    Build();
    pc->CanInput = false;
    // A leftover direction gives the later check its meaning: a zero read there must have been
    // written, not left from the start.
    pc->MoveDirection = Vector3(0.0f, 0.0f, -1.0f);
    // Put it right on node 0: with input on it would move on to node 1 at once.
    agent->transform().SetPosition(agent->currentNodeTarget - Vector3(0.0f, 1.0f, 0.0f));
    Frames(30);
    EXPECT_EQ(agent->currentIndex, 0);
    EXPECT_EQ(pc->MoveDirection, Vector3(0.0f)) << "the controller's own gate cleared it";
    pc->CanInput = true;
    // One frame with the gate open is enough to move on, so the gate alone had held the agent at
    // node 0.
    Frames(1);
    EXPECT_EQ(agent->currentIndex, 1);
}

class WaypointAgentDraws : public BotWorld {};

TEST_F(WaypointAgentDraws, EachOfThreeRoutesAboutAThirdOfTheTime) {
    std::vector<WaypointManager*> graphs;
    for (int g = 0; g < 3; ++g)
        graphs.push_back(
            Graph("R" + std::to_string(g), {{float(g) * 10, 0, 0}, {float(g) * 10, 0, 5}}));
    // Divisible by three, so kAgents / 3 is exactly 200 and the accepted counts run from 142 to
    // 258.
    constexpr int kAgents = 600;
    std::vector<WaypointAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        // Hung at height 50 with no floor: only the first frame's draw is read, so it does not
        // matter where the body goes.
        GameObject* bot = Character("B" + std::to_string(i), {0, 50, 0}, false);
        auto* a = bot->AddComponent<WaypointAgent>();
        a->m_waypointManager = graphs;
        agents.push_back(a);
    }
    Frames(1);
    std::array<int, 3> count{};
    for (WaypointAgent* a : agents) {
        // The index is used as a subscript just below, so a bad one has to end the test here.
        ASSERT_GE(a->index, 0);
        ASSERT_LT(a->index, 3);
        ++count[static_cast<size_t>(a->index)];
        EXPECT_EQ(a->graph(), graphs[static_cast<size_t>(a->index)]);
    }
    // Binomial(600, 1/3): the standard deviation is about 11.5; 5 of them either way.
    for (int c : count) EXPECT_NEAR(c, kAgents / 3, 58);
}

TEST_F(WaypointAgentDraws, TwoAgentsOnOneNodeGetDifferentTargetsNearIt) {
    WaypointManager* g = Graph("R", {{3, 0, 7}});
    std::array<WaypointAgent*, 2> pair{};
    for (size_t i = 0; i < 2; ++i) {
        GameObject* bot = Character("B" + std::to_string(i), {0, 50, 0}, false);
        pair[i] = bot->AddComponent<WaypointAgent>();
        pair[i]->m_waypointManager = {g};
        // Raised from the default 0.1, so the scatter of twice this distance reaches 0.6 on x and
        // z, the bound checked below.
        pair[i]->m_nodeProximityDistance = 0.3f;
    }
    Frames(1);
    EXPECT_NE(pair[0]->currentNodeTarget, pair[1]->currentNodeTarget);
    for (WaypointAgent* a : pair) {
        EXPECT_LE(std::abs(a->currentNodeTarget.x - 3.0f), 0.6f + 1e-5f);
        EXPECT_LE(std::abs(a->currentNodeTarget.z - 7.0f), 0.6f + 1e-5f);
        // Half the capsule's bounds diagonal plus half a unit.
        EXPECT_NEAR(a->currentNodeTarget.y, 0.5f * std::sqrt(1.5f) + 0.5f, 1e-4f);
    }
}

TEST_F(WaypointAgentDraws, SpeedsSpreadByUpToOneEitherWay) {
    std::vector<PlayerController*> pcs;
    WaypointManager* g = Graph("R", {{0, 0, 0}});
    for (int i = 0; i < 200; ++i) {
        GameObject* bot = Character("B" + std::to_string(i), {0, 50, 0}, false);
        bot->AddComponent<WaypointAgent>()->m_waypointManager = {g};
        pcs.push_back(bot->GetComponent<PlayerController>());
    }
    Frames(1);
    float lo = 99.0f, hi = -99.0f;
    for (PlayerController* p : pcs) {
        lo = std::min(lo, p->Speed);
        hi = std::max(hi, p->Speed);
    }
    EXPECT_GE(lo, 4.0f);
    EXPECT_LE(hi, 6.0f);
    // With 200 agents the extremes should come close to 4 and 6. If the draws are even, each
    // misses the lowest 0.2 of the range with chance 0.9, and 0.9 to the power 200 is below one in
    // a billion.
    EXPECT_LT(lo, 4.2f);
    EXPECT_GT(hi, 5.8f);
}

TEST_F(WaypointAgentDraws, AStartIndexOutsideTheRouteIsReportedAndTheAgentStaysPut) {
    WaypointManager* g = Graph("Short", {{0, 0, 0}, {0, 0, 4}});
    Floor();
    GameObject* bot = Character("Lost", {0, 0, 0}, false);
    auto* a = bot->AddComponent<WaypointAgent>();
    a->m_waypointManager = {g};
    a->currentIndex = 5;
    Log::ClearHistory();
    Frames(10);
    bool reported = false;
    // The name and the index must stand in the same line; two lines with one each do not count.
    for (const std::string& line : Log::History())
        reported |= line.find("Lost") != std::string::npos && line.find("5") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(bot->GetComponent<PlayerController>()->MoveDirection, Vector3(0.0f));
}

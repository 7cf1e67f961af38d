// The waypoint graph: node lookup with its skip rule and range errors, scattered targets for
// attached agents, the registry, node editing and the debug drawing.

#include <gtest/gtest.h>

#include <stdexcept>

#include "bots/WaypointAgent.h"
#include "bots/WaypointManager.h"
#include "bots/WaypointNode.h"
#include "platform/physics/Collider.h"
#include "unit/bots/BotWorld.h"

namespace {

// Calls the waypoint graph directly and checks which node answers for an index, what its errors
// say, and how the node list and agent list change. The route's nodes differ in position, so a
// lookup shows which node replied. A node entry holds a transform pointer and a mark: destroying
// the object during play clears the pointer but keeps the entry, and lookups then turn to the next
// one, while in editing mode the entry itself goes. Object destruction takes effect at the end of
// a frame, so a frame has to run before its results are checked.
class WaypointGraph : public BotWorld {
protected:
    // Nodes 0..4 along z, two units apart, marks None, Jump, Dive, Jump, None.
    WaypointManager* FiveNodes() {
        WaypointManager* g =
            Graph("Route", {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 8}});
        const NodeState marks[] = {NodeState::None, NodeState::Jump, NodeState::Dive,
                                   NodeState::Jump, NodeState::None};
        for (size_t i = 0; i < 5; ++i) g->waypointNodes[i].state = marks[i];
        return g;
    }
    void DestroyNode(WaypointManager* g, int i) {
        Destroy(&g->waypointNodes[static_cast<size_t>(i)].transform->gameObject());
        Frames(1);
    }
};

}  // namespace

TEST_F(WaypointGraph, AnEmptyGraphDrawsNothingAndHasNoNodeZero) {
    WaypointManager* g = Graph("Empty", {});
    // Both lists start with an entry, so finding them empty shows that DebugLines clears what it
    // is given.
    std::vector<Vector3> lines{{1, 1, 1}}, spheres{{1, 1, 1}};
    g->DebugLines(lines, spheres);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(spheres.empty());
    EXPECT_THROW(g->GetNodePosition(0), std::out_of_range);
    EXPECT_THROW(g->GetNodeState(0), std::out_of_range);
}

TEST_F(WaypointGraph, IndicesOutsideTheRouteFailAndNeverWrap) {
    WaypointManager* g = FiveNodes();
    // With wrapping over five nodes, 5 and 100 would land on node 0, and -1 and -6 on node 4, so a
    // lookup that wrapped would return a position instead of throwing.
    for (int bad : {-1, 5, 100, -6}) {
        EXPECT_THROW(g->GetNodePosition(bad), std::out_of_range) << bad;
        EXPECT_THROW(g->GetNodeState(bad), std::out_of_range) << bad;
    }
    EXPECT_EQ(g->GetNodePosition(4), Vector3(0, 0, 8));
    EXPECT_EQ(g->waypointNodes.size(), 5u);
}

TEST_F(WaypointGraph, TheErrorNamesTheGraphAndTheIndex) {
    WaypointManager* g = FiveNodes();
    // Caught by hand because the text matters as well as the type; FAIL covers the case where
    // nothing is thrown.
    try {
        g->GetNodePosition(7);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("Route"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("7"), std::string::npos) << e.what();
    }
}

TEST_F(WaypointGraph, ANodeDestroyedInPlayStandsAsideForTheNextOne) {
    WaypointManager* g = FiveNodes();
    DestroyNode(g, 2);
    ASSERT_EQ(g->waypointNodes.size(), 5u) << "the node stays in the list during play";
    EXPECT_EQ(g->waypointNodes[2].transform, nullptr);
    EXPECT_EQ(g->GetNodePosition(2), Vector3(0, 0, 6));
    EXPECT_EQ(g->GetNodeState(2), NodeState::Jump) << "node 3's mark, not node 2's Dive";
    std::vector<Vector3> lines, spheres;
    g->DebugLines(lines, spheres);
    // Two points for each segment: 0 to 1, 1 to 3 and 3 to 4.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], Vector3(0, 0, 2));
    EXPECT_EQ(lines[3], Vector3(0, 0, 6)) << "the line runs from node 1 straight to node 3";
    EXPECT_EQ(spheres.size(), 4u);
}

TEST_F(WaypointGraph, OnlyOneNodeIsSkipped) {
    WaypointManager* g = FiveNodes();
    DestroyNode(g, 1);
    DestroyNode(g, 2);
    // Index 1 turns to node 2, which is gone as well, and the search does not go on to node 3.
    EXPECT_THROW(g->GetNodePosition(1), std::out_of_range);
    // The state lookup also steps from node 1 to node 2, but takes the mark without asking for
    // node 2's transform, so it answers where the position lookup throws.
    EXPECT_EQ(g->GetNodeState(1), NodeState::Dive) << "the mark needs no object";
}

TEST_F(WaypointGraph, TheLastNodeGoneCannotBeLookedUp) {
    WaypointManager* g = FiveNodes();
    DestroyNode(g, 4);
    // No entry follows index 4 to stand in for it, and the skip does not go round to node 0.
    EXPECT_THROW(g->GetNodePosition(4), std::out_of_range);
    EXPECT_THROW(g->GetNodeState(4), std::out_of_range);
    EXPECT_EQ(g->GetNodePosition(3), Vector3(0, 0, 6));
}

TEST_F(WaypointGraph, DeletingANodeWhileEditingTakesItOut) {
    WaypointManager* g = FiveNodes();
    // A static switch shared by all graphs. It has to be on during the frame that removes the
    // object, and is turned off again so that later tests see play behaviour.
    WaypointNode::editing = true;
    DestroyNode(g, 2);
    WaypointNode::editing = false;
    ASSERT_EQ(g->waypointNodes.size(), 4u);
    // The skip rule would give this same position, so it is the list size above that tells removal
    // from skipping.
    EXPECT_EQ(g->GetNodePosition(2), Vector3(0, 0, 6));
}

TEST_F(WaypointGraph, AddNodeAtZeroMakesTheNewNodeTheFirst) {
    WaypointManager* g = Graph("Three", {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}});
    g->waypointNodes[0].state = NodeState::Jump;
    GameObject* extra = engine->CreateObject("Extra");
    extra->transform().SetPosition({5, 0, 5});
    // Inserting at 0 moves the others up by one: the old first node takes its Jump mark along to
    // index 1.
    g->AddNode(&extra->transform(), 0);
    ASSERT_EQ(g->waypointNodes.size(), 4u);
    EXPECT_EQ(g->GetNodePosition(0), Vector3(5, 0, 5));
    EXPECT_EQ(g->GetNodeState(0), NodeState::None);
    EXPECT_EQ(g->GetNodeState(1), NodeState::Jump);
    // The list holds four nodes by now, so 6 lies even beyond the place after the last one.
    EXPECT_THROW(g->AddNode(&extra->transform(), 6), std::out_of_range);
}

TEST_F(WaypointGraph, ClearNodesDestroysEveryNodeObject) {
    WaypointManager* g = FiveNodes();
    GameObject* first = &g->waypointNodes[0].transform->gameObject();
    g->ClearNodes();
    EXPECT_TRUE(g->waypointNodes.empty());
    ASSERT_NE(first, nullptr);
    Frames(1);
    EXPECT_EQ(engine->Find("RouteN0"), nullptr);
}

TEST_F(WaypointGraph, SpawnEntityScattersWithinTwiceTheDistanceAndLiftsByHalfTheBounds) {
    WaypointManager* g = FiveNodes();
    GameObject* bot = Character("Walker", {0, 0, 0}, false);
    auto* agent = bot->AddComponent<WaypointAgent>();
    agent->m_waypointManager = {g};
    Frames(1);
    // Extents are half sizes, so this is half the box's diagonal, about 1.225; the lift expected
    // below is half of that again, about 0.612.
    const float half = Math::Magnitude(bot->GetComponent<Collider>()->bounds().extents);
    EXPECT_NEAR(half, std::sqrt(1.5f), 1e-4f);
    // The scatter is random, so a single draw could fall within the bounds by luck.
    for (int k = 0; k < 50; ++k) {
        agent->currentIndex = 3;
        EXPECT_EQ(g->SpawnEntity(bot), bot);
        const Vector3 t = agent->currentNodeTarget;
        EXPECT_LE(std::abs(t.x - 0.0f), 0.2f + 1e-5f);
        EXPECT_LE(std::abs(t.z - 6.0f), 0.2f + 1e-5f);
        // The target an agent has after its own first frame lies another half unit higher;
        // SpawnEntity adds the lift alone.
        EXPECT_NEAR(t.y, 0.5f * half, 1e-4f);
        EXPECT_FLOAT_EQ(agent->m_nodeProximityDistance, 0.1f);
    }
}

TEST_F(WaypointGraph, TheRegistryCountsATwiceRegisteredAgentTwice) {
    WaypointManager* g = FiveNodes();
    GameObject* a = Character("A", {0, 0, 0}, false);
    GameObject* b = Character("B", {0, 0, 0}, false);
    auto* agentA = a->AddComponent<WaypointAgent>();
    auto* agentB = b->AddComponent<WaypointAgent>();
    g->AddEntity(a);
    // Position 0 puts B ahead of A, so after the third call the list reads B, A, A.
    g->AddEntity(b, 0);
    g->AddEntity(a);
    EXPECT_EQ(g->AgentQuantity(), 3);
    EXPECT_EQ(g->agents()[0], agentB);
    g->RemoveEntity(agentA);
    ASSERT_EQ(g->AgentQuantity(), 2);
    EXPECT_EQ(g->agents()[1], agentA) << "only the first registration goes";
    // A null agent matches no entry and leaves the list as it is.
    g->RemoveEntity(nullptr);
    EXPECT_EQ(g->AgentQuantity(), 2);
}

// The level bots on a flat floor: what each draws at start, how it picks and reaches its
// targets, and what Reset and the jump cue do to it.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bots/HexagonAi.h"
#include "bots/JumpClubAi.h"
#include "bots/MountainAi.h"
#include "bots/RollOutAI.h"
#include "bots/TipToeAI.h"
#include "unit/bots/BotWorld.h"

namespace {

// Puts each kind of level bot on its own route and checks which values it draws at start, which
// target it picks and how it answers Reset and MakeJump. Bot adds a brain to a ready character,
// and Points makes way points, under a parent object where the brain wants layers. Routes and
// start indices are set before the first frame, because the bots read them when they start. Many
// tests then set a bot down exactly on its target, so that reaching it takes one frame and no
// running.
class LevelBots : public BotWorld {
protected:
    template <class T>
    T* Bot(const std::string& name, const Vector3& at) {
        return Character(name, at)->AddComponent<T>();
    }
    // The transforms come back in the order of the positions given, so a bot's index matches the
    // list in the test.
    std::vector<Transform*> Points(const std::string& name, const std::vector<Vector3>& at,
                                   GameObject* parent = nullptr) {
        std::vector<Transform*> out;
        for (size_t i = 0; i < at.size(); ++i) {
            GameObject* go = engine->CreateObject(name + std::to_string(i), parent);
            go->transform().SetPosition(at[i]);
            out.push_back(&go->transform());
        }
        return out;
    }
};

}  // namespace

TEST_F(LevelBots, MountainAiSpreadsWithinItsStartRangesAndPicksEachRouteAboutHalfTheTime) {
    WaypointManager* a = Graph("A", {{-5, 0, 10}, {-5, 0, 20}});
    WaypointManager* b = Graph("B", {{5, 0, 10}, {5, 0, 20}});
    std::vector<MountainAi*> bots;
    for (int i = 0; i < 400; ++i) {
        MountainAi* m = Bot<MountainAi>("M" + std::to_string(i), {0, 40, 0});
        m->m_waypointManager = {a, b};
        bots.push_back(m);
    }
    Frames(1);
    int onA = 0;
    struct Range {
        // Starting from reversed extremes, the first Add sets both ends.
        float lo = 1e9f, hi = -1e9f;
        void Add(float v) { lo = std::min(lo, v), hi = std::max(hi, v); }
    } reach, scatter, speed, radius;
    for (MountainAi* m : bots) {
        onA += m->graph() == a;
        reach.Add(m->MaxNodeDistance);
        speed.Add(m->controller()->Speed);
        radius.Add(m->agent->radius);
        scatter.Add(m->m_nodeProximityDistance);
        EXPECT_FALSE(m->agent->updateRotation);
        EXPECT_TRUE(m->agent->updatePosition);
    }
    // 400 even picks average 200 with a standard deviation of 10, so 40 is four deviations.
    EXPECT_NEAR(onA, 200, 40);
    // The ranges are copied into this table, so it has to come after the loop that fills them.
    const std::array<std::pair<Range, std::array<float, 2>>, 4> expected = {{
        {reach, {2.0f, 4.0f}},
        {scatter, {0.1f, 0.6f}},
        {speed, {4.0f, 6.0f}},
        {radius, {0.4f, 0.7f}},
    }};
    for (const auto& [r, bounds] : expected) {
        const float span = bounds[1] - bounds[0];
        EXPECT_GE(r.lo, bounds[0] - 1e-5f);
        EXPECT_LE(r.hi, bounds[1] + 1e-5f);
        // 400 draws come near both ends of the range.
        EXPECT_LT(r.lo, bounds[0] + 0.05f * span);
        EXPECT_GT(r.hi, bounds[1] - 0.05f * span);
    }
}

TEST_F(LevelBots, MountainAiReachingANodeHeadsForTheNextInTheSameFrameAndEndsOnZero) {
    Floor();
    WaypointManager* g = Graph("R", {{0, 0, 0}, {0, 0, 3}, {0, 0, 6}, {0, 0, 9}, {0, 0, 12}});
    MountainAi* m = Bot<MountainAi>("M", {0, 0, -3});
    m->m_waypointManager = {g};
    m->currentIndex = 3;
    Frames(2);
    // Node 3 is 12 units from the start, far out of reach, so the index set by hand is still in
    // place.
    ASSERT_EQ(m->currentIndex, 3);
    // Set it down right at node 3's target: the next frame takes node 4.
    m->transform().SetPosition({m->target().x, 0.0f, m->target().z});
    Frames(1);
    EXPECT_EQ(m->currentIndex, 4);
    EXPECT_NEAR(m->target().z, 12.0f, 2.0f * m->m_nodeProximityDistance + 1e-4f);
    m->transform().SetPosition({m->target().x, 0.0f, m->target().z});
    Frames(1);
    // The index stays on the last node and does not run past the end of the graph.
    EXPECT_EQ(m->currentIndex, 4);
    EXPECT_EQ(m->target(), Vector3(0.0f)) << "after the last node the target is the origin";
}

TEST_F(LevelBots, MountainAiResetReseatsTheAgentWithNoPathAndHeadsForTheNode) {
    Floor();
    std::vector<Vector3> pts;
    for (int i = 0; i < 9; ++i) pts.push_back({0.0f, 0.0f, 3.0f * float(i)});
    WaypointManager* g = Graph("R", pts);
    MountainAi* m = Bot<MountainAi>("M", {0, 0, 13});
    m->m_waypointManager = {g};
    m->currentIndex = 7;
    // At no more than 6 units a second, 20 frames cover 2 units, so node 7 at z = 21 is still out
    // of reach.
    Frames(20);
    ASSERT_EQ(m->currentIndex, 7);
    ASSERT_TRUE(m->agent->hasPath());
    m->Reset(2);
    // Checked with no frame in between: Reset itself leaves the agent enabled and its old path
    // dropped.
    EXPECT_TRUE(m->agent->enabled());
    EXPECT_FALSE(m->agent->hasPath());
    EXPECT_EQ(m->currentIndex, 2);
    EXPECT_NEAR(m->target().z, 6.0f, 2.0f * m->m_nodeProximityDistance + 1e-4f);
    EXPECT_LT(Math::Distance(m->agent->transform().position(), m->transform().position()), 1e-4f);
    const float before = m->transform().position().z;
    Frames(30);
    EXPECT_LT(m->transform().position().z, before - 1.0f) << "it runs back toward node 2";
}

TEST_F(LevelBots, TipToeBotsTakeNoRandomSpread) {
    Floor();
    const std::vector<Transform*> way = Points("W", {{0, 0, 5}, {0, 0, 10}});
    // The bots start at mirrored places either side of the way points' line, so their progress
    // along z can be compared directly.
    std::array<TipToeAI*, 2> bots{Bot<TipToeAI>("T0", {-2, 0, 0}), Bot<TipToeAI>("T1", {2, 0, 0})};
    for (TipToeAI* t : bots) t->way = way;
    Frames(1);
    for (TipToeAI* t : bots) {
        EXPECT_FLOAT_EQ(t->controller()->Speed, 5.0f);
        EXPECT_FLOAT_EQ(t->agent->radius, 0.5f);
        EXPECT_FLOAT_EQ(t->MaxNodeDistance, 2.0f);
        EXPECT_FLOAT_EQ(t->m_nodeProximityDistance, 0.1f);
    }
    Frames(60);
    EXPECT_NEAR(bots[0]->transform().position().z, bots[1]->transform().position().z, 0.05f)
        << "two tip-toe bots with the same values run alike";
}

TEST_F(LevelBots, TipToeResetTakesTheWayPointAndMakeJumpPulses) {
    Floor();
    TipToeAI* t = Bot<TipToeAI>("T", {0, 0, 0});
    t->way = Points("W", {{0, 0, 4}, {0, 0, 8}, {0, 0, 12}});
    Frames(1);
    t->Reset(2);
    EXPECT_EQ(t->currentIndex, 2);
    // The tolerance is twice a tip-toe bot's proximity distance of 0.1.
    EXPECT_NEAR(t->target().z, 12.0f, 0.2f + 1e-5f);
    t->gameObject().SendMessage("MakeJump");
    EXPECT_TRUE(t->jump);
    Frames(1);
    EXPECT_TRUE(t->controller()->JumpInput);
    // Together with the frame above this is 14 frames, or 0.233 s, just past the 0.2 s pulse.
    Frames(13);
    EXPECT_FALSE(t->jump);
}

TEST_F(LevelBots, RollOutTargetsTheHighestWayPointInReachAndIgnoresResetAndMakeJump) {
    Floor();
    RollOutAI* r = Bot<RollOutAI>("R", {0, 0, 0});
    // Way points 1 and 3 within reach of the bot's start, 0 and 2 far off.
    r->WayPoint = Points("P", {{20, 0, 20}, {1, 0, 0}, {-20, 0, 20}, {0, 0, 1}});
    Frames(1);
    r->controller()->CanInput = true;
    Frames(1);
    // Points 1 and 3 are both 1 unit away, and the higher index wins.
    EXPECT_EQ(r->index, 3);
    const Vector3 first = r->target();
    Frames(1);
    EXPECT_NE(r->target(), first) << "a fresh scatter every frame while in reach";
    r->index = 2;
    // From here no way point is within reach, so the index set by hand stays and the target
    // follows it.
    r->transform().SetPosition({0, 0, -30});
    Frames(1);
    // There are only four way points, so 5 would be out of range if it were used as an index.
    r->Reset(5);
    EXPECT_EQ(r->index, 2) << "the checkpoint is not used";
    EXPECT_NEAR(r->target().x, -20.0f, 2.0f * r->m_nodeProximityDistance + 1e-4f);
    r->gameObject().SendMessage("MakeJump");
    EXPECT_FALSE(r->jump);
}

TEST_F(LevelBots, HexagonBotHeadsForExactLayerPointsAndRestsItsAgentOffTheGround) {
    Floor();
    GameObject* layer0 = engine->CreateObject("Layer0");
    GameObject* layer1 = engine->CreateObject("Layer1");
    Points("A", {{6, 0, 6}, {-6, 0, 6}, {6, 0, -6}}, layer0);
    Points("B", {{0, 0, 12}}, layer1);
    HexagonAi* hx = Bot<HexagonAi>("H", {0, 0, 0});
    hx->WaysParent = {&layer0->transform(), &layer1->transform()};
    Frames(2);
    const Vector3 t = hx->target();
    bool exact = false;
    // Exact equality is meant: the target must be one of the three points of layer 0, bit for bit.
    for (size_t i = 0; i < 3; ++i) exact |= layer0->transform().GetChild(i).position() == t;
    EXPECT_TRUE(exact) << "no scatter, no lift";
    EXPECT_GE(hx->MaxNodeDistance, 2.0f);
    EXPECT_LE(hx->MaxNodeDistance, 4.0f);

    PlayerController* pc = hx->controller();
    pc->m_state = PlayerState::Ragdoll;
    // A marker value: if the bot still passed on its direction while in ragdoll, this would be
    // overwritten.
    pc->MoveDirection = Vector3(0.25f, 0.0f, 0.0f);
    Frames(1);
    pc->m_state = PlayerState::Ragdoll;  // held there, as the ragdoll would
    EXPECT_FALSE(hx->agent->enabled());
    EXPECT_EQ(pc->MoveDirection, Vector3(0.25f, 0.0f, 0.0f)) << "the bot hands over nothing";
    pc->m_state = PlayerState::Grounded;
    Frames(1);
    EXPECT_TRUE(hx->agent->enabled());

    // For this bot the argument picks a layer; layer 1 has a single point, so the target is known
    // exactly.
    hx->Reset(1);
    EXPECT_EQ(hx->index, 1);
    EXPECT_EQ(hx->target(), Vector3(0, 0, 12));
    hx->gameObject().SendMessage("MakeJump");
    EXPECT_FALSE(hx->jump);
}

TEST_F(LevelBots, JumpClubListsEveryStartSpotWithItsOwnTwiceAndNeverDrawsTheLast) {
    Floor();
    JumpClubAi* club = Bot<JumpClubAi>("Club", {0, 0, 0});
    // The spots run from x = -12 to 12 at z = 8. They must exist before the first frame, when the
    // club bot collects its list.
    for (int i = 0; i < 9; ++i)
        Character("C" + std::to_string(i), {float(i - 4) * 3.0f, 0, 8}, false);
    Frames(1);
    // Ten characters including the bot itself, plus its own start spot once more.
    ASSERT_EQ(club->targets().size(), 11u);
    EXPECT_EQ(club->targets()[0], Vector3(0, 0, 0));
    EXPECT_EQ(club->targets()[1], Vector3(0, 0, 0)) << "found first among the characters";
    // Its first target, its own spot, was reached in that same frame: it has drawn again.
    EXPECT_GT(Math::Distance(club->currentNodeTarget, Vector3(0.0f)), 1.0f);
    std::array<int, 11> drawn{};
    for (int k = 0; k < 2000; ++k) {
        // Standing on the target counts as reaching it, so each frame brings a new draw.
        club->transform().SetPosition(club->currentNodeTarget);
        Frames(1);
        ++drawn[static_cast<size_t>(club->targetIndex())];
    }
    EXPECT_EQ(drawn[10], 0);
    // 2000 draws over ten entries give about 200 each, so 100 leaves a wide margin.
    for (size_t i = 0; i < 10; ++i) EXPECT_GT(drawn[i], 100) << i;
}

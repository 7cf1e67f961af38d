// The bake: which scenes get a mesh, what goes into it, how long it took, and how a bad
// setting or a bake that cannot finish is told.

#include <algorithm>
#include <cmath>

#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "unit/nav/NavFixture.h"

namespace {

// Loads a scene into a fresh engine, runs frames and reads the bake's outcome from the NavModule:
// whether it baked, its tile count, error text and revision. Whether a spot is walkable is asked
// through the scene's agent: move it there, run a frame, read its state. A case that changes the
// scene must use LoadOnly, make its edit and then step, because the first frame is the one that
// bakes. Failure cases check the message and also that nothing half made stays behind.
struct BakeCase {
    const char* scene;
    int minTiles;
};

// NavTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class NavBakeScenes : public NavTest, public ::testing::WithParamInterface<BakeCase> {};

}  // namespace

TEST_P(NavBakeScenes, BakesAtTheFirstFrameAndRecordsTheTime) {
    Load(GetParam().scene);
    // A failed assertion inside LoadOnly returns from LoadOnly alone and the test body carries on,
    // so this check is what stops it when the scene did not load.
    ASSERT_TRUE(nav->baked()) << nav->lastBakeError();
    EXPECT_EQ(nav->lastBakeError(), "");
    // The count is a lower bound, so a scene may cut into more tiles without breaking the case.
    EXPECT_GE(nav->tileCount(), GetParam().minTiles);
    EXPECT_GT(nav->lastBakeSeconds(), 0.0);
    // The first bake does not count as a rebuild.
    EXPECT_EQ(nav->tilesRebuilt(), 0);
    RecordProperty("bake_seconds", std::to_string(nav->lastBakeSeconds()));
    std::printf("[ bake     ] %s: %.4f s, %d tiles\n", GetParam().scene, nav->lastBakeSeconds(),
                nav->tileCount());
    // Later frames do not bake again.
    const uint32_t revision = nav->revision();
    // The revision was read after the first bake, so any change over these frames would mean
    // another one.
    Frames(3);
    EXPECT_EQ(nav->revision(), revision);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NavBakeScenes,
                         ::testing::Values(BakeCase{"Flat.json", 9}, BakeCase{"Corridor.json", 4},
                                           BakeCase{"Gap.json", 2}, BakeCase{"Shapes.json", 4}));

TEST_F(NavTest, FloorIsWalkableButNotUnderAStaticBoxOrAtTheEdge) {
    Load("Flat.json");
    ASSERT_TRUE(nav->baked());
    NavMeshAgent* a = Agent("Agent");
    struct Probe {
        Vector3 p;
        bool onMesh;
        const char* what;
    };
    const Probe probes[] = {
        {{-8, 0, -8}, true, "open floor"},
        {{0, 1, 0}, true, "a metre above the floor"},
        {{0, 0, 5}, true, "under the crate, which is dynamic and not baked"},
        {{50, 0, 50}, false, "far beyond the floor"},
        {{0, -5, 0}, false, "far below the floor"},
    };
    for (const Probe& pr : probes) {
        // Put only moves the transform; the frame after it lets the agent find its place on the
        // mesh, so the answer must not be read before.
        Put(a, pr.p);
        Frames(1);
        EXPECT_EQ(a->isOnNavMesh(), pr.onMesh) << pr.what;
    }
}

TEST_F(NavTest, DebugLinesHoldTheMeshTheLinkAndThePath) {
    Load("Gap.json");
    // The path has to exist before the lines are collected, or the check at its far end would have
    // nothing to find.
    ASSERT_TRUE(Agent("Agent")->SetDestination(Vector3(9, 0, 0)));
    std::vector<Vector3> lines;
    NavDebugLines(lines);
    ASSERT_FALSE(lines.empty());
    // Two points make one segment, so an odd count would mean a line without its end.
    EXPECT_EQ(lines.size() % 2, 0u);
    // The link draws as an arc from its start; the path as segments between corners.
    const auto near = [&](const Vector3& p) {
        // Compares with segment ends only: a point in the middle of a long segment does not count
        // as near.
        return std::any_of(lines.begin(), lines.end(),
                           [&](const Vector3& q) { return glm::length(q - p) < 0.3f; });
    };
    EXPECT_TRUE(near(Vector3(-2.2f, 0, 0)));
    // This point is 2.2 up at x = 0, so a link drawn flat along the floor would miss it.
    EXPECT_TRUE(near(Vector3(0, 2.2f, 0)));
    EXPECT_TRUE(near(Vector3(9, 0, 0)));
}

TEST_F(NavTest, BadSurfaceSettingIsAClearErrorAndNoMesh) {
    Load("BadCell.json");
    EXPECT_FALSE(nav->baked());
    // The object's name is looked for in its quotes, so the message must say which surface is
    // wrong as well as which setting.
    EXPECT_NE(nav->lastBakeError().find("'Nav'"), std::string::npos) << nav->lastBakeError();
    EXPECT_NE(nav->lastBakeError().find("cellSize is 0"), std::string::npos)
        << nav->lastBakeError();
    const auto& log = Log::History();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("cellSize is 0") != std::string::npos;
    }));
    NavMeshAgent* a = Agent("Agent");
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination(Vector3(5, 0, 5)));
    // Told once, not every frame.
    const size_t lines = Log::History().size();
    // The line count was taken after the first frame and the refused destination, so only what
    // these five frames log can change it.
    Frames(5);
    EXPECT_EQ(Log::History().size(), lines);
}

TEST(NavSurfaceSettings, EachBadValueIsNamed) {
    struct Case {
        // A plain function pointer is enough because the edits capture nothing.
        void (*edit)(NavMeshSurface&);
        const char* named;
    };
    // Each edit starts from a default surface and breaks one rule. NaN has its own case because
    // every ordered comparison with it is false, so a test such as "height <= 0" would let it
    // through.
    const Case cases[] = {
        {[](NavMeshSurface& s) { s.cellSize = 0; }, "cellSize"},
        {[](NavMeshSurface& s) { s.cellHeight = -1; }, "cellHeight"},
        {[](NavMeshSurface& s) { s.agentRadius = 0; }, "agentRadius"},
        {[](NavMeshSurface& s) { s.agentHeight = NAN; }, "agentHeight"},
        {[](NavMeshSurface& s) { s.maxClimb = -0.1f; }, "maxClimb"},
        {[](NavMeshSurface& s) { s.maxSlope = 91; }, "maxSlope"},
        {[](NavMeshSurface& s) { s.tileSize = 4; }, "tileSize"},
        {[](NavMeshSurface& s) {
             // Here the two values are wrong together: 128 cells of 0.005 make a tile only 0.64
             // wide, and the message must speak of the border, not of one field.
             s.tileSize = 128;
             s.cellSize = 0.005f;
         },
         "border"},
    };
    // The defaults must pass first, otherwise a message below could come from them and not from
    // the edit.
    EXPECT_EQ(NavMeshSurface().Validate(), "");
    for (const Case& c : cases) {
        NavMeshSurface s;
        c.edit(s);
        EXPECT_NE(s.Validate().find(c.named), std::string::npos) << c.named << ": " << s.Validate();
    }
}

TEST_F(NavTest, EveryColliderShapeBakesAsItsShape) {
    Load("Shapes.json");
    ASSERT_TRUE(nav->baked()) << nav->lastBakeError();
    NavMeshAgent* a = Agent("Agent");
    struct Probe {
        Vector3 p;
        bool walkable;
        const char* what;
    };
    const Probe probes[] = {
        {{-12, 0, -3}, true, "open floor"},
        {{-5, 0, 0}, false, "under the ball (sphere)"},
        {{-5, 0, -3.5f}, false, "under the log (capsule along x)"},
        {{-10, 0, 3}, true, "in a trigger, which is not baked"},
        {{6, 1, 0}, true, "half way up the ramp (mesh wound downward)"},
        {{13, 2, 3}, true, "on the platform (box)"},
        {{12, 0, -4}, false, "inside the platform's foot"},
    };
    for (const Probe& pr : probes) {
        Put(a, pr.p);
        Frames(1);
        // Being on the mesh is not enough, since an agent may be seated on floor beside the probe;
        // its position must also lie within 0.3 of the point asked about.
        const bool walkable = a->isOnNavMesh() && glm::length(a->nextPosition() - pr.p) < 0.3f;
        EXPECT_EQ(walkable, pr.walkable) << pr.what;
    }
}

TEST_F(NavTest, RampIsWalkableOnlyUnderTheSurfacesMaxSlope) {
    struct Case {
        float maxSlope;
        NavMeshPathStatus status;
    };
    // The ramp rises 2 in 6: about 18 degrees.
    const Case cases[] = {{45, NavMeshPathStatus::Complete}, {10, NavMeshPathStatus::Partial}};
    for (const Case& c : cases) {
        // The slope has to be set before the first frame, and loading again for each case gives a
        // scene that has not baked yet.
        LoadOnly("Shapes.json");
        engine->Find("Nav")->GetComponent<NavMeshSurface>()->maxSlope = c.maxSlope;
        Frames(1);
        ASSERT_TRUE(nav->baked()) << nav->lastBakeError();
        NavMeshAgent* a = Agent("Agent");
        // The destination is accepted in both cases; with a limit of 10 the ramp of about 18
        // degrees drops out, and only the path status tells that the goal is not reached.
        ASSERT_TRUE(a->SetDestination(Vector3(13, 2, 3))) << c.maxSlope;
        EXPECT_EQ(a->pathStatus(), c.status) << c.maxSlope;
        if (c.status != NavMeshPathStatus::Complete) continue;
        // Up the ramp, not through the platform's wall.
        const auto corners = a->corners();
        // The last corner must be at the platform's height of 2, not on the floor beneath.
        EXPECT_NEAR(corners.back().y, 2.0f, 0.2f);
        const bool viaRamp = std::any_of(corners.begin(), corners.end(), [](const Vector3& p) {
            return p.x > 2.5f && p.x < 9.5f && std::fabs(p.z) < 2.0f;
        });
        EXPECT_TRUE(viaRamp);
        // A second check on the detour: a route straight through the wall would be shorter.
        EXPECT_GT(a->remainingDistance(), 25.0f);
    }
}

// Each way a bake can stop part way: it says why, leaves no tile, no joined link and no
// seated agent behind (and, under the sanitiser, no memory), and is not tried again.
TEST_F(NavTest, BakeThatCannotFinishLeavesNoMeshAndSaysWhy) {
    struct Case {
        const char* what;
        void (*edit)(Engine&);
        const char* says;
    };
    const Case cases[] = {
        {"nothing static to bake",
         [](Engine& e) { e.Find("Level")->GetComponent<NavMeshSource>()->SetEnabled(false); },
         "no static collider under a NavMeshSource"},
        {"more tiles than a mesh can number",
         [](Engine& e) {
             // Tiles of 8 cells at 0.02 are 0.16 wide, so each square unit of floor needs about 39
             // of them.
             auto* s = e.Find("Nav")->GetComponent<NavMeshSurface>();
             s->tileSize = 8;
             s->cellSize = 0.02f;
         },
         "tiles; raise tileSize or cellSize"},
        // After the tile cache, the mesh and the links are made: a tile whose floor falls
        // into more pieces than its layers can number (a shelf of 16 x 16 stepping stones
        // above the west floor, each apart from the next, all inside the first tile).
        {"a tile Recast cannot cut into layers",
         [](Engine& e) {
             auto* s = e.Find("Nav")->GetComponent<NavMeshSurface>();
             s->cellSize = 0.1f;
             s->agentRadius = 0.05f;
             s->tileSize = 128;
             GameObject* level = e.Find("Level");
             for (int i = 0; i < 16; ++i) {
                 for (int j = 0; j < 16; ++j) {
                     // The stones go under Level because it holds the NavMeshSource whose
                     // colliders are baked.
                     GameObject* stone = e.CreateObject("Stone", level);
                     // Edges half way through cells: 6 cells of stone, 2 of gap.
                     stone->transform().SetPosition(
                         Vector3(-11.5f + 0.3f + 0.8f * static_cast<float>(i), 3.0f,
                                 -2.0f + 0.3f + 0.8f * static_cast<float>(j)));
                     // The first stone spans x from -11.45 to -10.95 and touches the six 0.1 cells
                     // from -11.5 to -10.9. The next starts at -10.65, which leaves two cells
                     // free, so the 256 stones stay apart.
                     stone->AddComponent<BoxCollider>()->size = Vector3(0.5f, 0.2f, 0.5f);
                 }
             }
         },
         "building tile (0, 0) failed: cutting it into layers"},
    };
    for (const Case& c : cases) {
        // Loading again undoes the last case's edit, while the engine stays the same, so a failed
        // bake must not hold up the next.
        LoadOnly("Gap.json");
        c.edit(*engine);
        Frames(1);
        EXPECT_FALSE(nav->baked()) << c.what;
        EXPECT_NE(nav->lastBakeError().find(c.says), std::string::npos)
            << c.what << ": " << nav->lastBakeError();
        // This matters most for the stones, where the mesh and link already exist when the tile
        // fails and have to be taken down again.
        EXPECT_EQ(nav->tileCount(), 0) << c.what;
        EXPECT_FALSE(Get<OffMeshLink>("Jump")->connected()) << c.what;
        EXPECT_FALSE(Agent("Agent")->isOnNavMesh()) << c.what;
        EXPECT_FALSE(Agent("Agent")->SetDestination(Vector3(9, 0, 0))) << c.what;
        const uint32_t revision = nav->revision();
        Frames(2);
        EXPECT_EQ(nav->revision(), revision) << c.what;
    }
}

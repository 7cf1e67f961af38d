// Floors that give way: a baked object that is deactivated or destroyed takes its ground out
// of the navigation mesh (a hexagon tile its hexagon, a box its box), the neighbours and the
// floor below keep theirs, and the ground comes back with the object. Many tiles may go in
// one frame, and agents plan round the holes or learn that they stand on none.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "unit/nav/NavFixture.h"

namespace {

// Hexagon tiles as the floors use them: corner to centre, thickness.
constexpr float kHexRadius = 1.5f;
constexpr float kHexHeight = 0.5f;
const float kSqrt3 = std::sqrt(3.0f);

float Dist2D(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Centre of hexagon (col, row) of a layer, corners toward +-x, every odd column half a row up.
Vector3 HexCentre(int col, int row) {
    return Vector3(
        1.5f * kHexRadius * static_cast<float>(col), 0.0f,
        kSqrt3 * kHexRadius * (static_cast<float>(row) + 0.5f * static_cast<float>(col & 1)));
}

// The centres of the six tiles sharing an edge with the tile at `c`.
std::vector<Vector3> Neighbours(const Vector3& c) {
    std::vector<Vector3> out;
    for (int k = 0; k < 6; ++k) {
        const float a =
            (30.0f + 60.0f * static_cast<float>(k)) * std::numbers::pi_v<float> / 180.0f;
        out.push_back(c + kSqrt3 * kHexRadius * Vector3(std::cos(a), 0.0f, std::sin(a)));
    }
    return out;
}

std::string TileName(int col, int row) {
    return "Hex " + std::to_string(col) + " " + std::to_string(row);
}

}  // namespace

class NavHolesTest : public NavTest {
protected:
    // Loads HexFloors.json, fills its upper layer (y = 5) and, unless told not to, its lower
    // layer (y = 0) with cols x rows convex hexagonal prisms, and bakes.
    void Build(int cols, int rows, bool lower = true) {
        LoadOnly("HexFloors.json");
        const MeshData hex = Meshes::HexPrism(kHexRadius, kHexHeight);
        const std::vector<int> tris(hex.indices.begin(), hex.indices.end());
        for (const char* layer : {"Upper", "Lower"}) {
            if (!lower && std::string(layer) == "Lower") continue;
            GameObject* parent = engine->Find(layer);
            for (int c = 0; c < cols; ++c)
                for (int r = 0; r < rows; ++r) {
                    GameObject* go = engine->CreateObject(TileName(c, r), parent);
                    go->transform().SetLocalPosition(HexCentre(c, r));
                    auto* mesh = go->AddComponent<MeshCollider>();
                    mesh->convex = true;
                    mesh->SetMesh(hex.positions, tris);
                }
        }
        Frames(1);
        ASSERT_TRUE(nav->baked()) << nav->lastBakeError();
        agent = Agent("Agent");
    }
    GameObject* Tile(const char* layer, int col, int row) {
        return engine->Find(std::string(layer) + "/" + TileName(col, row));
    }
    // The top of a tile's centre (where an agent stands on it).
    Vector3 Top(const char* layer, int col, int row) {
        const float y = std::string(layer) == "Upper" ? 5.0f : 0.0f;
        return HexCentre(col, row) + Vector3(0.0f, y + 0.5f * kHexHeight, 0.0f);
    }
    // An agent put at `p` is seated on the mesh right where it stands.
    bool Walkable(const Vector3& p) {
        Put(agent, p);
        Frames(1);
        const Vector3 at = agent->nextPosition();
        return agent->isOnNavMesh() && Dist2D(at, p) < 0.05f && std::fabs(at.y - p.y) < 0.5f;
    }

    NavMeshAgent* agent = nullptr;
};

TEST_F(NavHolesTest, RemovedHexTileLosesItsGroundWhileItsNeighboursAndTheFloorBelowKeepTheirs) {
    Build(8, 8);
    const Vector3 c = Top("Upper", 3, 3);
    ASSERT_TRUE(Walkable(c));
    const long long before = nav->tilesRebuilt();
    Tile("Upper", 3, 3)->SetActive(false);
    Frames(1);
    // One layer's tiles under one hexagon: at most four, and at least one.
    const long long rebuilt = nav->tilesRebuilt() - before;
    EXPECT_GE(rebuilt, 1);
    EXPECT_LE(rebuilt, 4);

    EXPECT_FALSE(Walkable(c)) << "the centre of the hole";
    for (int k = 0; k < 6; ++k) {
        // Toward each corner, most of the way out: still the hole.
        const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 3.0f;
        const Vector3 corner = c + 0.8f * kHexRadius * Vector3(std::cos(a), 0.0f, std::sin(a));
        EXPECT_FALSE(Walkable(corner)) << "toward corner " << k;
    }
    for (const Vector3& n : Neighbours(c)) {
        EXPECT_TRUE(Walkable(n)) << "neighbour at " << n.x << ", " << n.z;
        // The cut reaches about the hexagon's edge and the agent's radius, not much farther.
        EXPECT_TRUE(Walkable(c + (n - c) * 0.9f))
            << "beyond the edge toward " << n.x << ", " << n.z;
    }
    EXPECT_TRUE(Walkable(Top("Lower", 3, 3))) << "the tile below the hole";
}

TEST_F(NavHolesTest, TileComingBackGivesItsGroundBackAndADestroyedOneNever) {
    Build(8, 8);
    const Vector3 back = Top("Upper", 3, 3), gone = Top("Upper", 5, 4);
    Tile("Upper", 3, 3)->SetActive(false);
    engine->Destroy(Tile("Upper", 5, 4));
    Frames(1);
    ASSERT_FALSE(Walkable(back));
    ASSERT_FALSE(Walkable(gone));
    const long long before = nav->tilesRebuilt();
    Tile("Upper", 3, 3)->SetActive(true);
    Frames(1);
    EXPECT_LE(nav->tilesRebuilt() - before, 4);
    EXPECT_TRUE(Walkable(back));
    EXPECT_FALSE(Walkable(gone));
    // Off and on within one frame changes nothing.
    const long long steady = nav->tilesRebuilt();
    Tile("Upper", 3, 3)->SetActive(false);
    Tile("Upper", 3, 3)->SetActive(true);
    Frames(1);
    EXPECT_EQ(nav->tilesRebuilt(), steady);
    EXPECT_TRUE(Walkable(back));
}

TEST_F(NavHolesTest, ParentDeactivatedTakesEveryTileBelowItAndOnlyThat) {
    Build(6, 6);
    engine->Find("Upper")->SetActive(false);
    Frames(1);
    for (int c = 1; c < 5; ++c)
        for (int r = 1; r < 5; ++r) {
            EXPECT_FALSE(Walkable(Top("Upper", c, r))) << c << " " << r;
            EXPECT_TRUE(Walkable(Top("Lower", c, r))) << c << " " << r;
        }
    engine->Find("Upper")->SetActive(true);
    Frames(1);
    EXPECT_TRUE(Walkable(Top("Upper", 2, 2)));
}

TEST_F(NavHolesTest, TwentyTilesGoneInOneFrameRebuildEachTouchedTileOnce) {
    Build(8, 8);
    std::vector<GameObject*> twenty;
    for (int c = 2; c < 6; ++c)
        for (int r = 2; r < 7; ++r) twenty.push_back(Tile("Upper", c, r));
    ASSERT_EQ(twenty.size(), 20u);

    long long before = nav->tilesRebuilt();
    for (GameObject* t : twenty) t->SetActive(false);
    Frames(1);
    const long long together = nav->tilesRebuilt() - before;
    // None of the upper floor's tiles (half the mesh's) is built twice.
    EXPECT_GE(together, 1);
    EXPECT_LE(together, nav->tileCount() / 2);
    for (int c = 2; c < 6; ++c)
        for (int r = 2; r < 7; ++r) EXPECT_FALSE(Walkable(Top("Upper", c, r))) << c << " " << r;
    EXPECT_TRUE(Walkable(Top("Upper", 0, 0)));
    EXPECT_TRUE(Walkable(Top("Lower", 4, 4)));

    for (GameObject* t : twenty) t->SetActive(true);
    Frames(1);
    EXPECT_TRUE(Walkable(Top("Upper", 4, 4)));
    // The same twenty a frame apart rebuild their tiles again and again.
    before = nav->tilesRebuilt();
    for (GameObject* t : twenty) {
        t->SetActive(false);
        Frames(1);
    }
    EXPECT_GT(nav->tilesRebuilt() - before, 2 * together);
}

TEST_F(NavHolesTest, ThreeHundredTileFloorMostlyGoneInOneFrameLosesEveryTile) {
    Build(18, 17, false);
    // All but a block of nine in the middle.
    for (int c = 0; c < 18; ++c)
        for (int r = 0; r < 17; ++r)
            if (std::abs(c - 9) > 1 || std::abs(r - 8) > 1) Tile("Upper", c, r)->SetActive(false);
    Frames(1);
    for (int c = 0; c < 18; ++c) {
        for (int r = 0; r < 17; ++r) {
            if (std::abs(c - 9) > 1 || std::abs(r - 8) > 1) {
                ASSERT_FALSE(Walkable(Top("Upper", c, r))) << c << " " << r;
            }
        }
    }
    EXPECT_TRUE(Walkable(Top("Upper", 9, 8)));
}

TEST_F(NavHolesTest, PathPlannedAcrossATileThatGoesTurnsRoundTheHole) {
    Build(8, 8);
    const Vector3 hole = Top("Upper", 3, 3);
    const Vector3 from(hole.x - 3.0f * kHexRadius, hole.y, hole.z);
    const Vector3 to(hole.x + 3.0f * kHexRadius, hole.y, hole.z);
    Put(agent, from);
    Frames(1);
    ASSERT_TRUE(agent->SetDestination(to));
    ASSERT_EQ(agent->corners().size(), 2u) << "straight across before the tile goes";
    const long long searches = nav->fullSearches();

    Tile("Upper", 3, 3)->SetActive(false);
    Frames(1);
    EXPECT_GT(nav->fullSearches(), searches) << "planned again at once";
    ASSERT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
    const auto c = agent->corners();
    ASSERT_GE(c.size(), 3u);
    EXPECT_LT(Dist2D(c.back(), to), 0.05f);
    // No segment passes nearer the hole's centre than its edge.
    for (size_t i = 1; i < c.size(); ++i) {
        const Vector3 a = c[i - 1], b = c[i];
        const Vector3 ab(b.x - a.x, 0.0f, b.z - a.z);
        const float t = std::clamp(glm::dot(Vector3(hole.x - a.x, 0.0f, hole.z - a.z), ab) /
                                       std::max(glm::dot(ab, ab), 1e-6f),
                                   0.0f, 1.0f);
        EXPECT_GT(Dist2D(a + t * (b - a), hole), 0.5f * kSqrt3 * kHexRadius) << "segment " << i;
    }
}

TEST_F(NavHolesTest, AgentStandingOnATileThatGoesIsOffTheMeshUntilItLandsBelow) {
    Build(8, 8);
    const Vector3 on = Top("Upper", 3, 3);
    Put(agent, on);
    Frames(1);
    ASSERT_TRUE(agent->SetDestination(Top("Upper", 6, 6)));
    Tile("Upper", 3, 3)->SetActive(false);
    Frames(1);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Invalid);
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_FALSE(agent->SetDestination(Top("Upper", 6, 6)));
    // Falling: in the air between the floors it is on neither.
    Put(agent, on - Vector3(0.0f, 2.5f, 0.0f));
    Frames(1);
    EXPECT_FALSE(agent->isOnNavMesh());
    // Landed on the tile below: on the mesh and free to go.
    Put(agent, Top("Lower", 3, 3));
    Frames(1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination(Top("Lower", 6, 6)));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
}

TEST_F(NavHolesTest, BoxTileLosesItsBoxWidenedByTheAgentRadius) {
    LoadOnly("HexFloors.json");
    // A field of 2 m box tiles side by side, as a tip-toe field lays them.
    GameObject* upper = engine->Find("Upper");
    for (int x = 0; x < 7; ++x)
        for (int z = 0; z < 7; ++z) {
            GameObject* go = engine->CreateObject(TileName(x, z), upper);
            go->transform().SetLocalPosition(
                Vector3(2.0f * static_cast<float>(x), 0.0f, 2.0f * static_cast<float>(z)));
            go->AddComponent<BoxCollider>()->size = Vector3(2.0f, kHexHeight, 2.0f);
        }
    Frames(1);
    ASSERT_TRUE(nav->baked()) << nav->lastBakeError();
    agent = Agent("Agent");
    const Vector3 c(6.0f, 5.25f, 6.0f);
    Tile("Upper", 3, 3)->SetActive(false);
    Frames(1);
    // Inside the box and within the agent's radius of it: gone. A little beyond: kept.
    for (const Vector3& d :
         {Vector3(0, 0, 0), Vector3(0.9f, 0, 0.9f), Vector3(1.3f, 0, 0), Vector3(0, 0, -1.3f)})
        EXPECT_FALSE(Walkable(c + d)) << d.x << ", " << d.z;
    for (const Vector3& d : {Vector3(1.9f, 0, 0), Vector3(0, 0, 1.9f), Vector3(-1.9f, 0, -1.9f)})
        EXPECT_TRUE(Walkable(c + d)) << d.x << ", " << d.z;
    Tile("Upper", 3, 3)->SetActive(true);
    Frames(1);
    EXPECT_TRUE(Walkable(c));
}

TEST_F(NavHolesTest, TilesGoingAndComingBackDuringPlayAllocateNothing) {
    Build(8, 8);
    // Tiles dropping out one, then five at a time and coming back, as a level does.
    auto round = [&] {
        for (int c = 1; c < 7; ++c) {
            Tile("Upper", c, 3)->SetActive(false);
            Frames(1);
            for (int r = 1; r < 6; ++r) Tile("Lower", c, r)->SetActive(false);
            Frames(1);
            Tile("Upper", c, 3)->SetActive(true);
            for (int r = 1; r < 6; ++r) Tile("Lower", c, r)->SetActive(true);
            Frames(1);
        }
    };
    round();
    const long long rebuilt = nav->tilesRebuilt();
    const uint64_t before = AllocationCount();
    round();
    EXPECT_EQ(AllocationCount() - before, 0u);
    EXPECT_GT(nav->tilesRebuilt(), rebuilt) << "the measured frames rebuilt tiles";
}

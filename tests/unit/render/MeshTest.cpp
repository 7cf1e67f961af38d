// The procedural shapes levels are built from: sizes as the colliders of the same name
// read them, watertight where a solid should be, normals of unit length pointing out, and
// triangles facing out (the renderer culls the other side).

#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace {

using Key = std::tuple<long, long, long>;

// Rounds to a grid of 0.0001, so vertices that share a place but differ in normal or uv get the
// same key: x = 0.5 becomes 5000. Without this, every hard edge would look like a hole to
// Watertight.
Key Weld(const Vector3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// Volume enclosed by the triangles, positive when they face out (divergence theorem).
double SignedVolume(const MeshData& m) {
    double v = 0.0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3& a = m.positions[m.indices[i]];
        const Vector3& b = m.positions[m.indices[i + 1]];
        const Vector3& c = m.positions[m.indices[i + 2]];
        // Each triangle forms a tetrahedron with the origin, whose signed volume is a . (b x c) /
        // 6. On a closed surface the parts outside the solid cancel, so the sum does not depend on
        // where the origin lies; on an open one it means little.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

// Every edge of a closed surface with consistent winding is walked once each way.
::testing::AssertionResult Watertight(const MeshData& m) {
    std::map<std::pair<Key, Key>, int> directed;
    for (size_t i = 0; i < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const Key a = Weld(m.positions[m.indices[i + k]]);
            // The modulo closes the triangle: corner 2 is followed by corner 0.
            const Key b = Weld(m.positions[m.indices[i + (k + 1) % 3]]);
            directed[{a, b}]++;
        }
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        // A hole leaves an edge with no partner going back. A flipped triangle walks an edge in
        // the same direction as its neighbour, so that count becomes 2.
        if (count != 1 || back == directed.end() || back->second != 1)
            return ::testing::AssertionFailure()
                   << "an edge is used " << count << " time(s) one way and "
                   << (back == directed.end() ? 0 : back->second) << " the other";
    }
    return ::testing::AssertionSuccess();
}

struct ShapeCase {
    const char* what;
    MeshShape shape;
    // Holds box size, radius and height together. A shape uses only the parts it needs, so the
    // others in a row are fillers.
    ShapeSize size;
    bool closed;
    // Exact triangle count, or 0 for "any".
    size_t triangles;
    double volume;
    // Relative tolerance of the volume: round shapes are polygons.
    double volumeTolerance;
    Vector3 boundsMin, boundsMax;
};

constexpr float kPi = 3.14159265f;

std::vector<ShapeCase> Cases() {
    // Fillers for the shapes sized by a box. Expected volumes are worked out from the row's own
    // size: the capsule's height of 3 includes both caps, leaving a 2 long cylinder between them,
    // so 1.571 + 0.524 = 2.094. The ramp is half of its box, 2 * 1 * 4 / 2 = 4.
    const float r = 0.5f, h = 2.0f;
    return {
        {"box",
         MeshShape::Box,
         {{1, 2, 3}, r, h},
         true,
         12,
         6.0,
         1e-5,
         {-0.5f, -1, -1.5f},
         {0.5f, 1, 1.5f}},
        {"sphere",
         MeshShape::Sphere,
         {{}, 0.75f, h},
         true,
         0,
         4.0 / 3.0 * kPi * 0.421875,
         0.03,
         {-0.75f, -0.75f, -0.75f},
         {0.75f, 0.75f, 0.75f}},
        {"capsule",
         MeshShape::Capsule,
         {{}, 0.5f, 3.0f},
         true,
         0,
         kPi * 0.25 * 2.0 + 4.0 / 3.0 * kPi * 0.125,
         0.03,
         {-0.5f, -1.5f, -0.5f},
         {0.5f, 1.5f, 0.5f}},
        {"cylinder",
         MeshShape::Cylinder,
         {{}, 0.5f, 2.0f},
         true,
         0,
         kPi * 0.25 * 2.0,
         0.02,
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f}},
        // Six cap triangles each side and two per side quad.
        {"hexagonal prism",
         MeshShape::HexPrism,
         {{}, 1.0f, 0.5f},
         true,
         24,
         1.5 * std::sqrt(3.0) * 0.5,
         1e-5,
         {-1, -0.25f, -std::sqrt(3.0f) / 2},
         {1, 0.25f, std::sqrt(3.0f) / 2}},
        {"ramp",
         MeshShape::Ramp,
         {{2, 1, 4}, r, h},
         true,
         8,
         4.0,
         1e-5,
         {-1, -0.5f, -2},
         {1, 0.5f, 2}},
        {"plane", MeshShape::Plane, {{4, 1, 6}, r, h}, false, 2, 0.0, 0.0, {-2, 0, -3}, {2, 0, 3}},
    };
}

TEST(Meshes, ProceduralShapesHaveTheirSizeAndFaceOut) {
    for (const ShapeCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const MeshData m = Meshes::Procedural(c.shape, c.size);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        // Everything below looks vertices up through the indices, so a bad one must end the test
        // here.
        for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
        if (c.triangles) {
            EXPECT_EQ(m.triangleCount(), c.triangles);
        }

        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.boundsMin[k], c.boundsMin[k], 1e-4f) << "axis " << k;
            EXPECT_NEAR(m.boundsMax[k], c.boundsMax[k], 1e-4f) << "axis " << k;
        }
        for (size_t i = 0; i < m.normals.size(); ++i) {
            EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f);
            // Every shape here is convex about its centre: normals point away from it.
            if (c.shape != MeshShape::Plane) {
                // The vertex position doubles as the direction away from the centre, which works
                // only because the shapes are centred on the origin.
                EXPECT_GE(glm::dot(m.normals[i], m.positions[i]), -1e-4f) << "vertex " << i;
            }
        }
        // Each triangle faces the way its vertices' normals do.
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vector3& a = m.positions[m.indices[i]];
            const Vector3 face =
                glm::cross(m.positions[m.indices[i + 1]] - a, m.positions[m.indices[i + 2]] - a);
            const Vector3 n =
                m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            // The cross product is left at its full length, and for a triangle of no area it is
            // zero, so collapsed triangles fail here as well as those facing inwards. Adding the
            // three normals covers smooth shapes, whose corners differ.
            EXPECT_GT(glm::dot(face, n), 0.0f) << "triangle " << i / 3;
        }
        if (c.closed) {
            EXPECT_TRUE(Watertight(m));
            // The volume is signed, so a box turned inside out would give -6 and fail. The
            // tolerance is relative with a small floor: for the box 6 * 0.00001 + 0.000001.
            EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * c.volumeTolerance + 1e-6);
        }
    }
}

TEST(Meshes, CapsuleShorterThanItsWidthIsASphere) {
    // A height of 0.4 is less than the two caps need, 2 * 0.5 = 1. The radius wins: the top is at
    // 0.5, not at half the height, 0.2.
    const MeshData capsule = Meshes::Capsule(0.5f, 0.4f);
    EXPECT_NEAR(capsule.boundsMax.y, 0.5f, 1e-4f);
    EXPECT_TRUE(Watertight(capsule));
}

TEST(Meshes, CustomMeshIsFlatShadedFromSceneData) {
    // A tetrahedron wound outward.
    const std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Corner 0 is the origin, so the first three faces lie in the coordinate planes and the last
    // is the slanted one. With three unit edges at right angles the volume is 1/6.
    const std::vector<int> t = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    MeshData m;
    std::string error;
    ASSERT_TRUE(Meshes::Custom(v, t, m, error)) << error;
    EXPECT_EQ(m.triangleCount(), 4u);
    EXPECT_EQ(m.positions.size(), 12u) << "flat shading gives each triangle its own corners";
    // The triangles share no vertices here; the check passes because Weld matches corners by
    // place.
    EXPECT_TRUE(Watertight(m));
    EXPECT_NEAR(SignedVolume(m), 1.0 / 6.0, 1e-6);
    // The bottom face (0, 2, 1) faces down.
    EXPECT_NEAR(m.normals[0].z, -1.0f, 1e-6f);
    EXPECT_EQ(m.boundsMax, Vector3(1, 1, 1));
}

TEST(Meshes, BrokenCustomMeshSaysWhatIsWrong) {
    const std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    struct Case {
        std::vector<int> triangles;
        const char* error;
    };
    // With three vertices the valid indices are 0 to 2, so 3 is the first one too high. The
    // message gives the place in the list as well as the value, counted from 0.
    const std::vector<Case> cases = {
        {{0, 1}, "triangles holds 2 indices, not a multiple of 3"},
        {{0, 1, 3}, "triangles[2] = 3 names no vertex (there are 3)"},
        {{0, -1, 2}, "triangles[1] = -1 names no vertex (there are 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        MeshData m;
        // Starts the output with a leftover vertex, so the last check proves that a failed call
        // clears the mesh and does not merely leave it untouched.
        m.positions.push_back({9, 9, 9});
        std::string error;
        EXPECT_FALSE(Meshes::Custom(v, c.triangles, m, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(m.positions.empty()) << "a broken mesh draws nothing";
    }
}

}  // namespace

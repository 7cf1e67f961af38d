#pragma once
// Triangle meshes for the renderer: the procedural shapes level data builds with and meshes
// given as vertices and triangles in scene data. Generation is plain CPU work, so meshes
// exist (and can be checked) headless; the renderer uploads them when there is a GPU.
//
// Every shape is centred on its object's origin (the plane lies in y = 0), matching the
// colliders of the same size. Triangles wind so that cross(b - a, c - a) points out of the
// shape.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

enum class MeshShape { Box, Sphere, Capsule, Cylinder, HexPrism, Plane, Ramp, Custom };

struct MeshData {
    std::vector<Vector3> positions;
    // Unit length, one per position.
    std::vector<Vector3> normals;
    // Texture coordinates, one per position; 0..1 across a face or around a round shape.
    std::vector<Vector2> uvs;
    // Three per triangle.
    std::vector<uint32_t> indices;
    // For a body drawn with a bone palette: the palette entry of each vertex (one per
    // position). Empty for a plain mesh, which has one pose for all its vertices.
    std::vector<float> bones;
    // Axis-aligned bounds of the positions, in the mesh's own units.
    Vector3 boundsMin{0.0f};
    Vector3 boundsMax{0.0f};

    size_t triangleCount() const { return indices.size() / 3; }
};

// The sizes of a procedural shape. Each shape reads the ones it needs:
//   Box       size (x, y, z edges)
//   Sphere    radius
//   Capsule   radius, height (end to end along y, at least 2 * radius)
//   Cylinder  radius, height (along y)
//   HexPrism  radius (centre to corner, corners toward +-x), height (along y)
//   Plane     size.x by size.z, facing +y
//   Ramp      size: x width, y rise, z run; the slope climbs toward +z
struct ShapeSize {
    Vector3 size{1.0f, 1.0f, 1.0f};
    float radius = 0.5f;
    float height = 2.0f;
};

namespace Meshes {

MeshData Box(const Vector3& size);
MeshData Sphere(float radius);
MeshData Capsule(float radius, float height);
MeshData Cylinder(float radius, float height);
MeshData HexPrism(float radius, float height);
MeshData Plane(float width, float depth);
MeshData Ramp(const Vector3& size);
// A procedural shape by kind (Custom gives an empty mesh: it needs Custom() below).
MeshData Procedural(MeshShape shape, const ShapeSize& size);
// A mesh from scene data, flat shaded. False with a message (and an empty mesh) when the
// triangle list is not a multiple of three or names a missing vertex.
bool Custom(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, MeshData& out,
            std::string& error);

}  // namespace Meshes

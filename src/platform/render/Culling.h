#pragma once
// Visibility tests for drawing: a view volume as six planes taken from a view-projection
// matrix (OpenGL clip space, -w..w on every axis), tested against bounding spheres. Plain
// math: it works headless and needs no GPU.

#include "platform/core/Math.h"

struct Frustum {
    // Planes as (normal, distance) with the normal pointing inside: a point p is inside when
    // dot(normal, p) + distance >= 0 for all six. Normals are unit length.
    Vector4 planes[6];

    // The volume a view-projection matrix keeps (camera or light).
    static Frustum FromMatrix(const glm::mat4& viewProj);
    // False only when the sphere lies wholly outside one plane; a sphere that straddles the
    // corner between two planes counts as inside (drawing it costs little).
    bool IntersectsSphere(const Vector3& centre, float radius) const;
};

// A bounding sphere in world space.
struct BoundingSphere {
    Vector3 centre{0.0f};
    float radius = 0.0f;
};

// The sphere around a local box (lo, hi) after `world` (scale included).
BoundingSphere WorldSphere(const glm::mat4& world, const Vector3& lo, const Vector3& hi);
// The largest axis scale of a world matrix.
float MaxScale(const glm::mat4& world);

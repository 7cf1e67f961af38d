/*
 * Turns a clip matrix into six inward-facing planes and tests bounding spheres against them.
 * WorldSphere wraps a local box in a world-space centre and radius, the form IntersectsSphere
 * takes. Nothing is kept between calls.
 */
#include "platform/render/Culling.h"

#include <algorithm>
#include <cmath>

Frustum Frustum::FromMatrix(const glm::mat4& m) {
    // Rows of the matrix (glm stores columns): clip = M * p, and -w <= x, y, z <= w gives
    // row3 +- rowN >= 0.
    const auto row = [&](int r) { return Vector4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    f.planes[0] = r3 + r0;  // left
    f.planes[1] = r3 - r0;  // right
    f.planes[2] = r3 + r1;  // bottom
    f.planes[3] = r3 - r1;  // top
    f.planes[4] = r3 + r2;  // near
    f.planes[5] = r3 - r2;  // far
    for (Vector4& p : f.planes) {
        const float len = glm::length(Vector3(p));
        // Dividing all four components leaves the plane where it is but turns dot + w into a true
        // distance, which IntersectsSphere compares with the radius. A zero normal stays
        // undivided.
        if (len > 0.0f) p /= len;
    }
    return f;
}

bool Frustum::IntersectsSphere(const Vector3& c, float radius) const {
    for (const Vector4& p : planes)
        if (glm::dot(Vector3(p), c) + p.w < -radius) return false;
    return true;
}

float MaxScale(const glm::mat4& world) {
    return std::sqrt(std::max({glm::dot(Vector3(world[0]), Vector3(world[0])),
                               glm::dot(Vector3(world[1]), Vector3(world[1])),
                               glm::dot(Vector3(world[2]), Vector3(world[2]))}));
}

BoundingSphere WorldSphere(const glm::mat4& world, const Vector3& lo, const Vector3& hi) {
    BoundingSphere s;
    s.centre = Vector3(world * Vector4((lo + hi) * 0.5f, 1.0f));
    // Half the diagonal: a 2x2x2 box scaled (1, 3, 1) gets 1.732 * 3 = 5.196.
    s.radius = glm::length(hi - lo) * 0.5f * MaxScale(world);
    return s;
}

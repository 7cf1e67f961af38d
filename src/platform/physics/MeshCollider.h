#pragma once
// A collider made of triangles: level geometry such as ramps and floors. A concave mesh is
// for static geometry (and kinematic bodies); on a dynamic body it is left out with a log
// line, as such a body could never rest on anything. With `convex` set, the hull of the
// vertices is used instead, which any body may carry.
//
// A mesh whose triangle list is not a multiple of three or names a missing vertex is left
// out with a log line naming the object; an empty one simply collides with nothing.

#include <vector>

#include "platform/physics/Collider.h"

class MeshCollider : public Collider {
public:
    // Vertex positions in the object's local units.
    std::vector<Vector3> vertices;
    // Vertex indices, three per triangle.
    std::vector<int> triangles;
    // Use the convex hull of the vertices (any body) instead of the triangles (static only).
    bool convex = false;

    // Replaces the mesh at once. Editing `vertices` or `triangles` in place without changing
    // their sizes is noticed only after MarkDirty (then at the next step, or ApplyEdits).
    void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles);
    void MarkDirty() { ++m_revision; }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale,
                                                 ColliderRuntime& runtime) const override;
    int ShapeParams(float* out) const override;
    Bounds WorldBounds(const Vector3& origin, const Quaternion& rotation,
                       const Vector3& scale) const override;
    bool concave() const override { return !convex; }

private:
    // Checks the triangle list; false with a log line when it is broken.
    bool Valid() const;

    uint32_t m_revision = 0;
};

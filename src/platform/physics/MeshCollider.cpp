/*
 * Turns vertex and triangle lists into a Bullet shape: a convex hull, or a triangle mesh with a
 * bounding volume tree over it. PhysicsWorldImpl::EnsureShape calls BuildShape when the numbers
 * from ShapeParams or the object's scale differ from those of the last build. There is no
 * ResizeShape here, so a new scale means a new shape. The arrays a triangle mesh reads stay in the
 * collider's ColliderRuntime, and a hull leaves its face planes there too.
 */
#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Reflect.h"

using namespace physics_detail;

WOBBLE_COMPONENT(MeshCollider) {
    t.Base<Collider>();
    WOBBLE_FIELD(vertices);
    WOBBLE_FIELD(triangles);
    WOBBLE_FIELD(convex);
}

namespace {
// A hull's margin pads it outward; level geometry wants its surfaces where they are drawn.
constexpr float kHullMargin = 0.01f;
}  // namespace

// Tries every triple of points against all points, so the cost grows with the fourth power of
// their number. Fewer than four points, or points all in one plane, enclose no volume and give
// null.
std::unique_ptr<HullFeatures> MakeHullFeatures(const std::vector<btVector3>& points) {
    const size_t n = points.size();
    if (n < 4) return nullptr;
    btVector3 lo = points[0], hi = points[0];
    for (const btVector3& p : points) {
        lo.setMin(p);
        hi.setMax(p);
    }
    // The tolerance grows with the size of the cloud: a diagonal of 10 gives 0.0001, while one
    // below 1 stays at 0.00001.
    const btScalar eps = std::max(btScalar(1e-5), (hi - lo).length() * btScalar(1e-5));
    auto features = std::make_unique<HullFeatures>();
    // Every plane through three points with all points on its inner side is a face's plane:
    // few points (a tile's dozen), and done once when the shape is built.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k) {
                btVector3 normal = (points[j] - points[i]).cross(points[k] - points[i]);
                // Repeated points or three in a line span no plane, and their near-zero normal
                // could not be normalized.
                if (normal.length2() < eps * eps) continue;
                normal.normalize();
                btScalar offset = normal.dot(points[i]);
                bool above = false, below = false;
                for (const btVector3& p : points) {
                    const btScalar d = normal.dot(p) - offset;
                    above = above || d > eps;
                    below = below || d < -eps;
                }
                // Points on both sides mean the plane cuts through the hull.
                if (above && below) continue;
                // Flipping normal and offset together keeps the same plane but turns the normal
                // outward.
                if (above) {
                    normal = -normal;
                    offset = -offset;
                }
                // A face with more than three corners turns up once per triple: a cube's square
                // face is found four times and kept once.
                bool known = false;
                for (const HullFeatures::Face& f : features->faces)
                    known = known || (f.normal.dot(normal) > 1 - btScalar(1e-6) &&
                                      btFabs(f.offset - offset) < eps);
                if (!known) features->faces.push_back({normal, offset});
            }
    if (features->faces.size() < 4) return nullptr;
    return features;
}

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    // The revision must change before ApplyEdits, or a new mesh with the same counts would look
    // unedited.
    ++m_revision;
    ApplyEdits();
}

bool MeshCollider::Valid() const {
    // An empty mesh is one not filled in yet (AddComponent, then SetMesh): nothing to say.
    if (vertices.empty() || (!convex && triangles.empty())) return false;
    const std::string where = "MeshCollider on '" + gameObject().Path() + "': ";
    if (!convex && triangles.size() % 3 != 0) {
        Log::Warn(where + "triangles holds " + std::to_string(triangles.size()) +
                  " indices, not a multiple of 3; the mesh is left out");
        return false;
    }
    // Bullet reads vertices through these indices without checking them; a hull ignores the
    // triangles, so theirs are not checked.
    if (!convex)
        for (size_t i = 0; i < triangles.size(); ++i)
            if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size()) {
                Log::Warn(where + "triangles[" + std::to_string(i) +
                          "] = " + std::to_string(triangles[i]) + " names no vertex (there are " +
                          std::to_string(vertices.size()) + "); the mesh is left out");
                return false;
            }
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale,
                                                           ColliderRuntime& rt) const {
    // Cleared before the check, so a refused mesh leaves no old data behind. EnsureShape has
    // already dropped the shape and mesh array that pointed into these vectors.
    rt.hull.reset();
    rt.meshVertices.clear();
    rt.meshIndices.clear();
    if (!Valid()) return nullptr;
    if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        std::vector<btVector3> points;
        points.reserve(vertices.size());
        for (const Vector3& v : vertices) {
            points.push_back(ToBt(v * scale));
            // Passing false puts off the bounding box update, done once after the loop.
            hull->addPoint(points.back(), false);
        }
        hull->recalcLocalAabb();
        hull->setMargin(kHullMargin);
        rt.hull = MakeHullFeatures(points);
        return hull;
    }
    // Bullet keeps pointers into these vectors instead of copying them, so they must neither
    // reallocate nor be freed while the shape lives.
    rt.meshVertices.reserve(vertices.size());
    for (const Vector3& v : vertices) rt.meshVertices.push_back(ToBt(v * scale));
    rt.meshIndices = triangles;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(rt.meshIndices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(rt.meshIndices.data());
    part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
    part.m_numVertices = static_cast<int>(rt.meshVertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(rt.meshVertices.data());
    part.m_vertexStride = static_cast<int>(sizeof(btVector3));
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    rt.meshArray = std::make_unique<btTriangleIndexVertexArray>();
    rt.meshArray->addIndexedMesh(part, PHY_INTEGER);
    return std::make_unique<btBvhTriangleMeshShape>(rt.meshArray.get(), true, true);
}

int MeshCollider::ShapeParams(float* out) const {
    out[0] = convex ? 1.0f : 0.0f;
    out[1] = static_cast<float>(vertices.size());
    out[2] = static_cast<float>(triangles.size());
    out[3] = static_cast<float>(m_revision);
    return 4;
}

Bounds MeshCollider::WorldBounds(const Vector3& origin, const Quaternion& rotation,
                                 const Vector3& scale) const {
    // An empty mesh gets a box at the origin passed in, without touching the inverted start values
    // below.
    Bounds b;
    b.center = origin;
    if (vertices.empty()) return b;
    Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Vector3& v : vertices) {
        const Vector3 w = origin + rotation * (v * scale);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    b.center = (lo + hi) * 0.5f;
    b.extents = (hi - lo) * 0.5f;
    return b;
}

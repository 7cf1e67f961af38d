// The first phases of the bake: the scene's static colliders become triangles, and each
// triangle is marked walkable or not.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace nav_detail {

namespace {

// Returns the new vertex's index. Vertices are never merged, so those of one collider form an
// unbroken run, which is what firstVert and vertCount in BakedCollider describe.
int Add(BakeGeometry& g, const Vector3& v) {
    g.verts.push_back(v.x);
    g.verts.push_back(v.y);
    g.verts.push_back(v.z);
    return static_cast<int>(g.verts.size() / 3) - 1;
}

// A triangle of a closed shape around `inside`: wound so that its normal points away.
void Closed(BakeGeometry& g, int a, int b, int c, const Vector3& inside) {
    // The normal is compared with the direction from `inside` to a corner, and a negative dot
    // product means it points inward. This holds for convex shapes with `inside` within them.
    // Working on world positions also puts right the winding that a mirroring scale turns over.
    const Vector3 n = glm::cross(g.Vert(b) - g.Vert(a), g.Vert(c) - g.Vert(a));
    if (glm::dot(n, g.Vert(a) - inside) < 0.0f) std::swap(b, c);
    g.tris.insert(g.tris.end(), {a, b, c});
    g.twoSided.push_back(0);
}

// A triangle of a mesh, whose winding says nothing.
void Open(BakeGeometry& g, int a, int b, int c) {
    // The flag lets MarkWalkable turn the triangle over when it faces down.
    g.tris.insert(g.tris.end(), {a, b, c});
    g.twoSided.push_back(1);
}

void AddBox(BakeGeometry& g, const BoxCollider& box) {
    const glm::mat4 m = box.transform().localToWorldMatrix();
    const Vector3 half = box.size * 0.5f;
    int v[8];
    // The bits of i choose the corner's signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 6 is
    // thus (-x, +y, +z). kFaces relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local =
            box.center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                 (i & 4) ? half.z : -half.z);
        v[i] = Add(g, Vector3(m * glm::vec4(local, 1.0f)));
    }
    const Vector3 inside = Vector3(m * glm::vec4(box.center, 1.0f));
    // Each row walks round one face, so that the two triangles below share its diagonal. Row {2,
    // 3, 7, 6} is the +y face, split into 2-3-7 and 2-7-6. The rows are not wound alike: 2-3-7
    // faces down on an unrotated box, and Closed swaps it.
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : kFaces) {
        Closed(g, v[f[0]], v[f[1]], v[f[2]], inside);
        Closed(g, v[f[0]], v[f[2]], v[f[3]], inside);
    }
}

// A capsule from `a` to `b` (a sphere when they meet), in rings of 12.
void AddCapsule(BakeGeometry& g, const Vector3& a, const Vector3& b, float r) {
    constexpr int kSides = 12, kRings = 4;
    Vector3 axis = b - a;
    const float len = glm::length(axis);
    // A sphere comes in with a == b and has no axis to normalise, so up is taken instead of
    // dividing by zero.
    axis = len > 1e-6f ? axis / len : Vector3(0.0f, 1.0f, 0.0f);
    // The helper vector must not be parallel to the axis, or the cross product vanishes and
    // normalize yields NaN; near-vertical axes therefore use x instead of y.
    const Vector3 side =
        glm::normalize(std::fabs(axis.y) < 0.9f ? glm::cross(axis, Vector3(0, 1, 0))
                                                : glm::cross(axis, Vector3(1, 0, 0)));
    const Vector3 other = glm::cross(axis, side);
    const Vector3 inside = 0.5f * (a + b);
    // Rings from the bottom pole to the top pole; the two middle rings sit at a and b.
    std::vector<int> rings;
    const int bottom = Add(g, a - axis * r);
    // phi is the latitude: k = 1 to 4 gives -67.5 to 0 degrees about a, k = 5 to 8 gives 0 to 67.5
    // about b. Using k - 1 for the upper half repeats the equator, and the band between the two
    // equators is the capsule's straight side. For a sphere that band has no area.
    for (int k = 1; k <= 2 * kRings; ++k) {
        const bool upper = k > kRings;
        const float phi = (upper ? static_cast<float>(k - 1) : static_cast<float>(k)) /
                              static_cast<float>(kRings) * 0.5f * std::numbers::pi_v<float> -
                          0.5f * std::numbers::pi_v<float>;
        const Vector3 c = (upper ? b : a) + axis * (r * std::sin(phi));
        for (int s = 0; s < kSides; ++s) {
            const float th = static_cast<float>(s) / static_cast<float>(kSides) * 2.0f *
                             std::numbers::pi_v<float>;
            rings.push_back(
                Add(g, c + r * std::cos(phi) * (side * std::cos(th) + other * std::sin(th))));
        }
    }
    const int top = Add(g, b + axis * r);
    const int nr = 2 * kRings;
    for (int s = 0; s < kSides; ++s) {
        // Wraps the last column back to the first (11 to 0), closing the ring.
        const int s2 = (s + 1) % kSides;
        Closed(g, bottom, rings[s], rings[s2], inside);
        Closed(g, top, rings[(nr - 1) * kSides + s], rings[(nr - 1) * kSides + s2], inside);
        for (int k = 0; k + 1 < nr; ++k) {
            const int p = rings[k * kSides + s], q = rings[k * kSides + s2];
            const int p2 = rings[(k + 1) * kSides + s], q2 = rings[(k + 1) * kSides + s2];
            Closed(g, p, q, q2, inside);
            Closed(g, p, q2, p2, inside);
        }
    }
}

void AddMesh(BakeGeometry& g, const MeshCollider& mesh) {
    const size_t nv = mesh.vertices.size();
    // Both checks come before anything is appended: a mesh with a broken index list leaves `g`
    // untouched, and AddCollider then records no collider for it.
    if (mesh.triangles.size() % 3 != 0) return;
    for (int i : mesh.triangles)
        if (i < 0 || static_cast<size_t>(i) >= nv) return;
    const glm::mat4 m = mesh.transform().localToWorldMatrix();
    // Mesh indices count from the mesh's own first vertex, so they are shifted by what `g` already
    // holds: with 98 vertices present, index 2 becomes 100.
    const int base = static_cast<int>(g.verts.size() / 3);
    for (const Vector3& v : mesh.vertices) Add(g, Vector3(m * glm::vec4(v, 1.0f)));
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
        Open(g, base + mesh.triangles[i], base + mesh.triangles[i + 1],
             base + mesh.triangles[i + 2]);
}

// A kinematic body counts as static, so its colliders are baked at the pose they have now.
bool Static(const Collider& c) {
    const Rigidbody* body = c.gameObject().GetComponentInParent<Rigidbody>();
    return !body || body->isKinematic;
}

// A collider of any other type adds nothing, and so gets no BakedCollider either.
void AddShape(BakeGeometry& g, const Collider& c) {
    const Transform& t = c.transform();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        AddBox(g, *box);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // The sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
        // scale (1, -2, 0.5) becomes 1.
        const Vector3 s = glm::abs(t.lossyScale());
        const Vector3 p = t.TransformPoint(sphere->center);
        AddCapsule(g, p, p, std::fabs(sphere->radius) * std::max({s.x, s.y, s.z}));
    } else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        const Vector3 s = t.lossyScale();
        Vector3 axis(0.0f);
        // A direction outside 0 to 2 falls back to y, which also keeps the index within the
        // vector.
        axis[cap->direction < 0 || cap->direction > 2 ? 1 : cap->direction] = 1.0f;
        const Vector3 p = t.TransformPoint(cap->center);
        const Vector3 d = t.rotation() * axis * cap->ScaledHalfSegment(s);
        AddCapsule(g, p - d, p + d, cap->ScaledRadius(s));
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        AddMesh(g, *mesh);
    }
}

void AddCollider(BakeGeometry& g, Collider& c) {
    if (!c.enabled() || c.isTrigger || !c.gameObject().activeInHierarchy() || !Static(c)) return;
    // Both counts must be taken before AddShape, as the collider's vertex run and whether it gave
    // triangles are measured against them.
    const int first = static_cast<int>(g.verts.size() / 3);
    const int tris = g.triangleCount();
    AddShape(g, c);
    const int count = static_cast<int>(g.verts.size() / 3) - first;
    // Only a collider that gave triangles has ground to lose.
    if (g.triangleCount() > tris)
        g.colliders.push_back(BakedCollider{
            &c.gameObject(), dynamic_cast<const BoxCollider*>(&c) != nullptr, first, count});
}

}  // namespace

void GatherStaticGeometry(Engine& engine, BakeGeometry& g) {
    std::vector<NavMeshSource*> sources;
    engine.FindObjectsOfType(sources);
    std::vector<Collider*> colliders;
    for (NavMeshSource* src : sources) {
        if (!src->isActiveAndEnabled()) continue;
        colliders.clear();
        if (src->includeChildren)
            src->gameObject().GetComponentsInChildren(colliders);
        else
            src->gameObject().GetComponents(colliders);
        for (Collider* c : colliders) AddCollider(g, *c);
    }
}

std::vector<unsigned char> MarkWalkable(BakeGeometry& g, float maxSlope) {
    const int ntris = g.triangleCount();
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    // The y of a unit normal is the cosine of its slope, so a limit of 45 degrees asks for more
    // than about 0.707; a 60 degree slope has 0.5 and fails.
    const float walkableY = std::cos(maxSlope / 180.0f * std::numbers::pi_v<float>);
    for (int i = 0; i < ntris; ++i) {
        const Vector3 a = g.Vert(g.tris[3 * i]), b = g.Vert(g.tris[3 * i + 1]),
                      c = g.Vert(g.tris[3 * i + 2]);
        Vector3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A triangle without area has no normal to divide out, and keeps RC_NULL_AREA.
        if (len <= 0.0f) continue;
        n /= len;
        // The indices are swapped in `g` itself because rasterising reads them again later. Closed
        // shapes are left alone, so the underside of a box does not become ground, while a mesh's
        // ceiling can.
        if (g.twoSided[static_cast<size_t>(i)] && n.y < 0.0f) {
            std::swap(g.tris[3 * i + 1], g.tris[3 * i + 2]);
            n = -n;
        }
        if (n.y > walkableY) areas[static_cast<size_t>(i)] = RC_WALKABLE_AREA;
    }
    return areas;
}

}  // namespace nav_detail

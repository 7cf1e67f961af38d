#include "platform/render/Mesh.h"

#include <cmath>
#include <limits>

#include "platform/scene/FieldTraits.h"

WOBBLE_ENUM(MeshShape, {{"Box", MeshShape::Box},
                        {"Sphere", MeshShape::Sphere},
                        {"Capsule", MeshShape::Capsule},
                        {"Cylinder", MeshShape::Cylinder},
                        {"HexPrism", MeshShape::HexPrism},
                        {"Plane", MeshShape::Plane},
                        {"Ramp", MeshShape::Ramp},
                        {"Custom", MeshShape::Custom}});

namespace {

// Round shapes: enough segments to look smooth at the sizes levels use, few enough that a
// crowd of characters stays cheap.
constexpr int kRoundSlices = 32;
constexpr int kRoundStacks = 16;
// Shapes smaller than this would make degenerate triangles.
constexpr float kMinSize = 0.0001f;

class Builder {
public:
    explicit Builder(MeshData& m) : m_m(m) {}

    uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
        m_m.positions.push_back(p);
        m_m.normals.push_back(Math::Normalize(n));
        m_m.uvs.push_back(uv);
        return static_cast<uint32_t>(m_m.positions.size() - 1);
    }

    // Adds a triangle facing the way its vertices' normals say, and drops slivers (the
    // poles of a sphere, the rim of a cap) that would draw nothing.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = m_m.positions;
        const Vector3 cross = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::length(cross) < 1e-9f) return;
        const Vector3 n = m_m.normals[a] + m_m.normals[b] + m_m.normals[c];
        if (glm::dot(cross, n) < 0.0f) std::swap(b, c);
        m_m.indices.insert(m_m.indices.end(), {a, b, c});
    }

    // A flat face of three or four corners in order around it.
    void Face(std::initializer_list<Vector3> corners, const Vector3& normal) {
        static const Vector2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        uint32_t idx[4] = {0, 0, 0, 0};
        int k = 0;
        for (const Vector3& c : corners) {
            idx[k] = Vertex(c, normal, kUv[k]);
            ++k;
        }
        Triangle(idx[0], idx[1], idx[2]);
        if (k == 4) Triangle(idx[0], idx[2], idx[3]);
    }

private:
    MeshData& m_m;
};

void FinishBounds(MeshData& m) {
    if (m.positions.empty()) {
        m.boundsMin = m.boundsMax = Vector3(0.0f);
        return;
    }
    Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Vector3& p : m.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    m.boundsMin = lo;
    m.boundsMax = hi;
}

// One point of a profile revolved about the y axis: distance from the axis, height, and
// the normal's outward and upward parts.
struct ProfilePoint {
    float r, y, nr, ny;
};

// Revolves a profile (top to bottom) about y. With `flat`, every band is its own set of
// faces with one normal (a hexagonal prism); otherwise normals follow the profile.
MeshData Lathe(const std::vector<ProfilePoint>& profile, int slices, bool flat) {
    MeshData m;
    Builder b(m);
    const int rows = static_cast<int>(profile.size());
    auto at = [&](const ProfilePoint& p, int s) {
        const float a = 2.0f * Math::kPi * static_cast<float>(s) / static_cast<float>(slices);
        return Vector3(p.r * std::cos(a), p.y, p.r * std::sin(a));
    };
    auto normalAt = [&](const ProfilePoint& p, int s) {
        const float a = 2.0f * Math::kPi * static_cast<float>(s) / static_cast<float>(slices);
        return Vector3(p.nr * std::cos(a), p.ny, p.nr * std::sin(a));
    };
    if (flat) {
        for (int i = 0; i + 1 < rows; ++i)
            for (int s = 0; s < slices; ++s) {
                const Vector3 p0 = at(profile[i], s), p1 = at(profile[i], s + 1);
                const Vector3 p2 = at(profile[i + 1], s + 1), p3 = at(profile[i + 1], s);
                // The diagonals span the face even when two corners meet (a cap's centre).
                Vector3 n = glm::cross(p2 - p0, p3 - p1);
                if (glm::length(n) < 1e-9f) continue;
                n = glm::normalize(n);
                const Vector3 mid = (p0 + p1 + p2 + p3) * 0.25f;
                if (glm::dot(n, mid) < 0.0f) n = -n;
                b.Face({p0, p1, p2, p3}, n);
            }
    } else {
        const auto cols = static_cast<uint32_t>(slices + 1);
        for (int i = 0; i < rows; ++i)
            for (int s = 0; s <= slices; ++s)
                b.Vertex(at(profile[i], s), normalAt(profile[i], s),
                         {static_cast<float>(s) / static_cast<float>(slices),
                          1.0f - static_cast<float>(i) / static_cast<float>(rows - 1)});
        for (int i = 0; i + 1 < rows; ++i)
            for (int s = 0; s < slices; ++s) {
                const uint32_t a = static_cast<uint32_t>(i) * cols + static_cast<uint32_t>(s);
                const uint32_t c = a + cols;
                b.Triangle(a, a + 1, c + 1);
                b.Triangle(a, c + 1, c);
            }
    }
    FinishBounds(m);
    return m;
}

// A sphere of `radius` split at its equator and pulled apart by `halfGap` each way: a
// capsule (a sphere when the gap is 0).
std::vector<ProfilePoint> RoundProfile(float radius, float halfGap) {
    std::vector<ProfilePoint> p;
    const int half = kRoundStacks / 2;
    for (int i = 0; i <= kRoundStacks; ++i) {
        const float phi = Math::kPi * static_cast<float>(i) / kRoundStacks;
        // The poles sit exactly on the axis (sin(pi) in floats is not quite 0).
        const float nr = i == 0 || i == kRoundStacks ? 0.0f : std::sin(phi);
        const float ny = std::cos(phi);
        const float offset = i < half ? halfGap : i > half ? -halfGap : 0.0f;
        if (i == half && halfGap > 0.0f) {
            p.push_back({radius, halfGap, 1.0f, 0.0f});
            p.push_back({radius, -halfGap, 1.0f, 0.0f});
            continue;
        }
        p.push_back({radius * nr, radius * ny + offset, nr, ny});
    }
    return p;
}

std::vector<ProfilePoint> PrismProfile(float radius, float height) {
    const float h = height * 0.5f;
    return {{0.0f, h, 0.0f, 1.0f},    {radius, h, 0.0f, 1.0f},   {radius, h, 1.0f, 0.0f},
            {radius, -h, 1.0f, 0.0f}, {radius, -h, 0.0f, -1.0f}, {0.0f, -h, 0.0f, -1.0f}};
}

}  // namespace

namespace Meshes {

MeshData Box(const Vector3& size) {
    MeshData m;
    Builder b(m);
    const Vector3 h = glm::max(glm::abs(size), Vector3(kMinSize)) * 0.5f;
    const Vector3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z},
                          {-h.x, h.y, -h.z},  {-h.x, -h.y, h.z}, {h.x, -h.y, h.z},
                          {h.x, h.y, h.z},    {-h.x, h.y, h.z}};
    b.Face({c[0], c[1], c[2], c[3]}, {0, 0, -1});
    b.Face({c[5], c[4], c[7], c[6]}, {0, 0, 1});
    b.Face({c[4], c[0], c[3], c[7]}, {-1, 0, 0});
    b.Face({c[1], c[5], c[6], c[2]}, {1, 0, 0});
    b.Face({c[3], c[2], c[6], c[7]}, {0, 1, 0});
    b.Face({c[4], c[5], c[1], c[0]}, {0, -1, 0});
    FinishBounds(m);
    return m;
}

MeshData Sphere(float radius) {
    return Lathe(RoundProfile(std::max(radius, kMinSize), 0.0f), kRoundSlices, false);
}

MeshData Capsule(float radius, float height) {
    radius = std::max(radius, kMinSize);
    const float halfGap = std::max(height * 0.5f - radius, 0.0f);
    return Lathe(RoundProfile(radius, halfGap), kRoundSlices, false);
}

MeshData Cylinder(float radius, float height) {
    return Lathe(PrismProfile(std::max(radius, kMinSize), std::max(height, kMinSize)), kRoundSlices,
                 false);
}

MeshData HexPrism(float radius, float height) {
    return Lathe(PrismProfile(std::max(radius, kMinSize), std::max(height, kMinSize)), 6, true);
}

MeshData Plane(float width, float depth) {
    MeshData m;
    Builder b(m);
    const float x = std::max(std::fabs(width), kMinSize) * 0.5f;
    const float z = std::max(std::fabs(depth), kMinSize) * 0.5f;
    b.Face({{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}}, {0, 1, 0});
    FinishBounds(m);
    return m;
}

MeshData Ramp(const Vector3& size) {
    MeshData m;
    Builder b(m);
    const Vector3 h = glm::max(glm::abs(size), Vector3(kMinSize)) * 0.5f;
    // Low edge at -z on the floor, high edge at +z on top of the back wall.
    const Vector3 a{-h.x, -h.y, -h.z}, bb{h.x, -h.y, -h.z}, c{h.x, -h.y, h.z}, d{-h.x, -h.y, h.z};
    const Vector3 e{-h.x, h.y, h.z}, f{h.x, h.y, h.z};
    b.Face({a, bb, c, d}, {0, -1, 0});
    b.Face({d, c, f, e}, {0, 0, 1});
    b.Face({a, bb, f, e}, glm::normalize(Vector3(0.0f, h.z, -h.y)));
    b.Face({a, d, e}, {-1, 0, 0});
    b.Face({bb, c, f}, {1, 0, 0});
    FinishBounds(m);
    return m;
}

MeshData Procedural(MeshShape shape, const ShapeSize& s) {
    switch (shape) {
        case MeshShape::Box:
            return Box(s.size);
        case MeshShape::Sphere:
            return Sphere(s.radius);
        case MeshShape::Capsule:
            return Capsule(s.radius, s.height);
        case MeshShape::Cylinder:
            return Cylinder(s.radius, s.height);
        case MeshShape::HexPrism:
            return HexPrism(s.radius, s.height);
        case MeshShape::Plane:
            return Plane(s.size.x, s.size.z);
        case MeshShape::Ramp:
            return Ramp(s.size);
        case MeshShape::Custom:
            break;
    }
    return {};
}

bool Custom(const std::vector<Vector3>& vertices, const std::vector<int>& triangles, MeshData& out,
            std::string& error) {
    out = MeshData{};
    if (triangles.size() % 3 != 0) {
        error =
            "triangles holds " + std::to_string(triangles.size()) + " indices, not a multiple of 3";
        return false;
    }
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size()) {
            error = "triangles[" + std::to_string(i) + "] = " + std::to_string(triangles[i]) +
                    " names no vertex (there are " + std::to_string(vertices.size()) + ")";
            return false;
        }
    out.positions.reserve(triangles.size());
    out.normals.reserve(triangles.size());
    out.uvs.reserve(triangles.size());
    out.indices.reserve(triangles.size());
    for (size_t i = 0; i < triangles.size(); i += 3) {
        const Vector3& a = vertices[static_cast<size_t>(triangles[i])];
        const Vector3& b = vertices[static_cast<size_t>(triangles[i + 1])];
        const Vector3& c = vertices[static_cast<size_t>(triangles[i + 2])];
        const Vector3 cross = glm::cross(b - a, c - a);
        const Vector3 n = glm::length(cross) > 1e-12f ? glm::normalize(cross) : Math::kUp;
        // Texture coordinates projected along the face's main axis, one unit per repeat, so
        // a pattern keeps its size across a whole floor.
        const Vector3 an = glm::abs(n);
        for (const Vector3* p : {&a, &b, &c}) {
            Vector2 uv = an.y >= an.x && an.y >= an.z ? Vector2(p->x, p->z)
                         : an.x >= an.z               ? Vector2(p->z, p->y)
                                                      : Vector2(p->x, p->y);
            out.indices.push_back(static_cast<uint32_t>(out.positions.size()));
            out.positions.push_back(*p);
            out.normals.push_back(n);
            out.uvs.push_back(uv);
        }
    }
    FinishBounds(out);
    return true;
}

}  // namespace Meshes

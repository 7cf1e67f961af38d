/*
 * Builds the mesh the first time it is asked for, keeps it, and regenerates it only when the
 * inputs differ from those of the last build. meshKey() and WorldBounds() both go through
 * meshData(), so key, bounds and triangles describe the same build. Editing `vertices` or
 * `triangles` alone goes unnoticed until MarkMeshDirty() is called.
 */
#include "platform/render/MeshRenderer.h"

#include <cstring>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(MeshRenderer) {
    RendererFields(t);
    WOBBLE_FIELD(mesh);
    WOBBLE_FIELD(size);
    WOBBLE_FIELD(radius);
    WOBBLE_FIELD(height);
    WOBBLE_FIELD(vertices);
    WOBBLE_FIELD(triangles);
}

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Custom meshes live in a key space of their own: the top bit set.
constexpr uint64_t kCustomKey = 1ull << 63;

}  // namespace

uint64_t ProceduralMeshKey(MeshShape shape, const ShapeSize& s) {
    // All five sizes enter the hash, even those the shape ignores: spheres of radius 0.5 with
    // heights 1 and 2 are hashed as different meshes.
    uint64_t h = Mix(0, static_cast<uint64_t>(shape));
    for (float f : {s.size.x, s.size.y, s.size.z, s.radius, s.height}) h = Mix(h, Bits(f));
    return h & ~kCustomKey;
}

const MeshData& MeshRenderer::meshData() {
    const ShapeSize now{size, radius, height};
    const bool changed = !m_built || m_dirty || m_builtShape != mesh ||
                         (mesh != MeshShape::Custom &&
                          (now.size != m_builtSize.size || now.radius != m_builtSize.radius ||
                           now.height != m_builtSize.height));
    if (!changed) return m_data;
    const bool wasBuilt = m_built;
    // Recorded before generating, so a broken Custom list counts as built and is not tried again
    // on every call.
    m_built = true;
    m_dirty = false;
    m_builtShape = mesh;
    m_builtSize = now;
    ++m_revision;
    if (mesh != MeshShape::Custom) {
        m_data = Meshes::Procedural(mesh, now);
        return m_data;
    }
    std::string error;
    if (!Meshes::Custom(vertices, triangles, m_data, error) && !wasBuilt)
        Log::Warn("MeshRenderer on '" + gameObject().Path() + "': " + error +
                  "; the mesh draws nothing");
    return m_data;
}

uint64_t MeshRenderer::meshKey() {
    meshData();
    if (mesh != MeshShape::Custom) return ProceduralMeshKey(mesh, m_builtSize);
    return kCustomKey | (gameObject().id() << 20) | (m_revision & 0xfffffu);
}

void MeshRenderer::WorldBounds(Vector3& lo, Vector3& hi) {
    const MeshData& m = meshData();
    const glm::mat4 world = Drawn(transform().localToWorldMatrix());
    lo = Vector3(std::numeric_limits<float>::max());
    hi = Vector3(-std::numeric_limits<float>::max());
    // The bits of i pick the corner: 5 (binary 101) is max x, min y, max z. All eight are needed
    // because a rotation can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? m.boundsMax.x : m.boundsMin.x,
                             (i & 2) ? m.boundsMax.y : m.boundsMin.y,
                             (i & 4) ? m.boundsMax.z : m.boundsMin.z);
        const Vector3 w = Vector3(world * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
}

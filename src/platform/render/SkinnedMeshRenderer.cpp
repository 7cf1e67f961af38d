/*
 * Joins the parts of a body into one mesh whose vertices carry part indices, and supplies the
 * matrix that places each part in the world. Bones, offsets and rotations enter only through
 * PartMatrix, so animation leaves both BodyMesh and BodyKey unchanged. Whatever shapes the mesh
 * must also feed the key, or a cache would return the wrong body.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"

WOBBLE_RECORD(SkinnedPart) {
    WOBBLE_FIELD(bone);
    WOBBLE_FIELD(shape);
    WOBBLE_FIELD(size);
    WOBBLE_FIELD(radius);
    WOBBLE_FIELD(height);
    WOBBLE_FIELD(offset);
    WOBBLE_FIELD(rotation);
}

WOBBLE_COMPONENT(SkinnedMeshRenderer) {
    RendererFields(t);
    WOBBLE_FIELD(parts);
}

glm::mat4 SkinnedMeshRenderer::PartMatrix(size_t index) const {
    const SkinnedPart& p = parts[index];
    const Transform& bone = p.bone ? *p.bone : transform();
    // Applied right to left: the part turns about its own origin, shifts by the offset, then
    // follows the bone.
    return bone.localToWorldMatrix() * glm::translate(glm::mat4(1.0f), p.offset) *
           glm::mat4_cast(p.rotation);
}

MeshData SkinnedMeshRenderer::BodyMesh() const {
    MeshData body;
    bool any = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const SkinnedPart& p = parts[i];
        if (p.shape == MeshShape::Custom) continue;
        const MeshData m = Meshes::Procedural(p.shape, ShapeSize{p.size, p.radius, p.height});
        const auto base = static_cast<uint32_t>(body.positions.size());
        body.positions.insert(body.positions.end(), m.positions.begin(), m.positions.end());
        body.normals.insert(body.normals.end(), m.normals.begin(), m.normals.end());
        body.uvs.insert(body.uvs.end(), m.uvs.begin(), m.uvs.end());
        // The tag is the index in parts, with skipped Custom entries still counted, so it matches
        // PartMatrix(i).
        body.bones.insert(body.bones.end(), m.positions.size(), static_cast<float>(i));
        // Indices shift past the vertices already merged: after a 24-vertex part, the next part's
        // index 0 becomes 24.
        for (uint32_t k : m.indices) body.indices.push_back(base + k);
        // Bounds cover the unposed shapes, without offsets or bones.
        body.boundsMin = any ? glm::min(body.boundsMin, m.boundsMin) : m.boundsMin;
        body.boundsMax = any ? glm::max(body.boundsMax, m.boundsMax) : m.boundsMax;
        any = true;
    }
    return body;
}

uint64_t SkinnedMeshRenderer::BodyKey() const {
    auto mix = [](uint64_t h, uint64_t v) {
        return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    };
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return static_cast<uint64_t>(u);
    };
    // A seed of its own keeps body keys apart from single-shape keys.
    uint64_t h = mix(0x5eed0b0d1e5ull, parts.size());
    for (const SkinnedPart& p : parts) {
        h = mix(h, static_cast<uint64_t>(p.shape));
        // Custom is mixed in before skipping because its position shifts the later tags.
        if (p.shape == MeshShape::Custom) continue;
        for (float f : {p.size.x, p.size.y, p.size.z, p.radius, p.height}) h = mix(h, bits(f));
    }
    // The top bit marks meshes that go with their scene; a body's mesh is rebuilt from its
    // shapes alone, so it stays.
    return h & ~(1ull << 63);
}

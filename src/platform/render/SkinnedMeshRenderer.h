#pragma once
// A body made of rigid parts that follow bones: each part is a procedural shape placed at
// an offset from its bone (a soft round body, a head, limbs), so an animated skeleton or a
// ragdoll moves the picture with it. The whole body wears one settable material.

#include <cstdint>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

struct SkinnedPart {
    // The bone it follows; null follows the renderer's own object.
    Transform* bone = nullptr;
    // Any procedural shape (Custom parts draw nothing).
    MeshShape shape = MeshShape::Sphere;
    // Shape sizes in the bone's local units (see ShapeSize).
    Vector3 size{1.0f, 1.0f, 1.0f};
    float radius = 0.5f;
    float height = 2.0f;
    // Placement relative to the bone: position in local units, rotation (Euler degrees in
    // scene data).
    Vector3 offset{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class SkinnedMeshRenderer : public Renderer {
public:
    std::vector<SkinnedPart> parts;

    // Local-to-world of part `index` (0 <= index < parts.size()).
    glm::mat4 PartMatrix(size_t index) const;

    // The whole body as one mesh: every part's shape in its own units, each vertex tagged
    // with its part's index, so one draw poses all parts from a palette of PartMatrix values.
    // Custom parts add nothing.
    MeshData BodyMesh() const;
    // Identifies BodyMesh for GPU caches: bodies of the same shapes and sizes share a key
    // (and so one mesh), whatever their bones, offsets or materials.
    uint64_t BodyKey() const;
};

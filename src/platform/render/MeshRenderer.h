#pragma once
// Draws one mesh on its object: a procedural shape sized in scene data, or a triangle mesh
// given as vertices and triangles (`mesh` = Custom). The mesh is generated on first use,
// so headless runs that never draw never build it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

class MeshRenderer : public Renderer {
public:
    MeshShape mesh = MeshShape::Box;
    // Shape sizes in the object's local units (see ShapeSize for which shape reads what).
    Vector3 size{1.0f, 1.0f, 1.0f};
    float radius = 0.5f;
    float height = 2.0f;
    // For Custom: vertex positions (local units) and vertex indices, three per triangle.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    // The mesh as drawn; rebuilt when a size or the shape has changed. A broken Custom mesh
    // draws nothing and says so in the log once.
    const MeshData& meshData();
    // Call after editing `vertices` or `triangles` in place.
    void MarkMeshDirty() { m_dirty = true; }
    // Identifies the current mesh for GPU caches: equal keys, equal meshes.
    uint64_t meshKey();
    // World-space bounds of the drawn mesh (min, max).
    void WorldBounds(Vector3& lo, Vector3& hi);

private:
    MeshData m_data;
    bool m_built = false;
    bool m_dirty = false;
    uint32_t m_revision = 0;
    MeshShape m_builtShape = MeshShape::Box;
    ShapeSize m_builtSize;
};

// The key of a procedural shape: the same for every renderer of that shape and size.
uint64_t ProceduralMeshKey(MeshShape shape, const ShapeSize& size);

#pragma once
// What a frame draws, made ready for instanced drawing. Collect gathers every enabled
// renderer's world poses, bounds and material; BuildView and BuildShadows cull them against
// a view volume and sort what is left into batches: renderers that share a mesh, a texture
// and their drawing state (two-sided, receiving shadows) draw in one call, and what differs
// between them (pose, colour, texture placement) goes in per-instance records. A skinned
// body is one mesh of all its parts; its instance is a palette of one record per part.
//
// Plain CPU work: no GPU is needed (tests check batching and culling headless); the scene
// renderer uploads the records and issues one draw per batch.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Culling.h"

class DrawInterpolation;
class Renderer;
struct Material;

// One pose of one mesh (or of one part of a body): 8 RGBA texels in the instance texture.
struct InstanceRecord {
    // Rows of the 3x4 world matrix.
    Vector4 model[3];
    // Rows of the matrix that carries normals to world space (w unused).
    Vector4 normal[3];
    Vector4 color;
    // Texture repeats (x, y) and shift (z, w).
    Vector4 uvTransform;
};

struct DrawBatch {
    // The GPU mesh: MeshRenderer::meshKey or SkinnedMeshRenderer::BodyKey.
    uint64_t meshKey = 0;
    // A renderer that wears the mesh, to build it when the GPU has not seen the key.
    Renderer* source = nullptr;
    // The texture name shared by the batch ("" draws the colour alone).
    const std::string* texture = nullptr;
    bool twoSided = false;
    bool receiveShadows = false;
    // Records per instance: 1 for a mesh, the part count for a body.
    int bones = 1;
    // The batch's records are records()[firstRecord, firstRecord + instances * bones).
    int firstRecord = 0;
    int instances = 0;
};

class RenderQueue {
public:
    // Gathers the enabled renderers of the running engine; `poses` (may be null) moves
    // physics bodies to their drawn poses.
    void Collect(const DrawInterpolation* poses);
    // Batches of what the camera's volume holds, nearest first within each batch. Clears
    // the shadow batches and every record.
    void BuildView(const Frustum& view, const Vector3& eye);
    // Batches of the shadow casters inside the light's volume; their records follow the
    // view's.
    void BuildShadows(const Frustum& light);
    // The box around every shadow caster collected (false when none casts).
    bool CasterBounds(Vector3& lo, Vector3& hi) const;

    const std::vector<DrawBatch>& viewBatches() const { return m_viewBatches; }
    const std::vector<DrawBatch>& shadowBatches() const { return m_shadowBatches; }
    const std::vector<InstanceRecord>& records() const { return m_records; }
    // Renderers collected, and those each pass left out.
    int collected() const { return static_cast<int>(m_items.size()); }
    int viewCulled() const { return m_viewCulled; }
    int shadowCulled() const { return m_shadowCulled; }

private:
    struct Item {
        Renderer* source;
        uint64_t meshKey;
        const Material* material;
        BoundingSphere bounds;
        int firstMatrix;
        int bones;
        bool castShadows;
        bool receiveShadows;
        bool twoSided;
        float depth;
    };
    void Emit(const Item& item);

    std::vector<Item> m_items;
    std::vector<glm::mat4> m_matrices;
    std::vector<int> m_order;
    std::vector<DrawBatch> m_viewBatches, m_shadowBatches;
    std::vector<InstanceRecord> m_records;
    int m_viewCulled = 0;
    int m_shadowCulled = 0;
};

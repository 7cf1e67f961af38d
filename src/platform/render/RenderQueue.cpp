/*
 * Turns the enabled renderers into batches of instances that share a mesh and draw state. Collect
 * takes a snapshot of items, world matrices and bounding spheres; BuildView culls and sorts it for
 * the camera, and BuildShadows does the same for the light. The order matters: BuildView empties
 * the record array that BuildShadows then appends to. Batches refer to records by index and to
 * texture names by pointer into the materials, so the materials must stay alive and in place while
 * the batches are used.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/render/DrawInterpolation.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

// How far a procedural shape reaches from its origin, in its own units.
float ShapeReach(const SkinnedPart& p) {
    // The result is the radius of a sphere around the origin that holds the shape: a cylinder with
    // radius 3 and height 8 gives sqrt(9 + 16) = 5. Custom gives 0, and Collect skips that shape
    // before asking.
    const float halfHeight = p.height * 0.5f;
    switch (p.shape) {
        case MeshShape::Sphere:
            return p.radius;
        case MeshShape::Capsule:
            return std::max(p.radius, halfHeight);
        case MeshShape::Cylinder:
        case MeshShape::HexPrism:
            return std::sqrt(p.radius * p.radius + halfHeight * halfHeight);
        case MeshShape::Plane:
            return glm::length(Vector2(p.size.x, p.size.z)) * 0.5f;
        case MeshShape::Box:
        case MeshShape::Ramp:
            return glm::length(p.size) * 0.5f;
        case MeshShape::Custom:
            break;
    }
    return 0.0f;
}

// The correction is multiplied from the left, so it acts in world space after the part's own
// transform. Without poses or a correction `world` stays as it was.
void Corrected(const DrawInterpolation* poses, const Transform& t, glm::mat4& world) {
    glm::mat4 c;
    if (poses && poses->Correction(t, c)) world = c * world;
}

}  // namespace

void RenderQueue::Collect(const DrawInterpolation* poses) {
    m_items.clear();
    m_matrices.clear();
    for (Renderer* r : Renderer::enabledRenderers()) {
        const Material* mat = &r->drawnMaterial();
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            const MeshData& data = mr->meshData();
            if (data.indices.empty()) continue;
            glm::mat4 world = r->Drawn(mr->transform().localToWorldMatrix());
            Corrected(poses, mr->transform(), world);
            const bool open = mr->mesh == MeshShape::Plane || mr->mesh == MeshShape::Custom;
            m_items.push_back({r, mr->meshKey(), mat,
                               WorldSphere(world, data.boundsMin, data.boundsMax),
                               static_cast<int>(m_matrices.size()), 1, r->castShadows,
                               r->receiveShadows, open, 0.0f});
            m_matrices.push_back(world);
        } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            bool drawable = false, open = false;
            Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            const int first = static_cast<int>(m_matrices.size());
            for (size_t i = 0; i < sr->parts.size(); ++i) {
                const SkinnedPart& p = sr->parts[i];
                glm::mat4 world = r->Drawn(sr->PartMatrix(i));
                Corrected(poses, p.bone ? *p.bone : sr->transform(), world);
                // Stored even for a Custom part that is then skipped: Emit reads `bones` matrices
                // in a row, so matrix i must belong to part i.
                m_matrices.push_back(world);
                if (p.shape == MeshShape::Custom) continue;
                drawable = true;
                open = open || p.shape == MeshShape::Plane;
                const Vector3 at(world[3]);
                const float reach = ShapeReach(p) * MaxScale(world);
                lo = glm::min(lo, at - Vector3(reach));
                hi = glm::max(hi, at + Vector3(reach));
            }
            // With no part to draw, the matrices just added are taken back, as no item will refer
            // to them.
            if (!drawable) {
                m_matrices.resize(static_cast<size_t>(first));
                continue;
            }
            // Sphere around the box of the drawable parts: corners (-1, -1, -1) and (1, 1, 1) give
            // centre 0 and radius about 1.73.
            const BoundingSphere bounds{(lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f};
            m_items.push_back({r, sr->BodyKey(), mat, bounds, first,
                               static_cast<int>(sr->parts.size()), r->castShadows,
                               r->receiveShadows, open, 0.0f});
        }
    }
}

bool RenderQueue::CasterBounds(Vector3& lo, Vector3& hi) const {
    lo = Vector3(std::numeric_limits<float>::max());
    hi = Vector3(-std::numeric_limits<float>::max());
    for (const Item& it : m_items) {
        if (!it.castShadows) continue;
        lo = glm::min(lo, it.bounds.centre - Vector3(it.bounds.radius));
        hi = glm::max(hi, it.bounds.centre + Vector3(it.bounds.radius));
    }
    return lo.x <= hi.x;
}

// Appends one record per part, in part order, so part b of instance i in a batch sits at
// firstRecord + i * bones + b.
void RenderQueue::Emit(const Item& item) {
    const Vector4 uv(item.material->textureScale, item.material->textureOffset);
    for (int b = 0; b < item.bones; ++b) {
        const glm::mat4& m = m_matrices[static_cast<size_t>(item.firstMatrix + b)];
        const glm::mat3 linear(m);
        // A part squashed flat has no inverse; its normals keep the plain rotation then.
        const float det = glm::determinant(linear);
        // The inverse transpose keeps normals perpendicular to the surface under uneven scale:
        // stretching x by 2 multiplies a normal's x by 0.5. The result need not have unit length.
        const glm::mat3 n = std::fabs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
        InstanceRecord rec;
        for (int r = 0; r < 3; ++r) {
            // glm indexes the column first, so this gathers row r. The fourth row, 0 0 0 1 for an
            // affine matrix, is left out.
            rec.model[r] = Vector4(m[0][r], m[1][r], m[2][r], m[3][r]);
            rec.normal[r] = Vector4(n[0][r], n[1][r], n[2][r], 0.0f);
        }
        rec.color = item.material->color;
        rec.uvTransform = uv;
        m_records.push_back(rec);
    }
}

void RenderQueue::BuildView(const Frustum& view, const Vector3& eye) {
    m_viewBatches.clear();
    m_shadowBatches.clear();
    m_records.clear();
    m_order.clear();
    m_viewCulled = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item& it = m_items[i];
        if (!view.IntersectsSphere(it.bounds.centre, it.bounds.radius)) {
            ++m_viewCulled;
            continue;
        }
        const Vector3 d = it.bounds.centre - eye;
        // Squared distance sorts the same way as distance and needs no root.
        it.depth = glm::dot(d, d);
        m_order.push_back(static_cast<int>(i));
    }
    // State first (culling, shadow receiving), then texture, then mesh; nearest first inside.
    std::sort(m_order.begin(), m_order.end(), [&](int ia, int ib) {
        const Item& a = m_items[static_cast<size_t>(ia)];
        const Item& b = m_items[static_cast<size_t>(ib)];
        if (a.twoSided != b.twoSided) return b.twoSided;
        if (a.receiveShadows != b.receiveShadows) return a.receiveShadows;
        if (const int t = a.material->texture.compare(b.material->texture); t != 0) return t < 0;
        if (a.meshKey != b.meshKey) return a.meshKey < b.meshKey;
        if (a.depth != b.depth) return a.depth < b.depth;
        // The index breaks ties, so equal items keep a fixed order although std::sort is not
        // stable.
        return ia < ib;
    });
    for (int index : m_order) {
        const Item& it = m_items[static_cast<size_t>(index)];
        DrawBatch* last = m_viewBatches.empty() ? nullptr : &m_viewBatches.back();
        // Compares the sort keys other than depth, so matching items are neighbours and share a
        // batch. Colour and texture transform may differ inside one, because they travel in the
        // records.
        if (!last || last->meshKey != it.meshKey || last->twoSided != it.twoSided ||
            last->receiveShadows != it.receiveShadows || *last->texture != it.material->texture) {
            DrawBatch b;
            b.meshKey = it.meshKey;
            b.source = it.source;
            b.texture = &it.material->texture;
            b.twoSided = it.twoSided;
            b.receiveShadows = it.receiveShadows;
            // Taken from the batch's first item, so items with equal meshKey must have the same
            // number of parts.
            b.bones = it.bones;
            b.firstRecord = static_cast<int>(m_records.size());
            m_viewBatches.push_back(b);
            last = &m_viewBatches.back();
        }
        ++last->instances;
        Emit(it);
    }
}

// Goes through the full item list and not what BuildView kept, since a body outside the camera's
// view can still throw a shadow into it.
void RenderQueue::BuildShadows(const Frustum& light) {
    m_shadowBatches.clear();
    m_order.clear();
    m_shadowCulled = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& it = m_items[i];
        if (!it.castShadows) continue;
        if (!light.IntersectsSphere(it.bounds.centre, it.bounds.radius)) {
            ++m_shadowCulled;
            continue;
        }
        m_order.push_back(static_cast<int>(i));
    }
    // Depth alone is drawn: only the mesh tells batches apart.
    std::sort(m_order.begin(), m_order.end(), [&](int ia, int ib) {
        const uint64_t a = m_items[static_cast<size_t>(ia)].meshKey;
        const uint64_t b = m_items[static_cast<size_t>(ib)].meshKey;
        return a != b ? a < b : ia < ib;
    });
    for (int index : m_order) {
        const Item& it = m_items[static_cast<size_t>(index)];
        if (m_shadowBatches.empty() || m_shadowBatches.back().meshKey != it.meshKey) {
            DrawBatch b;
            b.meshKey = it.meshKey;
            b.source = it.source;
            b.texture = &it.material->texture;
            b.bones = it.bones;
            // Continues after the view's records: if those fill 0..9, the first shadow batch
            // starts at 10. A body in both passes has its records twice.
            b.firstRecord = static_cast<int>(m_records.size());
            m_shadowBatches.push_back(b);
        }
        ++m_shadowBatches.back().instances;
        Emit(it);
    }
}

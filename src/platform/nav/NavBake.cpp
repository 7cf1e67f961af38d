// The bake: the marked colliders become triangles, the triangles become one heightfield per
// tile, each tile's walkable layers go into the tile cache, and the cache builds the
// navigation tiles (with the scene's links) from them.

#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavInternal.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace nav_detail;

namespace {

// Layers one tile may hold (floors above floors); more are left out.
constexpr int kMaxLayersPerTile = 8;

struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    // Whether a triangle's winding is trusted (closed shapes) or either side counts (meshes).
    std::vector<unsigned char> twoSided;

    int Add(const Vector3& v) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
        return static_cast<int>(verts.size() / 3) - 1;
    }
    Vector3 Vert(int i) const { return V(&verts[static_cast<size_t>(i) * 3]); }
    // A triangle of a closed shape around `inside`: wound so that its normal points away.
    void Closed(int a, int b, int c, const Vector3& inside) {
        const Vector3 n = glm::cross(Vert(b) - Vert(a), Vert(c) - Vert(a));
        if (glm::dot(n, Vert(a) - inside) < 0.0f) std::swap(b, c);
        tris.insert(tris.end(), {a, b, c});
        twoSided.push_back(0);
    }
    void Open(int a, int b, int c) {
        tris.insert(tris.end(), {a, b, c});
        twoSided.push_back(1);
    }
};

void AddBox(Geometry& g, const BoxCollider& box) {
    const glm::mat4 m = box.transform().localToWorldMatrix();
    const Vector3 half = box.size * 0.5f;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        const Vector3 local =
            box.center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                 (i & 4) ? half.z : -half.z);
        v[i] = g.Add(Vector3(m * glm::vec4(local, 1.0f)));
    }
    const Vector3 inside = Vector3(m * glm::vec4(box.center, 1.0f));
    static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : kFaces) {
        g.Closed(v[f[0]], v[f[1]], v[f[2]], inside);
        g.Closed(v[f[0]], v[f[2]], v[f[3]], inside);
    }
}

// A capsule from `a` to `b` (a sphere when they meet), in rings of 12.
void AddCapsule(Geometry& g, const Vector3& a, const Vector3& b, float r) {
    constexpr int kSides = 12, kRings = 4;
    Vector3 axis = b - a;
    const float len = glm::length(axis);
    axis = len > 1e-6f ? axis / len : Vector3(0.0f, 1.0f, 0.0f);
    const Vector3 side =
        glm::normalize(std::fabs(axis.y) < 0.9f ? glm::cross(axis, Vector3(0, 1, 0))
                                                : glm::cross(axis, Vector3(1, 0, 0)));
    const Vector3 other = glm::cross(axis, side);
    const Vector3 inside = 0.5f * (a + b);
    // Rings from the bottom pole to the top pole; the two middle rings sit at a and b.
    std::vector<int> rings;
    const int bottom = g.Add(a - axis * r);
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
                g.Add(c + r * std::cos(phi) * (side * std::cos(th) + other * std::sin(th))));
        }
    }
    const int top = g.Add(b + axis * r);
    const int nr = 2 * kRings;
    for (int s = 0; s < kSides; ++s) {
        const int s2 = (s + 1) % kSides;
        g.Closed(bottom, rings[s], rings[s2], inside);
        g.Closed(top, rings[(nr - 1) * kSides + s], rings[(nr - 1) * kSides + s2], inside);
        for (int k = 0; k + 1 < nr; ++k) {
            const int p = rings[k * kSides + s], q = rings[k * kSides + s2];
            const int p2 = rings[(k + 1) * kSides + s], q2 = rings[(k + 1) * kSides + s2];
            g.Closed(p, q, q2, inside);
            g.Closed(p, q2, p2, inside);
        }
    }
}

void AddMesh(Geometry& g, const MeshCollider& mesh) {
    const size_t nv = mesh.vertices.size();
    if (mesh.triangles.size() % 3 != 0) return;
    for (int i : mesh.triangles)
        if (i < 0 || static_cast<size_t>(i) >= nv) return;
    const glm::mat4 m = mesh.transform().localToWorldMatrix();
    const int base = static_cast<int>(g.verts.size() / 3);
    for (const Vector3& v : mesh.vertices) g.Add(Vector3(m * glm::vec4(v, 1.0f)));
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
        g.Open(base + mesh.triangles[i], base + mesh.triangles[i + 1],
               base + mesh.triangles[i + 2]);
}

bool Static(const Collider& c) {
    const Rigidbody* body = c.gameObject().GetComponentInParent<Rigidbody>();
    return !body || body->isKinematic;
}

void AddCollider(Geometry& g, const Collider& c) {
    if (!c.enabled() || c.isTrigger || !c.gameObject().activeInHierarchy() || !Static(c)) return;
    const Transform& t = c.transform();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        AddBox(g, *box);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        const Vector3 s = glm::abs(t.lossyScale());
        const Vector3 p = t.TransformPoint(sphere->center);
        AddCapsule(g, p, p, std::fabs(sphere->radius) * std::max({s.x, s.y, s.z}));
    } else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        const Vector3 s = t.lossyScale();
        Vector3 axis(0.0f);
        axis[cap->direction < 0 || cap->direction > 2 ? 1 : cap->direction] = 1.0f;
        const Vector3 p = t.TransformPoint(cap->center);
        const Vector3 d = t.rotation() * axis * cap->ScaledHalfSegment(s);
        AddCapsule(g, p - d, p + d, cap->ScaledRadius(s));
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        AddMesh(g, *mesh);
    }
}

void Gather(Engine& engine, Geometry& g) {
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

struct TileConfig {
    rcConfig cfg{};
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
};

}  // namespace

bool NavModuleImpl::Bake(const NavMeshSurface& surface, std::string& error) {
    Drop();
    Geometry g;
    Gather(engine, g);
    if (g.tris.empty()) {
        error = "no static collider under a NavMeshSource to bake";
        return false;
    }

    // Bounds of everything, a little padded so that tops of boxes are inside.
    Vector3 bmin(std::numeric_limits<float>::max()), bmax(-std::numeric_limits<float>::max());
    for (size_t i = 0; i < g.verts.size(); i += 3) {
        bmin = glm::min(bmin, V(&g.verts[i]));
        bmax = glm::max(bmax, V(&g.verts[i]));
    }
    bmin.y -= surface.cellHeight;
    bmax.y += surface.agentHeight;

    const float cs = surface.cellSize, ch = surface.cellHeight;
    const int ts = surface.tileSize;
    const float tileWorld = static_cast<float>(ts) * cs;
    const int tw = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / tileWorld)));
    const int th = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / tileWorld)));
    agentRadius = surface.agentRadius;

    // Walkability per triangle: Recast's own test trusts the winding; meshes count both ways.
    const int ntris = static_cast<int>(g.tris.size() / 3);
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_NULL_AREA);
    const float walkableY = std::cos(surface.maxSlope / 180.0f * std::numbers::pi_v<float>);
    for (int i = 0; i < ntris; ++i) {
        const Vector3 a = g.Vert(g.tris[3 * i]), b = g.Vert(g.tris[3 * i + 1]),
                      c = g.Vert(g.tris[3 * i + 2]);
        Vector3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len <= 0.0f) continue;
        n /= len;
        if (g.twoSided[static_cast<size_t>(i)] && n.y < 0.0f) {
            std::swap(g.tris[3 * i + 1], g.tris[3 * i + 2]);
            n = -n;
        }
        // Recast's own rasteriser takes the triangle's winding as its up side.
        if (n.y > walkableY) areas[static_cast<size_t>(i)] = RC_WALKABLE_AREA;
    }

    TileConfig tc;
    rcConfig& cfg = tc.cfg;
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = surface.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(surface.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(surface.maxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(surface.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = ts;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + 2 * cfg.borderSize;
    cfg.height = ts + 2 * cfg.borderSize;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;

    // Tile cache and navigation mesh.
    dtTileCacheParams tcp{};
    std::copy(F(bmin), F(bmin) + 3, tcp.orig);
    tcp.cs = cs;
    tcp.ch = ch;
    tcp.width = ts;
    tcp.height = ts;
    tcp.walkableHeight = surface.agentHeight;
    tcp.walkableRadius = surface.agentRadius;
    tcp.walkableClimb = surface.maxClimb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = tw * th * kMaxLayersPerTile;
    tcp.maxObstacles = 256;
    cache.reset(dtAllocTileCache());
    if (!cache || dtStatusFailed(cache->init(&tcp, &talloc, &compressor, &process))) {
        error = "the tile cache could not be set up";
        Drop();
        return false;
    }

    int tileBits = 1;
    while ((1 << tileBits) < tw * th * kMaxLayersPerTile) ++tileBits;
    if (tileBits > 14) {
        error = "the scene needs " + std::to_string(tw * th) + " tiles; raise tileSize or cellSize";
        Drop();
        return false;
    }
    dtNavMeshParams nmp{};
    std::copy(F(bmin), F(bmin) + 3, nmp.orig);
    nmp.tileWidth = tileWorld;
    nmp.tileHeight = tileWorld;
    nmp.maxTiles = 1 << tileBits;
    nmp.maxPolys = 1 << (22 - tileBits);
    mesh.reset(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&nmp))) {
        error = "the navigation mesh could not be set up";
        Drop();
        return false;
    }

    // Links, in scene order; their ids are their 1-based places in `links`.
    process.linkVerts.clear();
    process.linkRadius.clear();
    process.linkFlags.clear();
    process.linkAreas.clear();
    process.linkDirs.clear();
    process.linkIds.clear();
    std::vector<OffMeshLink*> found;
    engine.FindObjectsOfType(found);
    for (OffMeshLink* l : found) {
        if (!l->isActiveAndEnabled()) continue;
        links.push_back(l);
        l->m_id = static_cast<int>(links.size());
        l->m_applied = l->activated;
        const Vector3 a = l->startPosition(), b = l->endPosition();
        process.linkVerts.insert(process.linkVerts.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
        process.linkRadius.push_back(std::max(l->radius, cs));
        process.linkFlags.push_back(kFlagLink | (l->activated ? 0 : kFlagDisabled));
        process.linkAreas.push_back(0);
        process.linkDirs.push_back(l->biDirectional ? DT_OFFMESH_CON_BIDIR : 0);
        process.linkIds.push_back(static_cast<unsigned int>(l->m_id));
    }

    // One heightfield per tile, cut into walkable layers for the cache.
    rcContext ctx(false);
    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            rcConfig tcfg = cfg;
            tcfg.bmin[0] = bmin.x + static_cast<float>(tx) * tileWorld -
                           static_cast<float>(cfg.borderSize) * cs;
            tcfg.bmin[1] = bmin.y;
            tcfg.bmin[2] = bmin.z + static_cast<float>(ty) * tileWorld -
                           static_cast<float>(cfg.borderSize) * cs;
            tcfg.bmax[0] = bmin.x + static_cast<float>(tx + 1) * tileWorld +
                           static_cast<float>(cfg.borderSize) * cs;
            tcfg.bmax[1] = bmax.y;
            tcfg.bmax[2] = bmin.z + static_cast<float>(ty + 1) * tileWorld +
                           static_cast<float>(cfg.borderSize) * cs;

            tileTris.clear();
            tileAreas.clear();
            for (int i = 0; i < ntris; ++i) {
                float lo[2] = {std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::max()};
                float hi[2] = {-lo[0], -lo[1]};
                for (int k = 0; k < 3; ++k) {
                    const Vector3 v = g.Vert(g.tris[3 * i + k]);
                    lo[0] = std::min(lo[0], v.x);
                    hi[0] = std::max(hi[0], v.x);
                    lo[1] = std::min(lo[1], v.z);
                    hi[1] = std::max(hi[1], v.z);
                }
                if (hi[0] < tcfg.bmin[0] || lo[0] > tcfg.bmax[0] || hi[1] < tcfg.bmin[2] ||
                    lo[1] > tcfg.bmax[2])
                    continue;
                tileTris.insert(tileTris.end(),
                                {g.tris[3 * i], g.tris[3 * i + 1], g.tris[3 * i + 2]});
                tileAreas.push_back(areas[static_cast<size_t>(i)]);
            }
            if (tileTris.empty()) continue;

            rcHeightfield* hf = rcAllocHeightfield();
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
            bool ok = hf && chf && lset &&
                      rcCreateHeightfield(&ctx, *hf, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax,
                                          cs, ch);
            ok = ok &&
                 rcRasterizeTriangles(&ctx, g.verts.data(), static_cast<int>(g.verts.size() / 3),
                                      tileTris.data(), tileAreas.data(),
                                      static_cast<int>(tileAreas.size()), *hf, tcfg.walkableClimb);
            if (ok) {
                rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *hf);
                rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *hf);
                rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *hf);
            }
            ok = ok && rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *hf,
                                                 *chf);
            ok = ok && rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *chf);
            ok = ok &&
                 rcBuildHeightfieldLayers(&ctx, *chf, tcfg.borderSize, tcfg.walkableHeight, *lset);
            if (ok) {
                for (int i = 0; i < std::min(lset->nlayers, kMaxLayersPerTile); ++i) {
                    const rcHeightfieldLayer& layer = lset->layers[i];
                    dtTileCacheLayerHeader header{};
                    header.magic = DT_TILECACHE_MAGIC;
                    header.version = DT_TILECACHE_VERSION;
                    header.tx = tx;
                    header.ty = ty;
                    header.tlayer = i;
                    std::copy(layer.bmin, layer.bmin + 3, header.bmin);
                    std::copy(layer.bmax, layer.bmax + 3, header.bmax);
                    header.width = static_cast<unsigned char>(layer.width);
                    header.height = static_cast<unsigned char>(layer.height);
                    header.minx = static_cast<unsigned char>(layer.minx);
                    header.maxx = static_cast<unsigned char>(layer.maxx);
                    header.miny = static_cast<unsigned char>(layer.miny);
                    header.maxy = static_cast<unsigned char>(layer.maxy);
                    header.hmin = static_cast<unsigned short>(layer.hmin);
                    header.hmax = static_cast<unsigned short>(layer.hmax);
                    unsigned char* data = nullptr;
                    int size = 0;
                    if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights,
                                                             layer.areas, layer.cons, &data,
                                                             &size))) {
                        ok = false;
                        break;
                    }
                    if (dtStatusFailed(
                            cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                        dtFree(data);
                        ok = false;
                        break;
                    }
                }
            }
            rcFreeHeightField(hf);
            rcFreeCompactHeightfield(chf);
            rcFreeHeightfieldLayerSet(lset);
            if (!ok) {
                error =
                    "building tile (" + std::to_string(tx) + ", " + std::to_string(ty) + ") failed";
                Drop();
                return false;
            }
            if (dtStatusFailed(cache->buildNavMeshTilesAt(tx, ty, mesh.get()))) {
                error = "building the navigation tiles at (" + std::to_string(tx) + ", " +
                        std::to_string(ty) + ") failed";
                Drop();
                return false;
            }
        }
    }

    query.reset(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxNodes))) {
        error = "the path query could not be set up";
        Drop();
        return false;
    }
    baked = true;
    ++revision;
    // Obstacles enabled before the bake cut their tiles now; that is part of the bake.
    for (NavMeshObstacle* o : obstacles) ApplyObstacle(*o);
    UpdateTiles();
    bakeCalls = process.calls;
    return true;
}

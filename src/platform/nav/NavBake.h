#pragma once
// The phases of the bake, each with its input and its output, shared by the navigation
// files behind the public headers:
//   1. GatherStaticGeometry: the static colliders under NavMeshSources as triangles;
//   2. MarkWalkable: which triangles an agent may stand on;
//   3. MakeBakeGrid: the bounds and the tiles over them, and the Recast settings of a tile;
//   4. BuildTileLayers: one tile's triangles rasterised into a heightfield and cut into the
//      walkable layers the tile cache keeps (the cache builds the navigation tiles, with the
//      scene's links, from them);
//   5. FootprintCut: for every baked collider, the shape its ground is cut out with once its
//      object is deactivated or destroyed (NavFootprints.cpp keeps them).
// NavModuleImpl::Bake (NavBake.cpp) runs them in this order and sets up the tile cache, the
// navigation mesh and its query around them.

#include <Recast.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavInternal.h"

class Engine;
class GameObject;
class NavMeshSurface;

namespace nav_detail {

// Layers one tile may hold (floors above floors); more are left out.
constexpr int kMaxLayersPerTile = 8;
// Most tile bits the navigation mesh's polygon refs leave room for (22 bits for tile and
// polygon together).
constexpr int kMaxTileBits = 14;

// Owners of Recast's and Detour's bake objects: whatever way a phase ends, they are freed.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
    void operator()(unsigned char* p) const { dtFree(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// One baked collider: the object it sits on and its vertices in BakeGeometry::verts.
struct BakedCollider {
    GameObject* object = nullptr;
    // A BoxCollider (its cut is a box).
    bool box = false;
    int firstVert = 0;
    int vertCount = 0;
};

// The static geometry of a scene, in world space.
struct BakeGeometry {
    // x, y, z per vertex.
    std::vector<float> verts;
    // Three vertex indices per triangle.
    std::vector<int> tris;
    // Per triangle: whether either side counts (meshes) or its winding is trusted (closed
    // shapes, wound outward).
    std::vector<unsigned char> twoSided;
    // Every collider that went in, in scene order.
    std::vector<BakedCollider> colliders;

    int triangleCount() const { return static_cast<int>(tris.size() / 3); }
    Vector3 Vert(int i) const { return V(&verts[static_cast<size_t>(i) * 3]); }
};

// Phase 1: appends the enabled, solid, static colliders of every active NavMeshSource in
// the scene (and, with includeChildren, of its descendants) to `g` as triangles.
void GatherStaticGeometry(Engine& engine, BakeGeometry& g);

// Phase 2: Recast's area of every triangle, RC_WALKABLE_AREA where its up side is no
// steeper than `maxSlope` degrees, else RC_NULL_AREA. Two-sided triangles facing down are
// turned over first (in `g`), since Recast's rasteriser takes the winding as the up side.
std::vector<unsigned char> MarkWalkable(BakeGeometry& g, float maxSlope);

// The region a bake covers, cut into square tiles.
struct BakeGrid {
    // Corners of the baked box, world units: the geometry's bounds, a cell lower and an
    // agent height higher so that the tops of boxes lie inside.
    Vector3 bmin{0.0f}, bmax{0.0f};
    // Edge of one tile, world units.
    float tileWorld = 0.0f;
    // Tiles along x and z, >= 1.
    int tilesX = 1, tilesZ = 1;
    // Recast's settings of a tile; its bounds are set per tile by TileConfig.
    rcConfig cfg{};
};

// Phase 3: the grid over `g` with the surface's settings; false, with the reason in
// `error`, when the scene needs more tiles than a navigation mesh can address.
bool MakeBakeGrid(const BakeGeometry& g, const NavMeshSurface& surface, BakeGrid& grid,
                  std::string& error);

// The Recast settings of tile (tx, tz): the grid's, bounded by the tile and its border.
rcConfig TileConfig(const BakeGrid& grid, int tx, int tz);

// The triangles of `g` whose footprint meets tile `tcfg` (border included): their vertex
// indices in `tris`, their areas in `areas` (both cleared first).
void TileTriangles(const BakeGeometry& g, const std::vector<unsigned char>& allAreas,
                   const rcConfig& tcfg, std::vector<int>& tris, std::vector<unsigned char>& areas);

// Phase 4: rasterises one tile's triangles (see TileTriangles) and cuts the walkable spans
// into layers; null, with the step that failed in `error`, when Recast gives up.
RecastPtr<rcHeightfieldLayerSet> BuildTileLayers(rcContext& ctx, const BakeGeometry& g,
                                                 const std::vector<int>& tris,
                                                 const std::vector<unsigned char>& areas,
                                                 const rcConfig& tcfg, std::string& error);

// Hands the first kMaxLayersPerTile layers of tile (tx, tz) to the cache, which then owns
// them; false, with the reason in `error`, when one cannot be packed or added.
bool AddTileLayers(dtTileCache& cache, dtTileCacheCompressor& compressor,
                   const rcHeightfieldLayerSet& layers, int tx, int tz, std::string& error);

// How the ground of one collider is cut out of the mesh.
struct CutSettings {
    // The surface's agent radius: cuts are widened by it, as the bake keeps the mesh this far
    // from every edge.
    float agentRadius = 0.5f;
    // The surface's maxClimb and cellHeight, world units.
    float maxClimb = 0.4f;
    float cellHeight = 0.1f;
};

// Phase 5: the upright cut of collider `c`'s ground. Across, it covers the footprint (the
// outline of the collider seen from above) widened by the agent radius: a box collider's
// world-aligned box, for other shapes the smaller of that box and a cylinder about the
// footprint's centroid (the footprint's own area, never so small that the widened cylinder
// misses a corner). Up, it runs from a step above the collider's bottom (the floor it may
// stand on keeps its mesh) to two cells above its top; a floor below is not touched.
Cut FootprintCut(const BakeGeometry& g, const BakedCollider& c, const CutSettings& s);

}  // namespace nav_detail

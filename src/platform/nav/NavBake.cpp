// The bake: the marked colliders become triangles, the triangles become one heightfield per
// tile, each tile's walkable layers go into the tile cache, and the cache builds the
// navigation tiles (with the scene's links) from them. The phases live in NavGeometry.cpp
// and NavBakeTile.cpp; this file sets up the mesh around them and runs them in order.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavInternal.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/OffMeshLink.h"

using namespace nav_detail;

// ---------------------------------------------------------------------------------------
// What the tile cache builds a navigation tile with (at the bake and after every cut)

void NavMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                             unsigned short* polyFlags) {
    ++calls;
    for (int i = 0; i < params->polyCount; ++i) {
        // Ground polygons leave the cache with its own walkable marker; remapping it to 0 puts
        // them in the same area as the links, which CollectLinks also gives area 0.
        if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
        // Detour's stock query filter passes a polygon only if it shares a flag with the include
        // mask, so one left at zero flags could not be walked.
        polyFlags[i] = kFlagWalk;
    }
    // The full link list goes to each tile build, and Detour keeps the connections whose start
    // lies in that tile. The params only borrow these arrays, so they must stay alive and
    // unchanged while a tile is being built, including rebuilds after a cut.
    params->offMeshConCount = static_cast<int>(linkIds.size());
    if (linkIds.empty()) return;
    params->offMeshConVerts = linkVerts.data();
    params->offMeshConRad = linkRadius.data();
    params->offMeshConFlags = linkFlags.data();
    params->offMeshConAreas = linkAreas.data();
    params->offMeshConDir = linkDirs.data();
    params->offMeshConUserID = linkIds.data();
}

// Layers are stored as they are: compressing is a bounded copy, so the output size equals the
// input size. A buffer that is too small fails before anything is written.
dtStatus NavRawCompressor::compress(const unsigned char* buffer, const int bufferSize,
                                    unsigned char* compressed, const int maxCompressedSize,
                                    int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus NavRawCompressor::decompress(const unsigned char* compressed, const int compressedSize,
                                      unsigned char* buffer, const int maxBufferSize,
                                      int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

NavTileScratch::~NavTileScratch() {
    for (void* p : overflow) dtFree(p);
}

// Rewinds the scratch between builds, which makes pointers handed out earlier invalid. The block
// grows here and not in alloc because resizing moves it. With a block of 200 bytes and 300 used,
// need becomes 300 and the block 600, so the next build of that size fits without heap calls.
void NavTileScratch::reset() {
    for (void* p : overflow) dtFree(p);
    overflow.clear();
    need = std::max(need, used);
    if (need > block.size()) block.resize(2 * need);
    used = 0;
}

// Bump allocation: the offset is rounded up to a multiple of 16, so with 20 bytes used the next
// piece starts at 32.
void* NavTileScratch::alloc(const size_t size) {
    // 16-byte steps: the block itself comes aligned from operator new.
    const size_t at = (used + 15) & ~size_t{15};
    // The offset advances even when the request does not fit, so reset learns what the whole build
    // needed. It also means that after one overflow the later requests of that build go to the
    // heap too.
    used = at + size;
    if (used <= block.size()) return block.data() + at;
    void* p = dtAlloc(size, DT_ALLOC_TEMP);
    if (p) overflow.push_back(p);
    return p;
}

void NavTileScratch::free(void* /*ptr*/) {
    // Everything of a build goes at once, at the next rewind.
}

// ---------------------------------------------------------------------------------------
// The grid

namespace {

// Tile bits a navigation mesh needs for `tiles` tiles of up to kMaxLayersPerTile layers.
int TileBits(int tiles) {
    // Finds the smallest power of two that holds the slots, with at least one bit. If tiles times
    // layers is 20, the result is 5, since 16 is too few and 32 is enough.
    int bits = 1;
    while ((1 << bits) < tiles * kMaxLayersPerTile) ++bits;
    return bits;
}

}  // namespace

bool nav_detail::MakeBakeGrid(const BakeGeometry& g, const NavMeshSurface& surface, BakeGrid& grid,
                              std::string& error) {
    // The bounds start inverted so the first vertex sets both. Without vertices they would stay
    // inverted; Bake returns before this when there are no triangles.
    Vector3 bmin(std::numeric_limits<float>::max()), bmax(-std::numeric_limits<float>::max());
    for (size_t i = 0; i < g.verts.size(); i += 3) {
        bmin = glm::min(bmin, V(&g.verts[i]));
        bmax = glm::max(bmax, V(&g.verts[i]));
    }
    bmin.y -= surface.cellHeight;
    bmax.y += surface.agentHeight;
    grid.bmin = bmin;
    grid.bmax = bmax;

    const float cs = surface.cellSize, ch = surface.cellHeight;
    const int ts = surface.tileSize;
    grid.tileWorld = static_cast<float>(ts) * cs;
    // A partly covered tile counts as a whole one: 64 cells of 0.25 make 16 units, so an extent of
    // 40 needs 3 tiles. The minimum of 1 covers geometry that is flat along an axis, where the
    // extent is 0.
    grid.tilesX = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / grid.tileWorld)));
    grid.tilesZ = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / grid.tileWorld)));
    // Tile bits are taken from the bits that number polygons in MakeNavMesh, so a grid with too
    // many tiles is refused here, before anything is allocated for it.
    if (TileBits(grid.tilesX * grid.tilesZ) > kMaxTileBits) {
        error = "the scene needs " + std::to_string(grid.tilesX * grid.tilesZ) +
                " tiles; raise tileSize or cellSize";
        return false;
    }

    rcConfig& cfg = grid.cfg;
    cfg = rcConfig{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = surface.maxSlope;
    // Rounding errs against the agent: height and radius go up, climb goes down. With ch 0.3 and
    // cs 0.2, a height of 2.0 becomes 7 cells, a climb of 0.4 becomes 1 and a radius of 0.5
    // becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(surface.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(surface.maxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(surface.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = ts;
    // Each tile is voxelized with a margin, so that shrinking by the agent radius near its edge
    // takes the neighbouring geometry into account. A radius of 3 cells gives a border of 6, and a
    // 64-cell tile becomes 76 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + 2 * cfg.borderSize;
    cfg.height = ts + 2 * cfg.borderSize;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;
    return true;
}

// ---------------------------------------------------------------------------------------
// NavModuleImpl: the bake

bool NavModuleImpl::MakeTileCache(const BakeGrid& grid, const NavMeshSurface& surface,
                                  std::string& error) {
    dtTileCacheParams tcp{};
    std::copy(F(grid.bmin), F(grid.bmin) + 3, tcp.orig);
    tcp.cs = grid.cfg.cs;
    tcp.ch = grid.cfg.ch;
    tcp.width = grid.cfg.tileSize;
    tcp.height = grid.cfg.tileSize;
    // These three are in world units, unlike the cell counts of the same names in grid.cfg.
    tcp.walkableHeight = surface.agentHeight;
    tcp.walkableRadius = surface.agentRadius;
    tcp.walkableClimb = surface.maxClimb;
    tcp.maxSimplificationError = grid.cfg.maxSimplificationError;
    tcp.maxTiles = grid.tilesX * grid.tilesZ * kMaxLayersPerTile;
    // Bake must have computed maxObstacles by now, as the cache's obstacle pool is sized once, in
    // init.
    tcp.maxObstacles = maxObstacles;
    cache.reset(dtAllocTileCache());
    // The cache keeps pointers to talloc, compressor and process, so those members have to outlive
    // it.
    if (!cache || dtStatusFailed(cache->init(&tcp, &talloc, &compressor, &process))) {
        error = "the tile cache could not be set up";
        return false;
    }
    return true;
}

bool NavModuleImpl::MakeNavMesh(const BakeGrid& grid, std::string& error) {
    const int tileBits = TileBits(grid.tilesX * grid.tilesZ);
    dtNavMeshParams nmp{};
    // Origin and tile size match the tile cache's, so a tile coordinate means the same place in
    // both.
    std::copy(F(grid.bmin), F(grid.bmin) + 3, nmp.orig);
    nmp.tileWidth = grid.tileWorld;
    nmp.tileHeight = grid.tileWorld;
    nmp.maxTiles = 1 << tileBits;
    // Tile and polygon index share 22 bits of a 32-bit reference, leaving 10 for the salt that
    // exposes stale references. With 5 tile bits there are 32 tile slots of up to 131072 polygons
    // each.
    nmp.maxPolys = 1 << (22 - tileBits);
    mesh.reset(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&nmp))) {
        error = "the navigation mesh could not be set up";
        return false;
    }
    return true;
}

// Must run before BakeTiles, because process hands these arrays to the tile builds. The ids follow
// the size of `links`, so that list has to be empty on entry for them to start at 1.
void NavModuleImpl::CollectLinks(float cellSize) {
    // In scene order; their ids are their 1-based places in `links`.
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
        // Remembers the state that was baked into the flags below.
        l->m_applied = l->activated;
        const Vector3 a = l->startPosition(), b = l->endPosition();
        process.linkVerts.insert(process.linkVerts.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
        // A radius smaller than a cell is widened to one cell, since the mesh is no more exact
        // than that and an end might otherwise find no ground.
        process.linkRadius.push_back(std::max(l->radius, cellSize));
        // A link that is not activated still gets its connection, marked as disabled; only
        // inactive or disabled components are left out above.
        process.linkFlags.push_back(kFlagLink | (l->activated ? 0 : kFlagDisabled));
        process.linkAreas.push_back(0);
        process.linkDirs.push_back(l->biDirectional ? DT_OFFMESH_CON_BIDIR : 0);
        process.linkIds.push_back(static_cast<unsigned int>(l->m_id));
    }
}

bool NavModuleImpl::BakeTiles(const BakeGeometry& g, const std::vector<unsigned char>& areas,
                              const BakeGrid& grid, std::string& error) {
    rcContext ctx(false);
    std::vector<int> tileTris;
    std::vector<unsigned char> tileAreas;
    for (int tz = 0; tz < grid.tilesZ; ++tz) {
        for (int tx = 0; tx < grid.tilesX; ++tx) {
            const rcConfig tcfg = TileConfig(grid, tx, tz);
            TileTriangles(g, areas, tcfg, tileTris, tileAreas);
            // A tile without triangles is no error; it just gets no layers and no navigation tile.
            if (tileTris.empty()) continue;
            std::string why;
            RecastPtr<rcHeightfieldLayerSet> layers =
                BuildTileLayers(ctx, g, tileTris, tileAreas, tcfg, why);
            if (!layers || !AddTileLayers(*cache, compressor, *layers, tx, tz, why)) {
                error = "building tile (" + std::to_string(tx) + ", " + std::to_string(tz) +
                        ") failed: " + why;
                return false;
            }
            // The cache has its own copy of the layers by now, so they are freed before the
            // navigation tiles are built, which keeps peak memory lower.
            layers.reset();
            if (dtStatusFailed(cache->buildNavMeshTilesAt(tx, tz, mesh.get()))) {
                error = "building the navigation tiles at (" + std::to_string(tx) + ", " +
                        std::to_string(tz) + ") failed";
                return false;
            }
        }
    }
    return true;
}

bool NavModuleImpl::MakeQuery(std::string& error) {
    query.reset(dtAllocNavMeshQuery());
    // The query keeps a pointer to the mesh, so it is made after the mesh and must not be used
    // once that is gone.
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxNodes))) {
        error = "the path query could not be set up";
        return false;
    }
    return true;
}

// Replaces the current mesh. The old one is dropped first, so a failed bake leaves none at all.
// Each path that returns false has set the error, and success leaves it untouched.
bool NavModuleImpl::Bake(const NavMeshSurface& surface, std::string& error) {
    Drop();
    BakeGeometry g;
    GatherStaticGeometry(engine, g);
    if (g.tris.empty()) {
        error = "no static collider under a NavMeshSource to bake";
        return false;
    }
    agentRadius = surface.agentRadius;
    const std::vector<unsigned char> areas = MarkWalkable(g, surface.maxSlope);
    BakeGrid grid;
    if (!MakeBakeGrid(g, surface, grid, error)) return false;
    // Each baked collider's cut, for when its object goes; the cache keeps room for all of
    // them besides the carving obstacles (its obstacle handles address 65536).
    const CutSettings cutSettings{surface.agentRadius, surface.maxClimb, surface.cellHeight};
    std::vector<Cut> shapes;
    shapes.reserve(g.colliders.size());
    for (const BakedCollider& c : g.colliders) shapes.push_back(FootprintCut(g, c, cutSettings));
    maxObstacles = std::min(kObstacleRoom + FootprintCutBound(shapes, grid), 65535);
    // Whatever fails from here leaves no part of a mesh behind.
    bool ok = MakeTileCache(grid, surface, error) && MakeNavMesh(grid, error);
    if (ok) CollectLinks(grid.cfg.cs);
    // The chain stops at the first failing step, so the error describes that step and later ones
    // never run on a half-built mesh.
    ok = ok && BakeTiles(g, areas, grid, error) && MakeQuery(error);
    if (!ok) {
        Drop();
        return false;
    }
    MakeFootprints(g, shapes, grid);
    // Memory for rebuilding tiles during play: the scratch grows to fit the biggest tile the
    // bake built, and each tile has a block to move into.
    talloc.reset();
    std::vector<size_t> tileSizes;
    // The const reference selects Detour's public getTile; on a non-const mesh the call would
    // resolve to a private overload. Slots without a header hold no tile.
    const dtNavMesh& built = *mesh;
    for (int i = 0; i < built.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = built.getTile(i); tile->header)
            tileSizes.push_back(static_cast<size_t>(tile->dataSize));
    ReserveDetourBlocks(tileSizes);
    baked = true;
    ++revision;
    // Obstacles enabled before the bake cut their tiles now; that is part of the bake.
    for (NavMeshObstacle* o : obstacles) ApplyObstacle(*o);
    UpdateTiles();
    // Taken after the obstacle cuts, so tile builds counted beyond this number happened after the
    // bake.
    bakeCalls = process.calls;
    return true;
}

// Needs at least one registered surface. The attempt is recorded before anything can fail, so a
// failed bake counts as tried too.
void NavModuleImpl::BakeFirstSurface() {
    bakeTried = true;
    NavMeshSurface& surface = *surfaces.front();
    if (surfaces.size() > 1)
        Log::Warn("NavMeshSurface on '" + surfaces[1]->gameObject().Path() +
                  "' ignored: the scene already has one on '" + surface.gameObject().Path() + "'");
    std::string error = surface.Validate();
    const auto start = std::chrono::steady_clock::now();
    // The returned bool is not needed, as an empty error already means success below.
    if (error.empty()) Bake(surface, error);
    lastBakeSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lastBakeError = error.empty()
                        ? std::string()
                        : "NavMeshSurface on '" + surface.gameObject().Path() + "': " + error;
    if (!error.empty()) Log::Warn(lastBakeError + "; the scene has no navigation mesh");
    // Agents registered before there was a mesh get their place on it now.
    if (baked)
        for (NavMeshAgent* a : agents) Seat(*a);
}

// The bake of one tile: its share of the scene's triangles, rasterised into a heightfield,
// filtered to where an agent fits, cut into walkable layers and packed into the tile cache.

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/nav/NavBake.h"

namespace nav_detail {

// Neighbouring tiles overlap by their borders. With an origin of -10, tiles of 16 units and a
// border of 6 cells of 0.25, tile 1 spans 4.5 to 23.5 along x: 19 units, or the 76 cells of
// cfg.width. The height range is the whole grid's, so a given height falls into the same cell in
// each tile.
rcConfig TileConfig(const BakeGrid& grid, int tx, int tz) {
    rcConfig tcfg = grid.cfg;
    const float border = static_cast<float>(grid.cfg.borderSize) * grid.cfg.cs;
    tcfg.bmin[0] = grid.bmin.x + static_cast<float>(tx) * grid.tileWorld - border;
    tcfg.bmin[1] = grid.bmin.y;
    tcfg.bmin[2] = grid.bmin.z + static_cast<float>(tz) * grid.tileWorld - border;
    tcfg.bmax[0] = grid.bmin.x + static_cast<float>(tx + 1) * grid.tileWorld + border;
    tcfg.bmax[1] = grid.bmax.y;
    tcfg.bmax[2] = grid.bmin.z + static_cast<float>(tz + 1) * grid.tileWorld + border;
    return tcfg;
}

void TileTriangles(const BakeGeometry& g, const std::vector<unsigned char>& allAreas,
                   const rcConfig& tcfg, std::vector<int>& tris,
                   std::vector<unsigned char>& areas) {
    tris.clear();
    areas.clear();
    const int ntris = g.triangleCount();
    for (int i = 0; i < ntris; ++i) {
        // The footprint is the triangle's bounding rectangle in x and z. A long diagonal triangle
        // may be taken by a tile it only passes by, which costs time but changes nothing, since
        // the rasteriser clips to the tile.
        float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        float hi[2] = {-lo[0], -lo[1]};
        for (int k = 0; k < 3; ++k) {
            const Vector3 v = g.Vert(g.tris[3 * i + k]);
            lo[0] = std::min(lo[0], v.x);
            hi[0] = std::max(hi[0], v.x);
            lo[1] = std::min(lo[1], v.z);
            hi[1] = std::max(hi[1], v.z);
        }
        // The comparisons are strict, so a triangle that just touches the edge is kept. Height
        // isn't tested because a tile spans all of it.
        if (hi[0] < tcfg.bmin[0] || lo[0] > tcfg.bmax[0] || hi[1] < tcfg.bmin[2] ||
            lo[1] > tcfg.bmax[2])
            continue;
        // The indices still point into the scene's vertices; nothing is renumbered. Both lists
        // grow together, as BuildTileLayers takes the size of `areas` as its triangle count.
        // Triangles too steep to walk on are kept as well, since they still block the way.
        tris.insert(tris.end(), {g.tris[3 * i], g.tris[3 * i + 1], g.tris[3 * i + 2]});
        areas.push_back(allAreas[static_cast<size_t>(i)]);
    }
}

RecastPtr<rcHeightfieldLayerSet> BuildTileLayers(rcContext& ctx, const BakeGeometry& g,
                                                 const std::vector<int>& tris,
                                                 const std::vector<unsigned char>& areas,
                                                 const rcConfig& tcfg, std::string& error) {
    // Solid spans of every triangle over the tile, then the walkable ones an agent fits on.
    RecastPtr<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, tcfg.width, tcfg.height, tcfg.bmin, tcfg.bmax,
                                    tcfg.cs, tcfg.ch)) {
        error = "no room for its heightfield";
        return nullptr;
    }
    // Receives all of the scene's vertices because the tile's indices refer to them.
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), static_cast<int>(g.verts.size() / 3),
                              tris.data(), areas.data(), static_cast<int>(areas.size()), *hf,
                              tcfg.walkableClimb)) {
        error = "rasterising its triangles";
        return nullptr;
    }
    // Must be the first filter: it makes low steps within the climb walkable, while the two after
    // it only take walkable spans away. Run later, it could bring back spans the ledge filter had
    // removed.
    rcFilterLowHangingWalkableObstacles(&ctx, tcfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, tcfg.walkableHeight, *hf);

    // The open space above the walkable spans, kept the agent's radius from every edge.
    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, tcfg.walkableHeight, tcfg.walkableClimb, *hf, *chf)) {
        error = "making its compact heightfield";
        return nullptr;
    }
    // The compact form holds all that the next steps need, so the spans are freed before more is
    // allocated.
    hf.reset();
    // Relies on the border being wider than the radius: the rim of the field counts as an edge
    // too, and the cells lost there lie in the border, not in the tile.
    if (!rcErodeWalkableArea(&ctx, tcfg.walkableRadius, *chf)) {
        error = "keeping its walkable area the agent's radius from the edges";
        return nullptr;
    }

    // Floors above floors become separate layers.
    RecastPtr<rcHeightfieldLayerSet> layers(rcAllocHeightfieldLayerSet());
    // The border is cut off here, so the layers cover the tile's own cells only.
    if (!layers ||
        !rcBuildHeightfieldLayers(&ctx, *chf, tcfg.borderSize, tcfg.walkableHeight, *layers)) {
        error = "cutting it into layers";
        return nullptr;
    }
    return layers;
}

bool AddTileLayers(dtTileCache& cache, dtTileCacheCompressor& compressor,
                   const rcHeightfieldLayerSet& layers, int tx, int tz, std::string& error) {
    // A tile with 10 layers keeps layers 0 to 7 and still succeeds.
    for (int i = 0; i < std::min(layers.nlayers, kMaxLayersPerTile); ++i) {
        const rcHeightfieldLayer& layer = layers.layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        // Detour calls the second tile axis y; it is the world's z.
        header.ty = tz;
        header.tlayer = i;
        std::copy(layer.bmin, layer.bmin + 3, header.bmin);
        std::copy(layer.bmax, layer.bmax + 3, header.bmax);
        // The narrow header fields are large enough because a layer is tileSize cells wide, which
        // Validate holds to 128.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* packed = nullptr;
        int size = 0;
        const dtStatus built = dtBuildTileCacheLayer(&compressor, &header, layer.heights,
                                                     layer.areas, layer.cons, &packed, &size);
        // Owned before the status is looked at, so the buffer is freed on either failure path; a
        // null pointer is fine here.
        RecastPtr<unsigned char> data(packed);
        if (dtStatusFailed(built)) {
            error = "packing layer " + std::to_string(i);
            return false;
        }
        // The flag makes the cache free the buffer, but only once it has accepted the tile. On
        // failure `data` still owns it, and on success it must be released below or it would be
        // freed twice.
        if (dtStatusFailed(cache.addTile(data.get(), size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            error = "the tile cache took no layer " + std::to_string(i);
            return false;
        }
        // The cache frees it with the tile.
        (void)data.release();
    }
    return true;
}

}  // namespace nav_detail

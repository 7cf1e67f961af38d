// Ground that goes away: every object whose colliders went into the bake carries a
// NavMeshFootprint, and while the object is deactivated (for good once destroyed) the cuts of
// its colliders sit in the tile cache as obstacles. Only the tiles under a cut are rebuilt,
// in batches that rebuild each touched tile once however many cuts touch it.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavInternal.h"
#include "platform/nav/NavMeshFootprint.h"

using namespace nav_detail;

namespace {

struct Point2 {
    float x, z;
};

float Cross(const Point2& o, const Point2& a, const Point2& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}

// The convex outline of `pts` seen from above, counter-clockwise (monotone chain); `pts` is
// sorted in place.
void Hull(std::vector<Point2>& pts, std::vector<Point2>& hull) {
    hull.clear();
    std::sort(pts.begin(), pts.end(), [](const Point2& a, const Point2& b) {
        return a.x < b.x || (a.x == b.x && a.z < b.z);
    });
    if (pts.size() < 3) return;
    hull.resize(2 * pts.size());
    size_t k = 0;
    for (const Point2& p : pts) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    const size_t lower = k + 1;
    for (size_t i = pts.size() - 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    hull.resize(k - 1);
}

// The columns of tiles that the bounds cover, clamped to the grid.
void Columns(const BakeGrid& grid, const Vector3& lo, const Vector3& hi, int& tx0, int& tx1,
             int& tz0, int& tz1) {
    auto column = [&](float v, float orig, int count) {
        const int t = static_cast<int>(std::floor((v - orig) / grid.tileWorld));
        return std::clamp(t, 0, count - 1);
    };
    tx0 = column(lo.x, grid.bmin.x, grid.tilesX);
    tx1 = column(hi.x, grid.bmin.x, grid.tilesX);
    tz0 = column(lo.z, grid.bmin.z, grid.tilesZ);
    tz1 = column(hi.z, grid.bmin.z, grid.tilesZ);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The shape of a cut

Cut nav_detail::FootprintCut(const BakeGeometry& g, const BakedCollider& c, const CutSettings& s) {
    Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (int i = c.firstVert; i < c.firstVert + c.vertCount; ++i) {
        lo = glm::min(lo, g.Vert(i));
        hi = glm::max(hi, g.Vert(i));
    }
    const float r = s.agentRadius;
    // From a step above the bottom (what the collider stands on keeps its ground), but never
    // above the top's own cell, to two cells above the top (where its ground was rasterised).
    const float bottom = std::min(lo.y + s.maxClimb + s.cellHeight, hi.y - s.cellHeight);
    const float top = hi.y + 2.0f * s.cellHeight;
    Cut box;
    box.lo = Vector3(lo.x - r, bottom, lo.z - r);
    box.hi = Vector3(hi.x + r, top, hi.z + r);
    if (c.box) return box;

    std::vector<Point2> pts;
    pts.reserve(static_cast<size_t>(c.vertCount));
    for (int i = c.firstVert; i < c.firstVert + c.vertCount; ++i) {
        const Vector3 v = g.Vert(i);
        pts.push_back({v.x, v.z});
    }
    std::vector<Point2> hull;
    Hull(pts, hull);
    // Area and centroid of the outline (shoelace).
    float area2 = 0.0f, cx = 0.0f, cz = 0.0f;
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point2& a = hull[i];
        const Point2& b = hull[(i + 1) % hull.size()];
        const float w = a.x * b.z - b.x * a.z;
        area2 += w;
        cx += (a.x + b.x) * w;
        cz += (a.z + b.z) * w;
    }
    if (hull.size() < 3 || area2 <= 1e-6f) return box;
    cx /= 3.0f * area2;
    cz /= 3.0f * area2;
    float reach = 0.0f;
    for (const Point2& p : hull) reach = std::max(reach, std::hypot(p.x - cx, p.z - cz));
    // The footprint's own area, grown just enough that the widened cylinder covers every
    // corner of the outline.
    const float area = 0.5f * area2;
    const float radius = std::max(std::sqrt(area / std::numbers::pi_v<float>), reach - r) + r;
    const float boxArea = (box.hi.x - box.lo.x) * (box.hi.z - box.lo.z);
    if (std::numbers::pi_v<float> * radius * radius >= boxArea) return box;
    Cut cyl;
    cyl.cylinder = true;
    cyl.base = Vector3(cx, bottom, cz);
    cyl.radius = radius;
    cyl.height = top - bottom;
    cyl.lo = Vector3(cx - radius, bottom, cz - radius);
    cyl.hi = Vector3(cx + radius, top, cz + radius);
    return cyl;
}

// ---------------------------------------------------------------------------------------
// The marks

int NavModuleImpl::FootprintCutBound(const std::vector<Cut>& shapes, const BakeGrid& grid) {
    long long n = 0;
    for (const Cut& c : shapes) {
        int tx0, tx1, tz0, tz1;
        Columns(grid, c.lo, c.hi, tx0, tx1, tz0, tz1);
        n += static_cast<long long>(tx1 - tx0 + 1) * (tz1 - tz0 + 1);
    }
    return static_cast<int>(std::min<long long>(n, std::numeric_limits<int>::max()));
}

void NavModuleImpl::MakeFootprints(const BakeGeometry& g, const std::vector<Cut>& shapes,
                                   const BakeGrid& grid) {
    DropFootprints();
    // One mark per object, however many of its colliders went in.
    std::vector<int> owner(g.colliders.size());
    for (size_t i = 0; i < g.colliders.size(); ++i) {
        GameObject& go = *g.colliders[i].object;
        NavMeshFootprint* mark = go.GetComponent<NavMeshFootprint>();
        if (!mark) mark = go.AddComponent<NavMeshFootprint>();
        if (mark->m_index < 0) {
            mark->m_index = static_cast<int>(footprints.size());
            footprints.push_back(Footprint{mark});
        }
        owner[i] = mark->m_index;
    }
    // The cache tracks 8 touched tiles per obstacle and rebuilds no others: a cut over more
    // is split into one box per tile column (a column holds at most 8 layers). Pieces that
    // touch no tile have nothing to cut.
    std::vector<std::pair<int, Cut>> pieces;
    pieces.reserve(shapes.size());
    dtCompressedTileRef touched[DT_MAX_TOUCHED_TILES + 1];
    auto touching = [&](const Vector3& lo, const Vector3& hi) {
        int n = 0;
        cache->queryTiles(F(lo), F(hi), touched, &n, DT_MAX_TOUCHED_TILES + 1);
        return n;
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
        const Cut& c = shapes[i];
        const int n = touching(c.lo, c.hi);
        if (n == 0) continue;
        if (n <= DT_MAX_TOUCHED_TILES) {
            pieces.emplace_back(owner[i], c);
            continue;
        }
        int tx0, tx1, tz0, tz1;
        Columns(grid, c.lo, c.hi, tx0, tx1, tz0, tz1);
        for (int tz = tz0; tz <= tz1; ++tz) {
            for (int tx = tx0; tx <= tx1; ++tx) {
                const Vector3 colLo(grid.bmin.x + static_cast<float>(tx) * grid.tileWorld, c.lo.y,
                                    grid.bmin.z + static_cast<float>(tz) * grid.tileWorld);
                const Vector3 colHi(colLo.x + grid.tileWorld, c.hi.y, colLo.z + grid.tileWorld);
                Cut part;
                part.lo = glm::max(c.lo, colLo);
                part.hi = glm::min(c.hi, colHi);
                if (touching(part.lo, part.hi) > 0) pieces.emplace_back(owner[i], part);
            }
        }
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    cuts.reserve(pieces.size());
    for (const auto& [index, cut] : pieces) {
        Footprint& fp = footprints[static_cast<size_t>(index)];
        if (fp.cutCount == 0) fp.firstCut = static_cast<int>(cuts.size());
        ++fp.cutCount;
        cuts.push_back(cut);
    }
    // Room for every change and every removal, so that play never grows these lists.
    changedFootprints.reserve(footprints.size());
    pendingRemovals.reserve(static_cast<size_t>(maxObstacles));
}

void NavModuleImpl::DropFootprints() {
    for (Footprint& fp : footprints)
        if (fp.owner) fp.owner->m_index = -1;
    footprints.clear();
    cuts.clear();
    changedFootprints.clear();
}

void NavModuleImpl::FootprintChanged(int index, bool gone) {
    if (!baked || index < 0 || index >= static_cast<int>(footprints.size())) return;
    Footprint& fp = footprints[static_cast<size_t>(index)];
    fp.gone = gone;
    if (fp.queued) return;
    fp.queued = true;
    changedFootprints.push_back(index);
}

void NavModuleImpl::FootprintDestroyed(int index) {
    if (index < 0 || index >= static_cast<int>(footprints.size())) return;
    footprints[static_cast<size_t>(index)].owner = nullptr;
}

void NavModuleImpl::ApplyFootprints() {
    for (int index : changedFootprints) {
        Footprint& fp = footprints[static_cast<size_t>(index)];
        fp.queued = false;
        for (int k = fp.firstCut; k < fp.firstCut + fp.cutCount; ++k) {
            Cut& c = cuts[static_cast<size_t>(k)];
            if (fp.gone && !c.ref) {
                MakeRoom(F(c.lo), F(c.hi));
                const dtStatus st = c.cylinder
                                        ? cache->addObstacle(F(c.base), c.radius, c.height, &c.ref)
                                        : cache->addBoxObstacle(F(c.lo), F(c.hi), &c.ref);
                if (dtStatusFailed(st)) {
                    c.ref = 0;
                    Log::Warn("navigation: no room in the tile cache for the ground of '" +
                              (fp.owner ? fp.owner->gameObject().Path() : std::string("?")) + "'");
                }
            } else if (!fp.gone && c.ref) {
                MakeRoomToRemove(c.ref);
                RemoveFromCache(c.ref);
                c.ref = 0;
            }
        }
    }
    changedFootprints.clear();
}

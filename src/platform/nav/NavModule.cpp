/*
 * Drives the navigation mesh through each frame and gives Detour pooled memory to work with. The
 * start phase bakes a scene once, then gathers removals, link switches, obstacle cuts and
 * footprint changes into batches for the tile cache, rebuilds the touched tiles and lets agents
 * follow on the finished mesh; the update phase steps agents that move themselves. Components
 * register by raw pointer, so they must deregister before they go. A revision number rises when
 * the mesh changes, so state kept from an earlier mesh can be recognised. Dropping the mesh keeps
 * surfaces, obstacles and agents registered for the next bake.
 */
#include "platform/nav/NavModule.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavInternal.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/OffMeshLink.h"

using namespace nav_detail;

namespace {

// Counts requests to the heap, not live blocks: a free does not lower it, and a block served from
// the free lists does not raise it.
uint64_t g_libraryAllocations = 0;

void* CountedAlloc(size_t size) {
    ++g_libraryAllocations;
    return std::malloc(size);
}
void* RecastAlloc(size_t size, rcAllocHint) {
    return CountedAlloc(size);
}
void LibraryFree(void* p) {
    std::free(p);
}

// Detour's blocks live on free lists by size class (powers of two, 64 bytes to 1 MiB, a
// 16-byte header naming the class), so a navigation tile rebuilt during play takes a block
// an earlier tile gave back instead of asking the heap. Larger blocks go to the heap. The
// lists only grow: they hold at most what the navigation ever held at once.
constexpr int kMinClass = 6;
// The class size includes the header, so the largest pooled request is 1 MiB less 16 bytes.
constexpr int kMaxClass = 20;
// Only the first four bytes are used; the full 16 keep the body as aligned as a block from malloc
// usually is.
constexpr size_t kHeader = 16;
constexpr uint32_t kUnpooled = 0xffffffffu;
// Blocks up to 4 KiB count as small; the bake keeps this many of each small size spare.
constexpr int kSmallClass = 12;
constexpr int kSmallBlocks = 4;
// Laid over the start of a free block, so the link overwrites the class number there. Body has to
// stamp the class again whenever a block is handed out.
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_free[kMaxClass + 1] = {};
int g_freeCount[kMaxClass + 1] = {};

// `bytes` must already include the header. A request of 100 bytes arrives as 116 and gives class 7
// (128 bytes); anything above 1 MiB gives kMaxClass + 1, which callers must not use as a list
// index.
int ClassOf(size_t bytes) {
    int c = kMinClass;
    while (c <= kMaxClass && (size_t{1} << c) < bytes) ++c;
    return c;
}

void* Body(void* block, uint32_t cls) {
    *static_cast<uint32_t*>(block) = cls;
    return static_cast<unsigned char*>(block) + kHeader;
}

// Takes the first free block from the fitting class or the two above it, and asks the heap only
// when all three lists are empty. A request of 3000 bytes needs 3016, class 12, so blocks of 4, 8
// and 16 KiB are tried before a new one of 4 KiB is made.
void* DetourAlloc(size_t size, dtAllocHint) {
    const int cls = ClassOf(size + kHeader);
    if (cls > kMaxClass) {
        void* block = CountedAlloc(size + kHeader);
        return block ? Body(block, kUnpooled) : nullptr;
    }
    // A block of up to four times the size will do: a tile that shrank takes a bigger one.
    for (int c = cls; c <= std::min(cls + 2, kMaxClass); ++c) {
        if (FreeBlock* b = g_free[c]) {
            g_free[c] = b->next;
            --g_freeCount[c];
            // Stamped with the class the block really has, not the one asked for, so that it
            // returns to its own list when freed.
            return Body(b, static_cast<uint32_t>(c));
        }
    }
    void* block = CountedAlloc(size_t{1} << cls);
    return block ? Body(block, static_cast<uint32_t>(cls)) : nullptr;
}

void DetourFree(void* p) {
    if (!p) return;
    void* block = static_cast<unsigned char*>(p) - kHeader;
    // Read before the block goes on a list, because the list link is written over these same
    // bytes.
    const uint32_t cls = *static_cast<uint32_t*>(block);
    if (cls == kUnpooled) {
        std::free(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = g_free[cls];
    g_free[cls] = b;
    ++g_freeCount[cls];
}

// The static local makes this run once per process. It must come before Detour's first allocation,
// since DetourFree expects the header that DetourAlloc puts in front of every block.
void InstallAllocators() {
    static const bool installed = [] {
        dtAllocSetCustom(&DetourAlloc, &DetourFree);
        rcAllocSetCustom(&RecastAlloc, &LibraryFree);
        return true;
    }();
    (void)installed;
}

}  // namespace

// Counts the blocks wanted per class, then tops up only what the free lists lack. A size of 3000
// bytes is doubled to 6000, plus the header 6016, and so asks for one block of class 13 (8 KiB).
// Sizes that land above the largest class are skipped, as those blocks are not pooled.
void nav_detail::ReserveDetourBlocks(const std::vector<size_t>& sizes) {
    int wanted[kMaxClass + 1] = {};
    for (size_t bytes : sizes) {
        const int cls = ClassOf(2 * bytes + kHeader);
        if (cls <= kMaxClass) ++wanted[cls];
    }
    // A tile's build also takes small blocks for a moment (its links' sides): a few of each
    // small size, so the first door shut in play finds them too.
    for (int cls = kMinClass; cls <= kSmallClass; ++cls) wanted[cls] += kSmallBlocks;
    for (int cls = kMinClass; cls <= kMaxClass; ++cls) {
        while (g_freeCount[cls] < wanted[cls]) {
            void* block = CountedAlloc(size_t{1} << cls);
            // Running out of memory here is not an error: the reserve stays smaller and later
            // requests go to the heap.
            if (!block) return;
            // Freeing the new block puts it on its list and raises g_freeCount, which is what ends
            // the loop.
            DetourFree(Body(block, static_cast<uint32_t>(cls)));
        }
    }
}

namespace {

template <class T>
void Erase(std::vector<T*>& v, T* p) {
    // Keeps the order of the others, and does nothing when `p` is not listed.
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// NavModuleImpl: registration and the frame

NavModuleImpl::NavModuleImpl(Engine& eng) : engine(eng) {
    InstallAllocators();
    // A polygon passes with the walk or link flag set, unless it is also disabled. A link switched
    // off keeps its link flag, so the exclude flag is what closes it.
    filter.setIncludeFlags(kFlagWalk | kFlagLink);
    filter.setExcludeFlags(kFlagDisabled);
    agents.reserve(64);
    obstacles.reserve(64);
    links.reserve(32);
    pendingRemovals.reserve(64);
}

NavModuleImpl::~NavModuleImpl() {
    // Components outliving the module forget it.
    for (NavMeshAgent* a : agents) a->m_state->registered = false;
    // Releases the cache while the scratch allocator, compressor and process members still exist:
    // they are declared after it, so the language destroys them first.
    Drop();
}

void NavModuleImpl::AddSurface(NavMeshSurface* s) {
    if (std::find(surfaces.begin(), surfaces.end(), s) == surfaces.end()) surfaces.push_back(s);
}
void NavModuleImpl::RemoveSurface(NavMeshSurface* s) {
    Erase(surfaces, s);
}

void NavModuleImpl::AddObstacle(NavMeshObstacle* o) {
    if (std::find(obstacles.begin(), obstacles.end(), o) == obstacles.end()) obstacles.push_back(o);
    o->m_pending = true;
}

void NavModuleImpl::RemoveObstacle(NavMeshObstacle* o) {
    Erase(obstacles, o);
    o->m_pending = false;
    // The cut goes at the next start phase, in that frame's batch of changes.
    if (o->m_ref && cache) pendingRemovals.push_back(o->m_ref);
    // From here the handle belongs to pendingRemovals; clearing it keeps the obstacle from
    // removing the same cut twice.
    o->m_ref = 0;
}

void NavModuleImpl::AddAgent(NavMeshAgent* a) {
    if (!a->m_state->registered) agents.push_back(a);
    a->m_state->registered = true;
    // Runs for an agent already registered too, so adding it again seats it afresh.
    Seat(*a);
}

void NavModuleImpl::RemoveAgent(NavMeshAgent* a) {
    Erase(agents, a);
    a->m_state->registered = false;
    DropPath(*a->m_state);
    a->m_state->onMesh = false;
}

// Prepare calls this for every link in every frame, so it acts only on a difference from the state
// last applied: ApplyLink walks all tiles and raises the revision.
void NavModuleImpl::LinkChanged(OffMeshLink* l, bool usable) {
    if (baked && l->m_id > 0 && usable != l->m_applied) {
        l->m_applied = usable;
        ApplyLink(l->m_id, usable);
    }
}

void NavModuleImpl::ForgetLink(OffMeshLink* l) {
    if (l->m_id <= 0 || l->m_id > static_cast<int>(links.size())) return;
    if (baked) ApplyLink(l->m_id, false);
    // The slot is emptied, not erased, because an id is its index plus one: erasing link 3 at
    // index 2 would give every later link the wrong id, while the mesh still holds the old ones.
    links[static_cast<size_t>(l->m_id - 1)] = nullptr;
    l->m_id = 0;
}

// Returns to the state before a bake. Obstacles become pending again so that the next bake's mesh
// gets their cuts. bakeTried is left alone, so by itself this does not allow another bake.
void NavModuleImpl::Drop() {
    for (NavMeshObstacle* o : obstacles) {
        o->m_ref = 0;
        o->m_pending = true;
    }
    for (OffMeshLink* l : links)
        if (l) l->m_id = 0;
    links.clear();
    for (NavMeshAgent* a : agents) {
        DropPath(*a->m_state);
        a->m_state->onMesh = false;
    }
    // The handles mean nothing once their cache is gone.
    pendingRemovals.clear();
    DropFootprints();
    batch = TileBatch{};
    // The query goes before the mesh it searches.
    query.reset();
    cache.reset();
    mesh.reset();
    baked = false;
    ++revision;
}

void NavModuleImpl::Prepare() {
    // After a failed bake, bakeTried holds this back and every later call returns on the next
    // line, until the scene unloads.
    if (!baked && !bakeTried && !surfaces.empty()) BakeFirstSurface();
    if (!baked) return;

    // Removals first: they free room for the cuts that replace them.
    size_t kept = 0;
    // Compacts in place: a handle whose removal failed moves to the front, and `kept` never passes
    // the one being read. If only the second of three fails, it alone remains for the next frame.
    for (uint32_t ref : pendingRemovals) {
        MakeRoomToRemove(ref);
        if (dtStatusFailed(cache->removeObstacle(ref))) pendingRemovals[kept++] = ref;
    }
    pendingRemovals.resize(kept);
    // Polled, so a change of `activated` or of the object's active state is noticed without the
    // link reporting it.
    for (OffMeshLink* l : links)
        if (l) LinkChanged(l, l->activated && l->isActiveAndEnabled());
    for (NavMeshObstacle* o : obstacles) {
        // Moved, reshaped or switched to not carving: the old cut goes.
        float params[9];
        o->ShapeParams(params);
        if (o->m_ref && (!o->carving || o->transform().version() != o->m_poseVersion ||
                         !std::equal(params, params + 9, o->m_shapeParams))) {
            MakeRoomToRemove(o->m_ref);
            RemoveFromCache(o->m_ref);
            o->m_ref = 0;
            o->m_pending = true;
        }
        // Comes after the removal above, so a moved obstacle loses its old cut and gets its new
        // one in the same start phase.
        if (o->m_pending) ApplyObstacle(*o);
    }
    // Baked objects that went or came back.
    ApplyFootprints();
    // Must run before the agents follow, or they would plan on tiles that are about to be
    // replaced.
    UpdateTiles();

    // Index loop: an agent's hook cannot run from here, but keep it safe against growth.
    for (size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent* a = agents[i];
        if (a->isActiveAndEnabled()) Follow(*a);
    }
}

void NavModuleImpl::StepAgents(float dt) {
    // StepAgent is thus called from here only with a positive time step.
    if (!baked || dt <= 0.0f) return;
    for (size_t i = 0; i < agents.size(); ++i) {
        NavMeshAgent* a = agents[i];
        if (a->isActiveAndEnabled() && a->updatePosition) StepAgent(*a, dt);
    }
}

// ---------------------------------------------------------------------------------------
// Obstacles and links

void NavModuleImpl::ApplyObstacle(NavMeshObstacle& o) {
    // Set first and cleared only on success, so every early return below leaves the obstacle
    // waiting for the next start phase.
    o.m_pending = true;
    if (!cache || !o.carving) return;
    const Transform& t = o.transform();
    const Vector3 s = glm::abs(t.lossyScale());
    const Vector3 c = t.TransformPoint(o.center);
    dtObstacleRef ref = 0;
    dtStatus status;
    if (o.shape == NavMeshObstacleShape::Cylinder) {
        // Widened across but not in height. A radius of 0.5 under horizontal scales 2 and 1, with
        // an agent radius of 0.5, cuts 0.5 * 2 + 0.5 = 1.5 units.
        const float r = std::fabs(o.radius) * std::max(s.x, s.z) + agentRadius;
        const float h = std::fabs(o.height) * s.y;
        // Detour places a cylinder by the centre of its bottom, while `c` is the middle of the
        // shape, hence the half height down.
        const Vector3 base(c.x, c.y - 0.5f * h, c.z);
        const Vector3 lo(base.x - r, base.y, base.z - r), hi(base.x + r, base.y + h, base.z + r);
        // Has to come before the request, as it may flush the queue the request goes into. The
        // bounds must match the cut, or the batch would miscount its tiles.
        MakeRoom(F(lo), F(hi));
        status = cache->addObstacle(F(base), r, h, &ref);
    } else {
        const Vector3 half = glm::abs(o.size * s) * 0.5f;
        // The box stays upright; its footprint turns with the object's yaw. The tile cache's
        // own turned boxes touch no tile in the library version we ship with, so a turned box
        // cuts the world-aligned bounds of its footprint: exact when square to the world
        // axes (most doors), larger otherwise, never smaller.
        const glm::mat3 r = glm::mat3_cast(t.rotation());
        // The columns of the matrix are the object's turned x and z axes. With half sizes 1 and
        // 0.1 and a quarter turn, the reach becomes 0.1 across x and 1 across z, plus the agent
        // radius on both.
        const Vector3 ax = r[0] * half.x, az = r[2] * half.z;
        const Vector3 reach(std::fabs(ax.x) + std::fabs(az.x) + agentRadius, half.y,
                            std::fabs(ax.z) + std::fabs(az.z) + agentRadius);
        const Vector3 lo = c - reach, hi = c + reach;
        MakeRoom(F(lo), F(hi));
        status = cache->addBoxObstacle(F(lo), F(hi), &ref);
    }
    if (dtStatusFailed(status)) {
        // A full request queue clears at the next update; running out of obstacles does not.
        if (!(status & DT_BUFFER_TOO_SMALL))
            Log::Warn("NavMeshObstacle on '" + o.gameObject().Path() +
                      "': the tile cache has no room for another obstacle");
        return;
    }
    o.m_ref = ref;
    o.m_pending = false;
    // Prepare compares the pose version and shape numbers kept here with the current ones to
    // notice a move or an edit.
    o.m_poseVersion = t.version();
    o.ShapeParams(o.m_shapeParams);
}

// Switches the link both in the tiles that exist and in the arrays later rebuilds read. It uses
// the mesh unchecked, so callers must know that one is baked.
void NavModuleImpl::ApplyLink(int id, bool usable) {
    const int index = id - 1;
    if (index < 0 || index >= static_cast<int>(process.linkIds.size())) return;
    const unsigned short flags = kFlagLink | (usable ? 0 : kFlagDisabled);
    // Tiles rebuilt later take the flags from here.
    process.linkFlags[static_cast<size_t>(index)] = flags;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        // The cast picks the public const overload of getTile; the non-const one is private to
        // dtNavMesh.
        const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.get())->getTile(i);
        if (!tile->header) continue;
        // The reference of the tile's polygon 0; or-ing in a polygon's index gives that polygon's
        // reference.
        const dtPolyRef base = mesh->getPolyRefBase(tile);
        for (int k = 0; k < tile->header->offMeshConCount; ++k) {
            const dtOffMeshConnection& con = tile->offMeshCons[k];
            if (con.userId == static_cast<unsigned int>(id))
                mesh->setPolyFlags(base | static_cast<dtPolyRef>(con.poly), flags);
        }
    }
    ++revision;
}

void NavModuleImpl::UpdateTiles() {
    if (!cache) return;
    // Compared after the loop, so the revision rises only if a tile was really rebuilt, and agents
    // keep their paths when nothing changed.
    const long long before = process.calls;
    bool upToDate = false;
    // The cache builds one tile per update; finish the whole change within the frame so that
    // every agent sees the same mesh.
    for (int i = 0; i < 4096 && !upToDate; ++i)
        if (dtStatusFailed(cache->update(0.0f, mesh.get(), &upToDate))) break;
    if (process.calls != before) ++revision;
    // The batch mirrors the cache's queues, so it starts over where those are worked off.
    batch.tileCount = 0;
    batch.requests = 0;
}

void NavModuleImpl::MakeRoom(const float* lo, const float* hi) {
    dtCompressedTileRef touched[DT_MAX_TOUCHED_TILES];
    int n = 0;
    cache->queryTiles(lo, hi, touched, &n, DT_MAX_TOUCHED_TILES);
    Admit(touched, n);
}

void NavModuleImpl::MakeRoomToRemove(dtObstacleRef ref) {
    const dtTileCacheObstacle* ob = cache->getObstacleByRef(ref);
    // An obstacle the cache no longer knows touches no tiles, but its removal still counts as one
    // request.
    Admit(ob ? ob->touched : nullptr, ob ? ob->ntouched : 0);
}

void NavModuleImpl::Admit(const dtCompressedTileRef* touched, int n) {
    // Counts the touched tiles not yet in the batch. With 62 listed and four touched, one of them
    // listed already, 62 + 3 exceeds 64 and the cache is updated first; with two already listed,
    // 62 + 2 still fits.
    auto fresh = [&] {
        int k = 0;
        for (int i = 0; i < n; ++i)
            if (std::find(batch.tiles, batch.tiles + batch.tileCount, touched[i]) ==
                batch.tiles + batch.tileCount)
                ++k;
        return k;
    };
    if (batch.requests >= TileBatch::kMaxRequests ||
        batch.tileCount + fresh() > TileBatch::kMaxTiles)
        UpdateTiles();
    // Each tile is looked up again because the update above may have emptied the list.
    for (int i = 0; i < n; ++i)
        if (std::find(batch.tiles, batch.tiles + batch.tileCount, touched[i]) ==
            batch.tiles + batch.tileCount)
            batch.tiles[batch.tileCount++] = touched[i];
    ++batch.requests;
}

void NavModuleImpl::RemoveFromCache(dtObstacleRef ref) {
    // Prepare reaches this after its own pass over pendingRemovals, so the list does not grow
    // while it is being walked.
    if (dtStatusFailed(cache->removeObstacle(ref))) pendingRemovals.push_back(ref);
}

// Null for an id out of range and for a link since destroyed.
OffMeshLink* NavModuleImpl::LinkById(int id) const {
    if (id <= 0 || id > static_cast<int>(links.size())) return nullptr;
    return links[static_cast<size_t>(id - 1)];
}

// ---------------------------------------------------------------------------------------
// Debug lines

void NavModuleImpl::DebugLines(std::vector<Vector3>& out) const {
    // The result is a flat list of points, two per segment.
    out.clear();
    if (mesh) {
        const dtNavMesh& m = *mesh;
        for (int i = 0; i < m.getMaxTiles(); ++i) {
            const dtMeshTile* tile = m.getTile(i);
            if (!tile->header) continue;
            for (int p = 0; p < tile->header->polyCount; ++p) {
                const dtPoly& poly = tile->polys[p];
                // Links are drawn below from their connection's end points.
                if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
                for (int k = 0; k < poly.vertCount; ++k) {
                    // Wraps round so the last vertex joins the first. An edge shared by two
                    // polygons is listed once for each.
                    const int k2 = (k + 1) % poly.vertCount;
                    out.push_back(V(&tile->verts[poly.verts[k] * 3]));
                    out.push_back(V(&tile->verts[poly.verts[k2] * 3]));
                }
            }
            for (int k = 0; k < tile->header->offMeshConCount; ++k) {
                const dtOffMeshConnection& con = tile->offMeshCons[k];
                const Vector3 a = V(&con.pos[0]), b = V(&con.pos[3]);
                // Lifts the middle by half the link's length, so a link 4 units long is drawn as a
                // peak 2 units above its midpoint.
                const Vector3 mid = 0.5f * (a + b) + Vector3(0.0f, 0.5f * glm::length(b - a), 0.0f);
                out.push_back(a);
                out.push_back(mid);
                out.push_back(mid);
                out.push_back(b);
            }
        }
    }
    for (const NavMeshAgent* a : agents) {
        if (!a->isActiveAndEnabled()) continue;
        const auto c = a->corners();
        for (size_t k = 1; k < c.size(); ++k) {
            out.push_back(c[k - 1]);
            out.push_back(c[k]);
        }
    }
}

// ---------------------------------------------------------------------------------------
// NavModule

NavModule::NavModule(Engine& engine) : m_impl(std::make_unique<NavModuleImpl>(engine)) {}
// Defined here because unique_ptr needs the complete NavModuleImpl to delete it.
NavModule::~NavModule() = default;

NavModule* NavModule::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Module<NavModule>() : nullptr;
}

void NavModule::OnStart() {
    m_impl->Prepare();
}
void NavModule::OnUpdate(float dt) {
    m_impl->StepAgents(dt);
}
void NavModule::OnSceneUnloading() {
    m_impl->Drop();
    // Lets the next scene bake, even if this one's bake failed.
    m_impl->bakeTried = false;
}

bool NavModule::baked() const {
    return m_impl->baked;
}
double NavModule::lastBakeSeconds() const {
    return m_impl->lastBakeSeconds;
}
const std::string& NavModule::lastBakeError() const {
    return m_impl->lastBakeError;
}
int NavModule::tileCount() const {
    if (!m_impl->mesh) return 0;
    const dtNavMesh& m = *m_impl->mesh;
    int n = 0;
    // The mesh has a fixed number of slots; one without a header holds no tile.
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (m.getTile(i)->header) ++n;
    return n;
}
long long NavModule::tilesRebuilt() const {
    // Takes away the calls counted for the bake, leaving the tiles built since.
    return m_impl->process.calls - m_impl->bakeCalls;
}
long long NavModule::fullSearches() const {
    return m_impl->fullSearches;
}
long long NavModule::cornerPasses() const {
    return m_impl->cornerPasses;
}
uint32_t NavModule::revision() const {
    return m_impl->revision;
}
void NavModule::DebugLines(std::vector<Vector3>& segments) const {
    m_impl->DebugLines(segments);
}
uint64_t NavModule::LibraryAllocationCount() {
    // Covers the whole process. If it stays the same across a stretch of play, Detour and Recast
    // took nothing from the heap through these allocators.
    return g_libraryAllocations;
}

void AddNavModules(Engine& engine) {
    if (!engine.Module<NavModule>()) engine.AddModule(std::make_unique<NavModule>(engine));
}

void NavDebugLines(std::vector<Vector3>& segments) {
    // Cleared here as well, so a caller without a module gets an empty list and not its earlier
    // lines.
    segments.clear();
    if (NavModule* m = NavModule::Current()) m->DebugLines(segments);
}

// Looks at whether the ends are joined to the mesh, not at polygon flags, so a link switched off
// can still be connected.
bool OffMeshLink::connected() const {
    NavModule* module =
        gameObject().engine() ? gameObject().engine()->Module<NavModule>() : nullptr;
    if (!module || m_id <= 0 || !module->impl().mesh) return false;
    const dtNavMesh& m = *module->impl().mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        if (!tile->header) continue;
        for (int k = 0; k < tile->header->offMeshConCount; ++k) {
            const dtOffMeshConnection& con = tile->offMeshCons[k];
            if (con.userId != static_cast<unsigned int>(m_id)) continue;
            int n = 0;
            for (unsigned int l = tile->polys[con.poly].firstLink; l != DT_NULL_LINK;
                 l = tile->links[l].next)
                ++n;
            // Detour gives a connection's polygon one link for each end that found ground, so
            // fewer than two means an end hangs free.
            return n >= 2;
        }
    }
    return false;
}

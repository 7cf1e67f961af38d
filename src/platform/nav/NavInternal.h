#pragma once
// What the navigation files share behind the public headers: the Detour objects of the mesh,
// the state of every agent, and the bake.

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavModule.h"

class NavMeshFootprint;
class NavMeshObstacle;
class NavMeshSurface;
class OffMeshLink;

namespace nav_detail {

// Polygon flags: ground, links, and links switched off for everyone.
constexpr unsigned short kFlagWalk = 1;
constexpr unsigned short kFlagLink = 2;
constexpr unsigned short kFlagDisabled = 4;
// Most polygons of one path corridor.
constexpr int kMaxPath = 512;
// Search nodes of the shared query, made once per bake.
constexpr int kMaxNodes = 4096;

inline const float* F(const Vector3& v) {
    return &v.x;
}
inline Vector3 V(const float* f) {
    return Vector3(f[0], f[1], f[2]);
}

struct BakeGeometry;
struct BakeGrid;

// Keeps a free Detour block of twice each of `sizes` bytes (NavModule.cpp pools Detour's
// blocks by size), counting the free ones already there: a navigation tile of that size
// rebuilt during play, grown or shrunk, finds its new block without the heap.
void ReserveDetourBlocks(const std::vector<size_t>& sizes);

// One upright shape cut out of the mesh while the object it belongs to is gone.
struct Cut {
    // A cylinder standing on `base` (its radius and height below), else the box lo..hi.
    bool cylinder = false;
    // World-aligned bounds of the cut, world units (the box itself for a box).
    Vector3 lo{0.0f}, hi{0.0f};
    Vector3 base{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
    // The tile cache's handle while the cut is in the mesh, else 0.
    dtObstacleRef ref = 0;
};

// The ground one baked object gave the mesh: its cuts, and whether they are wanted.
struct Footprint {
    // The object's mark; null once the object is destroyed (its ground stays cut).
    NavMeshFootprint* owner = nullptr;
    // Its cuts, cuts[firstCut .. firstCut + cutCount).
    int firstCut = 0;
    int cutCount = 0;
    // The object is deactivated or destroyed: the cuts belong in the mesh.
    bool gone = false;
    // Listed in changedFootprints, waiting for the next start phase.
    bool queued = false;
};

// What the tile cache has been asked since its last update. Its request queue holds 64
// requests and its list of tiles to rebuild 64 tiles; a tile beyond that list would be left
// as it was, so a change that would overflow either is held back until the cache is up to
// date. Within one batch every touched tile is rebuilt once, however many cuts touch it.
struct TileBatch {
    static constexpr int kMaxRequests = 64;
    static constexpr int kMaxTiles = 64;
    dtCompressedTileRef tiles[kMaxTiles];
    int tileCount = 0;
    int requests = 0;
};

}  // namespace nav_detail

struct NavAgentState {
    dtPathCorridor corridor;
    // Whether the agent's object has a body, as found at the tree edit count `bodyEdits`
    // (found again when the trees changed since).
    bool hasBody = false;
    bool bodyKnown = false;
    uint64_t bodyEdits = 0;
    // Seated on the mesh (a polygon found near the transform).
    bool onMesh = false;
    bool hasPath = false;
    bool onLink = false;
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    // The requested destination of the last full search, and where the path ends.
    Vector3 searched{0.0f};
    Vector3 end{0.0f};
    dtPolyRef endRef = 0;
    // The link being crossed: its id, its far end.
    int linkId = 0;
    Vector3 linkEnd{0.0f};
    // The next link on the path (polygon and id), from the last corner pass.
    int nextLinkId = 0;
    int nextLinkCorner = -1;
    dtPolyRef nextLinkPoly = 0;
    // The transform position the agent last followed or wrote, and the mesh revision.
    Vector3 followed{0.0f};
    bool followedValid = false;
    uint32_t revision = 0;
    // Corners and the remaining distance, remade after every change of the path.
    Vector3 corners[NavMeshAgent::kMaxCorners];
    int cornerCount = 0;
    float remaining = 0.0f;
    // The last destination asked for while the path was as it is now: asking for it again
    // changes nothing and costs nothing.
    Vector3 asked{0.0f};
    bool askedValid = false;
    // The mesh's revision then: a change of the mesh since may move the destination's seat.
    uint32_t askedRevision = 0;
    // The last full string-pull: its corners, flags and polygons, and the corridor and target
    // it pulled. Past the first corner the pull depends only on that corner, the corridor from
    // the corner's polygon on and the target, so while those hold, a step along the corridor
    // pulls only as far as the first corner and keeps the rest.
    float pulled[NavMeshAgent::kMaxCorners * 3];
    unsigned char pulledFlags[NavMeshAgent::kMaxCorners];
    dtPolyRef pulledRefs[NavMeshAgent::kMaxCorners];
    int pulledCount = 0;
    dtPolyRef pulledPath[nav_detail::kMaxPath];
    int pulledPathCount = 0;
    // Where the first corner's polygon sits in pulledPath; -1: the last pull cannot be reused.
    int pulledFrom = -1;
    float pulledTarget[3] = {0.0f, 0.0f, 0.0f};
    uint32_t pulledRevision = 0;
    long long cornerPasses = 0;
    // Pushed off its path since it last ran straight: each step looks for a shortcut in sight.
    bool pushedOff = false;
    // The own step's velocity (updatePosition).
    Vector3 velocity{0.0f};
    long long searches = 0;
    bool registered = false;
};

// What the tile cache needs to rebuild a tile: the links and the flag rule.
struct NavMeshProcess : public dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override;

    std::vector<float> linkVerts;
    std::vector<float> linkRadius;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas;
    std::vector<unsigned char> linkDirs;
    std::vector<unsigned int> linkIds;
    long long calls = 0;
};

// The tile cache's scratch for building one tile: one block, rewound before every tile. A
// build that wants more takes the rest from the heap and the block grows to twice that at
// the next rewind, so after the bake (which builds every tile) play runs inside it.
struct NavTileScratch : public dtTileCacheAlloc {
    ~NavTileScratch() override;
    void reset() override;
    void* alloc(const size_t size) override;
    void free(void* ptr) override;

    std::vector<unsigned char> block;
    // Bytes handed out since the rewind, and the most one build wanted.
    size_t used = 0;
    size_t need = 0;
    // Heap blocks of the build in progress (beyond the block), freed at the rewind.
    std::vector<void*> overflow;
};

// Tile layers are kept as they are: the scenes are small and the copy is the fastest codec.
struct NavRawCompressor : public dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override;
};

struct DtMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    void operator()(dtTileCache* t) const { dtFreeTileCache(t); }
};

class NavModuleImpl {
public:
    explicit NavModuleImpl(Engine& eng);
    ~NavModuleImpl();

    // --- registration (components call these) ---------------------------------------------
    void AddSurface(NavMeshSurface* s);
    void RemoveSurface(NavMeshSurface* s);
    void AddObstacle(NavMeshObstacle* o);
    void RemoveObstacle(NavMeshObstacle* o);
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    void LinkChanged(OffMeshLink* l, bool usable);
    void ForgetLink(OffMeshLink* l);

    // --- the frame --------------------------------------------------------------------
    // Start phase: bake, carve, switch links, seat agents where their objects are.
    void Prepare();
    // Update phase: agents that move their objects step along their paths.
    void StepAgents(float dt);
    void Drop();

    // --- the bake (NavBake.cpp; its phases are in NavBake.h) ----------------------------
    // Bakes the scene's first surface once (the bake time and any error are kept).
    void BakeFirstSurface();
    // Drops the old mesh and bakes a new one with `surface`'s settings; false, with the
    // reason in `error` and no mesh, when it cannot.
    bool Bake(const NavMeshSurface& surface, std::string& error);
    // The parts of a bake, in its order; each false with the reason in `error`.
    bool MakeTileCache(const nav_detail::BakeGrid& grid, const NavMeshSurface& surface,
                       std::string& error);
    bool MakeNavMesh(const nav_detail::BakeGrid& grid, std::string& error);
    // The scene's enabled links, numbered, for every tile the cache builds.
    void CollectLinks(float cellSize);
    bool BakeTiles(const nav_detail::BakeGeometry& g, const std::vector<unsigned char>& areas,
                   const nav_detail::BakeGrid& grid, std::string& error);
    bool MakeQuery(std::string& error);

    // --- agents (NavAgent.cpp) --------------------------------------------------------
    void Seat(NavMeshAgent& a);
    void Follow(NavMeshAgent& a);
    void TryEnterLink(NavMeshAgent& a);
    void StepAgent(NavMeshAgent& a, float dt);
    bool SetDestination(NavMeshAgent& a, const Vector3& target);
    void ResetPath(NavMeshAgent& a);
    void CompleteLink(NavMeshAgent& a);
    bool Warp(NavMeshAgent& a, const Vector3& p);
    void Replan(NavMeshAgent& a);
    void RefreshCorners(NavMeshAgent& a);
    // Shortens the corridor to a corner beyond the next one when it is in sight.
    void ShortcutInSight(NavMeshAgent& a);
    // The corners of the agent's corridor into s.pulled (s.pulledCount): the first corner
    // pulled afresh, the rest kept from the last full pull when they still hold.
    void PullCorners(NavAgentState& s, int room);
    void DropPath(NavAgentState& s);
    OffMeshLink* LinkById(int id) const;

    // --- obstacles and links ---------------------------------------------------------
    void ApplyObstacle(NavMeshObstacle& o);
    void ApplyLink(int id, bool usable);
    // Builds every tile the requests so far touched, until the cache is up to date.
    void UpdateTiles();
    // Makes room in the batch for one request touching the tiles that overlap lo..hi (or,
    // for a removal, the obstacle's own touched tiles), updating the cache first if the
    // batch is full.
    void MakeRoom(const float* lo, const float* hi);
    void MakeRoomToRemove(dtObstacleRef ref);
    void Admit(const dtCompressedTileRef* touched, int n);
    // Removes an obstacle from the cache, or keeps it for the next frame's retry.
    void RemoveFromCache(dtObstacleRef ref);

    // --- footprints of baked objects (NavFootprints.cpp) -------------------------------
    // Obstacles the cuts `shapes` may need at most: one per tile column each covers, as a
    // cut touching more tiles than the cache tracks per obstacle is split by column.
    static int FootprintCutBound(const std::vector<nav_detail::Cut>& shapes,
                                 const nav_detail::BakeGrid& grid);
    // Marks every object with baked colliders and makes the cuts of its ground from
    // `shapes` (FootprintCut of each of g's colliders), split where they must be.
    void MakeFootprints(const nav_detail::BakeGeometry& g,
                        const std::vector<nav_detail::Cut>& shapes,
                        const nav_detail::BakeGrid& grid);
    // A marked object went (gone) or came back; applied at the next start phase.
    void FootprintChanged(int index, bool gone);
    void FootprintDestroyed(int index);
    // Puts the wanted cuts of every changed footprint into the mesh and takes the others out.
    void ApplyFootprints();
    void DropFootprints();

    void DebugLines(std::vector<Vector3>& segments) const;

    Engine& engine;
    std::vector<NavMeshSurface*> surfaces;
    std::vector<NavMeshObstacle*> obstacles;
    std::vector<NavMeshAgent*> agents;
    // By link id - 1; a destroyed link leaves a null.
    std::vector<OffMeshLink*> links;
    // Cuts whose removal found the tile cache's request queue full; retried every frame.
    std::vector<uint32_t> pendingRemovals;
    // Baked objects by their marks' index, their cuts, and the ones changed since the last
    // start phase (room for all of them reserved at the bake).
    std::vector<nav_detail::Footprint> footprints;
    std::vector<nav_detail::Cut> cuts;
    std::vector<int> changedFootprints;
    nav_detail::TileBatch batch;

    std::unique_ptr<dtNavMesh, DtMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DtMeshDeleter> query;
    std::unique_ptr<dtTileCache, DtMeshDeleter> cache;
    NavTileScratch talloc;
    NavRawCompressor compressor;
    NavMeshProcess process;
    dtQueryFilter filter;
    // The surface's agent radius, for widening obstacles.
    float agentRadius = 0.5f;
    // Obstacles the tile cache has room for, of them the ones kept for NavMeshObstacles.
    int maxObstacles = 0;
    static constexpr int kObstacleRoom = 256;

    bool baked = false;
    // A bake was tried for this scene (successful or not): no retry every frame.
    bool bakeTried = false;
    double lastBakeSeconds = 0.0;
    std::string lastBakeError;
    long long bakeCalls = 0;
    long long fullSearches = 0;
    long long cornerPasses = 0;
    uint32_t revision = 1;

    // Scratch of the shared query (single-threaded, made once).
    dtPolyRef pathScratch[nav_detail::kMaxPath];
    float straight[NavMeshAgent::kMaxCorners * 3];
    unsigned char straightFlags[NavMeshAgent::kMaxCorners];
    dtPolyRef straightRefs[NavMeshAgent::kMaxCorners];
};

// Agents: seating on the mesh, following the transform, planning, corners, links and the
// agent's own step.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/TreeEdits.h"
#include "platform/nav/NavInternal.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

using namespace nav_detail;

WOBBLE_COMPONENT(NavMeshAgent) {
    WOBBLE_FIELD(updatePosition);
    WOBBLE_FIELD(updateRotation);
    WOBBLE_FIELD(radius);
    WOBBLE_FIELD(height);
    WOBBLE_FIELD(speed);
    WOBBLE_FIELD(acceleration);
    WOBBLE_FIELD(stoppingDistance);
    WOBBLE_FIELD(replanDistance);
}

namespace {

// A step that moves a character more than 60 degrees off the way to its next corner is a push.
constexpr float kPushedCos = 0.95f;
// A step that gains less than this on the next corner, units (0.3 units a second at 60 steps
// a second), holds the character.
constexpr float kHeldStep = 0.005f;

// Null when the object has no engine or the engine has no navigation module; callers then do
// nothing or return false or null.
NavModuleImpl* ImplOf(const Component& c) {
    Engine* e = c.gameObject().engine();
    NavModule* m = e ? e->Module<NavModule>() : nullptr;
    return m ? &m->impl() : nullptr;
}

// Ignores height, because the transform may stand above or below the mesh surface; callers that
// care about floors compare y on their own.
float Dist2D(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Half-sizes of the box searched for a polygon around the agent. Radius 0.5 and height 2 give (1,
// 2, 1); the floor of 0.1 keeps the box from vanishing when a size is 0.
Vector3 AgentExtents(const NavMeshAgent& a) {
    const float r = std::max(2.0f * std::fabs(a.radius), 0.1f);
    return Vector3(r, std::max(std::fabs(a.height), 0.1f), r);
}

// Destinations are often points lifted above the floor or a little off its edge.
Vector3 TargetExtents(const NavMeshAgent& a) {
    // Radius 0.5 and height 2 give h = 2 and a box of (2, 4, 2), wider and taller than the one
    // used to seat the agent.
    const float h = std::max({std::fabs(a.height), 2.0f * std::fabs(a.radius), 0.5f});
    return Vector3(h, 2.0f * h, h);
}

bool Same3(const float* a, const float* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Whether a point at height `y` stands on polygon `ref`, whose surface is at `surface` there:
// within the mesh's step height, which the nearest-polygon search counts as no distance at
// all. False when two polygons within a step of the point could be farther apart than the
// agent's height.
bool StandsOn(const dtNavMesh& mesh, dtPolyRef ref, float y, float surface, const NavMeshAgent& a) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) return false;
    const float climb = tile->header->walkableClimb;
    if (2.0f * climb + 1e-3f > std::fabs(a.height)) return false;
    return !(std::fabs(y - surface) - climb > 0.0f);
}

// How far the followed path may end up from the mesh point under the transform before the
// agent counts as moved somewhere else (a respawn, a fall, a long jump).
float SeatTolerance(const NavMeshAgent& a) {
    // Radius 0.5 allows 0.25; below radius 0.2 the floor of 0.1 takes over.
    return std::max(0.5f * std::fabs(a.radius), 0.1f);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// NavMeshAgent

NavMeshAgent::NavMeshAgent() : m_state(std::make_unique<NavAgentState>()) {
    // The corridor needs its buffer before any reset. It has the same limit as the search in
    // Replan, so a found path fits.
    m_state->corridor.init(kMaxPath);
}
NavMeshAgent::~NavMeshAgent() {
    if (m_state->registered)
        if (NavModuleImpl* m = ImplOf(*this)) m->RemoveAgent(this);
}

void NavMeshAgent::OnEnable() {
    if (NavModuleImpl* m = ImplOf(*this)) m->AddAgent(this);
}
void NavMeshAgent::OnDisable() {
    if (NavModuleImpl* m = ImplOf(*this)) m->RemoveAgent(this);
}

bool NavMeshAgent::isOnNavMesh() const {
    return m_state->onMesh;
}
bool NavMeshAgent::isOnOffMeshLink() const {
    return m_state->onLink;
}
void NavMeshAgent::CompleteOffMeshLink() {
    if (NavModuleImpl* m = ImplOf(*this); m && m_state->onLink) m->CompleteLink(*this);
}
OffMeshLink* NavMeshAgent::currentOffMeshLink() const {
    NavModuleImpl* m = ImplOf(*this);
    return m && m_state->onLink ? m->LinkById(m_state->linkId) : nullptr;
}
OffMeshLink* NavMeshAgent::nextOffMeshLink() const {
    NavModuleImpl* m = ImplOf(*this);
    if (!m) return nullptr;
    return m->LinkById(m_state->onLink ? m_state->linkId : m_state->nextLinkId);
}
int NavMeshAgent::nextOffMeshLinkCorner() const {
    return m_state->hasPath && !m_state->onLink ? m_state->nextLinkCorner : -1;
}
bool NavMeshAgent::SetDestination(const Vector3& target) {
    NavModuleImpl* m = ImplOf(*this);
    return m && m_state->registered && m->SetDestination(*this, target);
}
void NavMeshAgent::ResetPath() {
    if (NavModuleImpl* m = ImplOf(*this)) m->ResetPath(*this);
}
bool NavMeshAgent::hasPath() const {
    return m_state->hasPath;
}
NavMeshPathStatus NavMeshAgent::pathStatus() const {
    return m_state->hasPath ? m_state->status : NavMeshPathStatus::Invalid;
}
Vector3 NavMeshAgent::destination() const {
    return m_state->end;
}
float NavMeshAgent::remainingDistance() const {
    return m_state->hasPath ? m_state->remaining : 0.0f;
}
int NavMeshAgent::GetCorners(std::vector<Vector3>& out) const {
    out.clear();
    const auto c = corners();
    out.insert(out.end(), c.begin(), c.end());
    return static_cast<int>(c.size());
}
std::span<const Vector3> NavMeshAgent::corners() const {
    return std::span<const Vector3>(m_state->corners, static_cast<size_t>(m_state->cornerCount));
}
Vector3 NavMeshAgent::nextPosition() const {
    if (m_state->onLink) return m_state->followed;
    return V(m_state->corridor.getPos());
}
bool NavMeshAgent::Warp(const Vector3& position) {
    NavModuleImpl* m = ImplOf(*this);
    return m && m_state->registered && m->Warp(*this, position);
}
long long NavMeshAgent::fullSearches() const {
    return m_state->searches;
}
long long NavMeshAgent::cornerPasses() const {
    return m_state->cornerPasses;
}

// ---------------------------------------------------------------------------------------
// The module's side

void NavModuleImpl::DropPath(NavAgentState& s) {
    s.hasPath = false;
    s.onLink = false;
    s.linkId = 0;
    s.nextLinkId = 0;
    s.nextLinkCorner = -1;
    s.nextLinkPoly = 0;
    s.status = NavMeshPathStatus::Invalid;
    s.cornerCount = 0;
    s.remaining = 0.0f;
    s.velocity = Vector3(0.0f);
    s.askedValid = false;
    s.pulledFrom = -1;
    s.pushedOff = false;
}

// Places the agent anew from its transform and gives up its path. When no polygon is near, it
// stays off the mesh with its position and revision recorded.
void NavModuleImpl::Seat(NavMeshAgent& a) {
    NavAgentState& s = *a.m_state;
    DropPath(s);
    s.onMesh = false;
    s.followedValid = false;
    if (!baked) return;
    const Vector3 p = a.transform().position();
    const Vector3 ext = AgentExtents(a);
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(F(p), F(ext), &filter, &ref, nearest);
    s.followed = p;
    s.followedValid = true;
    s.revision = revision;
    if (!ref) return;
    s.onMesh = true;
    s.corridor.reset(ref, nearest);
}

void NavModuleImpl::Follow(NavMeshAgent& a) {
    NavAgentState& s = *a.m_state;
    const Vector3 p = a.transform().position();
    if (s.onLink) {
        s.followed = p;
        // Landed at the far end: the crossing is over.
        if (Dist2D(p, s.linkEnd) <= std::max(std::fabs(a.radius), 0.1f) &&
            std::fabs(p.y - s.linkEnd.y) <= std::fabs(a.height)) {
            CompleteLink(a);
            return;
        }
        // Tiles past the link were rebuilt meanwhile (a door carved, a tile dropped): the path
        // beyond its far end may run through polygons that are gone, and would give no corners
        // at all. Plan on from the far end again; the crossing itself goes on.
        if (s.revision != revision) {
            s.revision = revision;
            if (s.hasPath && !s.corridor.isValid(kMaxPath, query.get(), &filter)) {
                const int linkId = s.linkId;
                const Vector3 linkEnd = s.linkEnd;
                dtPolyRef ref = 0;
                float nearest[3];
                query->findNearestPoly(F(linkEnd), F(AgentExtents(a)), &filter, &ref, nearest);
                if (ref) {
                    s.corridor.reset(ref, nearest);
                    Replan(a);
                    s.onLink = true;
                    s.linkId = linkId;
                    s.linkEnd = linkEnd;
                }
            }
        }
        RefreshCorners(a);
        return;
    }
    const bool moved = !s.followedValid || p != s.followed;
    const bool meshChanged = s.revision != revision;
    if (!moved && !meshChanged && s.onMesh) {
        TryEnterLink(a);
        return;
    }
    const Vector3 last = s.followed;
    s.followed = p;
    s.followedValid = true;
    const Vector3 ext = AgentExtents(a);

    if (s.onMesh && s.hasPath && !meshChanged) {
        // The usual frame: the character ran a little along its path.
        float before[3];
        std::copy(s.corridor.getPos(), s.corridor.getPos() + 3, before);
        const int pathBefore = s.corridor.getPathCount();
        // A character running its path moves toward its next corner; one that moved well
        // across or against that way this step was pushed (or wandered) off its path.
        bool pushedOff = false;
        if (s.cornerCount >= 2) {
            const Vector3 step = p - last, ahead = s.corners[1] - last;
            const float m2 = step.x * step.x + step.z * step.z;
            const float a2 = ahead.x * ahead.x + ahead.z * ahead.z;
            const float along = step.x * ahead.x + step.z * ahead.z;
            // Held: it hardly gained on that corner this step (a body pressing against
            // another, or pushed back).
            pushedOff = a2 > 1e-8f && (along < kPushedCos * std::sqrt(m2 * a2) ||
                                       along < kHeldStep * std::sqrt(a2));
        }
        s.corridor.movePosition(F(p), query.get(), &filter);
        // Moving on along the corridor keeps or shortens it; a corridor that grew took in a
        // polygon off it at its start.
        // Pushed off, it keeps looking for its shortcut until its path runs straight again.
        s.pushedOff = pushedOff || s.pushedOff || s.corridor.getPathCount() > pathBefore;
        const Vector3 at = V(s.corridor.getPos());
        // The corridor reached the transform over its first polygon, within a step of its
        // height: that polygon is one the nearest-polygon search would rank first, and any
        // other it could pick instead lies within a step of it too, so the seat holds.
        if (at.x == p.x && at.z == p.z &&
            StandsOn(*mesh, s.corridor.getFirstPoly(), p.y, at.y, a) &&
            s.corridor.isValid(16, query.get(), &filter)) {
            RefreshCorners(a);
            // A character pushed or wandering off its corridor drags the corridor's start
            // along, and its path may bend back where polygons merely meet: such a path looks
            // for a shortcut in sight. A character running on along its path keeps the path
            // its search chose.
            if (s.pushedOff) ShortcutInSight(a);
            s.revision = revision;
            TryEnterLink(a);
            return;
        }
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(F(p), F(ext), &filter, &ref, nearest);
        if (!ref) {
            // Off the mesh: the agent stays where it was on it.
            s.corridor.reset(s.corridor.getFirstPoly(), before);
            DropPath(s);
            s.onMesh = false;
            s.revision = revision;
            return;
        }
        if (Dist2D(at, V(nearest)) > SeatTolerance(a) ||
            std::fabs(at.y - nearest[1]) > std::fabs(a.height) ||
            !s.corridor.isValid(16, query.get(), &filter)) {
            s.corridor.reset(ref, nearest);
            Replan(a);
        } else {
            RefreshCorners(a);
            if (s.pushedOff) ShortcutInSight(a);
        }
        s.revision = revision;
        TryEnterLink(a);
        return;
    }

    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(F(p), F(ext), &filter, &ref, nearest);
    if (!ref) {
        DropPath(s);
        s.onMesh = false;
        s.revision = revision;
        return;
    }
    s.onMesh = true;
    if (!s.hasPath) {
        s.corridor.reset(ref, nearest);
        s.revision = revision;
        return;
    }
    // Back on the mesh, or the mesh changed under the path: plan again.
    s.corridor.reset(ref, nearest);
    Replan(a);
    s.revision = revision;

    TryEnterLink(a);
}

void NavModuleImpl::ShortcutInSight(NavMeshAgent& a) {
    NavAgentState& s = *a.m_state;
    // corners[0] is the agent itself; with two more the path bends ahead of it.
    if (s.onLink || s.cornerCount < 3) {
        s.pushedOff = false;
        return;
    }
    // A body pushed into a neighbouring polygon drags the corridor's start along, and the
    // corridor then runs back around the vertex it was pushed over: a bend at a point
    // where polygons merely meet, which a second character standing there holds it off
    // forever. As Detour's crowd does, a corner beyond the next one that is in sight
    // across the mesh shortens the corridor straight to it.
    // Detour casts its ray the whole range long (the crowd's 30 radii), past the corner: only
    // open ground well beyond the corner counts as in sight, and a shortcut never hugs an
    // edge it could not see past.
    const float range = std::max(30.0f * std::fabs(a.radius), 1.0f);
    s.corridor.optimizePathVisibility(F(s.corners[2]), range, query.get(), &filter);
    RefreshCorners(a);
    if (s.cornerCount < 3) s.pushedOff = false;
}

// Corner 0 is the agent and corner 1 the next turn, so a link can begin only when its start is
// corner 1 and lies within reach.
void NavModuleImpl::TryEnterLink(NavMeshAgent& a) {
    NavAgentState& s = *a.m_state;
    // Reached the start of the next link: the crossing begins.
    if (s.onLink || !s.hasPath || s.nextLinkCorner != 1 ||
        Dist2D(s.corners[0], s.corners[1]) > std::max(std::fabs(a.radius), 0.1f))
        return;
    dtPolyRef refs[2];
    float start[3], end[3];
    const int linkId = s.nextLinkId;
    // On success this cuts the corridor up to the link and puts its position at the far end; on
    // failure the agent stays in normal walking.
    if (!s.corridor.moveOverOffmeshConnection(s.nextLinkPoly, refs, start, end, query.get()))
        return;
    s.onLink = true;
    s.linkId = linkId;
    s.linkEnd = V(end);
    RefreshCorners(a);
}

void NavModuleImpl::Replan(NavMeshAgent& a) {
    NavAgentState& s = *a.m_state;
    // The corridor is new: a destination asked for before is no longer known to be the one
    // it leads to.
    s.askedValid = false;
    ++s.searches;
    ++fullSearches;
    const dtPolyRef startRef = s.corridor.getFirstPoly();
    const float* startPos = s.corridor.getPos();
    if (!query->isValidPolyRef(s.endRef, &filter)) {
        // The tile under the destination was rebuilt (a cut came or went): find it again.
        float nearest[3];
        s.endRef = 0;
        query->findNearestPoly(F(s.searched), F(TargetExtents(a)), &filter, &s.endRef, nearest);
        if (s.endRef) s.end = V(nearest);
    }
    int n = 0;
    const dtStatus st =
        query->findPath(startRef, s.endRef, startPos, F(s.end), &filter, pathScratch, &n, kMaxPath);
    if (dtStatusFailed(st) || n == 0) {
        const Vector3 keep = V(startPos);
        DropPath(s);
        s.corridor.reset(startRef, F(keep));
        return;
    }
    Vector3 end = s.end;
    const bool partial = (st & DT_PARTIAL_RESULT) || pathScratch[n - 1] != s.endRef;
    if (partial) {
        float closest[3];
        query->closestPointOnPoly(pathScratch[n - 1], F(s.end), closest, nullptr);
        end = V(closest);
    }
    s.corridor.setCorridor(F(end), pathScratch, n);
    s.hasPath = true;
    s.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    RefreshCorners(a);
}

void NavModuleImpl::PullCorners(NavAgentState& s, int room) {
    const dtPolyRef* path = s.corridor.getPath();
    const int count = s.corridor.getPathCount();
    const float* target = s.corridor.getTarget();
    // The pull up to the first corner: the string-pull walks the corridor only that far.
    float head[6];
    unsigned char headFlags[2];
    dtPolyRef headRefs[2];
    int heads = 0;
    query->findStraightPath(s.corridor.getPos(), target, path, count, head, headFlags, headRefs,
                            &heads, std::min(room, 2));
    if (heads < 2 || (headFlags[1] & DT_STRAIGHTPATH_END) || room <= 2) {
        // Straight to the end (or no room for more): the head is the whole answer.
        std::copy(head, head + 3 * heads, s.pulled);
        std::copy(headFlags, headFlags + heads, s.pulledFlags);
        std::copy(headRefs, headRefs + heads, s.pulledRefs);
        s.pulledCount = heads;
        s.pulledFrom = -1;
        return;
    }
    // The same first corner, entering the same polygon, with the same corridor from there on
    // and the same target: the rest of the last full pull still holds.
    if (s.pulledFrom >= 0 && s.pulledRevision == revision && Same3(target, s.pulledTarget) &&
        headRefs[1] == s.pulledRefs[1] && headFlags[1] == s.pulledFlags[1] &&
        Same3(&head[3], &s.pulled[3])) {
        int at = 0;
        while (at < count && path[at] != headRefs[1]) ++at;
        const int rest = count - at;
        if (at < count && rest == s.pulledPathCount - s.pulledFrom &&
            std::equal(path + at, path + count, s.pulledPath + s.pulledFrom)) {
            std::copy(head, head + 6, s.pulled);
            std::copy(headFlags, headFlags + 2, s.pulledFlags);
            std::copy(headRefs, headRefs + 2, s.pulledRefs);
            return;
        }
    }
    ++s.cornerPasses;
    ++cornerPasses;
    int n = 0;
    query->findStraightPath(s.corridor.getPos(), target, path, count, s.pulled, s.pulledFlags,
                            s.pulledRefs, &n, room);
    s.pulledCount = n;
    s.pulledFrom = -1;
    // A later corner that fell on the first one would have replaced its flags and polygon:
    // then the head does not say where the rest starts, and this pull is not kept.
    if (n < 2 || s.pulledRefs[1] != headRefs[1] || s.pulledFlags[1] != headFlags[1] ||
        !Same3(&s.pulled[3], &head[3]))
        return;
    int at = 0;
    while (at < count && path[at] != headRefs[1]) ++at;
    if (at == count) return;
    std::copy(path, path + count, s.pulledPath);
    s.pulledPathCount = count;
    s.pulledFrom = at;
    std::copy(target, target + 3, s.pulledTarget);
    s.pulledRevision = revision;
}

void NavModuleImpl::RefreshCorners(NavMeshAgent& a) {
    NavAgentState& s = *a.m_state;
    s.cornerCount = 0;
    s.remaining = 0.0f;
    s.nextLinkId = 0;
    s.nextLinkCorner = -1;
    s.nextLinkPoly = 0;
    if (!s.hasPath) return;
    const int room = NavMeshAgent::kMaxCorners - (s.onLink ? 1 : 0);
    PullCorners(s, room);
    const int n = s.pulledCount;
    int out = 0;
    if (s.onLink) s.corners[out++] = s.followed;
    for (int i = 0; i < n; ++i) {
        s.corners[out] = V(&s.pulled[3 * i]);
        if (s.nextLinkCorner < 0 && (s.pulledFlags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)) {
            s.nextLinkCorner = out;
            const dtOffMeshConnection* con = mesh->getOffMeshConnectionByRef(s.pulledRefs[i]);
            s.nextLinkId = con ? static_cast<int>(con->userId) : 0;
            s.nextLinkPoly = s.pulledRefs[i];
        }
        ++out;
    }
    s.cornerCount = out;
    float d = 0.0f;
    for (int i = 1; i < out; ++i) d += glm::length(s.corners[i] - s.corners[i - 1]);
    if (out > 0 && n == room) d += glm::length(V(s.corridor.getTarget()) - s.corners[out - 1]);
    s.remaining = d;
}

bool NavModuleImpl::SetDestination(NavMeshAgent& a, const Vector3& target) {
    NavAgentState& s = *a.m_state;
    if (!baked || !s.onMesh) return false;
    // Asked again for the destination the path already leads to (bots ask every frame): the
    // corridor follows the agent by itself, so there is nothing to do.
    if (s.hasPath && s.askedValid && s.askedRevision == revision && target == s.asked) {
        TryEnterLink(a);
        return true;
    }
    const Vector3 ext = TargetExtents(a);
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(F(target), F(ext), &filter, &ref, nearest);
    if (!ref) return false;
    if (s.hasPath && glm::length(target - s.searched) <= std::max(a.replanDistance, 0.0f)) {
        if (s.status == NavMeshPathStatus::Partial) {
            s.asked = target;
            s.askedRevision = revision;
            s.askedValid = true;
            return true;
        }
        float was[3];
        std::copy(s.corridor.getTarget(), s.corridor.getTarget() + 3, was);
        const int wasCount = s.corridor.getPathCount();
        const dtPolyRef wasLast = s.corridor.getLastPoly();
        s.corridor.moveTargetPosition(nearest, query.get(), &filter);
        const Vector3 got = V(s.corridor.getTarget());
        if (Dist2D(got, V(nearest)) <= SeatTolerance(a) &&
            std::fabs(got.y - nearest[1]) <= std::fabs(a.height)) {
            s.end = got;
            RefreshCorners(a);
            TryEnterLink(a);
            // A destination just off the mesh's edge may take a move or two to settle on it
            // (the end slides along the edge); once a move leaves the end where it was, asking
            // again would do the same and can be skipped.
            s.asked = target;
            s.askedRevision = revision;
            s.askedValid = Same3(was, s.corridor.getTarget()) &&
                           wasCount == s.corridor.getPathCount() &&
                           wasLast == s.corridor.getLastPoly();
            return true;
        }
    }
    s.searched = target;
    s.end = V(nearest);
    s.endRef = ref;
    // On a link the plan goes on from its far end; the crossing itself is not touched.
    const bool onLink = s.onLink;
    const int linkId = s.linkId;
    const Vector3 linkEnd = s.linkEnd;
    Replan(a);
    if (onLink) {
        s.onLink = true;
        s.linkId = linkId;
        s.linkEnd = linkEnd;
        RefreshCorners(a);
    } else {
        TryEnterLink(a);
    }
    // The next ask for the same point moves the new end once more; it settles the end.
    if (s.hasPath) s.end = V(s.corridor.getTarget());
    return s.hasPath;
}

void NavModuleImpl::ResetPath(NavMeshAgent& a) {
    NavAgentState& s = *a.m_state;
    const bool wasOnLink = s.onLink;
    DropPath(s);
    // Off a link the agent stands where its transform is; the next frame seats it.
    if (wasOnLink) s.followedValid = false;
}

void NavModuleImpl::CompleteLink(NavMeshAgent& a) {
    NavAgentState& s = *a.m_state;
    // Must be cleared before Follow, whose link branch could otherwise call back into this method
    // without end.
    s.onLink = false;
    s.linkId = 0;
    // The corridor starts at the link's far end; slide it to where the transform is now.
    s.followedValid = false;
    Follow(a);
}

// The mesh point is looked up before anything changes, so a failed warp keeps the position and the
// path. A successful one drops the path.
bool NavModuleImpl::Warp(NavMeshAgent& a, const Vector3& p) {
    if (!baked) return false;
    const Vector3 ext = AgentExtents(a);
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(F(p), F(ext), &filter, &ref, nearest);
    if (!ref) return false;
    NavAgentState& s = *a.m_state;
    DropPath(s);
    a.transform().SetPosition(V(nearest));
    s.corridor.reset(ref, nearest);
    s.onMesh = true;
    s.followed = a.transform().position();
    s.followedValid = true;
    s.revision = revision;
    return true;
}

void NavModuleImpl::StepAgent(NavMeshAgent& a, float dt) {
    NavAgentState& s = *a.m_state;
    // A body owns its object's pose, a kinematic one too: a character moves by physics alone
    // (a ragdoll's root rides on its hips), and stepping the object would carry every limb
    // hanging from it along the path. The agent only follows the object (Follow, next frame).
    if (const uint64_t edits = TreeEdits::Count(); !s.bodyKnown || s.bodyEdits != edits) {
        s.hasBody = a.GetComponent<Rigidbody>() != nullptr;
        s.bodyKnown = true;
        s.bodyEdits = edits;
    }
    if (s.hasBody) {
        s.velocity = Vector3(0.0f);
        return;
    }
    if (!s.onMesh || !s.hasPath || s.cornerCount < 2) return;
    Transform& t = a.transform();
    const Vector3 here = s.onLink ? s.followed : V(s.corridor.getPos());
    Vector3 to = s.corners[1] - here;
    const float dist = glm::length(to);
    const bool arriving = s.remaining <= std::max(a.stoppingDistance, 0.01f);
    Vector3 desired(0.0f);
    if (!arriving && dist > 1e-5f) {
        // Slow down over the last stretch so the agent stops at the stopping distance.
        const float left = std::max(s.remaining - a.stoppingDistance, 0.0f);
        const float brake = std::sqrt(2.0f * std::max(a.acceleration, 0.0f) * left);
        desired = to / dist * std::min({std::max(a.speed, 0.0f), brake, left / dt});
    }
    const Vector3 dv = desired - s.velocity;
    const float maxDv = std::max(a.acceleration, 0.0f) * dt;
    s.velocity += glm::length(dv) > maxDv ? dv * (maxDv / glm::length(dv)) : dv;
    const Vector3 next = here + s.velocity * dt;
    if (s.onLink) {
        t.SetPosition(next);
        s.followed = t.position();
        if (Dist2D(next, s.linkEnd) <= std::max(std::fabs(a.radius), 0.1f))
            CompleteLink(a);
        else
            RefreshCorners(a);
    } else {
        s.corridor.movePosition(F(next), query.get(), &filter);
        t.SetPosition(V(s.corridor.getPos()));
        s.followed = t.position();
        s.followedValid = true;
        RefreshCorners(a);
    }
    if (a.updateRotation && std::hypot(s.velocity.x, s.velocity.z) > 1e-3f)
        t.SetRotation(
            Math::Euler(Vector3(0.0f, glm::degrees(std::atan2(s.velocity.x, s.velocity.z)), 0.0f)));
}

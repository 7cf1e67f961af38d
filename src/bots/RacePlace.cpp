/*
 * Ranks the player in a race by comparing how far each runner has come along its route. Once play
 * starts, LateUpdate lists the runners a single time, then measures the active ones every frame:
 * RouteFor picks a route, NearestOn projects the runner onto it, and dividing by RouteLength gives
 * a fraction, so routes of different lengths compare. The place combines those fractions with the
 * manager's count of arrivals. Leader and ProgressOf read the same list, so their answers date
 * from the last LateUpdate.
 */
#include "bots/RacePlace.h"

#include <cstdio>
#include <limits>
#include <string_view>

#include "bots/AutoPilot.h"
#include "bots/MountainAi.h"
#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "level/Ordinal.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(RacePlace) {
    WOBBLE_FIELD(window);
    WOBBLE_FIELD(place);
    WOBBLE_FIELD(field);
    WOBBLE_FIELD(course);
}

namespace {

// Segments behind and ahead of the last one searched for a runner's place on its route.
constexpr int kBehind = 2;
constexpr int kAhead = 3;
// A runner moved farther than this in a frame was put back on the course: search it all.
constexpr float kJump = 3.0f;
// Frames between a person's fresh look for the route nearest to them.
constexpr int kChooseEvery = 30;

// Skips a segment with a missing end just as NearestOn does; the two must agree, or a runner's
// fraction would not reach 1 at the end.
float RouteLength(const WaypointManager& route) {
    float len = 0.0f;
    const auto& nodes = route.waypointNodes;
    for (size_t s = 0; s + 1 < nodes.size(); ++s)
        if (nodes[s].transform && nodes[s + 1].transform)
            len +=
                Math::Distance(nodes[s].transform->position(), nodes[s + 1].transform->position());
    return len;
}

// The point of `route` nearest to `p`: its distance from p, the arc length up to it, the
// segment it lies on. Only segments [from, to] are searched.
struct Nearest {
    float distance = std::numeric_limits<float>::max();
    float arc = 0.0f;
    int segment = 0;
};

// Projects p onto each segment in the window, clamped to its ends. With nodes at 0, 10 and 30 on a
// line and p beside 15, the second segment gives u = 5/20 = 0.25 and an arc of 10 + 0.25 * 20 =
// 15. If nothing can be measured, distance stays at the float maximum.
Nearest NearestOn(const WaypointManager& route, const Vector3& p, int from, int to) {
    Nearest best;
    const auto& nodes = route.waypointNodes;
    float arc = 0.0f;
    for (int s = 0; s + 1 < static_cast<int>(nodes.size()); ++s) {
        const Transform* a = nodes[static_cast<size_t>(s)].transform;
        const Transform* b = nodes[static_cast<size_t>(s) + 1].transform;
        if (!a || !b) continue;
        const Vector3 pa = a->position();
        const Vector3 ab = b->position() - pa;
        const float len = Math::Magnitude(ab);
        if (s >= from && s <= to && len > 1e-4f) {
            const float u = Math::Clamp(glm::dot(p - pa, ab) / (len * len), 0.0f, 1.0f);
            const float d = Math::Distance(p, pa + ab * u);
            if (d < best.distance) best = {d, arc + u * len, s};
        }
        // Segments outside the window add their length too, so the arc is counted from the route's
        // start.
        arc += len;
    }
    return best;
}

}  // namespace

void RacePlace::Start() {
    if (window) window->SetActive(false);
    // Room for the longest label, so writing it in play takes nothing from the heap.
    if (place) place->text.reserve(16);
    if (field) field->text.reserve(16);
}

// Runs once per component: characters inactive at this moment are left out for good, and Field
// keeps its number when runners drop out later.
void RacePlace::ListRunners() {
    const GameManager* gm = GameManager::manager;
    m_listed = true;
    m_runners.clear();
    m_player = gm->MainPlayer;
    for (PlayerController* pc : gm->Players()) {
        if (!pc->gameObject().activeInHierarchy()) continue;
        Runner r;
        r.pc = pc;
        m_runners.push_back(r);
    }
}

const WaypointManager* RacePlace::RouteFor(const PlayerController& pc, const Vector3& at) const {
    if (course) return course;
    if (const auto* bot = pc.GetComponent<MountainAi>(); bot && bot->graph()) return bot->graph();
    if (const auto* pilot = pc.GetComponent<AutoPilot>(); pilot && pilot->routeInUse())
        return pilot->routeInUse();
    // A person runs no route: the one nearest to them measures them.
    const WaypointManager* best = nullptr;
    // A route without a measurable segment returns this same maximum and so is never chosen; with
    // no other route the result is null, and Measure asks again next frame.
    float bestDistance = std::numeric_limits<float>::max();
    for (const WaypointManager* route : WaypointManager::All()) {
        const Nearest n = NearestOn(*route, at, 0, std::numeric_limits<int>::max());
        if (n.distance < bestDistance) {
            bestDistance = n.distance;
            best = route;
        }
    }
    return best;
}

void RacePlace::Measure(Runner& r) {
    const Vector3 p = r.pc->transform().position();
    const bool jumped = r.placed && Math::Distance(p, r.last) > kJump;
    const bool person = !r.pc->AI && !course;
    if (!r.route || jumped || (person && ++r.sinceChoice >= kChooseEvery)) {
        const WaypointManager* route = RouteFor(*r.pc, p);
        // The stored segment is an index into the old route, so a change of route forces a search
        // of the whole new one.
        if (route != r.route) r.placed = false;
        r.route = route;
        r.sinceChoice = 0;
    }
    r.last = p;
    if (!r.route || r.route->waypointNodes.size() < 2) return;
    // The narrow window keeps a runner from snapping to a distant stretch of the route that passes
    // close by: from segment 6 only 4 to 9 are searched.
    const bool whole = !r.placed || jumped;
    const Nearest n = whole ? NearestOn(*r.route, p, 0, std::numeric_limits<int>::max())
                            : NearestOn(*r.route, p, r.segment - kBehind, r.segment + kAhead);
    const float len = RouteLength(*r.route);
    r.segment = n.segment;
    r.along = len > 0.0f ? n.arc / len : 0.0f;
    r.placed = true;
}

void RacePlace::LateUpdate() {
    const GameManager* gm = GameManager::manager;
    const bool race = gm && gm->leveltype == LevelType::Qualified;
    // Once the runners are listed, GameStart going false no longer stops the measuring.
    if (!race || (!gm->GameStart && !m_listed)) {
        if (window && window->activeSelf()) window->SetActive(false);
        return;
    }
    if (!m_listed) ListRunners();
    for (Runner& r : m_runners)
        if (r.pc->gameObject().activeInHierarchy()) Measure(r);

    const Runner* me = nullptr;
    for (const Runner& r : m_runners)
        if (r.pc == m_player) me = &r;
    const bool running = me && me->pc->gameObject().activeInHierarchy() && !gm->GameOver;
    m_place = 0;
    if (me && me->placed) {
        int ahead = 0;
        for (const Runner& r : m_runners)
            if (&r != me && r.placed && r.pc->gameObject().activeInHierarchy() &&
                r.along > me->along)
                ++ahead;
        // Finished runners count through reach, so only active ones are compared: with 3 arrived
        // and 2 further along, the place is 3 + 1 + 2 = 6. Equal progress does not push the player
        // back.
        m_place = gm->reach + 1 + ahead;
    }
    if (window && window->activeSelf() != (running && m_place > 0))
        window->SetActive(running && m_place > 0);
    if (running) Show();
}

void RacePlace::Show() {
    char buf[16];
    // Text is written only when the number changes, not every frame.
    if (place && m_place != m_shownPlace) {
        const int n = WriteOrdinal(buf, sizeof buf, m_place);
        place->SetText(std::string_view(buf, static_cast<size_t>(n)));
        m_shownPlace = m_place;
    }
    if (field && Field() != m_shownField) {
        const int n = std::snprintf(buf, sizeof buf, "of %d", Field());
        if (n > 0) field->SetText(std::string_view(buf, static_cast<size_t>(n)));
        m_shownField = Field();
    }
}

PlayerController* RacePlace::Leader() const {
    const Runner* best = nullptr;
    for (const Runner& r : m_runners) {
        if (r.pc == m_player || !r.placed || !r.pc->gameObject().activeInHierarchy()) continue;
        if (!best || r.along > best->along) best = &r;
    }
    return best ? best->pc : nullptr;
}

// A runner that has gone inactive keeps the fraction from its last measured frame.
float RacePlace::ProgressOf(const PlayerController& pc) const {
    for (const Runner& r : m_runners)
        if (r.pc == &pc) return r.placed ? r.along : -1.0f;
    return -1.0f;
}

#include "app/RaceRecorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bots/AutoPilot.h"
#include "bots/MountainAi.h"
#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
#include "level/FootBallTouch.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace {
// Route progress smaller than this is wobble, not progress, world units.
constexpr float kProgressStep = 0.5f;
// Segments before and after the current one searched for the character's place on its route.
constexpr int kBehind = 2;
constexpr int kAhead = 3;
}  // namespace

RaceRecorder::RaceRecorder(Engine& engine) : m_engine(engine) {}

RaceRecorder* AddRaceRecorder(Engine& engine) {
    return engine.AddModule(std::make_unique<RaceRecorder>(engine));
}

RaceRecorder* RaceRecorder::Of(const Engine& engine) {
    return engine.Module<RaceRecorder>();
}

RaceRecorder::Tracked* RaceRecorder::Find(const GameObject& who) {
    for (Tracked& t : m_tracked)
        if (&t.pc->gameObject() == &who) return &t;
    return nullptr;
}

CharacterRecord& RaceRecorder::RecordOf(const Tracked& t) {
    return m_levels.back().characters[static_cast<size_t>(&t - m_tracked.data())];
}

void RaceRecorder::LevelStarted(const GameManager& level) {
    m_manager = &level;
    m_started = false;
    m_decided = false;
    // The list of routes is made on first use: make it now, not at the first sample in play
    // (a level without routes would otherwise make it then).
    (void)WaypointManager::All();
    LevelRecord record;
    record.scene = m_engine.activeScenePath();
    m_tracked.clear();
    for (PlayerController* pc : level.Players()) {
        // Characters the level left out take no part.
        if (!pc->gameObject().activeInHierarchy()) continue;
        CharacterRecord rec;
        rec.name = pc->gameObject().name();
        rec.bot = pc->AI;
        record.characters.push_back(std::move(rec));
        Tracked t;
        t.pc = pc;
        m_tracked.push_back(t);
    }
    m_levels.push_back(std::move(record));
}

void RaceRecorder::PlayStarted(const GameManager& level) {
    if (&level != m_manager || m_started) return;
    m_started = true;
    m_playStart = FrameTime();
    m_balls.clear();
    LevelRecord& record = m_levels.back();
    for (const FootBallTouch* b : m_engine.Live<FootBallTouch>()) {
        const Vector3 p = b->transform().position();
        m_balls.push_back({b, p, b->GetComponent<Rigidbody>(), 0.0});
        record.balls.push_back({p.y, std::abs(p.x), std::abs(p.z), 0.0, p});
    }
}

void RaceRecorder::Arrived(const GameManager& level, const GameObject& who, bool /*player*/) {
    if (&level != m_manager) return;
    Tracked* t = Find(who);
    if (!t || t->out) return;
    CharacterRecord& rec = RecordOf(*t);
    t->out = true;
    const double at = m_started ? FrameTime() - m_playStart : 0.0;
    // On a survival level the counted volume lies below the floor: arriving there is
    // dropping out, and it counts toward the quota.
    if (level.leveltype == LevelType::Eliminated) {
        rec.eliminated = true;
        rec.eliminated_at = at;
    } else {
        rec.finished = true;
        rec.finish_time = at;
    }
    CloseSpell(*t, rec);
}

void RaceRecorder::Eliminated(const GameObject& who) {
    Tracked* t = Find(who);
    if (!t || t->out) return;
    t->out = true;
    CharacterRecord& rec = RecordOf(*t);
    rec.eliminated = true;
    rec.eliminated_at = m_started ? FrameTime() - m_playStart : 0.0;
    CloseSpell(*t, rec);
}

void RaceRecorder::TileRemoved(const GameObject& /*tile*/) {
    if (m_manager && !m_levels.empty()) ++m_levels.back().tiles_removed;
}

void RaceRecorder::DoorBounced(const GameObject& who) {
    if (!m_started || m_decided) return;
    if (Tracked* t = Find(who); t && !t->out) ++RecordOf(*t).door_bounces;
}

void RaceRecorder::Respawned(const GameObject& who, int /*checkPoint*/) {
    // Only play counts: a character put back before the start or after the decision has not
    // lost time in the race.
    if (!m_started || m_decided) return;
    if (Tracked* t = Find(who); t && !t->out) t->respawned = true;
}

void RaceRecorder::Decided(const GameManager& level, bool /*won*/) {
    if (&level != m_manager || m_decided) return;
    m_decided = true;
    // Nobody moves by input any more; spells end here.
    for (Tracked& t : m_tracked) CloseSpell(t, RecordOf(t));
}

void RaceRecorder::ForgetLevels() {
    m_levels.clear();
    m_tracked.clear();
    m_balls.clear();
    m_manager = nullptr;
    m_started = false;
    m_decided = false;
}

void RaceRecorder::OnSceneUnloading() {
    if (m_manager)
        for (Tracked& t : m_tracked) CloseSpell(t, RecordOf(t));
    m_tracked.clear();
    m_balls.clear();
    m_manager = nullptr;
    m_started = false;
    m_decided = false;
}

const WaypointManager* RaceRecorder::RouteOf(const PlayerController& pc) const {
    if (const auto* bot = pc.GetComponent<MountainAi>(); bot && bot->graph()) return bot->graph();
    if (const auto* pilot = pc.GetComponent<AutoPilot>(); pilot && pilot->routeInUse())
        return pilot->routeInUse();
    const auto& all = WaypointManager::All();
    return all.empty() ? nullptr : all.front();
}

float RaceRecorder::RouteDistance(Tracked& t, const Vector3& p, bool wholeRoute) const {
    const std::vector<Node>& nodes = t.route->waypointNodes;
    const int segments = static_cast<int>(nodes.size()) - 1;
    float best = std::numeric_limits<float>::max();
    float bestArc = 0.0f;
    int bestSegment = t.segment;
    float arc = 0.0f;
    for (int s = 0; s < segments; ++s) {
        const Transform* a = nodes[static_cast<size_t>(s)].transform;
        const Transform* b = nodes[static_cast<size_t>(s) + 1].transform;
        if (!a || !b) continue;
        const Vector3 pa = a->position();
        const Vector3 ab = b->position() - pa;
        const float len = Math::Magnitude(ab);
        const bool near = wholeRoute || (s >= t.segment - kBehind && s <= t.segment + kAhead);
        if (near && len > 1e-4f) {
            const float u = Math::Clamp(glm::dot(p - pa, ab) / (len * len), 0.0f, 1.0f);
            const float d = Math::Distance(p, pa + ab * u);
            if (d < best) {
                best = d;
                bestArc = arc + u * len;
                bestSegment = s;
            }
        }
        arc += len;
    }
    t.segment = bestSegment;
    return bestArc;
}

void RaceRecorder::CloseSpell(Tracked& t, CharacterRecord& rec) {
    if (t.sinceProgress >= kStuckSeconds) {
        t.closedStuck += t.sinceProgress;
        t.closedLongest = std::max(t.closedLongest, t.sinceProgress);
    }
    t.sinceProgress = 0.0;
    Show(t, rec);
}

void RaceRecorder::Show(const Tracked& t, CharacterRecord& rec) {
    // A spell still going counts as far as it has come, so the record can be read any time.
    const double open = t.sinceProgress >= kStuckSeconds ? t.sinceProgress : 0.0;
    rec.stuck_seconds = t.closedStuck + open;
    rec.longest_stuck = std::max(t.closedLongest, open);
}

void RaceRecorder::Sample(Tracked& t, CharacterRecord& rec, float dt) {
    if (t.out) return;
    if (!t.route) t.route = RouteOf(*t.pc);
    const bool respawned = t.respawned;
    t.respawned = false;
    if (respawned) ++rec.respawns;
    if (!t.route || t.route->waypointNodes.size() < 2) return;
    // Put back on the course, it is found on the whole route again. Progress is a new best
    // along the route: running back to where it fell is not progress, so a character that
    // keeps falling at one place counts as stuck.
    const float along = RouteDistance(t, t.pc->transform().position(), respawned || !t.placed);
    if (!t.placed) {
        t.placed = true;
        t.progressMark = along;
        return;
    }
    if (along > t.progressMark + kProgressStep) {
        CloseSpell(t, rec);
        t.progressMark = along;
    } else {
        t.sinceProgress += dt;
        Show(t, rec);
    }
}

void RaceRecorder::OnLateUpdate(float dt) {
    if (!m_manager || !m_started || m_decided) return;
    LevelRecord& level = m_levels.back();
    level.play_seconds += dt;
    for (Tracked& t : m_tracked) Sample(t, RecordOf(t), dt);
    SampleBalls(dt);
}

void RaceRecorder::SampleBalls(float dt) {
    LevelRecord& level = m_levels.back();
    // Only balls still on the live list are read: one that went is never touched again.
    const std::vector<FootBallTouch*>& live = m_engine.Live<FootBallTouch>();
    for (size_t i = 0; i < m_balls.size() && i < level.balls.size(); ++i) {
        TrackedBall& t = m_balls[i];
        BallRecord& rec = level.balls[i];
        if (std::find(live.begin(), live.end(), t.ball) == live.end()) continue;
        const Vector3 p = t.ball->transform().position();
        if (t.body)
            rec.fastest =
                std::max(rec.fastest, static_cast<double>(Math::Magnitude(t.body->velocity())));
        rec.lowest = std::min(rec.lowest, static_cast<double>(p.y));
        rec.farthest_x = std::max(rec.farthest_x, static_cast<double>(std::abs(p.x)));
        rec.farthest_z = std::max(rec.farthest_z, static_cast<double>(std::abs(p.z)));
        if (Math::Distance(p, t.anchor) > kBallStillRadius) {
            t.anchor = p;
            t.still = 0.0;
        } else {
            t.still += dt;
            if (t.still > rec.longest_still) {
                rec.longest_still = t.still;
                rec.still_at = t.anchor;
            }
        }
    }
}

bool RaceRecorder::raceDone() const {
    if (!m_started || m_tracked.empty()) return false;
    if (m_decided) return true;
    for (const Tracked& t : m_tracked)
        if (!t.out) return false;
    return true;
}

#include "bots/RaceWatch.h"

#include <algorithm>
#include <limits>

#include "bots/AutoPilot.h"
#include "bots/MountainAi.h"
#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiCall.h"

namespace {
// Route progress smaller than this is wobble, not progress, world units.
constexpr float kProgressStep = 0.5f;
// A move farther than this within one frame is a respawn, world units.
constexpr float kTeleport = 4.0f;
// Segments before and after the current one searched for the character's place on its route.
constexpr int kBehind = 2;
constexpr int kAhead = 3;
}  // namespace

RaceWatch::RaceWatch(Engine& engine, Options options) : m_engine(engine), m_options(options) {}

RaceWatch* AddRaceWatch(Engine& engine, RaceWatch::Options options) {
    return engine.AddModule(std::make_unique<RaceWatch>(engine, options));
}

RaceWatch* RaceWatch::Of(const Engine& engine) {
    return engine.Module<RaceWatch>();
}

namespace {
// Seconds a menu shows before autoplay presses its control.
constexpr double kMenuWait = 1.0;
// The call behind a menu control that starts a run.
constexpr const char* kStartsARun = "LoadLevel";

bool StartsARun(const Button& b) {
    for (const UiCall& call : b.onClick)
        if (call.method == kStartsARun) return true;
    return false;
}
}  // namespace

void RaceWatch::PressStart(float dt) {
    m_menuSeconds += dt;
    if (m_pressed || m_menuSeconds < kMenuWait || runOver()) return;
    // Kept between frames: a menu without the control is searched every frame.
    m_buttons.clear();
    m_engine.FindObjectsOfType(m_buttons);
    for (Button* b : m_buttons) {
        if (b->isActiveAndEnabled() && b->interactable && StartsARun(*b)) {
            m_pressed = true;
            b->Click();
            return;
        }
    }
}

bool RaceWatch::runOver() const {
    return !m_levels.empty() && !GameManager::manager && m_engine.activeSceneIndex() == 0;
}

void RaceWatch::OnSceneUnloading() {
    m_menuSeconds = 0.0;
    m_pressed = false;
    if (!m_levels.empty() && m_manager) {
        LevelRecord& level = m_levels.back();
        for (size_t i = 0; i < m_tracked.size(); ++i) CloseSpell(m_tracked[i], level.characters[i]);
    }
    m_tracked.clear();
    m_manager = nullptr;
    m_started = false;
}

const WaypointManager* RaceWatch::RouteOf(const PlayerController& pc) const {
    if (const auto* bot = pc.GetComponent<MountainAi>(); bot && bot->graph()) return bot->graph();
    if (const auto* pilot = pc.GetComponent<AutoPilot>(); pilot && pilot->routeInUse())
        return pilot->routeInUse();
    const auto& all = WaypointManager::All();
    return all.empty() ? nullptr : all.front();
}

void RaceWatch::BeginLevel(GameManager& gm) {
    m_manager = &gm;
    m_started = false;
    m_lastReach = gm.reach;
    LevelRecord level;
    level.scene = m_engine.activeScenePath();
    m_tracked.clear();
    for (PlayerController* pc : gm.Players()) {
        // Characters the level left out take no part.
        if (!pc->gameObject().activeInHierarchy()) continue;
        CharacterRecord rec;
        rec.name = pc->gameObject().name();
        rec.bot = pc->AI;
        level.characters.push_back(std::move(rec));
        Tracked t;
        t.pc = pc;
        t.lastPosition = pc->transform().position();
        m_tracked.push_back(t);
    }
    m_levels.push_back(std::move(level));
    if (m_options.autoplay && gm.MainPlayer && !gm.MainPlayer->GetComponent<AutoPilot>())
        gm.MainPlayer->gameObject().AddComponent<AutoPilot>();
    // Arrivals then only count: nothing decides the level, so the race runs to its end.
    if (m_options.noQuota && gm.leveltype == LevelType::Qualified)
        gm.leveltype = LevelType::TimeOut;
}

float RaceWatch::RouteDistance(Tracked& t, const Vector3& p, bool wholeRoute) const {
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

void RaceWatch::CloseSpell(Tracked& t, CharacterRecord& rec) {
    if (t.sinceProgress >= kStuckSeconds) {
        t.closedStuck += t.sinceProgress;
        t.closedLongest = std::max(t.closedLongest, t.sinceProgress);
    }
    t.sinceProgress = 0.0;
    Show(t, rec);
}

void RaceWatch::Show(const Tracked& t, CharacterRecord& rec) {
    // A spell still going counts as far as it has come, so the record can be read any time.
    const double open = t.sinceProgress >= kStuckSeconds ? t.sinceProgress : 0.0;
    rec.stuck_seconds = t.closedStuck + open;
    rec.longest_stuck = std::max(t.closedLongest, open);
}

void RaceWatch::Arrivals(Tracked& t, CharacterRecord& rec) {
    const bool active = t.pc->gameObject().activeInHierarchy();
    if (t.wasActive && !active) {
        t.out = true;
        // The finish takes a character out and counts it; an elimination only takes it out.
        if (m_manager->reach > m_lastReach) {
            ++m_lastReach;
            rec.finished = true;
            rec.finish_time = Time::GameTime() - m_playStart;
        }
        CloseSpell(t, rec);
    }
    t.wasActive = active;
}

void RaceWatch::Track(Tracked& t, CharacterRecord& rec, float dt) {
    Arrivals(t, rec);
    if (t.out) return;
    const Vector3 p = t.pc->transform().position();
    if (!t.route) t.route = RouteOf(*t.pc);
    const bool respawned = Math::Distance(p, t.lastPosition) > kTeleport;
    t.lastPosition = p;
    if (respawned) ++rec.respawns;
    if (!t.route || t.route->waypointNodes.size() < 2) return;
    // Put back on the course, it is found on the whole route again. Progress is a new best
    // along the route: running back to where it fell is not progress, so a character that
    // keeps falling at one place counts as stuck.
    const float along = RouteDistance(t, p, respawned || !t.placed);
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
void RaceWatch::OnLateUpdate(float dt) {
    GameManager* gm = GameManager::manager;
    if (!gm && m_options.autoplay) PressStart(dt);
    if (!gm || !gm->isActiveAndEnabled()) return;
    if (gm != m_manager) BeginLevel(*gm);
    if (!gm->GameStart) {
        if (!m_started) return;
    } else if (!m_started) {
        m_started = true;
        m_playStart = Time::GameTime();
        for (Tracked& t : m_tracked) t.lastPosition = t.pc->transform().position();
    }
    LevelRecord& level = m_levels.back();
    if (gm->GameOver && !gm->GameStart) {
        // Decided: nobody moves by input any more; spells end here. The arrival that decided
        // it (the player's) is counted still.
        for (size_t i = 0; i < m_tracked.size(); ++i) {
            Arrivals(m_tracked[i], level.characters[i]);
            CloseSpell(m_tracked[i], level.characters[i]);
        }
        m_lastReach = gm->reach;
        return;
    }
    level.play_seconds += dt;
    for (size_t i = 0; i < m_tracked.size(); ++i) Track(m_tracked[i], level.characters[i], dt);
    m_lastReach = gm->reach;
}

bool RaceWatch::raceDone() const {
    if (!m_started || m_tracked.empty()) return false;
    if (m_manager && m_manager->GameOver) return true;
    for (const Tracked& t : m_tracked)
        if (!t.out) return false;
    return true;
}

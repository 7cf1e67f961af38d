/*
 * Builds the run's record from level events. LevelStarted appends an entry and remembers the
 * level's address and start time; later arrivals, goals and the decision fill in that last entry,
 * while RunWon sets a flag for the whole run that runResult reads.
 */
#include "app/LevelReport.h"

#include <algorithm>

#include "level/GameManager.h"
#include "mechanics/FootBallMatch.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {

const char* TypeName(LevelType t) {
    switch (t) {
        case LevelType::Qualified:
            return "Qualified";
        case LevelType::Eliminated:
            return "Eliminated";
        case LevelType::TimeOut:
            return "TimeOut";
    }
    return "Qualified";
}

}  // namespace

LevelPlayed* LevelReport::Current(const GameManager& level) {
    // Events from a level other than the one started last are dropped. The address is compared,
    // never followed. The returned pointer can go stale when LevelStarted grows the vector.
    if (m_current != &level || m_levels.empty()) return nullptr;
    return &m_levels.back();
}

void LevelReport::LevelStarted(const GameManager& level) {
    LevelPlayed entry;
    entry.buildIndex = Engine::Current().activeSceneIndex();
    entry.type = TypeName(level.leveltype);
    entry.reach = level.reach;
    entry.quota = level.QE;
    entry.players = level.ActivePlayers();
    entry.football = Engine::Current().FindObjectOfType<FootBallMatch>() != nullptr;
    // Room for a high-scoring match, so a goal in play does not allocate.
    if (entry.football) entry.goals.reserve(64);
    // And for everyone's arrival, so a finish does not either.
    entry.arrivals.reserve(static_cast<size_t>(std::max(entry.players, 0)) + 1);
    m_levels.push_back(std::move(entry));
    m_current = &level;
    // Arrival and goal times are measured from here: a level started at game time 12.0 with an
    // arrival at 47.5 records 35.5.
    m_levelStart = Time::GameTime();
}

void LevelReport::Arrived(const GameManager& level, const GameObject& who, bool player) {
    LevelPlayed* entry = Current(level);
    if (!entry) return;
    entry->reach = level.reach;
    entry->arrivals.push_back({who.name(), Time::GameTime() - m_levelStart, player});
}

void LevelReport::Decided(const GameManager& level, bool won) {
    LevelPlayed* entry = Current(level);
    if (!entry) return;
    entry->result = won ? "win" : "lose";
    entry->reach = level.reach;
}

void LevelReport::GoalScored(int team, const GameObject* by) {
    if (!m_current || m_levels.empty()) return;
    LevelPlayed& entry = m_levels.back();
    // Any team other than 0 counts as blue, here and in the goal's label.
    if (team == 0)
        ++entry.red;
    else
        ++entry.blue;
    entry.goals.push_back({Time::GameTime() - m_levelStart, team == 0 ? "red" : "blue",
                           by ? by->name() : std::string()});
}

// m_levelStart can stay: with m_current null, nothing reads it until LevelStarted sets it again.
void LevelReport::Clear() {
    m_levels.clear();
    m_current = nullptr;
    m_runWon = false;
}

void LevelReport::RunWon() {
    m_runWon = true;
}

std::string LevelReport::runResult() const {
    // One lost level outweighs m_runWon; wins without RunWon still give "unfinished".
    for (const LevelPlayed& l : m_levels)
        if (l.result == "lose") return "lose";
    return m_runWon ? "win" : "unfinished";
}

int LevelReport::levelsWon() const {
    int n = 0;
    for (const LevelPlayed& l : m_levels)
        if (l.result == "win") ++n;
    return n;
}

/*
 * Relays each level event to the registered listeners as the same call with the same arguments.
 * The handlers wrap that call in a lambda which Tell runs before returning, so the captured
 * references are used only while the caller's arguments are alive.
 */
#include "app/LevelObservers.h"

bool LevelObservers::Add(LevelObserver* listener) {
    // Refusing null here lets Tell dereference its slots unchecked. Duplicates are not detected: a
    // listener added twice hears each event twice.
    if (!listener || m_count == kCapacity) return false;
    m_listeners[m_count++] = listener;
    return true;
}

void LevelObservers::LevelStarted(const GameManager& level) {
    Tell([&](LevelObserver& o) { o.LevelStarted(level); });
}

void LevelObservers::PlayStarted(const GameManager& level) {
    Tell([&](LevelObserver& o) { o.PlayStarted(level); });
}

void LevelObservers::Arrived(const GameManager& level, const GameObject& who, bool player) {
    Tell([&](LevelObserver& o) { o.Arrived(level, who, player); });
}

void LevelObservers::Decided(const GameManager& level, bool won) {
    Tell([&](LevelObserver& o) { o.Decided(level, won); });
}

void LevelObservers::RunWon() {
    Tell([](LevelObserver& o) { o.RunWon(); });
}

void LevelObservers::Respawned(const GameObject& who, int checkPoint) {
    Tell([&](LevelObserver& o) { o.Respawned(who, checkPoint); });
}

void LevelObservers::Eliminated(const GameObject& who) {
    Tell([&](LevelObserver& o) { o.Eliminated(who); });
}

void LevelObservers::GoalScored(int team, const GameObject* by) {
    Tell([&](LevelObserver& o) { o.GoalScored(team, by); });
}

void LevelObservers::TileRemoved(const GameObject& tile) {
    Tell([&](LevelObserver& o) { o.TileRemoved(tile); });
}

void LevelObservers::DoorBounced(const GameObject& who) {
    Tell([&](LevelObserver& o) { o.DoorBounced(who); });
}

#pragma once
// Several listeners behind the level's one observer: each event goes to every listener, in
// the order they were added. The headless runner puts the level report and the race recorder
// behind it. Fixed room, so telling costs no allocation.

#include <array>
#include <cstddef>

#include "level/LevelObserver.h"

class LevelObservers : public LevelObserver {
public:
    // Room for this many listeners; Add refuses more.
    static constexpr size_t kCapacity = 4;

    // Adds a listener (not owned; it must outlive its use). False when full.
    bool Add(LevelObserver* listener);

    void LevelStarted(const GameManager& level) override;
    void PlayStarted(const GameManager& level) override;
    void Arrived(const GameManager& level, const GameObject& who, bool player) override;
    void Decided(const GameManager& level, bool won) override;
    void RunWon() override;
    void Respawned(const GameObject& who, int checkPoint) override;
    void Eliminated(const GameObject& who) override;
    void TileRemoved(const GameObject& tile) override;
    void DoorBounced(const GameObject& who) override;
    void GoalScored(int team, const GameObject* by) override;

private:
    template <class F>
    void Tell(F&& f) {
        for (size_t i = 0; i < m_count; ++i) f(*m_listeners[i]);
    }

    std::array<LevelObserver*, kCapacity> m_listeners{};
    size_t m_count = 0;
};

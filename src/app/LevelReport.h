#pragma once
// Listens to the levels of a run for the headless report: one entry per level played, with
// its counted arrivals, and how the run ended.

#include <string>
#include <vector>

#include "level/LevelObserver.h"

struct LevelArrival {
    std::string name;
    // Game seconds from the level's start (its first frame, preview and countdown included)
    // to the moment the character was counted, >= 0.
    double time = 0.0;
    bool player = false;
};

// A goal of a football match.
struct LevelGoal {
    // Game seconds from the level's start (as arrivals), >= 0.
    double time = 0.0;
    // "red" or "blue": the team that scored.
    std::string team;
    // The character who played the ball last; empty when nobody did.
    std::string by;
};

struct LevelPlayed {
    int buildIndex = -1;
    // "Qualified", "Eliminated" or "TimeOut".
    std::string type;
    // "win", "lose" or "undecided" (the run stopped before the level was decided).
    std::string result = "undecided";
    int reach = 0;
    int quota = 0;
    // Characters taking part (active once the level had started), the player included.
    int players = 0;
    std::vector<LevelArrival> arrivals;
    // A football match: the score and every goal in order (written to the report only then).
    bool football = false;
    int red = 0;
    int blue = 0;
    std::vector<LevelGoal> goals;
};

class LevelReport : public LevelObserver {
public:
    void LevelStarted(const GameManager& level) override;
    void Arrived(const GameManager& level, const GameObject& who, bool player) override;
    void Decided(const GameManager& level, bool won) override;
    void RunWon() override;
    void GoalScored(int team, const GameObject* by) override;

    const std::vector<LevelPlayed>& levels() const { return m_levels; }
    // Forgets every level and the run's result, between the runs of a soak.
    void Clear();
    // "win" (every level of the run won), "lose" (a level lost) or "unfinished".
    std::string runResult() const;
    int levelsWon() const;

private:
    LevelPlayed* Current(const GameManager& level);

    std::vector<LevelPlayed> m_levels;
    const GameManager* m_current = nullptr;
    double m_levelStart = 0.0;
    bool m_runWon = false;
};

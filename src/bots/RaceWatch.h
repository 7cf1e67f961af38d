#pragma once
// Watches every level a run plays and keeps one record per character: whether and when it
// finished, how often it was put back on the course, and how long it made no progress along
// its route. Headless runs add it to their engine and copy its records into the report.
//
// Options for unattended and balancing runs:
// - noQuota: a race's quota and the player's arrival decide nothing, so the race runs until
//   every character has finished (or is out) or the run's time is up;
// - autoplay: the player's character is driven by an AutoPilot, and in a scene without a
//   level (the main menu) the control that starts a run is pressed after a second.
//
// It reads the level through GameManager::manager and works after each frame's Update; it
// allocates only when a level starts.

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

class Button;
class GameManager;
class GameObject;
class PlayerController;
class WaypointManager;

// No progress along its route for this long, seconds, counts a character as stuck.
inline constexpr double kStuckSeconds = 5.0;

struct CharacterRecord {
    std::string name;
    bool bot = false;
    bool finished = false;
    // Game seconds from the start of play to the arrival; 0 when not finished.
    double finish_time = 0.0;
    int respawns = 0;
    // Game seconds in spells of kStuckSeconds or more without progress, and the longest one.
    double stuck_seconds = 0.0;
    double longest_stuck = 0.0;
};

struct LevelRecord {
    std::string scene;
    std::vector<CharacterRecord> characters;
    // Game seconds of play the level saw.
    double play_seconds = 0.0;
};

class RaceWatch : public EngineModule {
public:
    struct Options {
        bool noQuota = false;
        bool autoplay = false;
    };
    RaceWatch(Engine& engine, Options options);

    void OnLateUpdate(float dt) override;
    void OnSceneUnloading() override;

    const std::vector<LevelRecord>& levels() const { return m_levels; }
    // The current level's race is over: play started and every character finished or left.
    bool raceDone() const;
    // A run was played and the game is back in the main menu (build index 0).
    bool runOver() const;

    // The engine's watch, or null.
    static RaceWatch* Of(const Engine& engine);

private:
    struct Tracked {
        PlayerController* pc = nullptr;
        const WaypointManager* route = nullptr;
        bool wasActive = true;
        bool out = false;
        // Found on its route at least once.
        bool placed = false;
        Vector3 lastPosition{0.0f};
        // Route progress: where the last progress was counted, the current segment, and the
        // game seconds since.
        float progressMark = 0.0f;
        int segment = 0;
        double sinceProgress = 0.0;
        // Spells of kStuckSeconds or more that have ended: their sum and the longest.
        double closedStuck = 0.0;
        double closedLongest = 0.0;
    };

    void BeginLevel(GameManager& gm);
    void Track(Tracked& t, CharacterRecord& rec, float dt);
    // Notices a character taken out, and whether the finish counted it.
    void Arrivals(Tracked& t, CharacterRecord& rec);
    void CloseSpell(Tracked& t, CharacterRecord& rec);
    static void Show(const Tracked& t, CharacterRecord& rec);
    // Distance along the route to the character's place on it, near its last place unless
    // `wholeRoute`.
    float RouteDistance(Tracked& t, const Vector3& p, bool wholeRoute) const;
    const WaypointManager* RouteOf(const PlayerController& pc) const;

    Engine& m_engine;
    Options m_options;
    std::vector<LevelRecord> m_levels;
    std::vector<Tracked> m_tracked;
    const GameManager* m_manager = nullptr;
    int m_lastReach = 0;
    bool m_started = false;
    double m_playStart = 0.0;
    // Menus under autoplay: game seconds in the current scene, and whether its control was
    // pressed.
    double m_menuSeconds = 0.0;
    bool m_pressed = false;
    std::vector<Button*> m_buttons;

    void PressStart(float dt);
};

// Adds the watch to an engine (after the game's modules, so it sees each frame's Update).
RaceWatch* AddRaceWatch(Engine& engine, RaceWatch::Options options);

#pragma once
// The player's place in a race, as the HUD shows it while everyone runs: the characters
// that already finished, plus one, plus those still racing who are further along the course.
// "Further along" is route progress: each bot's own route (the fraction of it behind the
// bot), the autoplayed player's route, or for a person the route nearest to them; a level
// whose bots plan over the mesh names one `course` line that measures everyone.
//
// It only reads the characters and writes its label, so it changes nothing in play. Its
// window shows in races (`Qualified` levels) from the start of play until the player is no
// longer running; the result window then takes over. The spectator camera asks it who leads.
// No allocation once the level runs: the runners are listed at the start of play.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class GameObject;
class PlayerController;
class Text;
class WaypointManager;

class RacePlace : public Component {
public:
    // The badge that holds the place; shown only while a race runs and the player is in it.
    GameObject* window = nullptr;
    // The place, "7th".
    Text* place = nullptr;
    // Optional: the field, "of 20".
    Text* field = nullptr;
    // Optional: one route every runner is measured along (for bots without routes of their
    // own); null measures each runner along its own route.
    WaypointManager* course = nullptr;

    void Start() override;
    void LateUpdate() override;

    // The player's place, 1 for the front; 0 before play or when no route measures it.
    int Place() const { return m_place; }
    // Characters in the race at its start, the player included.
    int Field() const { return static_cast<int>(m_runners.size()); }
    // The character still running (not the player) furthest along, or null.
    PlayerController* Leader() const;
    // How far along its route `pc` is, 0 at the start to 1 at the end; -1 when not measured.
    float ProgressOf(const PlayerController& pc) const;

private:
    struct Runner {
        PlayerController* pc = nullptr;
        const WaypointManager* route = nullptr;
        int segment = 0;
        float along = 0.0f;  // fraction of the route, 0..1
        bool placed = false;
        Vector3 last{0.0f};
        int sinceChoice = 0;
    };
    void ListRunners();
    void Measure(Runner& r);
    const WaypointManager* RouteFor(const PlayerController& pc, const Vector3& at) const;
    void Show();

    std::vector<Runner> m_runners;
    const PlayerController* m_player = nullptr;
    bool m_listed = false;
    int m_place = 0;
    int m_shownPlace = -1;
    int m_shownField = -1;
};

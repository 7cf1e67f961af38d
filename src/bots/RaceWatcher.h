#pragma once
// Keeps the follow camera on the race once the player is out of it but the level is not yet
// decided (a counted arrival on a level that its own mechanics decide, a race played to its
// end): the camera follows the character still running furthest along (the race standings
// say who), or, without standings, the one nearest to where the player left. Each time its
// character leaves the level the camera goes on to the next one.
//
// The camera's own orbit is untouched: it is only pointed at another character (its Target
// and cont), as a respawn points its angles. Presentation only: nothing in play reads the
// camera once the player is out.

#include "platform/core/Component.h"

class CameraControl;
class PlayerController;
class RacePlace;

class RaceWatcher : public Component {
public:
    // The follow camera; null finds the scene's.
    CameraControl* cam = nullptr;
    // Optional: the race standings that name the leader.
    RacePlace* standings = nullptr;
    // Seconds between looks for a new leader while the followed one still runs, > 0.
    float recheck = 2.0f;

    void Start() override;
    void LateUpdate() override;

    // The character the camera follows for the player, or null while it follows the player.
    const PlayerController* following() const { return m_following; }

private:
    PlayerController* Pick() const;
    void Follow(PlayerController& pc);

    PlayerController* m_following = nullptr;
    float m_sinceCheck = 0.0f;
};

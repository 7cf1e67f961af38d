#pragma once
// The respawn volume below a stretch of course: a character that falls in is put back at the
// spawn point, scattered up to one unit sideways and facing the spawn point's direction; the
// player's follow camera is put behind the spawn point and held still a moment; bots are told
// their route checkpoint with the message "Reset". A football is put back exactly at the
// spawn point.

#include <vector>

#include "platform/core/Component.h"

class CameraControl;
class Rigidbody;
class Transform;

class DeathTrigger : public Component {
public:
    DeathTrigger();

    // Where characters and the ball are put back; its rotation gives the respawn heading and
    // the camera placement. Required.
    Transform* spawnPoint = nullptr;
    // The route checkpoint handed to bots with "Reset", >= 0; it matches the bots' routes.
    int CheckPoint = 0;
    // Seconds the follow camera stays still after being placed, >= 0.
    float wait = 0.2f;

    void OnTriggerEnter(Collider& other) override;
    // The entry step, also used by volumes that pass on what enters them (a football goal).
    void Respawn(Collider& other);
    // Places the follow camera behind and above the spawn point and lets it follow again
    // after `wait` seconds.
    void ResetCam(CameraControl* cam);
    Routine EnableCam(CameraControl* cam);

private:
    bool HasSpawnPoint();

    // Kept between respawns, with room for a character's bodies from the start, so putting a
    // character back does not allocate.
    std::vector<Rigidbody*> m_bodies;
    bool m_reportedSpawn = false;
};

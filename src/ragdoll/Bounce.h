#pragma once
// Bumpers, pushers and other solid obstacles that throw characters away on contact: the
// character's velocity becomes `force` away from the obstacle at once, its input goes off
// for `stunTime`, with `Ragdoll` it falls into the ragdoll a moment later, and the obstacle
// plays its "Push" animation if it has an animator. Works on the player ("Player") and bots
// ("Enemy"); bots can be pushed at half speed.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class AudioClip;
class RagdollSystem;
struct Collision;

class Bounce : public Component {
public:
    // Speed given to a pushed character, units/s, >= 0.
    float force = 10.0f;
    // Seconds without input after a push, >= 0.
    float stunTime = 0.5f;
    // Also knock the character into the ragdoll.
    bool Ragdoll = false;
    // Seconds between the push and the knock-down, >= 0.
    float WaitConvertRagdoll = 0.1f;
    // Bots are pushed at half speed.
    bool EnemyHalf = false;
    // Played once per push through the obstacle's own audio source (heard from where the
    // obstacle is when that source is spatial); null, or no source, plays nothing.
    AudioClip* bounceSound = nullptr;

    void OnCollisionEnter(const Collision& collision) override;

    // Waits WaitConvertRagdoll seconds of game time, then knocks `rag` over. It runs on the
    // character's ragdoll, so a character that goes meanwhile takes it along.
    Routine ChangeRagdoll(RagdollSystem* rag);

    // Contact normal of the latest push, pointing from the character into the obstacle.
    const Vector3& lastHitDirection() const { return hitDir; }

private:
    Vector3 hitDir{0.0f};
};

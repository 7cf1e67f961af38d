/*
 * Finds a ball with a short sphere cast and pushes it with a force, for bots and player alike. The
 * probes only look and the kicks only act, so the caller tests the probe's result for null before
 * passing it on. Each kick also reports the character to the ball's touch record.
 */
#include "bots/BallKicks.h"

#include "level/FootBallTouch.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr float kFootRadius = 0.4f;
constexpr float kHeadRadius = 0.2f;
// How far from the character's origin each probe starts, world units.
constexpr float kProbeOffset = 0.1f;

// Reach counts from the offset start: with reach 1, the foot sphere's centre travels from 0.1 to
// 1.1 units ahead and its front gets to 1.5.
Rigidbody* Probe(const Vector3& origin, float radius, const Vector3& direction, float reach,
                 uint32_t layers) {
    RaycastHit hit;
    if (!Physics::SphereCast(origin, radius, direction, hit, reach, layers,
                             QueryTriggerInteraction::Ignore))
        return nullptr;
    return hit.rigidbody;
}

// A body without a touch record is still pushed; only the note of who played it is left out.
void Played(Rigidbody& ball, const Transform& character) {
    if (FootBallTouch* touch = FootBallTouch::Of(ball.gameObject()))
        touch->Kicked(character.gameObject());
}

}  // namespace

namespace BallKicks {

Rigidbody* FootProbe(const Transform& character, float reach, uint32_t layers) {
    const Vector3 forward = character.forward();
    return Probe(character.position() + kProbeOffset * forward, kFootRadius, forward, reach,
                 layers);
}

Rigidbody* HeadProbe(const Transform& character, float reach, uint32_t layers) {
    const Vector3 up = character.up();
    return Probe(character.position() + kProbeOffset * up, kHeadRadius, up, reach, layers);
}

void FootKick(Rigidbody& ball, const Transform& character, float force) {
    ball.AddForce(character.forward() * force, ForceMode::Force);
    Played(ball, character);
}

void HeadKick(Rigidbody& ball, const Transform& character, float force) {
    // With force 500 this adds 1 upward and 250 forward, because the multiplication binds before
    // the sum.
    ball.AddForce(character.up() + character.forward() * force * 0.5f, ForceMode::Force);
    Played(ball, character);
}

}  // namespace BallKicks

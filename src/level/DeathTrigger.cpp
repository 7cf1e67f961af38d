/*
 * Puts back what enters the volume, choosing the treatment by tag: characters are stopped, moved,
 * turned and told their checkpoint, while a football is just stopped and moved. OnTriggerEnter and
 * outside callers share Respawn, which does nothing without a spawnPoint. For a character not
 * driven by AI, ResetCam also parks the camera and starts EnableCam to release it later.
 */
#include "level/DeathTrigger.h"

#include "character/CameraControl.h"
#include "character/PlayerController.h"
#include "level/LevelObserver.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(DeathTrigger) {
    WOBBLE_FIELD(spawnPoint);
    WOBBLE_FIELD(CheckPoint);
    WOBBLE_FIELD(wait);
}

namespace {
// Bodies of one character (its capsule and its ragdoll's limbs), with room to spare.
constexpr size_t kBodiesPerCharacter = 32;
}  // namespace

DeathTrigger::DeathTrigger() {
    m_bodies.reserve(kBodiesPerCharacter);
}

// Respawn and ResetCam both check this before reading spawnPoint; the flag limits the warning to
// one per component.
bool DeathTrigger::HasSpawnPoint() {
    if (spawnPoint) return true;
    if (!m_reportedSpawn) {
        m_reportedSpawn = true;
        Log::Warn("DeathTrigger on " + gameObject().Path() +
                  ": no spawnPoint; nothing that falls in is put back");
    }
    return false;
}

void DeathTrigger::OnTriggerEnter(Collider& other) {
    Respawn(other);
}

void DeathTrigger::Respawn(Collider& other) {
    if (!HasSpawnPoint()) return;
    GameObject& who = other.gameObject();
    if (who.CompareTag("Player") || who.CompareTag("Enemy")) {
        PlayerController* pc = who.GetComponent<PlayerController>();
        if (!pc) return;
        if (!pc->AI) {
            if (auto* cam = Engine::Current().FindObjectOfType<CameraControl>()) ResetCam(cam);
        }
        Rigidbody* body = who.GetComponent<Rigidbody>();
        // Kinematic during the move, so gravity and forces do not act on this body until "Reset"
        // has been sent.
        if (body) body->SetKinematic(true);
        m_bodies.clear();
        who.GetComponentsInChildren(m_bodies, true);
        for (Rigidbody* rb : m_bodies) rb->SetVelocity(Vector3(0.0f));
        const float r = Random::Range(-1.0f, 1.0f);
        Transform& t = who.transform();
        // The scatter follows the character's own right axis, not the spawn point's: r = 0.5
        // shifts it half a unit to its right.
        t.SetPosition(spawnPoint->position() + r * t.right());
        pc->currentYRotation = spawnPoint->eulerAngles().y;
        who.SendMessage("Reset", MethodArg(CheckPoint));
        if (body) body->SetKinematic(false);
        if (LevelObserver* o = LevelEvents::Observer()) o->Respawned(who, CheckPoint);
    }
    if (who.CompareTag("FootBall")) {
        Rigidbody* ball = other.attachedRigidbody();
        if (!ball) ball = who.GetComponent<Rigidbody>();
        if (ball) ball->SetVelocity(Vector3(0.0f));
        who.transform().SetPosition(spawnPoint->position());
    }
}

void DeathTrigger::ResetCam(CameraControl* cam) {
    if (!cam || !HasSpawnPoint()) return;
    // The camera stays disabled from here until EnableCam's wait has passed, so its own update
    // does not run meanwhile.
    cam->SetEnabled(false);
    cam->x = 0.0f;
    cam->Xaxis = spawnPoint->eulerAngles().y;
    cam->transform().SetPosition(spawnPoint->position() - 5.0f * spawnPoint->forward() +
                                 2.0f * spawnPoint->up());
    cam->transform().SetRotation(spawnPoint->rotation());
    StartRoutine(EnableCam(cam));
}

Routine DeathTrigger::EnableCam(CameraControl* cam) {
    co_await WaitForSeconds(wait);
    cam->SetEnabled(true);
}

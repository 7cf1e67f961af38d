/*
 * Steers by polling: each Update reads every character's ragdoll state and compares it with what
 * was remembered from the frame before. Runners get their movement through AIControl, fallers get
 * an impact speed followed by GotHit, and RagdollSystem does the falling and standing up. Start
 * has to run first, as it sizes the two lists that Update indexes alongside runners and fallers.
 */
#include "ragdoll/RagdollDemo.h"

#include <cmath>

#include "character/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Reflect.h"
#include "ragdoll/RagdollSystem.h"

WOBBLE_COMPONENT(RagdollDemo) {
    WOBBLE_FIELD(runners);
    WOBBLE_FIELD(fallers);
    WOBBLE_FIELD(knockEvery);
    WOBBLE_FIELD(knockSpeed);
    WOBBLE_FIELD(restAtStart);
}

void RagdollDemo::Start() {
    // One slot per runner, null entries included, so the indices stay in step.
    m_runners.resize(runners.size());
    for (size_t i = 0; i < runners.size(); ++i) {
        if (!runners[i]) continue;
        m_runners[i].home = runners[i]->transform().position();
        m_runners[i].facing = runners[i]->transform().rotation();
        m_runners[i].rest = restAtStart;
    }
    m_fallerTimers.assign(fallers.size(), 0.0f);
}

void RagdollDemo::Update() {
    const float dt = Time::DeltaTime();
    for (size_t i = 0; i < runners.size(); ++i) {
        PlayerController* pc = runners[i];
        if (!pc) continue;
        Runner& r = m_runners[i];
        auto* rs = pc->GetComponent<RagdollSystem>();
        const bool down = rs && rs->m_State != PlayerStates::Animated;
        // True only in the first frame after standing up, so the reset happens once per fall.
        if (r.wasDown && !down) {
            // Up again: back to the start line for another run.
            if (auto* body = pc->GetComponent<Rigidbody>()) {
                body->SetPosition(r.home);
                body->SetRotation(r.facing);
                body->SetVelocity(Vector3(0.0f));
            }
            pc->currentYRotation = Math::Heading(r.facing);
            r.rest = restAtStart;
        }
        r.wasDown = down;
        r.rest = Math::MoveTowards(r.rest, 0.0f, dt);
        const bool run = !down && r.rest == 0.0f && pc->CanInput;
        // Called in every frame, with a zero direction while down or resting, so the last run
        // command does not linger.
        pc->AIControl(run ? r.facing * Math::kForward : Vector3(0.0f), false, false);
    }
    for (size_t i = 0; i < fallers.size(); ++i) {
        RagdollSystem* rs = fallers[i];
        if (!rs || rs->m_State != PlayerStates::Animated) continue;
        m_fallerTimers[i] += dt;
        if (m_fallerTimers[i] < knockEvery) continue;
        m_fallerTimers[i] = 0.0f;
        // Alternately from the front and from behind, so it lies face up and face down.
        const float side = (m_knocks++ % 2 == 0) ? -1.0f : 1.0f;
        // With knockSpeed 6 the local impact is (0, 1, -6) or (0, 1, 6), turned to face with the
        // character. GotHit leaves HitSpeed alone; EnterRagdoll later makes the impulse from it.
        rs->HitSpeed = rs->transform().rotation() * Vector3(0.0f, 1.0f, side * knockSpeed);
        rs->GotHit();
    }
}

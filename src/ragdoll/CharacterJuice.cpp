/*
 * Compares the controller's and the ragdoll's state with those of the previous frame and turns the
 * changes into effects: airborne to grounded may raise dust, and entering ragdoll mode gives stars
 * and a flash. Start caches the components that the later calls rely on. Update saves the impact
 * speed before the ragdoll clears it, and LateUpdate does the comparing, then advances the bots'
 * footsteps on a counter of their own.
 */
#include "ragdoll/CharacterJuice.h"

#include <algorithm>
#include <cmath>

#include "character/PlayerController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Fx.h"
#include "platform/scene/Reflect.h"
#include "ragdoll/RagdollSystem.h"

WOBBLE_COMPONENT(CharacterJuice) {
    WOBBLE_FIELD(landingSpeed);
    WOBBLE_FIELD(hardHitSpeed);
    WOBBLE_FIELD(shakeAmplitude);
    WOBBLE_FIELD(shakeSeconds);
    WOBBLE_FIELD(hitStopSeconds);
    WOBBLE_FIELD(botSteps);
    WOBBLE_FIELD(botStepVolume);
    WOBBLE_FIELD(maxHearing);
}

namespace {
bool Airborne(PlayerState s) {
    return s == PlayerState::Falling || s == PlayerState::Jumping || s == PlayerState::Diving;
}
}  // namespace

void CharacterJuice::Start() {
    m_pc = GetComponent<PlayerController>();
    m_rag = GetComponent<RagdollSystem>();
    if (!m_pc) return;
    m_lastState = static_cast<int>(m_pc->m_state);
    if (m_pc->GrabPoint) m_steps = m_pc->GrabPoint->gameObject().GetComponent<AudioSource>();
    if (!m_pc->AI || !botSteps) return;
    // A bot is heard from where it is; the player's own character stays beside the ear.
    for (AudioSource* s : {m_steps, m_pc->source}) {
        if (!s) continue;
        s->spatial = true;
        s->maxDistance = maxHearing;
    }
    if (m_steps) m_steps->volume = botStepVolume;
}

void CharacterJuice::Update() {
    // The ragdoll spends its impact as it falls over (after animation), so it is read here,
    // between the physics step that set it and the fall.
    if (m_rag) m_impact = Math::Magnitude(m_rag->HitSpeed);
}

void CharacterJuice::LateUpdate() {
    if (!m_pc) return;
    const auto state = m_pc->m_state;
    if (Airborne(state)) {
        const float vy = m_pc->m_Rigid ? m_pc->m_Rigid->velocity().y : 0.0f;
        // Keeps the most negative speed of the flight, since the ground may already have stopped
        // the body when Grounded is first seen.
        m_fallSpeed = std::min(m_fallSpeed, vy);
    } else if (state == PlayerState::Grounded) {
        // Land reads m_fallSpeed, so it has to run before the reset.
        if (Airborne(static_cast<PlayerState>(m_lastState))) Land();
        m_fallSpeed = 0.0f;
    } else {
        m_fallSpeed = 0.0f;
    }
    m_lastState = static_cast<int>(state);

    const bool ragdoll = m_rag && m_rag->m_State == PlayerStates::RagdollMode;
    // Only the first frame in ragdoll mode counts, or the effects would repeat for as long as the
    // character lies.
    if (ragdoll && !m_wasRagdoll) KnockedDown();
    m_wasRagdoll = ragdoll;

    if (m_pc->AI && botSteps) BotFootstep();
}

void CharacterJuice::Land() {
    const float speed = -m_fallSpeed;
    // The negated test also turns away a NaN speed. A threshold of zero or less switches the dust
    // off and keeps the division below from a zero divisor. Falling at -8 with a threshold of 4
    // gives a burst of 2.
    if (!(speed >= landingSpeed) || landingSpeed <= 0.0f) return;
    ++m_landings;
    Fx::Burst(FxKind::Dust, transform().position() + Vector3(0.0f, 0.05f, 0.0f),
              speed / landingSpeed);
}

void CharacterJuice::KnockedDown() {
    ++m_knockdowns;
    const Transform* hips = m_rag->m_HipsTransform;
    const Vector3 at = hips ? hips->position() : transform().position() + Vector3(0, 0.8f, 0);
    // HitSpeed is zeroed once the fall has begun, so the larger of the saved and the current value
    // is the real impact.
    const float impact = std::max(m_impact, Math::Magnitude(m_rag->HitSpeed));
    m_impact = 0.0f;
    const bool hard = impact >= hardHitSpeed;
    Fx::Burst(FxKind::Stars, at + Vector3(0.0f, 0.9f, 0.0f), hard ? 1.5f : 1.0f);
    Fx::Burst(FxKind::Flash, at + Vector3(0.0f, 0.3f, 0.0f), hard ? 1.3f : 0.8f);
    if (m_pc->AI) return;
    Fx::Shake(hard ? shakeAmplitude : shakeAmplitude / 3.0f, shakeSeconds);
    if (hard) Fx::HitStop(hitStopSeconds);
}

void CharacterJuice::BotFootstep() {
    // The player's footstep cycle (PlayerController::ProgressStepCycle), paced by the bot's
    // own motion since bots have no input axes.
    if (!m_pc->CanInput || m_pc->m_state != PlayerState::Grounded || !m_pc->IsGrounded ||
        !m_pc->m_Rigid)
        return;
    Vector3 v = m_pc->m_Rigid->velocity();
    v.y = 0.0f;
    if (Math::Magnitude(m_pc->MoveDirection) < 0.1f) return;
    m_stepCycle += (Math::Magnitude(v) + m_pc->Speed) * Time::FixedDeltaTime();
    if (!(m_stepCycle > m_nextStep)) return;
    // The floor of 0.5 keeps steps apart when the interval is tiny or zero.
    m_nextStep = m_stepCycle + std::max(m_pc->m_StepInterval, 0.5f);
    const auto& clips = m_pc->m_FootstepSounds;
    if (!m_steps || clips.size() < 2) return;
    // Never the same clip twice in a row, without the game's random numbers.
    ++m_stepCount;
    const auto others = static_cast<unsigned>(clips.size() - 1);
    // The skip lies between 1 and the number of other clips, so the sum never wraps back onto the
    // current one. With four clips and a count of 1, the hash gives 40503, its remainder by 3 is
    // 0, the skip is 1 and clip 0 is followed by clip 1.
    const unsigned skip = 1u + ((m_stepCount * 2654435761u) >> 16) % others;
    m_stepPick = (m_stepPick + skip) % static_cast<unsigned>(clips.size());
    ++m_botSteps;
    m_steps->PlayOneShot(clips[m_stepPick]);
}

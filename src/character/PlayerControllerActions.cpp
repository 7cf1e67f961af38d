// Jumps, dives, grabbing, being hit, the animation parameters and the character's sounds.

#include <cmath>

#include "character/InputManager.h"
#include "character/PadBindings.h"
#include "character/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Template.h"

namespace {
// Ground steeper than this (degrees from the character's up) gives no foothold for a jump.
constexpr float kSteepestJumpGround = 60.0f;
constexpr float kPoweredJumpSeconds = 0.2f;
constexpr float kPoweredDiveSeconds = 0.2f;
constexpr float kDiveCoolDownSeconds = 0.35f;
constexpr float kActionFadeSeconds = 0.01f;
constexpr float kJumpEffectSeconds = 1.0f;
constexpr float kGrabProbeOffset = 0.1f;
constexpr float kGrabProbeRadius = 0.2f;
constexpr float kGrabProbeLength = 1.0f;
// A held character this close to the hand is left where it is.
constexpr float kGrabSlack = 0.75f;
constexpr int kGrabLayer = 1;
}  // namespace

void PlayerController::HandleAction() {
    // The slope comes from the last ground hit. JumpInput is not consumed: InJump blocks a repeat
    // until GroundedBody clears it, so a held key jumps again after landing.
    if (m_state == PlayerState::Grounded && JumpInput && !InJump &&
        Math::Angle(hit.normal, transform().up()) < kSteepestJumpGround && CanDive) {
        m_state = PlayerState::Jumping;
        PlaySound(JumpSound);
        InJump = true;
        jumpCounter = kPoweredJumpSeconds;
        if (m_anim) m_anim->CrossFade("Jump", kActionFadeSeconds);
        if (JumpParticle) {
            // Turns the effect's up axis onto the ground normal, so it stands square to a slope.
            const Quaternion along = glm::rotation(Math::kUp, Math::Normalize(hit.normal));
            if (GameObject* fx = Instantiate(*JumpParticle, transform().position(), along))
                Destroy(fx, kJumpEffectSeconds);
        }
    }
    // A jump accepted just above does not block this, so both requests in one step end in a dive
    // with InJump set. Clearing DiveInput makes one request give one dive.
    if (m_state != PlayerState::Diving && DiveInput && !InDive && !GrabInput && CanDive) {
        CanDive = false;
        DiveInput = false;
        PlaySound(DiveSound);
        InDive = true;
        DiveCounter = kPoweredDiveSeconds;
        if (m_anim) m_anim->CrossFade("Dive", kActionFadeSeconds);
        m_state = PlayerState::Diving;
    }
}

void PlayerController::JumpingBody() {
    jumpCounter -= Time::FixedDeltaTime();
    // The state changes here, but the velocity below is still set for this last step.
    if (jumpCounter <= 0.0f) {
        m_state = PlayerState::Falling;
        jumpCounter = 0.0f;
    }
    const float steer = Speed * airControl;
    if (m_Rigid)
        m_Rigid->SetVelocity(Vector3(momentum.x + MoveDirection.x * steer,
                                     jumpSpeed + MoveDirection.y * steer,
                                     momentum.z + MoveDirection.z * steer));
}

void PlayerController::DivingBody() {
    const float dt = Time::FixedDeltaTime();
    DiveCounter -= dt;
    if (DiveCounter <= 0.0f) {
        m_state = PlayerState::Falling;
        DiveCounter = 0.0f;
    }
    const Transform& tr = transform();
    // From the ground the dive needs lift, so up is added; after a jump it only pushes forward.
    // The sum is not normalised, so a ground dive pushes about 1.41 times as hard.
    const Vector3 thrust = InJump ? tr.forward() : tr.up() + tr.forward();
    // A velocity change does not depend on mass. DiveSpeed 3 with a 0.02 s step adds 0.6 units per
    // second along each thrust axis, about 6 over the whole powered part.
    if (m_Rigid) m_Rigid->AddForce(thrust * DiveSpeed * dt * 10.0f, ForceMode::VelocityChange);
    // Refilled on each powered step, so the full cool-down is left when the dive ends.
    divewait = kDiveCoolDownSeconds;
}

void PlayerController::HitPlayer(const Vector3& velocityF, float time) {
    if (m_Rigid) m_Rigid->SetVelocity(velocityF);
    StartRoutine(ActiveInput(time));
}

Routine PlayerController::ActiveInput(float t) {
    CanInput = false;
    MoveDirection = Vector3(0.0f);
    co_await WaitForSeconds(t);
    CanInput = true;
}

// Called on the held character by its holder's Grab, each frame of the hold, with the holder's
// hand point.
void PlayerController::YouGrabed(Transform* tr) {
    if (!tr) return;
    const Vector3 here = transform().position();
    if (Math::Distance(tr->position(), here) <= kGrabSlack) return;
    const Vector3 d = Math::Normalize(tr->position() - here);
    // The height is dropped after normalising, so a hand above pulls less sideways: an offset of
    // (0.6, 0.8, 0) with GrabForce 10 gives 12 units per second, not 20.
    if (m_Rigid) m_Rigid->SetVelocity(Vector3(d.x, 0.0f, d.z) * 2.0f * GrabForce);
}

void PlayerController::ThrowPlayer(const Vector3& /*_force*/) {}

void PlayerController::UpdateAnimator() {
    // Closes 80% of the gap per frame: from rest toward length 1 it reads 0.8, 0.96, 0.992.
    RecentMoveVelocity += (MoveDirection - RecentMoveVelocity) * 0.8f;
    if (!m_anim) return;
    m_anim->SetFloat("HorizontalSpeed", Math::Magnitude(RecentMoveVelocity));
    m_anim->SetBool("InDive", InDive);
    m_anim->SetBool("IsGrounded", m_state == PlayerState::Grounded);
}

PlayerController* PlayerController::GrabCandidate() {
    const Transform& tr = transform();
    const Vector3 fwd = tr.forward();
    const Vector3 from = tr.position() + fwd * kGrabProbeOffset;
    // The probe finds a character only if one is the nearest thing in front; asked of the
    // characters' layers first, it puts aside in one cheap cast the frames with none in reach.
    uint32_t characters = 0;
    for (const PlayerController* c : gameObject().engine()->Live<PlayerController>())
        characters |= c->m_bodyLayers;
    RaycastHit probe;
    if (!Physics::SphereCast(m_grabCharacters, from, kGrabProbeRadius, fwd, probe, kGrabProbeLength,
                             characters) ||
        !probe.gameObject || &probe.gameObject->transform().root() == &gameObject().transform() ||
        !probe.gameObject->GetComponentInParent<PlayerController>())
        return nullptr;
    // A character is in reach: whatever else lies nearer (a wall, its own arm) hides it.
    if (!Physics::SphereCast(m_grabAll, from, kGrabProbeRadius, fwd, probe, kGrabProbeLength) ||
        !probe.gameObject || !probe.gameObject->GetComponentInParent<PlayerController>() ||
        &probe.gameObject->transform().root() == &gameObject().transform())
        return nullptr;
    GameObject* owner = probe.rigidbody ? &probe.rigidbody->gameObject() : probe.gameObject;
    return owner->GetComponentInParent<PlayerController>();
}

void PlayerController::Grab() {
    if (m_anim) m_anim->SetLayerWeight(kGrabLayer, GrabInput && IsGrounded ? 1.0f : 0.0f);
    // Only a grabbing character needs the probe; the player's own also reports what is in
    // reach while not grabbing (CanGrab). Bots never grab.
    PlayerController* found = IsGrounded && (GrabInput || !AI) ? GrabCandidate() : nullptr;
    if (found) {
        GrabPlayer = found;
        CanGrab = true;
        if (GrabInput) {
            IsGrabing = true;
            GrabPlayer->YouGrabed(GrabPoint);
            return;
        }
    } else {
        CanGrab = false;
    }
    if (IsGrabing) {
        if (GrabPlayer && GrabPoint) GrabPlayer->ThrowPlayer(GrabPoint->forward());
        IsGrabing = false;
    }
}

void PlayerController::ProgressStepCycle() {
    // Distance advances only with a steering axis in use, so a character moved through AIControl
    // alone makes no footsteps. At velocity 5 and Speed 5, a 0.02 s step adds 0.2, so an interval
    // of 2 takes about ten calls.
    const Vector3 v = m_Rigid ? m_Rigid->velocity() : Vector3(0.0f);
    if (v != Vector3(0.0f) && (InputH != 0.0f || InputV != 0.0f))
        m_StepCycle += (Math::Magnitude(v) + Speed) * Time::FixedDeltaTime();
    if (!(m_StepCycle > m_NextStep)) return;
    // Moved on before the checks below, so a step that falls due in the air is skipped, not saved
    // for the landing.
    m_NextStep = m_StepCycle + m_StepInterval;
    if (!IsGrounded || m_FootstepSounds.size() < 2 || !GrabPoint) return;
    AudioSource* steps = GrabPoint->gameObject().GetComponent<AudioSource>();
    // Slot 0 holds the clip played last. Drawing from 1 up and swapping the choice into slot 0
    // avoids playing the same slot twice running.
    const int n = Random::Range(1, static_cast<int>(m_FootstepSounds.size()));
    AudioClip* clip = m_FootstepSounds[static_cast<size_t>(n)];
    if (steps) {
        steps->clip = clip;
        steps->PlayOneShot(clip);
    }
    m_FootstepSounds[static_cast<size_t>(n)] = m_FootstepSounds[0];
    m_FootstepSounds[0] = clip;
}

void PlayerController::PlaySound(AudioClip* clip) {
    if (!source) return;
    source->SetClip(clip);
    source->Play();
}

void PlayerController::InputHandle() {
    if (AI || !CanInput) return;
    // In touch mode, or in a scene without an input router, the axes and requests are left
    // to the on-screen controls (or a test); the camera turns them into a direction either way.
    const InputManager* router = InputManager::manager;
    if (router && router->controlMode == ControlMode::KeyBoard) {
        InputH = Input::GetAxisRaw(Horizontal);
        InputV = Input::GetAxisRaw(Vertical);
        // The on-screen buttons work in keyboard mode too: a held button counts like a held
        // key, or this read would undo its press every frame. A dive from the button lasts,
        // as in touch mode, until a dive consumes it or the button is let go.
        const bool buttons = router->Player == this;
        JumpInput =
            Input::GetKey(JumpKey) || PadBindings::Jump() || (buttons && router->jumpButtonHeld());
        GrabInput =
            Input::GetKey(Grabkey) || PadBindings::Grab() || (buttons && router->grabButtonHeld());
        DiveInput = Input::GetKeyDown(DiveKey) || PadBindings::DiveDown() ||
                    (buttons && DiveInput && router->diveButtonHeld());
    } else if (router && router->Player == this) {
        // A pad works in touch mode too; only its changes count, so the on-screen buttons
        // keep their say in between.
        if (PadBindings::JumpChanged()) JumpInput = PadBindings::Jump() || router->jumpButtonHeld();
        if (PadBindings::GrabChanged()) GrabInput = PadBindings::Grab() || router->grabButtonHeld();
        if (PadBindings::DiveDown()) DiveInput = true;
    }
    if (cam) MoveDirection = InputDirection();
}

Vector3 PlayerController::InputDirection() const {
    if (!cam) return Vector3(0.0f);
    Vector3 v = InputV * cam->forward() + InputH * cam->right();
    // Flattening then normalising makes the camera's pitch and the joystick's tilt irrelevant to
    // speed: a half-pushed stick still gives length 1.
    v.y = 0.0f;
    return Math::Normalize(v);
}

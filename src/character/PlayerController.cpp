#include "character/PlayerController.h"

#include <cmath>
#include <string>
#include <vector>

#include "character/MovingGround.h"
#include "data/GameData.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Template.h"

WOBBLE_ENUM(PlayerState, {{"Grounded", PlayerState::Grounded},
                          {"Ragdoll", PlayerState::Ragdoll},
                          {"Falling", PlayerState::Falling},
                          {"Jumping", PlayerState::Jumping},
                          {"Diving", PlayerState::Diving}});

WOBBLE_COMPONENT(PlayerController) {
    WOBBLE_STATE(m_state);
    WOBBLE_FIELD(AI);
    WOBBLE_FIELD(cam);
    WOBBLE_FIELD(Speed);
    WOBBLE_FIELD(DiveSpeed);
    WOBBLE_FIELD(jumpSpeed);
    WOBBLE_FIELD(gravity);
    WOBBLE_FIELD(airControl);
    WOBBLE_FIELD(turnSpeed);
    WOBBLE_FIELD(JumpParticle);
    WOBBLE_FIELD(Horizontal);
    WOBBLE_FIELD(Vertical);
    WOBBLE_FIELD(JumpKey);
    WOBBLE_FIELD(Grabkey);
    WOBBLE_FIELD(DiveKey);
    WOBBLE_FIELD(mask);
    WOBBLE_FIELD(JumpSound);
    WOBBLE_FIELD(FallingSound);
    WOBBLE_FIELD(HitSound);
    WOBBLE_FIELD(DiveSound);
    WOBBLE_FIELD(data);
    WOBBLE_STATE(skin);
    WOBBLE_STATE(jumpCounter);
    WOBBLE_STATE(InputH);
    WOBBLE_STATE(InputV);
    WOBBLE_STATE(m_Rigid);
    WOBBLE_STATE(IsGrounded);
    WOBBLE_STATE(m_anim);
    WOBBLE_STATE(currentYRotation);
    WOBBLE_STATE(RecentMoveVelocity);
    WOBBLE_STATE(JumpInput);
    WOBBLE_STATE(DiveInput);
    WOBBLE_STATE(GrabInput);
    WOBBLE_STATE(InDive);
    WOBBLE_STATE(InJump);
    WOBBLE_STATE(CanGrab);
    WOBBLE_STATE(IsGrabing);
    WOBBLE_STATE(CanDive);
    WOBBLE_FIELD(m_FootstepSounds);
    WOBBLE_FIELD(m_StepInterval);
    WOBBLE_STATE(divewait);
    WOBBLE_STATE(DiveCounter);
    WOBBLE_STATE(hit);
    WOBBLE_STATE(groundVelocity);
    WOBBLE_STATE(GroundDistance);
    WOBBLE_STATE(momentum);
    WOBBLE_STATE(source);
    WOBBLE_STATE(MoveDirection);
    WOBBLE_FIELD(GrabForce);
    WOBBLE_STATE(GrabPlayer);
    WOBBLE_FIELD(GrabPoint);
    WOBBLE_FIELD(HaveSkin);
    WOBBLE_STATE(CanInput);
    WOBBLE_FIELD(SlopeCurve);
    WOBBLE_STATE(angles);
    WOBBLE_FIELD(radius);
    WOBBLE_STATE(m_StepCycle);
    WOBBLE_STATE(m_NextStep);
    // Operations whose arguments a by-name call can carry (AIControl, HitPlayer, Rotation,
    // YouGrabed and ThrowPlayer take vectors or transforms and are called from code).
    WOBBLE_METHOD(HandleState);
    WOBBLE_METHOD(CheckGround);
    WOBBLE_METHOD(SlopeMultiplier);
    WOBBLE_METHOD(HandleAction);
    WOBBLE_METHOD(ActiveInput);
    WOBBLE_METHOD(ProgressStepCycle);
    WOBBLE_METHOD(InputHandle);
}

namespace {
// Every awake character of the character's engine, so one that goes can be forgotten by the
// characters whose grab probe last found it: a release never reaches a character that no
// longer exists.
std::vector<PlayerController*>& AwakeCharacters(const PlayerController& character) {
    return character.gameObject().engine()->Live<PlayerController>();
}
}  // namespace

namespace {
// A bot's skin: any of the `count` skins but the one the player wears, so the player can
// tell their own character from every bot at a glance. One draw either way, so a skin never
// moves the level's random numbers. With a single skin, or a player's skin outside the
// list, every skin is a bot's.
int BotSkin(int count, int playerSkin) {
    if (count < 2 || playerSkin < 0 || playerSkin >= count) return Random::Range(0, count);
    const int drawn = Random::Range(0, count - 1);
    return drawn >= playerSkin ? drawn + 1 : drawn;
}
}  // namespace

PlayerController::PlayerController() {
    // Full speed on flat ground, half at 45 degrees, none from 90 on; downhill angles never
    // reach the curve (the slope angle is unsigned), the first key only shapes the blend.
    SlopeCurve.keys = {
        {-90.0f, 1.5f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 0.0f, 0.0f}};
}

void PlayerController::Awake() {
    AwakeCharacters(*this).push_back(this);
    std::vector<Collider*> colliders;
    gameObject().GetComponentsInChildren<Collider>(colliders, true);
    for (const Collider* c : colliders) m_bodyLayers |= 1u << c->gameObject().layer();
    // Jump effects are put aside while the level loads, so jumping builds none in play: an
    // effect lives a second and a jump from the ground to the ground takes more than a
    // third of one, so a character has no more than three alive at once.
    constexpr int kJumpEffectsAlive = 3;
    if (JumpParticle) PoolInstances(*JumpParticle, kJumpEffectsAlive);
}

void PlayerController::OnDestroy() {
    std::vector<PlayerController*>& live = AwakeCharacters(*this);
    std::erase(live, this);
    // Grab keeps GrabPlayer after its probe loses the character, so even one that is far away by
    // now may still point here.
    for (PlayerController* other : live)
        if (other->GrabPlayer == this) other->GrabPlayer = nullptr;
}

void PlayerController::Start() {
    currentYRotation = Math::Heading(transform().rotation());
    m_Rigid = GetComponent<Rigidbody>();
    m_anim = GetComponent<Animator>();
    source = GetComponent<AudioSource>();
    skin = GetComponentInChildren<SkinnedMeshRenderer>(true);
    // The first physics step comes before the first frame's ground test; without a test of
    // its own it would see no ground and drop every character into Falling at level start.
    CheckGround();
    if (HaveSkin || !data || !skin) return;
    const int count = static_cast<int>(data->skins.size());
    const int index = AI ? BotSkin(count, data->selectedskin) : data->selectedskin;
    if (index < 0 || index >= count) {
        Log::Warn(gameObject().Path() + ": PlayerController: skin " + std::to_string(index) +
                  " is outside the game data's " + std::to_string(count) + " skins");
        return;
    }
    skin->SetMaterial(data->skins[static_cast<size_t>(index)].mat);
}

void PlayerController::Update() {
    InputHandle();
    if (RagdollOwnsBody()) {
        // Nothing reads the ground while the ragdoll lies: the physics steps leave the body
        // to it, and the blend back to animation (root dynamic again) tests afresh before the
        // controller takes over.
        IsGrounded = false;
        groundVelocity = Vector3(0.0f);
    } else {
        CheckGround();
    }
    UpdateAnimator();
    Grab();
}

bool PlayerController::RagdollOwnsBody() const {
    return m_state == PlayerState::Ragdoll && m_Rigid && m_Rigid->isKinematic;
}

void PlayerController::FixedUpdate() {
    if (m_state == PlayerState::Ragdoll) {
        // The ragdoll turns the body, so the stored heading follows it. Otherwise the first
        // LateUpdate after the ragdoll would snap the character back to its old heading.
        currentYRotation = Math::Heading(transform().rotation());
        momentum = Vector3(0.0f);
        return;
    }
    HandleState();
}

void PlayerController::LateUpdate() {
    // A dive and a grab keep the facing they started with, and a ragdoll's rotation is not
    // overwritten.
    if (!InDive && m_state != PlayerState::Ragdoll && !IsGrabing)
        transform().SetRotation(Rotation(transform().forward()));
    ProgressStepCycle();
}

void PlayerController::AIControl(const Vector3& move, bool jump, bool dive) {
    MoveDirection = move;
    JumpInput = jump;
    DiveInput = dive;
}

void PlayerController::HandleState() {
    // Cleared on each step, because AIControl can write a new direction while input is locked.
    if (!CanInput) MoveDirection = Vector3(0.0f);
    // Runs before the switch, so a jump or dive accepted now gets its first powered step at once.
    HandleAction();
    switch (m_state) {
        case PlayerState::Grounded:
            GroundedBody();
            break;
        case PlayerState::Falling:
            FallingBody();
            break;
        case PlayerState::Jumping:
            JumpingBody();
            break;
        case PlayerState::Diving:
            DivingBody();
            break;
        case PlayerState::Ragdoll:
            break;
    }
}

void PlayerController::CheckGround() {
    GroundDistance = m_state == PlayerState::Grounded ? 1.5f : 0.95f;
    const Transform& tr = transform();
    const Vector3 up = tr.up();
    // A miss leaves `hit` as it was: the slope and the jump foothold read the last ground hit.
    IsGrounded = Physics::SphereCast(m_groundProbe, tr.position() + up, radius, -up, hit,
                                     GroundDistance, mask, QueryTriggerInteraction::Ignore);
    // Read now, while the hit's collider is sure to exist: the physics steps before the next
    // test use the value, never the hit's object.
    groundVelocity = Vector3(0.0f);
    if (IsGrounded && hit.gameObject)
        if (const auto* ground = hit.gameObject->GetComponent<MovingGround>())
            groundVelocity = ground->SurfaceVelocity(hit.point);
}

float PlayerController::SlopeMultiplier() {
    angles = Math::Angle(hit.normal, Math::kUp);
    return SlopeCurve.Evaluate(angles);
}

Quaternion PlayerController::Rotation(const Vector3& fwd) {
    // Without a move direction the stored heading is held, and any tilt of the body is dropped.
    if (Math::Magnitude(MoveDirection) < 0.001f) return Math::Euler(0.0f, currentYRotation, 0.0f);
    float a = Math::Angle(fwd, MoveDirection);
    // Math::Angle has no sign, so the cross product gives the side. For a direction straight
    // behind, the dot product is 0 and the turn goes the positive way.
    if (glm::dot(glm::cross(fwd, MoveDirection), transform().up()) < 0.0f) a = -a;
    // The turn slows as it closes in: at 1500 degrees per second and a 0.01 s frame, 90 degrees
    // off gives a step of 15 and 45 degrees off gives 7.5.
    float step =
        std::min(std::fabs(a) / 90.0f, 1.0f) * Math::Sign(a) * Time::DeltaTime() * turnSpeed;
    // Stops a long frame from overshooting: at 0.1 s and 45 degrees off, the step would be 75 and
    // is cut to 45.
    if ((a < 0.0f && step < a) || (a > 0.0f && step > a)) step = a;
    currentYRotation += step;
    if (currentYRotation > 360.0f)
        currentYRotation -= 360.0f;
    else if (currentYRotation < -360.0f)
        currentYRotation += 360.0f;
    return Math::Euler(0.0f, currentYRotation, 0.0f);
}

void PlayerController::GroundedBody() {
    const float dt = Time::FixedDeltaTime();
    const Vector3 d = dt * MoveDirection * Speed * (GrabInput ? 0.5f : 1.0f);
    const float f = SlopeMultiplier();
    if (m_Rigid) m_Rigid->MovePosition(transform().position() + d * f + groundVelocity * dt);
    momentum = d;
    if (!IsGrounded) {
        m_state = PlayerState::Falling;
        PlaySound(FallingSound);
    }
    if (InDive) PlaySound(HitSound);
    InJump = false;
    divewait = Math::MoveTowards(divewait, 0.0f, dt);
    if (divewait == 0.0f) CanDive = true;
    InDive = false;
}

void PlayerController::FallingBody() {
    // InDive lasts until a grounded step, so the fall after a dive is heavier: 15 becomes 22.5.
    const float g = gravity * (InDive ? 1.5f : 1.0f);
    momentum = Vector3(0.0f, -g, 0.0f);
    if (m_Rigid) m_Rigid->AddForce(Vector3(0.0f, -g, 0.0f), ForceMode::Force);
    if (IsGrounded) m_state = PlayerState::Grounded;
}

#pragma once
// The one component that moves a character, the player's and every bot's alike. The body is
// dynamic: walking moves it by move-position, jumps and dives set or add to its velocity,
// falling adds a downward force on top of the body's own gravity. `m_state` decides what
// each physics step does; the ragdoll takes the body over while it is `Ragdoll`. Ground that
// moves (`MovingGround`, a belt) carries a grounded character along.
//
// Frame: InputHandle, CheckGround, animation parameters, grab. Physics step: HandleState
// (input gate, HandleAction, the state's body). After animation: heading, footsteps.
//
// The ground test and the grab probe ask the physics world every frame, but a frame without a
// physics step since the last one gets the kept answer (SphereProbe), so they cast once per
// step. The grab probe runs while the grab request is held, and for the human player's own
// character also without it (so CanGrab reports a character in reach); a bot that is not
// grabbing has nothing to find. While the ragdoll has the body nothing is probed.

#include <cstdint>
#include <string>
#include <vector>

#include "character/CharacterHeading.h"
#include "character/FloatCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"

class Animator;
class AudioSource;
class Rigidbody;
class SkinnedMeshRenderer;
class Template;
class Transform;
struct AudioClip;
struct GameData;

enum class PlayerState : int32_t {
    Grounded = 0,
    Ragdoll = 1,
    Falling = 2,
    Jumping = 3,
    Diving = 4
};

class PlayerController : public Component, public CharacterHeading {
public:
    // The heading the follow camera swings behind.
    float CurrentYRotation() const override { return currentYRotation; }

    PlayerController();

    PlayerState m_state = PlayerState::Grounded;
    // Bots: never reads the keyboard, wears a random skin.
    bool AI = false;
    // Camera whose facing turns the steering axes into a world direction.
    Transform* cam = nullptr;
    // Walking speed, units per second, >= 0.
    float Speed = 5.0f;
    // Dive thrust, units per second gained over a powered dive step times 10, >= 0.
    float DiveSpeed = 3.0f;
    // Upward speed while a jump is powered, units per second.
    float jumpSpeed = 5.0f;
    // Extra downward force while falling, newtons.
    float gravity = 15.0f;
    // Share of Speed steered with during a powered jump, 0..1.
    float airControl = 0.4f;
    // Degrees per second when facing 90 degrees or more off the move direction, > 0.
    float turnSpeed = 1500.0f;
    // Effect spawned at each jump start, destroyed 1 s later; null spawns nothing.
    Template* JumpParticle = nullptr;
    std::string Horizontal = "Horizontal";
    std::string Vertical = "Vertical";
    KeyCode JumpKey = KeyCode::Space;
    KeyCode Grabkey = KeyCode::F;
    KeyCode DiveKey = KeyCode::C;
    // Layers that count as ground (bit n = layer n).
    uint32_t mask = 0;
    AudioClip* JumpSound = nullptr;
    AudioClip* FallingSound = nullptr;
    AudioClip* HitSound = nullptr;
    AudioClip* DiveSound = nullptr;
    GameData* data = nullptr;
    SkinnedMeshRenderer* skin = nullptr;
    // Seconds left in the powered part of a jump, 0..0.2.
    float jumpCounter = 0.0f;
    // Steering axes of the human player, each -1..1 (right, forward positive).
    float InputH = 0.0f;
    float InputV = 0.0f;
    Rigidbody* m_Rigid = nullptr;
    bool IsGrounded = false;
    Animator* m_anim = nullptr;
    // Heading about the vertical axis, degrees, -360..360.
    float currentYRotation = 0.0f;
    // Smoothed move direction behind "HorizontalSpeed".
    Vector3 RecentMoveVelocity{0.0f};
    bool JumpInput = false;
    bool DiveInput = false;
    bool GrabInput = false;
    bool InDive = false;
    bool InJump = false;
    bool CanGrab = false;
    bool IsGrabing = false;
    // The dive cool-down is over; a jump needs it too.
    bool CanDive = false;
    // Footstep clips, at least two for the player.
    std::vector<AudioClip*> m_FootstepSounds;
    // Step-cycle distance between two footsteps, >= 0.
    float m_StepInterval = 0.0f;
    // Dive cool-down left, seconds of grounded steps, 0..0.35.
    float divewait = 0.0f;
    // Seconds left in the powered part of a dive, 0..0.2.
    float DiveCounter = 0.0f;
    // The last ground hit.
    RaycastHit hit;
    // Velocity of the ground under the character (a belt's), read with the last ground
    // test: a grounded character is carried along by it.
    Vector3 groundVelocity{0.0f};
    // Cast length of the last ground test, units.
    float GroundDistance = 0.0f;
    // The last step's walking displacement, or the last falling force.
    Vector3 momentum{0.0f};
    AudioSource* source = nullptr;
    // Wanted walking direction, world space, length 1 or 0 (a bot's may slope).
    Vector3 MoveDirection{0.0f};
    // Pull strength on this character while held; it is pulled at twice this, units/s.
    float GrabForce = 10.0f;
    PlayerController* GrabPlayer = nullptr;
    // Hand point a held character is pulled to; its object carries the footstep source.
    Transform* GrabPoint = nullptr;
    // Keeps the renderer's authored material.
    bool HaveSkin = false;
    bool CanInput = true;
    // Walking speed factor by ground slope, degrees 0..180 -> factor.
    FloatCurve SlopeCurve;
    // Slope of the last slope evaluation, degrees.
    float angles = 0.0f;
    // Radius of the ground test sphere, units, > 0.
    float radius = 0.3f;
    float m_StepCycle = 0.0f;
    float m_NextStep = 0.0f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The bot interface: the next physics step acts on these.
    void AIControl(const Vector3& move, bool jump, bool dive);
    void HandleState();
    void CheckGround();
    float SlopeMultiplier();
    // One heading step from the facing `fwd` toward MoveDirection.
    Quaternion Rotation(const Vector3& fwd);

    // Actions.
    void HandleAction();
    void HitPlayer(const Vector3& velocityF, float time);
    Routine ActiveInput(float t);
    void YouGrabed(Transform* tr);
    // The released character is not thrown; the direction is only handed over.
    void ThrowPlayer(const Vector3& _force);
    void ProgressStepCycle();
    void PlaySound(AudioClip* clip);

    // Keyboard reader and camera-relative steering.
    void InputHandle();
    Vector3 InputDirection() const;

    // While the ragdoll has the body (its root kinematic, the limbs free) the character
    // stands on nothing and holds nothing, and casts no probe.
    bool RagdollOwnsBody() const;
    // Bit n set: some collider of this character's hierarchy is on layer n.
    uint32_t BodyLayers() const { return m_bodyLayers; }

private:
    void GroundedBody();
    void FallingBody();
    void JumpingBody();
    void DivingBody();
    void UpdateAnimator();
    void Grab();
    // The grab probe's candidate, or null.
    PlayerController* GrabCandidate();

    // The ground test's and the grab probe's kept answers: a frame in which the world has not
    // moved since asks them again for free.
    SphereProbe m_groundProbe;
    SphereProbe m_grabCharacters;
    SphereProbe m_grabAll;
    uint32_t m_bodyLayers = 0;
};

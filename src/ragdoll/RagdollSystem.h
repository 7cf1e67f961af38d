#pragma once
// Switches a character between its animated body and a ragdoll. A hard enough impact on the
// root body (or GotHit) frees every limb to the physics, the root then only follows the
// hips; once the hips have lain still for WaitForGetUp seconds the root turns to match the
// body, a get-up animation for lying face up or face down starts, and the limbs blend from
// where they lay back into the animation over half a second. Meanwhile the controller's
// state is Ragdoll.
//
// Sits on the character's root beside PlayerController. The limbs' joints, masses and
// colliders are the template's (templates/Character.json).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Animator;
class Collider;
class PlayerController;
class Rigidbody;
class SoftBody;
class Transform;
struct Collision;

enum class PlayerStates : int32_t {
    Animated = 0,
    RagdollMode = 1,
    WaitStablePos = 2,
    RagdollToAnim = 3
};

// One physics body of the character and the pose it lay in when the ragdoll ended.
struct PartComponent {
    explicit PartComponent(Transform& t);

    Transform* transform = nullptr;
    // Local pose captured at the end of the ragdoll.
    Vector3 StoredPosition{0.0f};
    Quaternion StoredRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Rigidbody* rigidbody = nullptr;
    // The first collider on the part's object.
    Collider* collider = nullptr;
};

class RagdollSystem : public Component {
public:
    PlayerStates m_State = PlayerStates::Animated;
    // Impacts may knock the character over.
    bool DetectCollision = true;
    // Relative speed the latest impact must exceed to knock the character over, units/s.
    float MaxForceTolerance = 15.0f;
    // Seconds of slow hips before getting up, >= 0.
    float WaitForGetUp = 2.0f;
    // Animation states played when getting up face down and face up.
    std::string GetUpFromBelly = "GetUp.GetUpFromBelly";
    std::string GetUpFromBack = "GetUp.GetUpFromBack";
    std::vector<PartComponent> m_Component;
    Transform* m_HipsTransform = nullptr;
    // The latest impact that counted: the other body's velocity relative to this character,
    // units/s. It points along the hitter's motion, the way the knock throws the limbs.
    Vector3 HitSpeed{0.0f};
    // Get-up countdown, seconds.
    float Timer = 0.0f;
    // Weight of the ragdoll pose during the blend back, 1 to 0.
    float m_BlendAmount = 0.0f;
    PlayerController* player = nullptr;
    // Gain of the knock-down impulse: each limb gets HitSpeed x multiplyer, N*s per (m/s).
    float multiplyer = 2.0f;
    // Speed of the hips below which the get-up countdown runs, units/s, >= 0 (0 never gets
    // up).
    float mag = 0.0f;
    bool LieOnBack = false;

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Knocks the character over now, from any state.
    void GotHit();
    // True: the animated body (animation on, root solid, limbs kinematic triggers); false:
    // the ragdoll (animation off, root a kinematic trigger, limbs dynamic and solid).
    void ActivateRagdollParts(bool IsActive, bool gravity);
    // The knock-down threshold of an impact: the game data's row for the other object's tag,
    // else 15.
    float GetForceTor(const Collision& collision) const;
    bool CheckIfLieOnBack() const;
    // Horizontal direction from the head to the hips (face up), or its opposite.
    Vector3 RagdollDirection() const;
    void FollowHip();
    void GetUp();

private:
    void EnterRagdoll();
    void BlendBack(float dt);

    Animator* m_anim = nullptr;
    Transform* m_head = nullptr;
    Transform* m_leftUpperLeg = nullptr;
    Transform* m_rightUpperLeg = nullptr;
    Rigidbody* m_hipsBody = nullptr;
    Rigidbody* m_rootBody = nullptr;
    // The soft-body wobble bends the body the limbs hang from; it rests while they are free.
    SoftBody* m_softBody = nullptr;
    Transform* m_wobbling = nullptr;
    Quaternion m_wobbleRestRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 m_wobbleRestScale{1.0f};
    bool m_limbsFree = false;
    // The get-up alignment and clip ran since the ragdoll came to rest.
    bool m_getUpDone = false;
};

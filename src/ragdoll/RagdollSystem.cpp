/*
 * Runs a state machine that takes a character from animation to a limp body and back. A collision
 * or a call to GotHit starts it; LateUpdate carries it from state to state, while FixedUpdate
 * keeps the root with the hips and turns the body before it rises. ActivateRagdollParts switches
 * between the two regimes by giving the root and the limbs opposite physics roles. Once the hips
 * have been slow for long enough, the lying pose is stored, the get-up clip starts, and the pose
 * fades into it until the controller is grounded again.
 */
#include "ragdoll/RagdollSystem.h"

#include <cmath>

#include "character/PlayerController.h"
#include "character/SoftBody.h"
#include "data/GameData.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Reflect.h"

WOBBLE_ENUM(PlayerStates, {{"Animated", PlayerStates::Animated},
                           {"RagdollMode", PlayerStates::RagdollMode},
                           {"WaitStablePos", PlayerStates::WaitStablePos},
                           {"RagdollToAnim", PlayerStates::RagdollToAnim}});

WOBBLE_COMPONENT(RagdollSystem) {
    WOBBLE_STATE(m_State);
    WOBBLE_FIELD(DetectCollision);
    WOBBLE_STATE(MaxForceTolerance);
    WOBBLE_FIELD(WaitForGetUp);
    WOBBLE_FIELD(GetUpFromBelly);
    WOBBLE_FIELD(GetUpFromBack);
    WOBBLE_STATE(m_HipsTransform);
    WOBBLE_STATE(HitSpeed);
    WOBBLE_STATE(Timer);
    WOBBLE_STATE(m_BlendAmount);
    WOBBLE_STATE(player);
    WOBBLE_FIELD(multiplyer);
    WOBBLE_FIELD(mag);
    WOBBLE_STATE(LieOnBack);
    WOBBLE_METHOD(GotHit);
}

namespace {

// Threshold of a tag the impact table does not list, units/s.
constexpr float kDefaultForceTolerance = 15.0f;
// How far below the hips the root rides while the body is free, units.
constexpr float kRootBelowHips = 0.5f;
// The blend back takes 1 / this seconds.
constexpr float kBlendRate = 2.0f;

// The shortest rotation that turns direction `from` onto `to`; none for a zero vector.
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Math::Normalize(from), b = Math::Normalize(to);
    if (a == Vector3(0.0f) || b == Vector3(0.0f)) return Math::Identity();
    return glm::rotation(a, b);
}

// Direction and length interpolated apart, as a limb's offset from its parent swings.
Vector3 SlerpVector(const Vector3& from, const Vector3& to, float t) {
    const float la = glm::length(from), lb = glm::length(to);
    // A vector of almost no length has no direction to turn, so a straight interpolation takes
    // over and the division below stays away from zero.
    if (la < 1e-6f || lb < 1e-6f) return Math::Lerp(from, to, t);
    const Vector3 a = from / la, b = to / lb;
    // Rounding can push the dot product slightly past 1, where acos returns NaN.
    const float dot = Math::Clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(dot);
    Vector3 dir;
    if (angle < 1e-4f) {
        dir = Math::Normalize(Math::Lerp(a, b, t));
    } else {
        Vector3 axis = glm::cross(a, b);
        // Opposite directions have a zero cross product, so another perpendicular axis has to be
        // found. World up serves unless the vector is itself nearly vertical; then world x does.
        if (glm::length(axis) < 1e-6f)
            axis = std::fabs(a.y) < 0.9f ? glm::cross(a, Vector3(0, 1, 0))
                                         : glm::cross(a, Vector3(1, 0, 0));
        dir = glm::angleAxis(angle * t, Math::Normalize(axis)) * a;
    }
    // Length runs apart from the angle: halfway between lengths 1 and 3 the result is 2 long,
    // however far the direction has turned.
    return dir * Math::Lerp(la, lb, t);
}

Vector3 Horizontal(Vector3 v) {
    v.y = 0.0f;
    return v;
}

}  // namespace

PartComponent::PartComponent(Transform& t)
    : transform(&t),
      rigidbody(t.gameObject().GetComponent<Rigidbody>()),
      collider(t.gameObject().GetComponent<Collider>()) {}

void RagdollSystem::Start() {
    player = GetComponent<PlayerController>();
    m_anim = GetComponent<Animator>();
    if (m_anim) {
        m_HipsTransform = m_anim->GetBoneTransform(HumanBone::Hips);
        m_head = m_anim->GetBoneTransform(HumanBone::Head);
        m_leftUpperLeg = m_anim->GetBoneTransform(HumanBone::LeftUpperLeg);
        m_rightUpperLeg = m_anim->GetBoneTransform(HumanBone::RightUpperLeg);
    }
    std::vector<Rigidbody*> bodies;
    gameObject().GetComponentsInChildren<Rigidbody>(bodies, true);
    m_Component.clear();
    m_Component.reserve(bodies.size());
    for (Rigidbody* b : bodies) m_Component.emplace_back(b->transform());
    m_rootBody = GetComponent<Rigidbody>();
    m_hipsBody =
        m_HipsTransform ? m_HipsTransform->gameObject().GetComponent<Rigidbody>() : nullptr;
    m_softBody = GetComponent<SoftBody>();
    if (m_softBody) {
        m_wobbling = m_softBody->body ? m_softBody->body : transform().Find("Body");
        if (m_wobbling) {
            // The rest pose is taken here so that ActivateRagdollParts can put it back when the
            // limbs go free.
            m_wobbleRestRotation = m_wobbling->localRotation();
            m_wobbleRestScale = m_wobbling->localScale();
        }
    }
    // Begins in the animated regime: the root solid and dynamic, the limbs kinematic triggers
    // outside the simulation.
    ActivateRagdollParts(true, true);
}

// EnterRagdoll calls this on every frame of the fall, so it must bear repeating: the comparisons
// skip edits that change nothing, and m_limbsFree limits the hand-over of velocity to the first
// call. The gravity argument reaches the limbs only.
void RagdollSystem::ActivateRagdollParts(bool IsActive, bool gravity) {
    if (m_anim) m_anim->SetEnabled(IsActive);
    // The limbs were carried along by the root: they let go at its speed.
    const bool freeing = !IsActive && !m_limbsFree;
    // Read before the loop, which makes the root kinematic when the limbs are freed.
    const Vector3 carried =
        freeing && m_rootBody && !m_rootBody->isKinematic ? m_rootBody->velocity() : Vector3(0.0f);
    // With the soft body off nothing else here would undo its last deformation, so the part
    // returns to its rest pose. BlendBack switches the soft body on again at the end.
    if (freeing && m_softBody && m_softBody->enabled()) {
        m_softBody->SetEnabled(false);
        if (m_wobbling) {
            m_wobbling->SetLocalRotation(m_wobbleRestRotation);
            m_wobbling->SetLocalScale(m_wobbleRestScale);
        }
    }
    const Transform* root = &transform();
    for (PartComponent& p : m_Component) {
        const bool isRoot = p.transform == root;
        // One flag serves for both trigger and kinematic. While animated it is false for the root
        // and true for the limbs; in the ragdoll the two change places.
        const bool trigger = isRoot ? !IsActive : IsActive;
        // An animated limb is out of the physics world: it would only pair with the ground
        // every step for no one (limbs are untagged, and the root capsule answers for the
        // character). Freed, it enters at its animated pose; it leaves again at the get-up.
        // The field goes first, so the switch below builds each body once in its new place.
        if (!isRoot && p.rigidbody) p.rigidbody->simulated = !IsActive;
        if (p.collider && p.collider->isTrigger != trigger) {
            p.collider->isTrigger = trigger;
            p.collider->ApplyEdits();
        }
        if (!p.rigidbody) continue;
        if (!isRoot && p.rigidbody->useGravity != gravity) p.rigidbody->SetUseGravity(gravity);
        p.rigidbody->SetKinematic(trigger);
        if (!isRoot) p.rigidbody->SetSimulated(!IsActive);
        if (freeing && !isRoot) {
            p.rigidbody->SetVelocity(carried);
            p.rigidbody->SetAngularVelocity(Vector3(0.0f));
        }
    }
    m_limbsFree = !IsActive;
}

// Only records the impact and its threshold; LateUpdate decides whether the character falls. A
// contact that does not count clears the stored speed, so the latest contact is the one that
// stands.
void RagdollSystem::OnCollisionEnter(const Collision& collision) {
    const Transform* parent = transform().parent();
    const bool counts = collision.contactCount > 0 && m_State == PlayerStates::Animated &&
                        collision.contacts[0].thisCollider &&
                        &collision.contacts[0].thisCollider->transform() != parent &&
                        DetectCollision;
    if (counts) {
        MaxForceTolerance = GetForceTor(collision);
        // The contact reports this body's velocity against the other's; the knock goes the
        // other way, along the hitter's motion, so the character is thrown away from the hit.
        HitSpeed = -collision.relativeVelocity;
    } else {
        HitSpeed = Vector3(0.0f);
    }
}

// The first entry with the other object's tag wins. Without a player, game data or other object
// the default threshold applies.
float RagdollSystem::GetForceTor(const Collision& collision) const {
    const GameData* data = player ? player->data : nullptr;
    if (!data || !collision.gameObject) return kDefaultForceTolerance;
    const std::string& tag = collision.gameObject->tag();
    for (const HitType& h : data->type)
        if (h.Tag == tag) return h.MaxForce;
    return kDefaultForceTolerance;
}

// Starts the fall from whatever state the character is in, with no threshold test. HitSpeed is
// left alone, so an impact still stored is spent as the impulse in the next EnterRagdoll.
void RagdollSystem::GotHit() {
    m_State = PlayerStates::RagdollMode;
    Timer = WaitForGetUp;
    if (player) player->PlaySound(player->HitSound);
}

void RagdollSystem::FixedUpdate() {
    if (m_State == PlayerStates::RagdollMode) FollowHip();
    if (m_State == PlayerStates::WaitStablePos) GetUp();
}

void RagdollSystem::LateUpdate() {
    const float dt = Time::DeltaTime();
    switch (m_State) {
        case PlayerStates::Animated:
            // The comparison is strict: an impact of exactly 15 against a threshold of 15 leaves
            // the character standing. The limbs go free in the next LateUpdate, when the new state
            // is handled.
            if (glm::length(HitSpeed) > MaxForceTolerance) {
                m_State = PlayerStates::RagdollMode;
                Timer = WaitForGetUp;
                if (player) player->PlaySound(player->HitSound);
            }
            break;
        case PlayerStates::RagdollMode:
            EnterRagdoll();
            // The timer runs only while the hips are slower than mag, and a new tumble pauses it
            // without refilling it. With a wait of 2 seconds, 1.5 slow seconds before a tumble
            // leave 0.5 to go after it. MoveTowards stops exactly on its target, which the
            // equality test below relies on.
            if (m_hipsBody && glm::length(m_hipsBody->velocity()) < mag)
                Timer = Math::MoveTowards(Timer, 0.0f, dt);
            if (Timer == 0.0f) {
                // Judged once, from the settled pose, because both the turn and the choice of clip
                // in GetUp depend on it.
                LieOnBack = CheckIfLieOnBack();
                m_State = PlayerStates::WaitStablePos;
                m_getUpDone = false;
            }
            break;
        case PlayerStates::WaitStablePos:
            // Frames outnumber physics steps (60 against 50 a second), so now and then no
            // step falls between two after-animation updates; the character must still turn
            // to its lying direction and play its get-up, or it would pop up without either.
            if (!m_getUpDone) GetUp();
            m_State = PlayerStates::RagdollToAnim;
            m_BlendAmount = 1.0f;
            // The pose must be stored after GetUp has turned the hips and before the animator is
            // switched on again, since the blend starts from it.
            for (PartComponent& p : m_Component) {
                p.StoredRotation = p.transform->localRotation();
                p.StoredPosition = p.transform->localPosition();
            }
            ActivateRagdollParts(true, true);
            break;
        case PlayerStates::RagdollToAnim:
            BlendBack(dt);
            break;
    }
}

// Runs on each frame of ragdoll mode, but the impulse goes out once because HitSpeed is zeroed
// after it. The limbs have to be freed first, as a kinematic body does not respond to an impulse.
void RagdollSystem::EnterRagdoll() {
    if (player) player->m_state = PlayerState::Ragdoll;
    ActivateRagdollParts(false, true);
    const Vector3 impulse = HitSpeed * multiplyer;
    if (impulse != Vector3(0.0f))
        for (PartComponent& p : m_Component)
            if (p.rigidbody) p.rigidbody->AddForce(impulse, ForceMode::Impulse);
    HitSpeed = Vector3(0.0f);
}

// The animator has already posed the limbs for this frame, so their current local pose is the
// target and the stored one is weighted by m_BlendAmount. At a rate of 2 the weight is 0.5 after a
// quarter of a second and 0 after half a second.
void RagdollSystem::BlendBack(float dt) {
    m_BlendAmount = Math::MoveTowards(m_BlendAmount, 0.0f, kBlendRate * dt);
    const Transform* root = &transform();
    for (PartComponent& p : m_Component) {
        // The root's stored place is left out, or the blend would pull the whole character back to
        // it.
        if (p.transform == root) continue;
        Transform& t = *p.transform;
        t.SetLocalRotation(Math::Slerp(t.localRotation(), p.StoredRotation, m_BlendAmount));
        t.SetLocalPosition(SlerpVector(t.localPosition(), p.StoredPosition, m_BlendAmount));
    }
    if (m_BlendAmount > 0.0f) return;
    m_State = PlayerStates::Animated;
    if (player) player->m_state = PlayerState::Grounded;
    if (m_softBody) m_softBody->SetEnabled(true);
}

// Turns the view so that the left thigh points along kRight, then reads the side from the right
// thigh's z. If the left one already points there and the right one is at (-1, 0, -0.1), the
// negative z means lying on the back. A missing bone counts as lying on the belly.
bool RagdollSystem::CheckIfLieOnBack() const {
    if (!m_HipsTransform || !m_leftUpperLeg || !m_rightUpperLeg) return false;
    const Vector3 hips = m_HipsTransform->position();
    const Vector3 l = Horizontal(m_leftUpperLeg->position() - hips);
    const Vector3 r = Horizontal(m_rightUpperLeg->position() - hips);
    const Quaternion q = FromToRotation(l, Math::kRight);
    return (q * r).z < 0.0f;
}

// The level direction from head to hips when lying on the back, and from hips to head when on the
// belly.
Vector3 RagdollSystem::RagdollDirection() const {
    if (!m_HipsTransform || !m_head) return transform().forward();
    const Vector3 d = Math::Normalize(Horizontal(m_HipsTransform->position() - m_head->position()));
    return LieOnBack ? d : -d;
}

void RagdollSystem::FollowHip() {
    if (!m_HipsTransform) return;
    Transform& root = transform();
    const Vector3 offset =
        m_HipsTransform->position() - root.position() - Vector3(0.0f, kRootBelowHips, 0.0f);
    // Moving the root carries the hips along, so they are first shifted the other way and end
    // where they were. With the root at height 0 and the hips at 0.8 the offset is 0.3: the hips
    // drop to 0.5, the root rises to 0.3, and the hips are back at 0.8.
    m_HipsTransform->SetPosition(m_HipsTransform->position() - offset);
    root.SetPosition(root.position() + offset);
}

void RagdollSystem::GetUp() {
    m_getUpDone = true;
    Transform& root = transform();
    // Keeps only the heading, so the root stands upright before it is turned to the lying
    // direction.
    root.SetLocalRotation(Math::Euler(0.0f, Math::Heading(root.localRotation()), 0.0f));
    root.SetRotation(FromToRotation(root.forward(), RagdollDirection()) * root.rotation());
    // Turning the root has swung the hips and head with it, so the direction is read afresh and
    // the hips are turned back onto the root's forward.
    if (m_HipsTransform)
        m_HipsTransform->SetRotation(FromToRotation(RagdollDirection(), root.forward()) *
                                     m_HipsTransform->rotation());
    if (m_anim) m_anim->Play(LieOnBack ? GetUpFromBack : GetUpFromBelly, 0, 0.0f);
}

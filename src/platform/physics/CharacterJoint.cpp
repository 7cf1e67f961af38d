/*
 * Ties two rigid bodies, or one body and the world, together with a Bullet constraint and keeps
 * that constraint in step with the component's fields. Enabling a joint just lists it with the
 * physics world and captures its frames; SyncJoints later decides whether it can act, builds or
 * reuses the constraint, writes its limits and adds it to Bullet. Each joint's JointRuntime holds
 * the frames, the constraint and the settings it was built from, and changes are found by
 * comparing against those. DetachJoints and ForgetJointsOf serve bodies that leave, the first
 * keeping the constraint for reuse, the second destroying it.
 */
#include "platform/physics/CharacterJoint.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Reflect.h"

using namespace physics_detail;

WOBBLE_ENUM(JointKind, {{"ConeTwist", JointKind::ConeTwist},
                        {"Hinge", JointKind::Hinge},
                        {"Fixed", JointKind::Fixed}});

WOBBLE_COMPONENT(CharacterJoint) {
    WOBBLE_FIELD(connectedBody);
    WOBBLE_FIELD(kind);
    WOBBLE_FIELD(anchor);
    WOBBLE_FIELD(axis);
    WOBBLE_FIELD(swingAxis);
    WOBBLE_FIELD(swing1Limit);
    WOBBLE_FIELD(swing2Limit);
    WOBBLE_FIELD(twistLimit);
    WOBBLE_FIELD(lowLimit);
    WOBBLE_FIELD(highLimit);
    WOBBLE_FIELD(enableCollision);
}

namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;

Rigidbody* FindOwnBody(const CharacterJoint& j) {
    Rigidbody* b = j.GetComponent<Rigidbody>();
    return b && !b->destroyed() ? b : nullptr;
}

// The joint's frame in world space at the anchor: x along the twist or turning axis, y along
// the swing axis.
btTransform WorldFrame(const CharacterJoint& j) {
    const Transform& t = j.transform();
    const Vector3 pivot = t.TransformPoint(j.anchor);
    Vector3 a = Math::Normalize(t.TransformDirection(j.axis));
    if (a == Vector3(0.0f)) a = t.right();
    Vector3 s = t.TransformDirection(j.swingAxis);
    // Takes out the part of the swing axis that runs along the main axis, so the two end up
    // square: with a = (1,0,0) and s = (1,1,0) the dot product is 1 and s becomes (0,1,0). A swing
    // axis parallel to a leaves nothing and takes the fallback below.
    s -= a * glm::dot(s, a);
    s = Math::Normalize(s);
    if (s == Vector3(0.0f)) {
        // Any direction square to the axis.
        s = std::fabs(a.y) < 0.9f ? glm::cross(a, Vector3(0, 1, 0))
                                  : glm::cross(a, Vector3(1, 0, 0));
        s = Math::Normalize(s);
    }
    const Vector3 c = glm::cross(a, s);
    btMatrix3x3 basis;
    // setValue takes rows, so a, s and c end up as the columns: the frame's x, y and z axes in
    // world space.
    basis.setValue(a.x, s.x, c.x, a.y, s.y, c.y, a.z, s.z, c.z);
    return btTransform(basis, ToBt(pivot));
}

// The joint's own body, looked up again only after the last one went.
Rigidbody* OwnBody(JointRuntime& rt, const CharacterJoint& j) {
    if (!rt.own) rt.own = FindOwnBody(j);
    return rt.own;
}

// Scale is left out on purpose: btTransform::inverse, which CaptureJointFrames calls on this pose,
// is right only for a rotation plus a translation.
btTransform ObjectPose(const Transform& t) {
    return Pose(t.position(), t.rotation());
}

// The kind is part of the key, so a change of kind counts as a change of limits too.
std::array<float, 6> LimitsOf(const CharacterJoint& j) {
    return {static_cast<float>(j.kind),
            j.swing1Limit,
            j.swing2Limit,
            j.twistLimit,
            j.lowLimit,
            j.highLimit};
}

}  // namespace

CharacterJoint::CharacterJoint() : m_rt(std::make_unique<JointRuntime>()) {}

CharacterJoint::~CharacterJoint() {
    // Covers a joint that goes without OnDestroy, which would have cleared m_world; the world's
    // list holds a plain pointer to this object.
    if (m_world && m_rt->registered) m_world->m_impl->ReleaseJoint(*this);
}

void CharacterJoint::OnEnable() {
    Engine* engine = gameObject().engine();
    PhysicsWorld* world = engine ? engine->Module<PhysicsWorld>() : nullptr;
    if (!world) return;
    m_world = world;
    world->m_impl->AddJoint(*this);
}

void CharacterJoint::OnDisable() {
    // The constraint object stays in the runtime, so enabling again can reuse it if nothing it was
    // built from has changed.
    if (m_world) m_world->m_impl->RemoveJoint(*this);
}

void CharacterJoint::OnDestroy() {
    if (m_world) m_world->m_impl->ReleaseJoint(*this);
    m_world = nullptr;
}

bool CharacterJoint::active() const {
    return m_rt->inWorld;
}

// ---------------------------------------------------------------------------------------
// The world's side

void PhysicsWorldImpl::AddJoint(CharacterJoint& j) {
    // The registered flag mirrors membership of the list, which makes a second call harmless and
    // lets RemoveJoint erase without checking that the find succeeded. The framed flag outlives
    // removal, so a joint enabled again in a bent pose still measures from its first one.
    JointRuntime& rt = *j.m_rt;
    if (rt.registered) return;
    rt.registered = true;
    joints.push_back(&j);
    // The pose now is the one the limits are measured from: a template's objects are
    // enabled in the pose they were authored in, before any animation moves them.
    if (!rt.framed) CaptureJointFrames(j);
}

void PhysicsWorldImpl::RemoveJoint(CharacterJoint& j) {
    JointRuntime& rt = *j.m_rt;
    if (!rt.registered) return;
    if (rt.inWorld) world->removeConstraint(rt.constraint.get());
    JointLeft(rt);
    rt.registered = false;
    joints.erase(std::find(joints.begin(), joints.end(), &j));
}

void PhysicsWorldImpl::ReleaseJoint(CharacterJoint& j) {
    RemoveJoint(j);
    j.m_rt->constraint.reset();
}

// Keeps the jointsInWorld count of both bodies in step with inWorld. The early return here and in
// JointLeft stops a repeated call from counting twice.
void PhysicsWorldImpl::JointEntered(JointRuntime& rt) {
    if (rt.inWorld) return;
    rt.inWorld = true;
    if (rt.bodyA) ++rt.bodyA->m_rt->jointsInWorld;
    if (rt.bodyB) ++rt.bodyB->m_rt->jointsInWorld;
}

void PhysicsWorldImpl::JointLeft(JointRuntime& rt) {
    if (!rt.inWorld) return;
    rt.inWorld = false;
    if (rt.bodyA) --rt.bodyA->m_rt->jointsInWorld;
    if (rt.bodyB) --rt.bodyB->m_rt->jointsInWorld;
}

void PhysicsWorldImpl::DetachJoints(const Rigidbody& b) {
    // The count spares a body without active joints the walk through the whole list.
    if (b.m_rt->jointsInWorld == 0) return;
    for (CharacterJoint* j : joints) {
        JointRuntime& rt = *j->m_rt;
        if (!rt.inWorld || (rt.bodyA != &b && rt.bodyB != &b)) continue;
        world->removeConstraint(rt.constraint.get());
        JointLeft(rt);
    }
}

void PhysicsWorldImpl::ForgetJointsOf(const Rigidbody& b) {
    for (CharacterJoint* j : joints) {
        JointRuntime& rt = *j->m_rt;
        if (rt.own == &b) rt.own = nullptr;
        if (rt.bodyA != &b && rt.bodyB != &b) continue;
        if (rt.inWorld) world->removeConstraint(rt.constraint.get());
        // Must run before bodyA and bodyB are cleared, since it lowers the counts through them.
        JointLeft(rt);
        // Bullet's constraint holds the body that is going: it is made anew for the next.
        rt.constraint.reset();
        rt.bodyA = rt.bodyB = nullptr;
    }
}

void PhysicsWorldImpl::CaptureJointFrames(CharacterJoint& j) {
    JointRuntime& rt = *j.m_rt;
    const btTransform frame = WorldFrame(j);
    rt.localA = ObjectPose(j.transform()).inverse() * frame;
    // Without a connected body the second frame stays in world space.
    rt.localB =
        j.connectedBody ? ObjectPose(j.connectedBody->transform()).inverse() * frame : frame;
    rt.framed = true;
    rt.framedWith = j.connectedBody;
    rt.builtKind = j.kind;
}

bool PhysicsWorldImpl::JointWanted(const CharacterJoint& j) const {
    const Rigidbody* a = OwnBody(*j.m_rt, j);
    if (!a || !a->m_rt->registered || !a->m_rt->inBullet) return false;
    const Rigidbody* b = j.connectedBody;
    if (b == a) return false;
    if (b && (b->destroyed() || !b->m_rt->registered || !b->m_rt->inBullet)) return false;
    // At least one side must be movable by the solver: a kinematic body tied to the world or to
    // another kinematic body gets no constraint.
    return !a->m_rt->kinematic || (b && !b->m_rt->kinematic);
}

void PhysicsWorldImpl::BuildConstraint(CharacterJoint& j) {
    JointRuntime& rt = *j.m_rt;
    Rigidbody* a = OwnBody(rt, j);
    Rigidbody* b = j.connectedBody;
    btRigidBody& ra = *a->m_rt->body;
    // The captured frames are relative to the objects, while Bullet wants them relative to its own
    // body frames; offsetInverse carries them over.
    const btTransform fa = a->m_rt->offsetInverse * rt.localA;
    const btTransform fb = b ? b->m_rt->offsetInverse * rt.localB : rt.localB;
    // The old constraint must go first, because its successor is constructed in the same rt.room.
    rt.constraint.reset();
    switch (j.kind) {
        case JointKind::ConeTwist:
            rt.constraint.reset(b ? new (rt.room) btConeTwistConstraint(ra, *b->m_rt->body, fa, fb)
                                  : new (rt.room) btConeTwistConstraint(ra, fa));
            break;
        case JointKind::Hinge:
            // Bullet's own hinge lets a limb through its limit under a hard knock; the
            // six-axis joint with one free turn holds it.
            rt.constraint.reset(new (rt.room) btGeneric6DofSpring2Constraint(
                ra, b ? *b->m_rt->body : btTypedConstraint::getFixedBody(), fa, fb));
            break;
        case JointKind::Fixed:
            rt.constraint.reset(new (rt.room) btFixedConstraint(
                ra, b ? *b->m_rt->body : btTypedConstraint::getFixedBody(), fa, fb));
            break;
    }
    rt.bodyA = a;
    rt.bodyB = b;
    rt.builtKind = j.kind;
    // Drops the remembered limits, so that ApplyJointLimits writes them to the new constraint.
    rt.limits.fill(-1.0f);
}

void PhysicsWorldImpl::ApplyJointLimits(CharacterJoint& j) {
    JointRuntime& rt = *j.m_rt;
    const std::array<float, 6> limits = LimitsOf(j);
    if (limits == rt.limits) return;
    rt.limits = limits;
    switch (j.kind) {
        case JointKind::ConeTwist: {
            auto& c = static_cast<btConeTwistConstraint&>(*rt.constraint);
            // Bullet's first swing turns about the frame's z (toward y, the swing axis).
            c.setLimit(std::clamp(j.swing1Limit, 0.0f, 180.0f) * kDegToRad,
                       std::clamp(j.swing2Limit, 0.0f, 180.0f) * kDegToRad,
                       std::clamp(j.twistLimit, 0.0f, 180.0f) * kDegToRad);
            break;
        }
        case JointKind::Hinge: {
            auto& c = static_cast<btGeneric6DofSpring2Constraint&>(*rt.constraint);
            const float lo = std::clamp(j.lowLimit, -180.0f, 180.0f);
            // The upper limit is never below the lower: low 30 with high 10 gives 30 to 30, a
            // hinge held at one angle.
            const float hi = std::clamp(j.highLimit, lo, 180.0f);
            c.setLinearLowerLimit(btVector3(0, 0, 0));
            c.setLinearUpperLimit(btVector3(0, 0, 0));
            // Equal lower and upper limits lock an axis in this constraint, so the zeros for y and
            // z leave x as the one free turn.
            c.setAngularLowerLimit(btVector3(lo * kDegToRad, 0, 0));
            c.setAngularUpperLimit(btVector3(hi * kDegToRad, 0, 0));
            break;
        }
        case JointKind::Fixed:
            break;
    }
}

void PhysicsWorldImpl::SyncJoints() {
    for (CharacterJoint* j : joints) {
        JointRuntime& rt = *j->m_rt;
        const bool wanted = JointWanted(*j) && j->isActiveAndEnabled();
        // Worked out before CaptureJointFrames below, which overwrites builtKind and would hide a
        // change of kind. A changed enableCollision counts as well, because Bullet takes that flag
        // only when the constraint is added.
        const bool remade =
            rt.constraint && (rt.builtKind != j->kind || rt.bodyA != OwnBody(rt, *j) ||
                              rt.bodyB != j->connectedBody || rt.collide != j->enableCollision);
        if (rt.inWorld && (!wanted || remade)) {
            // Bullet's world keeps a plain pointer to the constraint, so it is taken out before
            // the reset below destroys it.
            world->removeConstraint(rt.constraint.get());
            JointLeft(rt);
        }
        if (remade) rt.constraint.reset();
        if (!wanted) continue;
        // A new partner or kind makes the present pose the new zero for the limits.
        if (rt.framedWith != j->connectedBody || rt.builtKind != j->kind) CaptureJointFrames(*j);
        if (!rt.constraint) {
            BuildConstraint(*j);
        } else if (!rt.inWorld) {
            // The bodies may have been rebuilt with another centre since (a trigger that
            // turned solid): the frames follow Bullet's body frames.
            Rigidbody* a = rt.bodyA;
            Rigidbody* b = rt.bodyB;
            const btTransform fa = a->m_rt->offsetInverse * rt.localA;
            const btTransform fb = b ? b->m_rt->offsetInverse * rt.localB : rt.localB;
            switch (j->kind) {
                case JointKind::ConeTwist:
                    static_cast<btConeTwistConstraint&>(*rt.constraint).setFrames(fa, fb);
                    break;
                case JointKind::Hinge:
                    static_cast<btGeneric6DofSpring2Constraint&>(*rt.constraint).setFrames(fa, fb);
                    break;
                case JointKind::Fixed:
                    static_cast<btFixedConstraint&>(*rt.constraint).setFrames(fa, fb);
                    break;
            }
        }
        // Runs on each sync, so limits edited in play reach a constraint that is already in the
        // world; unchanged ones return early.
        ApplyJointLimits(*j);
        if (!rt.inWorld) {
            // Bullet's second argument disables collisions between the linked bodies, hence the
            // negation.
            world->addConstraint(rt.constraint.get(), !j->enableCollision);
            rt.collide = j->enableCollision;
            JointEntered(rt);
        }
    }
}

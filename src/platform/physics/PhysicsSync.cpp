// Edits made by game code between steps reach the Bullet world here: transforms moved by
// hand, field edits, layer changes, and the colliders added since the last look.

#include <LinearMath/btTransformUtil.h>

#include <cmath>

#include "platform/physics/PhysicsInternal.h"

using namespace physics_detail;

namespace {

// Below these, a collider's pose inside its body counts as unchanged (float noise of
// recomputing it from a moved transform).
constexpr float kLocalPositionSlop = 1e-4f;
constexpr float kLocalRotationSlop = 1e-6f;

bool SamePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > kLocalPositionSlop * kLocalPositionSlop)
        return false;
    const btScalar d = std::fabs(a.getRotation().dot(b.getRotation()));
    return d >= 1.0f - kLocalRotationSlop;
}

}  // namespace

bool PhysicsWorldImpl::RefreshIfEdited(Collider& c) {
    ColliderRuntime& rt = *c.m_rt;
    std::array<float, kColliderKeySize> key;
    MakeKey(c, key);
    if (rt.built && key == rt.key && c.transform().lossyScale() == rt.scale) return false;
    if (rt.built && rt.trigger != c.isTrigger) ForgetPairs(c);
    if (Rigidbody* b = rt.body)
        TakeOut(*b);
    else
        RebuildStatic(c);
    return true;
}

bool PhysicsWorldImpl::ResizeTrigger(Collider& c) {
    ColliderRuntime& rt = *c.m_rt;
    // A solid's size is in its body's mass and shape; only a trigger is free to change alone.
    if (!rt.built || !rt.trigger || !rt.shape || !rt.body) return false;
    const Vector3 scale = c.transform().lossyScale();
    if (!c.ResizeShape(*rt.shape, scale)) return false;
    rt.scale = scale;
    const Transform& owner = rt.body->transform();
    rt.local = Pose(owner.position(), owner.rotation()).inverse() * ColliderPose(c);
    return true;
}

void PhysicsWorldImpl::SyncFresh() {
    if (fresh.empty()) return;
    for (Collider* c : fresh)
        if (c->m_rt->registered) RefreshIfEdited(*c);
    fresh.clear();
    RebuildDirtyBodies(false);
}

void PhysicsWorldImpl::Teleport(Rigidbody& b) {
    BodyRuntime& rt = *b.m_rt;
    Changed();
    const Transform& tr = b.transform();
    const btTransform pose = Pose(tr.position(), tr.rotation()) * rt.offset;
    btRigidBody& body = *rt.body;
    body.setWorldTransform(pose);
    // For a kinematic body this also says "no velocity": a teleport pushes nothing.
    body.setInterpolationWorldTransform(pose);
    if (!rt.kinematic) body.activate(true);
    if (rt.inBullet && !rt.handle.hollow) world->updateSingleAabb(&body);
    rt.version = tr.version();
    const GameObject& go = b.gameObject();
    if (go.parent() != rt.parent) {
        rt.parent = go.parent();
        const int depth = DepthOf(go);
        if (depth != rt.depth) writeOrderDirty = true;
        rt.depth = depth;
    }
}

void PhysicsWorldImpl::SyncLayerTable() {
    const Layers& layers = engine.layers();
    bool changed = false;
    for (int i = 0; i < Layers::kCount; ++i) {
        const uint32_t m = layers.CollisionMask(i);
        if (m != layerTable[i]) changed = true;
        layerTable[i] = m;
    }
    if (!changed) return;
    // Pairs are filtered when Bullet makes them: everything re-enters, in serial order.
    for (Rigidbody* b : bodies) TakeOut(*b);
    for (const ColliderSlot& slot : colliders)
        if (Collider* c = slot.collider; c && !c->m_rt->body && c->m_rt->objectInWorld)
            RebuildStatic(*c);
    RebuildDirtyBodies(true);
}

void PhysicsWorldImpl::SyncColliders() {
    std::array<float, kColliderKeySize> key;
    for (size_t i = 0; i < colliders.size(); ++i) {
        if (!colliders[i].collider) continue;
        Collider& c = *colliders[i].collider;
        ColliderRuntime& rt = *c.m_rt;
        const GameObject& go = c.gameObject();
        // Out of the world a body's colliders are shaped, sized and placed when it enters
        // (RebuildBody); an animated limb moves every step and costs nothing here.
        if (rt.body && !rt.body->m_rt->simulated && go.parent() == rt.parent) continue;
        MakeKey(c, key);
        const uint32_t version = go.transform().version();
        const bool keyChanged = !rt.built || key != rt.key;
        const bool layerChanged = go.layer() != rt.layer;
        if (!keyChanged && !layerChanged && version == rt.version) continue;
        // A collider on its body's own object keeps that body until the body goes, which
        // re-homes it; only a collider below its body can come under another one.
        const bool ownObject = rt.body && &rt.body->gameObject() == &go;
        if ((version != rt.version && !ownObject) || go.parent() != rt.parent) {
            Rigidbody* nb = ResolveBody(c);
            if (nb != rt.body) {
                Rehome(c, nb);
                continue;
            }
        }
        const bool scaleChanged = go.transform().lossyScale() != rt.scale;
        if (Rigidbody* b = rt.body) {
            BodyRuntime& brt = *b->m_rt;
            bool rebuild = keyChanged || (layerChanged && rt.trigger);
            if (!rebuild && rt.trigger && rt.shape) {
                // A trigger is placed from its pose in the body at every step, so a new size
                // or a new pose is only a new value; on the body's own object the pose
                // changes with the scale alone.
                if (scaleChanged) {
                    rebuild = !ResizeTrigger(c);
                } else if (version != rt.version && !ownObject) {
                    const Transform& owner = b->transform();
                    rt.local = Pose(owner.position(), owner.rotation()).inverse() * ColliderPose(c);
                }
            } else if (!rebuild) {
                rebuild = scaleChanged;
                if (!rebuild && version != rt.version && rt.shape) {
                    const btTransform objectPose =
                        Pose(b->transform().position(), b->transform().rotation());
                    rebuild = !SamePose(objectPose.inverse() * ColliderPose(c), rt.local);
                }
            }
            if (keyChanged && rt.trigger != c.isTrigger) ForgetPairs(c);
            if (rebuild && !brt.dirty) TakeOut(*b);
            RecordTransform(c);
        } else if (keyChanged || scaleChanged || layerChanged) {
            if (keyChanged && rt.trigger != c.isTrigger) ForgetPairs(c);
            RebuildStatic(c);
        } else {
            if (rt.objectInWorld) {
                const btTransform pose = ColliderPose(c);
                rt.object->setWorldTransform(pose);
                rt.object->setInterpolationWorldTransform(pose);
                world->updateSingleAabb(rt.object.get());
            }
            RecordTransform(c);
        }
    }
    RebuildDirtyBodies(true);
}

void PhysicsWorldImpl::SyncBodies(float dt) {
    for (size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody& b = *bodies[i];
        BodyRuntime& rt = *b.m_rt;
        GameObject& go = b.gameObject();
        if (rt.dirty || b.isKinematic != rt.kinematic || b.mass != rt.mass ||
            go.layer() != rt.layer || b.simulated != rt.simulated) {
            RebuildBody(b);
        } else {
            if (b.useGravity != rt.useGravity) ApplyGravity(b);
            if (b.constraints != rt.constraints) ApplyConstraints(b);
            if (rt.simulated && go.transform().version() != rt.version) Teleport(b);
        }
        btRigidBody& body = *rt.body;
        rt.moved = false;
        rt.preStepVelocity = Vector3(0.0f);
        rt.preStepAngularVelocity = Vector3(0.0f);
        if (!rt.simulated) {
            // Out of the world the transform is the body's pose: a move is a move of it, and
            // the body takes the pose when it enters (RebuildBody).
            if (rt.move) go.transform().SetPosition(rt.movePosition);
            if (rt.turn) go.transform().SetRotation(rt.moveRotation);
            rt.move = rt.turn = false;
            rt.wasActive = false;
            continue;
        }
        if (rt.move || rt.turn) {
            const btTransform current = body.getWorldTransform();
            btTransform objectPose = current * rt.offsetInverse;
            if (rt.move) objectPose.setOrigin(ToBt(rt.movePosition));
            if (rt.turn) objectPose.setRotation(ToBt(rt.moveRotation));
            const btTransform target = objectPose * rt.offset;
            body.setWorldTransform(target);
            if (rt.kinematic) {
                // Bullet derives the velocity from the old pose, kept as the interpolation
                // pose, so the body sweeps there and pushes what is in the way.
                btVector3 linear, angular;
                btTransformUtil::calculateVelocity(current, target, dt, linear, angular);
                rt.preStepVelocity = FromBt(linear);
                rt.preStepAngularVelocity = FromBt(angular);
                rt.preStepCenter = FromBt(target.getOrigin());
            } else {
                body.setInterpolationWorldTransform(target);
                body.activate(true);
            }
            rt.move = rt.turn = false;
            rt.moved = true;
        }
        if (!rt.kinematic) {
            rt.preStepVelocity = FromBt(body.getLinearVelocity());
            if (body.isActive()) {
                if (rt.angularAcceleration != Vector3(0.0f)) {
                    body.setAngularVelocity(body.getAngularVelocity() +
                                            ToBt(rt.angularAcceleration) * dt *
                                                body.getAngularFactor());
                    rt.angularAcceleration = Vector3(0.0f);
                }
                if (b.drag > 0.0f)
                    body.setLinearVelocity(body.getLinearVelocity() / (1.0f + b.drag * dt));
                if (b.angularDrag > 0.0f)
                    body.setAngularVelocity(body.getAngularVelocity() /
                                            (1.0f + b.angularDrag * dt));
            }
        }
        if (rt.hasTriggers) PlaceTriggers(b);
        rt.wasActive = body.isActive();
    }
}

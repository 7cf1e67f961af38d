// How colliders and bodies enter, leave and change in the Bullet world. Every public call
// leaves the world consistent: a body whose shape must be rebuilt is taken out of Bullet
// until it is, so Bullet never sees a shape that is about to be freed.

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

using namespace physics_detail;

namespace {

// Lighter than this, a body's inverse mass would swamp the solver.
constexpr float kMinMass = 0.0001f;

// Keeps `v` sorted by serial, which must already hold on entry, and ignores an object that is
// already present. With serials 2, 5, 9, inserting 7 stops at 9 and gives 2, 5, 7, 9; inserting 5
// again finds itself and changes nothing.
template <class T>
void InsertBySerial(std::vector<T*>& v, T* x) {
    auto it = std::lower_bound(v.begin(), v.end(), x,
                               [](const T* a, const T* b) { return a->serial() < b->serial(); });
    if (it != v.end() && *it == x) return;
    v.insert(it, x);
}

// Removes by pointer and keeps the order of the rest; an absent element is a no-op, so callers
// need not check first.
template <class T>
void EraseOne(std::vector<T*>& v, const T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// Volumes only weight the solids against each other when RebuildBody places the centre of mass;
// the total mass still comes from the Rigidbody. A box with half extents of 0.5 gives 8 * 0.125 =
// 1.
float ShapeVolume(const btCollisionShape& s) {
    constexpr float kPi = 3.14159265f;
    switch (s.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin();
            return 8.0f * h.x() * h.y() * h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(s).getRadius();
            return 4.0f / 3.0f * kPi * r * r * r;
        }
        // A cylinder of length 2 * half height plus the two caps, which together make one sphere.
        // Radius 0.5 and half height 1 give about 1.571 + 0.524 = 2.094.
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            const float r = c.getRadius();
            return kPi * r * r * 2.0f * c.getHalfHeight() + 4.0f / 3.0f * kPi * r * r * r;
        }
        // Other shapes, such as convex hulls, count as their bounding box in their own axes, which
        // is never smaller than the shape itself.
        default: {
            btVector3 lo, hi;
            s.getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 d = hi - lo;
            return std::max(0.0f, d.x() * d.y() * d.z());
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Colliders

Rigidbody* PhysicsWorldImpl::ResolveBody(const Collider& c) const {
    for (const GameObject* go = &c.gameObject(); go; go = go->parent())
        if (go->physicsBodies > 0)
            for (const auto& comp : go->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                    rb && !rb->destroyed() && rb->m_rt->registered && rb->m_world == &owner)
                    return rb;
    return nullptr;
}

// Flattens the fields a built collider depends on into one array, so that a single comparison in
// EnsureShape notices an edit to any of them.
void PhysicsWorldImpl::MakeKey(const Collider& c, std::array<float, kColliderKeySize>& key) const {
    // A shape may write fewer than kMaxShapeParams values; zeroing the rest keeps two keys of an
    // unchanged collider equal.
    key.fill(0.0f);
    key[0] = c.isTrigger ? 1.0f : 0.0f;
    key[1] = c.center.x;
    key[2] = c.center.y;
    key[3] = c.center.z;
    key[4] = c.friction;
    key[5] = c.bounciness;
    key[6] = c.rollingFriction;
    c.ShapeParams(key.data() + 7);
}

// World pose of the shape, with the centre offset applied. The pose itself has no scale;
// BuildShape receives that separately.
btTransform PhysicsWorldImpl::ColliderPose(const Collider& c) const {
    const Transform& t = c.transform();
    return Pose(t.TransformPoint(c.center), t.rotation());
}

bool PhysicsWorldImpl::EnsureShape(Collider& c) {
    ColliderRuntime& rt = *c.m_rt;
    std::array<float, kColliderKeySize> key;
    MakeKey(c, key);
    const Vector3 scale = c.transform().lossyScale();
    if (rt.built && key == rt.key && scale == rt.scale) return false;
    // The trigger flag and the materials are no part of the shape, and a new scale only
    // resizes it: a collider switched between trigger and solid (a ragdoll's limbs, at
    // whatever size the animation left them) keeps its shape. The shape is out of Bullet
    // here (its owner was taken out), so it may change size.
    if (rt.built && rt.shape && std::equal(key.begin() + 7, key.end(), rt.key.begin() + 7) &&
        key[1] == rt.key[1] && key[2] == rt.key[2] && key[3] == rt.key[3] &&
        (scale == rt.scale || c.ResizeShape(*rt.shape, scale))) {
        rt.key = key;
        rt.scale = scale;
        rt.trigger = c.isTrigger;
        return true;
    }
    rt.shape.reset();
    rt.meshArray.reset();
    rt.shape = c.BuildShape(scale, rt);
    rt.key = key;
    rt.scale = scale;
    rt.trigger = c.isTrigger;
    rt.built = true;
    return true;
}

void PhysicsWorldImpl::RecordTransform(Collider& c) {
    ColliderRuntime& rt = *c.m_rt;
    rt.version = c.transform().version();
    rt.parent = c.gameObject().parent();
    rt.layer = c.gameObject().layer();
}

void PhysicsWorldImpl::AddObject(btCollisionObject* o) {
    Changed();
    // The groups only matter to foreign objects; the layer filter decides for ours.
    world->addCollisionObject(o, btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

void PhysicsWorldImpl::RemoveOwnObject(Collider& c) {
    ColliderRuntime& rt = *c.m_rt;
    if (!rt.objectInWorld) return;
    Changed();
    world->removeCollisionObject(rt.object.get());
    rt.objectInWorld = false;
}

void PhysicsWorldImpl::RebuildStatic(Collider& c) {
    ColliderRuntime& rt = *c.m_rt;
    Changed();
    RemoveOwnObject(c);
    EnsureShape(c);
    rt.solidIndex = -1;
    RecordTransform(c);
    if (!rt.shape) return;
    if (!rt.object) rt.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *rt.object;
    o.setCollisionShape(rt.shape.get());
    const btTransform pose = ColliderPose(c);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (rt.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(c.friction);
    o.setRestitution(c.bounciness);
    o.setRollingFriction(c.rollingFriction);
    rt.handle = PhysicsHandle{nullptr, &c, rt.layer, rt.trigger, false, false};
    o.setUserPointer(&rt.handle);
    o.setUserIndex(kWobbleObject);
    AddObject(&o);
    // Like Bullet's own static bodies: nothing to simulate, so two still things never meet.
    o.forceActivationState(ISLAND_SLEEPING);
    rt.objectInWorld = true;
}

void PhysicsWorldImpl::AddCollider(Collider& c) {
    ColliderRuntime& rt = *c.m_rt;
    if (rt.registered) return;
    rt.registered = true;
    Changed();
    ListCollider(c);
    fresh.push_back(&c);
    Rigidbody* b = ResolveBody(c);
    rt.body = b;
    rt.solidIndex = -1;
    if (b) {
        InsertBySerial(b->m_rt->colliders, &c);
        RebuildBody(*b);
    } else {
        RebuildStatic(c);
    }
    RebuildDirtyBodies(false);
}

namespace {

bool SlotBefore(const PhysicsWorldImpl::ColliderSlot& slot, uint64_t serial) {
    return slot.serial < serial;
}

}  // namespace

void PhysicsWorldImpl::ListCollider(Collider& c) {
    auto it = std::lower_bound(colliders.begin(), colliders.end(), c.serial(), SlotBefore);
    if (it != colliders.end() && it->serial == c.serial()) {
        // Its own hole (it left and comes back), or already listed.
        if (!it->collider) --colliderHoles;
        it->collider = &c;
        return;
    }
    colliders.insert(it, ColliderSlot{c.serial(), &c});
}

void PhysicsWorldImpl::UnlistCollider(Collider& c) {
    auto it = std::lower_bound(colliders.begin(), colliders.end(), c.serial(), SlotBefore);
    if (it == colliders.end() || it->collider != &c) return;
    it->collider = nullptr;
    if (++colliderHoles * 2 <= colliders.size()) return;
    std::erase_if(colliders, [](const ColliderSlot& slot) { return !slot.collider; });
    colliderHoles = 0;
}

void PhysicsWorldImpl::RemoveCollider(Collider& c) {
    ColliderRuntime& rt = *c.m_rt;
    if (!rt.registered) return;
    Changed();
    ForgetPairs(c);
    RemoveOwnObject(c);
    if (Rigidbody* b = rt.body) {
        BodyRuntime& brt = *b->m_rt;
        TakeOut(*b);
        EraseOne(brt.colliders, &c);
        EraseOne(brt.solids, &c);
        rt.body = nullptr;
    }
    rt.solidIndex = -1;
    UnlistCollider(c);
    EraseOne(fresh, &c);
    rt.registered = false;
    RebuildDirtyBodies(false);
}

void PhysicsWorldImpl::ReleaseCollider(Collider& c) {
    RemoveCollider(c);
    ColliderRuntime& rt = *c.m_rt;
    rt.object.reset();
    rt.shape.reset();
    rt.hull.reset();
    rt.meshArray.reset();
    rt.meshVertices = {};
    rt.meshIndices = {};
    rt.built = false;
}

// Both the old and the new body are left out of Bullet and dirty, so the caller must finish with a
// rebuild. Moving several colliders this way costs one rebuild per body instead of one per
// collider. With a null body the collider is static at once.
void PhysicsWorldImpl::Rehome(Collider& c, Rigidbody* body) {
    ColliderRuntime& rt = *c.m_rt;
    ForgetPairs(c);
    RemoveOwnObject(c);
    if (Rigidbody* old = rt.body) {
        TakeOut(*old);
        EraseOne(old->m_rt->colliders, &c);
        EraseOne(old->m_rt->solids, &c);
    }
    rt.body = body;
    rt.solidIndex = -1;
    if (body) {
        InsertBySerial(body->m_rt->colliders, &c);
        TakeOut(*body);
    } else {
        RebuildStatic(c);
    }
}

// ---------------------------------------------------------------------------------------
// Bodies

void PhysicsWorldImpl::TakeOut(Rigidbody& b) {
    BodyRuntime& rt = *b.m_rt;
    Changed();
    DetachJoints(b);
    if (rt.inBullet) world->removeRigidBody(rt.body.get());
    rt.inBullet = false;
    for (Collider* c : rt.colliders) RemoveOwnObject(*c);
    MarkDirty(b);
}

void PhysicsWorldImpl::MarkDirty(Rigidbody& b) {
    if (!b.m_rt->dirty) dirtyBodies.push_back(&b);
    b.m_rt->dirty = true;
}

void PhysicsWorldImpl::AddBody(Rigidbody& b) {
    BodyRuntime& rt = *b.m_rt;
    if (rt.registered) return;
    rt.registered = true;
    Changed();
    ++b.gameObject().physicsBodies;
    InsertBySerial(bodies, &b);
    writeOrder.push_back(&b);
    writeOrderDirty = true;
    if (!rt.body) {
        rt.compound = std::make_unique<btCompoundShape>(true, 0);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, rt.compound.get(),
                                                      btVector3(0.1f, 0.1f, 0.1f));
        rt.body = std::make_unique<btRigidBody>(info);
    }
    rt.body->setLinearVelocity(ToBt(b.m_velocity));
    rt.body->setAngularVelocity(ToBt(b.m_angularVelocity));
    rt.move = rt.turn = rt.moved = false;
    rt.angularAcceleration = Vector3(0.0f);
    MarkDirty(b);
    // Colliders already in the world below this body now move with it.
    scratchColliders.clear();
    b.gameObject().GetComponentsInChildren<Collider>(scratchColliders);
    for (Collider* c : scratchColliders) {
        if (!c->m_rt->registered || c->m_world != &owner) continue;
        Rigidbody* nb = ResolveBody(*c);
        if (nb != c->m_rt->body) Rehome(*c, nb);
    }
    RebuildBody(b);
    RebuildDirtyBodies(false);
}

void PhysicsWorldImpl::RemoveBody(Rigidbody& b) {
    BodyRuntime& rt = *b.m_rt;
    if (!rt.registered) return;
    b.m_velocity = FromBt(rt.body->getLinearVelocity());
    b.m_angularVelocity = FromBt(rt.body->getAngularVelocity());
    TakeOut(b);
    rt.dirty = false;
    rt.registered = false;
    --b.gameObject().physicsBodies;
    std::erase(dirtyBodies, &b);
    EraseOne(bodies, &b);
    EraseOne(writeOrder, &b);
    EraseOne(movedBodies, &b);
    scratchColliders.assign(rt.colliders.begin(), rt.colliders.end());
    rt.colliders.clear();
    rt.solids.clear();
    for (Collider* c : scratchColliders) {
        ColliderRuntime& crt = *c->m_rt;
        ForgetPairs(*c);
        crt.body = nullptr;
        crt.solidIndex = -1;
        RemoveOwnObject(*c);
        // Going away too (the object is being deactivated or destroyed): its own OnDisable
        // takes it out, so it need not become static first.
        const GameObject& go = c->gameObject();
        if (!go.activeInHierarchy() || go.destroyed() || c->destroyed()) continue;
        Rigidbody* nb = ResolveBody(*c);
        crt.body = nb;
        if (nb) {
            InsertBySerial(nb->m_rt->colliders, c);
            TakeOut(*nb);
        } else {
            RebuildStatic(*c);
        }
    }
    scratchColliders.clear();
    RebuildDirtyBodies(false);
}

void PhysicsWorldImpl::ReleaseBody(Rigidbody& b) {
    RemoveBody(b);
    // A body taken out while outside the world may still be listed.
    std::erase(dirtyBodies, &b);
    ForgetJointsOf(b);
    BodyRuntime& rt = *b.m_rt;
    rt.body.reset();
    rt.compound.reset();
}

void PhysicsWorldImpl::RebuildDirtyBodies(bool all) {
    if (all) {
        for (Rigidbody* b : bodies)
            if (b->m_rt->dirty) RebuildBody(*b);
        dirtyBodies.clear();
        return;
    }
    // In serial order, as a walk over every body would meet them.
    dirtyWork.swap(dirtyBodies);
    std::sort(dirtyWork.begin(), dirtyWork.end(),
              [](const Rigidbody* a, const Rigidbody* b) { return a->serial() < b->serial(); });
    dirtyWork.erase(std::unique(dirtyWork.begin(), dirtyWork.end()), dirtyWork.end());
    for (Rigidbody* b : dirtyWork) {
        if (!b->m_rt->dirty || !b->m_rt->registered) continue;
        // A body whose object is going away stays dirty and is rebuilt only if it is still
        // here at the step (which rebuilds every dirty body).
        const GameObject& go = b->gameObject();
        if (!go.activeInHierarchy() || go.destroyed()) continue;
        RebuildBody(*b);
    }
    dirtyWork.clear();
}

void PhysicsWorldImpl::RebuildBody(Rigidbody& b) {
    BodyRuntime& rt = *b.m_rt;
    TakeOut(b);
    Changed();
    rt.dirty = false;
    ++bodyBuilds;
    // Leaving the world ends the body's contacts quietly, as disabling its colliders would.
    if (rt.simulated && !b.simulated)
        for (Collider* c : rt.colliders) ForgetPairs(*c);
    rt.simulated = b.simulated;
    GameObject& go = b.gameObject();
    const Transform& tr = go.transform();
    const btTransform objectPose = Pose(tr.position(), tr.rotation());
    const btTransform toBody = objectPose.inverse();
    const bool kinematic = b.isKinematic;
    const int layer = go.layer();

    rt.solids.clear();
    // Room for every collider as a solid, taken when the body is first built: a body whose
    // triggers turn solid later (a ragdoll's limbs) then grows nothing in play.
    rt.solids.reserve(rt.colliders.size());
    rt.hasTriggers = false;
    for (Collider* c : rt.colliders) {
        ColliderRuntime& crt = *c->m_rt;
        crt.solidIndex = -1;
        EnsureShape(*c);
        RecordTransform(*c);
        if (!crt.shape) continue;
        crt.local = toBody * ColliderPose(*c);
        // Every collider of a body gets the object a trigger needs when the body is first
        // built, so a solid that turns trigger in play (a ragdolled character's capsule) makes
        // none then.
        if (!crt.object) crt.object = std::make_unique<btCollisionObject>();
        if (crt.trigger) {
            btCollisionObject& o = *crt.object;
            o.setCollisionShape(crt.shape.get());
            // Moved by the world each step, never simulated, never pushing.
            o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o.setFriction(c->friction);
            o.setRestitution(c->bounciness);
            crt.handle = PhysicsHandle{&b, c, crt.layer, true, !kinematic, false};
            o.setUserPointer(&crt.handle);
            o.setUserIndex(kWobbleObject);
            rt.hasTriggers = true;
            continue;
        }
        if (c->concave() && !kinematic) {
            if (!crt.warnedConcave)
                Log::Warn("MeshCollider on '" + c->gameObject().Path() +
                          "': a concave mesh cannot move with a dynamic Rigidbody; it is left "
                          "out (set convex, or make the body kinematic)");
            crt.warnedConcave = true;
            continue;
        }
        crt.solidIndex = static_cast<int>(rt.solids.size());
        rt.solids.push_back(c);
    }

    btCollisionShape* shape = nullptr;
    if (rt.solids.size() == 1) {
        // One shape: the body's frame is the shape's own, no compound needed.
        rt.offset = rt.solids[0]->m_rt->local;
        shape = rt.solids[0]->m_rt->shape.get();
    } else {
        // The body keeps its compound: emptied and filled again, it costs no heap when a
        // body is rebuilt over and over (a ragdoll switched on and off).
        if (!rt.compound) {
            rt.compound =
                std::make_unique<btCompoundShape>(true, static_cast<int>(rt.solids.size()));
        } else {
            for (int i = rt.compound->getNumChildShapes() - 1; i >= 0; --i)
                rt.compound->removeChildShapeByIndex(i);
        }
        btVector3 com(0, 0, 0);
        float total = 0.0f;
        for (Collider* c : rt.solids) {
            const float v = ShapeVolume(*c->m_rt->shape);
            com += c->m_rt->local.getOrigin() * v;
            total += v;
        }
        if (total > 0.0f) {
            com /= total;
        } else if (!rt.solids.empty()) {
            com.setZero();
            for (Collider* c : rt.solids) com += c->m_rt->local.getOrigin();
            com /= static_cast<float>(rt.solids.size());
        }
        rt.offset = btTransform(btQuaternion::getIdentity(), com);
        for (Collider* c : rt.solids) {
            const btTransform& l = c->m_rt->local;
            rt.compound->addChildShape(btTransform(l.getBasis(), l.getOrigin() - com),
                                       c->m_rt->shape.get());
        }
        shape = rt.compound.get();
    }
    rt.offsetInverse = rt.offset.inverse();

    btRigidBody& body = *rt.body;
    body.setCollisionShape(shape);
    const float mass = std::max(b.mass, kMinMass);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // Its velocity is only ever how it was moved: one given while it was dynamic would
        // come back when it turns dynamic again.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        // Kinematic, not static: Bullet then derives its velocity from how it moved.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        btVector3 inertia(0, 0, 0);
        if (rt.solids.empty())
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        else
            shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    const btTransform pose = objectPose * rt.offset;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    if (!rt.solids.empty()) {
        body.setFriction(rt.solids[0]->friction);
        body.setRestitution(rt.solids[0]->bounciness);
        body.setRollingFriction(rt.solids[0]->rollingFriction);
    }
    // Drag is applied by the world in the game's own form.
    body.setDamping(0.0f, 0.0f);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rt.handle = PhysicsHandle{&b, nullptr, layer, false, !kinematic, rt.solids.empty()};
    body.setUserPointer(&rt.handle);
    body.setUserIndex(kWobbleObject);

    rt.mass = b.mass;
    rt.kinematic = kinematic;
    rt.layer = layer;
    ApplyGravity(b);
    ApplyConstraints(b);

    rt.version = tr.version();
    rt.parent = go.parent();
    const int depth = DepthOf(go);
    if (depth != rt.depth) writeOrderDirty = true;
    rt.depth = depth;
    // Out of the world the body is complete but has no broadphase entry, nor its triggers.
    if (!rt.simulated) return;

    world->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (kinematic && rt.solids.empty()) {
        // Nothing can touch it and it moves nothing: asleep, Bullet neither keeps its
        // broadphase box up to date nor derives a velocity for it (its triggers move alone).
        body.forceActivationState(ISLAND_SLEEPING);
    } else if (kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    rt.inBullet = true;

    if (rt.hasTriggers) {
        PlaceTriggers(b);
        for (Collider* c : rt.colliders) {
            ColliderRuntime& crt = *c->m_rt;
            if (!crt.trigger || !crt.shape || !crt.object) continue;
            AddObject(crt.object.get());
            crt.object->forceActivationState(DISABLE_DEACTIVATION);
            crt.objectInWorld = true;
        }
    }
}

void PhysicsWorldImpl::PlaceTriggers(Rigidbody& b) {
    BodyRuntime& rt = *b.m_rt;
    // Undoes the centre of mass offset to get the object's pose from the simulated body, then
    // applies each trigger's local pose to it.
    const btTransform objectPose = rt.body->getWorldTransform() * rt.offsetInverse;
    for (Collider* c : rt.colliders) {
        ColliderRuntime& crt = *c->m_rt;
        if (!crt.trigger || !crt.object) continue;
        crt.object->setWorldTransform(objectPose * crt.local);
    }
}

// Bullet turns the acceleration into a force using the body's current mass, so RebuildBody calls
// this after setting the mass.
void PhysicsWorldImpl::ApplyGravity(Rigidbody& b) {
    BodyRuntime& rt = *b.m_rt;
    rt.useGravity = b.useGravity;
    if (!rt.body) return;
    const bool falls = b.useGravity && !rt.kinematic;
    rt.body->setGravity(falls ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorldImpl::ApplyConstraints(Rigidbody& b) {
    BodyRuntime& rt = *b.m_rt;
    rt.constraints = b.constraints;
    if (!rt.body) return;
    const auto c = b.constraints;
    using RC = RigidbodyConstraints;
    // A factor of 0 blocks motion along a frozen axis, 1 leaves it free.
    const btVector3 lin(HasAny(c, RC::FreezePositionX) ? 0.0f : 1.0f,
                        HasAny(c, RC::FreezePositionY) ? 0.0f : 1.0f,
                        HasAny(c, RC::FreezePositionZ) ? 0.0f : 1.0f);
    const btVector3 ang(HasAny(c, RC::FreezeRotationX) ? 0.0f : 1.0f,
                        HasAny(c, RC::FreezeRotationY) ? 0.0f : 1.0f,
                        HasAny(c, RC::FreezeRotationZ) ? 0.0f : 1.0f);
    btRigidBody& body = *rt.body;
    body.setLinearFactor(lin);
    body.setAngularFactor(ang);
    // Also removes speed the body already has on frozen axes: with Y frozen, (3, -5, 0) becomes
    // (3, 0, 0).
    body.setLinearVelocity(body.getLinearVelocity() * lin);
    body.setAngularVelocity(body.getAngularVelocity() * ang);
}

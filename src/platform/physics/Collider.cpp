#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Reflect.h"

namespace {

uint64_t NextColliderSerial() {
    static uint64_t next = 0;
    return ++next;
}

}  // namespace

// Collider itself is abstract: a table with fields but no factory, so data can name it as a
// base ("#Collider") but never add one.
WOBBLE_COMPONENT(Collider) {
    WOBBLE_FIELD(isTrigger);
    WOBBLE_FIELD(center);
    WOBBLE_FIELD(friction);
    WOBBLE_FIELD(bounciness);
    WOBBLE_FIELD(rollingFriction);
}

Collider::Collider() : m_rt(std::make_unique<ColliderRuntime>()), m_serial(NextColliderSerial()) {}

Collider::~Collider() {
    // Normally OnDisable and OnDestroy came first; this only guards Bullet from a dangling
    // object.
    if (m_world && m_rt->registered) m_world->m_impl->RemoveCollider(*this);
}

void Collider::OnEnable() {
    Engine* engine = gameObject().engine();
    PhysicsWorld* world = engine ? engine->Module<PhysicsWorld>() : nullptr;
    if (!world) return;
    m_world = world;
    world->m_impl->AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_world) m_world->m_impl->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (m_world) m_world->m_impl->ReleaseCollider(*this);
    m_world = nullptr;
}

void Collider::ApplyEdits() {
    if (!m_world || !m_rt->registered) return;
    PhysicsWorldImpl& w = *m_world->m_impl;
    if (w.RefreshIfEdited(*this)) w.RebuildDirtyBodies(false);
}

bool Collider::ResizeShape(btCollisionShape&, const Vector3&) const {
    return false;
}

Rigidbody* Collider::attachedRigidbody() const {
    return m_rt->registered ? m_rt->body : nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    return WorldBounds(t.TransformPoint(center), t.rotation(), t.lossyScale());
}

#include "platform/physics/Collider.h"

#include <typeindex>

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Reflect.h"

namespace {

uint64_t NextColliderSerial() {
    static uint64_t next = 0;
    return ++next;
}

// Collider itself is abstract: registered by hand, with fields but no factory, so data can
// name it as a base ("#Collider") but never add one.
const bool g_colliderRegistered = [] {
    TypeInfo& info = TypeRegistry::Add("Collider", std::type_index(typeid(Collider)));
    info.isComponent = true;
    info.hooks = HookMaskOf<Collider>();
    TypeBuilder<Collider> t(info);
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("center", &Collider::center);
    t.Field("friction", &Collider::friction);
    t.Field("bounciness", &Collider::bounciness);
    t.Field("rollingFriction", &Collider::rollingFriction);
    return true;
}();

}  // namespace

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

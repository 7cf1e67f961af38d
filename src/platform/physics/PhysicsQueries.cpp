// Ray casts, sphere casts and overlap tests. Each filters by the layer of the collider's own
// object and by its trigger flag, and skips what it starts inside of: a cast that begins in
// a collider (a ground probe from inside the character's own capsule) looks past it.

#include <algorithm>

#include "platform/physics/PhysicsInternal.h"

using namespace physics_detail;

namespace {

// Radius of the probe that finds the colliders a ray starts inside of.
constexpr float kRayStartProbe = 0.001f;

bool Accepts(const Collider& c, uint32_t mask, bool triggers) {
    const ColliderRuntime& rt = PhysicsWorldImpl::RuntimeOf(c);
    if (!rt.registered) return false;
    if (!(mask & (1u << static_cast<uint32_t>(c.gameObject().layer())))) return false;
    return triggers || !rt.trigger;
}

bool Skipped(const Collider& c, uint32_t stamp) {
    return PhysicsWorldImpl::RuntimeOf(c).queryStamp == stamp;
}

// An object worth testing at all; a body's colliders are checked one by one on a hit.
bool ObjectWanted(const btBroadphaseProxy* proxy, uint32_t mask, bool triggers, uint32_t stamp) {
    const PhysicsHandle* h = HandleOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!h) return false;
    if (h->collider) return Accepts(*h->collider, mask, triggers) && !Skipped(*h->collider, stamp);
    // A body of one solid is judged by it, so a probe never runs the narrow phase against a
    // capsule it starts inside of or whose layer it does not want.
    const auto& solids = PhysicsWorldImpl::RuntimeOf(*h->body).solids;
    if (solids.size() == 1)
        return Accepts(*solids[0], mask, triggers) && !Skipped(*solids[0], stamp);
    return !solids.empty();
}

struct OverlapCallback : public btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    uint32_t mask = 0;
    bool triggers = true;
    uint32_t stamp = 0;
    std::vector<Collider*>* out = nullptr;
    int count = 0;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectWanted(proxy, mask, triggers, stamp);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        if (cp.getDistance() >= 0.0f) return 0.0f;
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* o =
            probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const PhysicsHandle* h = HandleOf(o);
        if (!h) return 0.0f;
        Collider* c = PhysicsWorldImpl::ColliderOf(*h, probeFirst ? index1 : index0);
        if (!c || !Accepts(*c, mask, triggers) || Skipped(*c, stamp)) return 0.0f;
        PhysicsWorldImpl::RuntimeOf(*c).queryStamp = stamp;
        ++count;
        if (out) out->push_back(c);
        return 0.0f;
    }
};

// The collider a sweep or ray result names, when it should become the nearest hit so far:
// wanted by the mask and trigger rule, not skipped, and nearer than `best` (ties go to the
// older collider, so results do not depend on Bullet's visiting order).
Collider* NearerHit(const btCollisionObject* object,
                    const btCollisionWorld::LocalShapeInfo* shapeInfo, btScalar fraction,
                    btScalar closest, const Collider* best, uint32_t mask, bool triggers,
                    uint32_t stamp) {
    const PhysicsHandle* h = HandleOf(object);
    if (!h) return nullptr;
    const int child = shapeInfo ? shapeInfo->m_triangleIndex : -1;
    Collider* c = PhysicsWorldImpl::ColliderOf(*h, child);
    if (!c || !Accepts(*c, mask, triggers) || Skipped(*c, stamp)) return nullptr;
    if (fraction > closest) return nullptr;
    if (best && fraction == closest && best->serial() < c->serial()) return nullptr;
    return c;
}

struct SweepCallback : public btCollisionWorld::ConvexResultCallback {
    uint32_t mask = 0;
    bool triggers = true;
    uint32_t stamp = 0;
    Collider* best = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectWanted(proxy, mask, triggers, stamp);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = NearerHit(r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitFraction,
                                m_closestHitFraction, best, mask, triggers, stamp);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

struct RayCallback : public btCollisionWorld::RayResultCallback {
    uint32_t mask = 0;
    bool triggers = true;
    uint32_t stamp = 0;
    Collider* best = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectWanted(proxy, mask, triggers, stamp);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = NearerHit(r.m_collisionObject, r.m_localShapeInfo, r.m_hitFraction,
                                m_closestHitFraction, best, mask, triggers, stamp);
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

void FillHit(RaycastHit& hit, Collider& c, const Vector3& point, Vector3 normal,
             const Vector3& direction, float distance) {
    normal = Math::Normalize(normal);
    if (glm::dot(normal, direction) > 0.0f) normal = -normal;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = &c;
    hit.rigidbody = c.attachedRigidbody();
    hit.gameObject = &c.gameObject();
}

}  // namespace

int PhysicsWorldImpl::OverlapSphere(const Vector3& center, float radius,
                                    std::vector<Collider*>* out, uint32_t layerMask,
                                    QueryTriggerInteraction triggers, uint32_t stamp) {
    if (!(radius > 0.0f)) return 0;
    SyncFresh();
    RefreshAabbs();
    querySphere->setUnscaledRadius(radius);
    queryObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb;
    cb.probe = queryObject.get();
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(triggers);
    cb.stamp = stamp;
    cb.out = out;
    world->contactTest(queryObject.get(), cb);
    if (out)
        std::sort(out->begin(), out->end(),
                  [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    return cb.count;
}

bool PhysicsWorldImpl::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                  RaycastHit& hit, float maxDistance, uint32_t layerMask,
                                  QueryTriggerInteraction triggers) {
    const Vector3 dir = Math::Normalize(direction);
    const float range = std::min(maxDistance, Physics::kMaxQueryDistance);
    if (dir == Vector3(0.0f) || !(radius > 0.0f) || !(range > 0.0f)) return false;
    const uint32_t stamp = NextStamp();
    // Colliders the sphere already overlaps where it starts are not hits.
    OverlapSphere(origin, radius, nullptr, layerMask, triggers, stamp);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * range));
    SweepCallback cb;
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(triggers);
    cb.stamp = stamp;
    world->convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.best) return false;
    FillHit(hit, *cb.best, FromBt(cb.point), FromBt(cb.normal), dir,
            cb.m_closestHitFraction * range);
    return true;
}

bool PhysicsWorldImpl::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                               float maxDistance, uint32_t layerMask,
                               QueryTriggerInteraction triggers) {
    const Vector3 dir = Math::Normalize(direction);
    const float range = std::min(maxDistance, Physics::kMaxQueryDistance);
    if (dir == Vector3(0.0f) || !(range > 0.0f)) return false;
    const uint32_t stamp = NextStamp();
    OverlapSphere(origin, kRayStartProbe, nullptr, layerMask, triggers, stamp);
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * range);
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = HitsTriggers(triggers);
    cb.stamp = stamp;
    world->rayTest(from, to, cb);
    if (!cb.best) return false;
    const float distance = cb.m_closestHitFraction * range;
    FillHit(hit, *cb.best, origin + dir * distance, FromBt(cb.normal), dir, distance);
    return true;
}

// Ray casts, sphere casts and overlap tests. Each filters by the layer of the collider's own
// object and by its trigger flag, and skips what it starts inside of: a cast that begins in
// a collider (a ground probe from inside the character's own capsule) looks past it.

#include <algorithm>

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Reflect.h"

using namespace physics_detail;

// A hit is a record scene data may hold (a character keeps its last one).
WOBBLE_RECORD(RaycastHit) {
    WOBBLE_FIELD(point);
    WOBBLE_FIELD(normal);
    WOBBLE_FIELD(distance);
    WOBBLE_FIELD(collider);
    WOBBLE_FIELD(rigidbody);
    WOBBLE_FIELD(gameObject);
}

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

// Whether a sphere overlaps a sphere, capsule or box shape placed at `pose`: 1 or 0 when
// the shape is one of those, -1 to leave it to Bullet's narrow phase. The shapes' sizes
// are their true ones (a sphere's or capsule's margin is its radius, a box's lies inside
// it), so this agrees with Bullet's contacts; probes meet mostly these, and Bullet's
// general path costs a collision algorithm and a manifold per shape.
int PrimitiveOverlap(const btCollisionShape& shape, const btTransform& pose, const btVector3& c,
                     btScalar r) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar reach = static_cast<const btSphereShape&>(shape).getRadius() + r;
            return (c - pose.getOrigin()).length2() < reach * reach ? 1 : 0;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const btVector3 p = pose.invXform(c);
            const int axis = capsule.getUpAxis();
            btVector3 q = p;
            q[(axis + 1) % 3] = 0;
            q[(axis + 2) % 3] = 0;
            q[axis] = btClamped(p[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
            const btScalar reach = capsule.getRadius() + r;
            return (p - q).length2() < reach * reach ? 1 : 0;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            const btVector3 p = pose.invXform(c);
            const btVector3 q(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()),
                              btClamped(p.z(), -h.z(), h.z()));
            return (p - q).length2() < r * r ? 1 : 0;
        }
        default:
            return -1;
    }
}

// The features of the convex hull a query meets, when it is its collider's own shape (a
// static hull, or a body's only solid); null otherwise.
const HullFeatures* HullOf(const btCollisionObject& o, const btCollisionShape& shape) {
    if (shape.getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE) return nullptr;
    const PhysicsHandle* h = HandleOf(&o);
    if (!h) return nullptr;
    const Collider* c = h->collider;
    if (!c && h->body) {
        const auto& solids = PhysicsWorldImpl::RuntimeOf(*h->body).solids;
        if (solids.size() == 1) c = solids[0];
    }
    if (!c) return nullptr;
    const ColliderRuntime& rt = PhysicsWorldImpl::RuntimeOf(*c);
    return rt.shape.get() == &shape ? rt.hull.get() : nullptr;
}

// A query's ball stays this far beyond a hull's face before the hull is put aside unasked:
// Bullet's narrow phase meets nothing there either, and what comes nearer it answers itself,
// so queries find what they found before, only without testing hulls they cannot touch.
constexpr btScalar kHullSlack = 0.05f;

// 0 when a ball at c of radius R (the hull's margin included, as Bullet counts it) lies
// beyond one of the hull's faces, so cannot touch it; -1 to leave it to Bullet.
int HullOverlap(const HullFeatures& hull, const btTransform& pose, const btVector3& c, btScalar R) {
    const btVector3 p = pose.invXform(c);
    for (const HullFeatures::Face& f : hull.faces)
        if (f.normal.dot(p) - f.offset >= R + kHullSlack) return 0;
    return -1;
}

struct OverlapCallback : public btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    btVector3 center{0, 0, 0};
    btScalar radius = 0;
    uint32_t mask = 0;
    bool triggers = true;
    uint32_t stamp = 0;
    std::vector<Collider*>* out = nullptr;
    // Found by the shortcut; `mutable` as Bullet asks through a const call.
    mutable int count = 0;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ObjectWanted(proxy, mask, triggers, stamp)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsHandle* h = HandleOf(o);
        Collider* c = h->collider;
        if (!c) {
            const auto& solids = PhysicsWorldImpl::RuntimeOf(*h->body).solids;
            if (solids.size() != 1) return true;
            c = solids[0];
        }
        const btCollisionShape& shape = *o->getCollisionShape();
        const HullFeatures* hull = HullOf(*o, shape);
        const int hit =
            hull ? HullOverlap(*hull, o->getWorldTransform(), center, radius + shape.getMargin())
                 : PrimitiveOverlap(shape, o->getWorldTransform(), center, radius);
        if (hit < 0) return true;
        if (hit == 1) Found(*c);
        return false;
    }

    void Found(Collider& c) const {
        PhysicsWorldImpl::RuntimeOf(c).queryStamp = stamp;
        ++count;
        if (out) out->push_back(&c);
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
        Found(*c);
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

// --- Sphere sweeps against spheres, capsules and boxes ----------------------------------
// A sphere of radius r moving from a by d (t from 0 to 1) meets a shape when its centre
// meets the shape grown by r. Each test gives the first t in [0, 1] and the outward normal
// there, or nothing. Casts never start inside what they hit (the probe's overlap pass has
// put those aside), so a start inside a grown shape is no hit.

struct SweepHit {
    btScalar t = 2;
    btVector3 normal{0, 0, 0};
};

// Centre path against a ball at c of radius R.
void SweepBall(const btVector3& a, const btVector3& d, const btVector3& c, btScalar R,
               SweepHit& best) {
    const btVector3 m = a - c;
    const btScalar A = d.length2();
    const btScalar B = m.dot(d);
    const btScalar C = m.length2() - R * R;
    if (C <= 0 || B >= 0 || A <= 0) return;
    const btScalar disc = B * B - A * C;
    if (disc < 0) return;
    const btScalar t = (-B - btSqrt(disc)) / A;
    if (t < 0 || t > 1 || t >= best.t) return;
    best.t = t;
    best.normal = (m + d * t).normalized();
}

// Centre path against the side of a cylinder of radius R around the segment p0-p1.
void SweepTube(const btVector3& a, const btVector3& d, const btVector3& p0, const btVector3& p1,
               btScalar R, SweepHit& best) {
    const btVector3 axis = p1 - p0;
    const btScalar len2 = axis.length2();
    if (len2 <= SIMD_EPSILON) return;
    const btVector3 u = axis / btSqrt(len2);
    const btVector3 m = a - p0;
    // Parts square to the axis.
    const btVector3 mp = m - u * m.dot(u);
    const btVector3 dp = d - u * d.dot(u);
    const btScalar A = dp.length2();
    const btScalar B = mp.dot(dp);
    const btScalar C = mp.length2() - R * R;
    if (C <= 0 || B >= 0 || A <= SIMD_EPSILON) return;
    const btScalar disc = B * B - A * C;
    if (disc < 0) return;
    const btScalar t = (-B - btSqrt(disc)) / A;
    if (t < 0 || t > 1 || t >= best.t) return;
    const btScalar along = (m + d * t).dot(u);
    if (along < 0 || along * along > len2) return;
    best.t = t;
    best.normal = (mp + dp * t).normalized();
}

// 1 hit (best filled, world space), 0 miss, -1 a shape left to Bullet.
int PrimitiveSweep(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                   const btVector3& to, btScalar r, SweepHit& best) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            SweepBall(from, to - from, pose.getOrigin(),
                      static_cast<const btSphereShape&>(shape).getRadius() + r, best);
            return best.t <= 1 ? 1 : 0;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            btVector3 half(0, 0, 0);
            half[capsule.getUpAxis()] = capsule.getHalfHeight();
            const btVector3 p0 = pose * -half, p1 = pose * half;
            const btScalar R = capsule.getRadius() + r;
            const btVector3 d = to - from;
            SweepTube(from, d, p0, p1, R, best);
            SweepBall(from, d, p0, R, best);
            SweepBall(from, d, p1, R, best);
            return best.t <= 1 ? 1 : 0;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            // In the box's frame: faces grown by r, edges as tubes, corners as balls.
            const btVector3 a = pose.invXform(from);
            const btVector3 d = pose.invXform(to) - a;
            SweepHit local;
            for (int axis = 0; axis < 3; ++axis) {
                for (int side = -1; side <= 1; side += 2) {
                    const btScalar plane = side * (h[axis] + r);
                    const btScalar start = a[axis] * side, step = d[axis] * side;
                    if (start <= h[axis] + r || step >= 0) continue;
                    const btScalar t = (plane - a[axis]) / d[axis];
                    if (t < 0 || t > 1 || t >= local.t) continue;
                    const btVector3 q = a + d * t;
                    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                    if (btFabs(q[u]) > h[u] || btFabs(q[v]) > h[v]) continue;
                    local.t = t;
                    local.normal.setZero();
                    local.normal[axis] = btScalar(side);
                }
            }
            for (int axis = 0; axis < 3; ++axis) {
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                for (int su = -1; su <= 1; su += 2)
                    for (int sv = -1; sv <= 1; sv += 2) {
                        btVector3 p0, p1;
                        p0[axis] = -h[axis];
                        p1[axis] = h[axis];
                        p0[u] = p1[u] = su * h[u];
                        p0[v] = p1[v] = sv * h[v];
                        SweepTube(a, d, p0, p1, r, local);
                    }
            }
            for (int corner = 0; corner < 8; ++corner)
                SweepBall(a, d,
                          btVector3(corner & 1 ? h.x() : -h.x(), corner & 2 ? h.y() : -h.y(),
                                    corner & 4 ? h.z() : -h.z()),
                          r, local);
            if (local.t > 1 || local.t >= best.t) return 0;
            best.t = local.t;
            best.normal = pose.getBasis() * local.normal;
            return 1;
        }
        default:
            return -1;
    }
}

// 0 when a ball of radius R swept from `from` to `to` stays beyond one of the hull's faces
// all the way (R includes the hull's margin), so cannot touch it; -1 to leave it to Bullet.
int HullSweep(const HullFeatures& hull, const btTransform& pose, const btVector3& from,
              const btVector3& to, btScalar R) {
    const btVector3 a = pose.invXform(from);
    const btVector3 b = pose.invXform(to);
    for (const HullFeatures::Face& f : hull.faces)
        if (f.normal.dot(a) - f.offset >= R + kHullSlack &&
            f.normal.dot(b) - f.offset >= R + kHullSlack)
            return 0;
    return -1;
}

// Walks the broadphase along a sphere's sweep like Bullet's own sweep, but answers the
// primitive shapes above itself and puts aside the convex hulls it cannot touch; anything
// else goes through Bullet's convex cast.
struct SphereSweep : public btBroadphaseRayCallback {
    const btConvexShape* sphere = nullptr;
    btScalar radius = 0;
    btTransform from, to;
    SweepCallback* result = nullptr;

    SphereSweep(const btConvexShape& s, btScalar r, const btTransform& f, const btTransform& t,
                SweepCallback& cb)
        : sphere(&s), radius(r), from(f), to(t), result(&cb) {
        const btVector3 path = to.getOrigin() - from.getOrigin();
        const btVector3 dir = path.fuzzyZero() ? btVector3(0, 0, 0) : path.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(path);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result->m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result->needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape& shape = *o->getCollisionShape();
        SweepHit hit;
        const HullFeatures* hull = HullOf(*o, shape);
        const int r = hull ? HullSweep(*hull, o->getWorldTransform(), from.getOrigin(),
                                       to.getOrigin(), radius + shape.getMargin())
                           : PrimitiveSweep(shape, o->getWorldTransform(), from.getOrigin(),
                                            to.getOrigin(), radius, hit);
        if (r < 0) {
            btCollisionWorld::objectQuerySingle(sphere, from, to, o, &shape, o->getWorldTransform(),
                                                *result, 0);
        } else if (r == 1 && hit.t <= result->m_closestHitFraction) {
            const btVector3 centre = from.getOrigin().lerp(to.getOrigin(), hit.t);
            btCollisionWorld::LocalConvexResult local(o, nullptr, hit.normal,
                                                      centre - hit.normal * radius, hit.t);
            result->addSingleResult(local, true);
        }
        return true;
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
    cb.center = ToBt(center);
    cb.radius = radius;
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
    ++queriesRun;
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
    SphereSweep sweep(sphere, radius, from, to, cb);
    const btVector3 reach(radius, radius, radius);
    world->getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), sweep, -reach, reach);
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
    ++queriesRun;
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

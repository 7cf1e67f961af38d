// One physics step and the events it produces. Nothing here allocates once the lists have
// grown to the scene's size: they are cleared, never freed, between steps.

#include <algorithm>
#include <utility>

#include "platform/physics/PhysicsInternal.h"

using namespace physics_detail;

namespace {

// Tested again before each delivery, since a callback may have destroyed or switched off a
// collider that was fine when the pair was collected.
bool Alive(const Collider& c) {
    const GameObject& go = c.gameObject();
    return PhysicsWorldImpl::RuntimeOf(c).registered && !c.destroyed() && !go.destroyed() &&
           go.activeInHierarchy();
}

// The velocity before the step of the collider's point `at` (null: of its centre): its body's,
// plus a kinematic body's turn about its centre (a dynamic body counts at its centre's
// velocity).
Vector3 VelocityBefore(const Collider& c, const Vector3* at) {
    const Rigidbody* b = c.attachedRigidbody();
    if (!b) return Vector3(0.0f);
    const BodyRuntime& rt = PhysicsWorldImpl::RuntimeOf(*b);
    if (!at) return rt.preStepVelocity;
    return rt.preStepVelocity + glm::cross(rt.preStepAngularVelocity, *at - rt.preStepCenter);
}

}  // namespace

void PhysicsWorldImpl::Step(float dt) {
    if (!(dt > 0.0f)) return;
    SyncLayerTable();
    fresh.clear();
    SyncColliders();
    SyncBodies(dt);
    SyncJoints();
    world->stepSimulation(dt, 0, dt);
    ++steps;
    Changed();
    WriteBack();
    CollectPairs();
    Dispatch();
}

void PhysicsWorldImpl::WriteBack() {
    if (writeOrderDirty) {
        std::sort(writeOrder.begin(), writeOrder.end(), [](const Rigidbody* a, const Rigidbody* b) {
            const int da = a->m_rt->depth, db = b->m_rt->depth;
            return da != db ? da < db : a->serial() < b->serial();
        });
        writeOrderDirty = false;
    }
    bool wrote = false;
    movedBodies.clear();
    for (Rigidbody* b : writeOrder) {
        BodyRuntime& rt = *b->m_rt;
        if (!rt.inBullet) continue;
        const btRigidBody& body = *rt.body;
        if (rt.kinematic ? !rt.moved : (!rt.wasActive && !body.isActive())) continue;
        const btTransform pose = body.getWorldTransform() * rt.offsetInverse;
        b->transform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        wrote = true;
        if (!rt.kinematic) movedBodies.push_back(b);
    }
    aabbsStale = !movedBodies.empty();
    if (!wrote) return;
    // Written poses change the versions below them too; what the world wrote is not an edit.
    for (Rigidbody* b : bodies) {
        BodyRuntime& rt = *b->m_rt;
        rt.version = b->transform().version();
        for (Collider* c : rt.colliders) c->m_rt->version = c->transform().version();
    }
}

// Bullet brings the boxes of what is awake up to date at the start of its step, before it
// integrates: what the step then moved (the dynamic bodies, and the triggers riding on them)
// has its boxes where it was. Kinematic bodies and their triggers were placed before the step
// and stay put, so only the moved list is refreshed, in serial order like the write-back.
void PhysicsWorldImpl::RefreshAabbs() {
    if (!aabbsStale) return;
    aabbsStale = false;
    std::sort(movedBodies.begin(), movedBodies.end(),
              [](const Rigidbody* a, const Rigidbody* b) { return a->serial() < b->serial(); });
    for (Rigidbody* b : movedBodies) {
        BodyRuntime& rt = *b->m_rt;
        if (!rt.inBullet || rt.kinematic || !rt.body->isActive()) continue;
        if (!rt.handle.hollow) world->updateSingleAabb(rt.body.get());
        if (!rt.hasTriggers) continue;
        PlaceTriggers(*b);
        for (Collider* c : rt.colliders)
            if (c->m_rt->objectInWorld && c->m_rt->trigger)
                world->updateSingleAabb(c->m_rt->object.get());
    }
    movedBodies.clear();
}

// ---------------------------------------------------------------------------------------
// Pairs

Collider* PhysicsWorldImpl::ColliderOf(const PhysicsHandle& h, int childIndex) {
    // A handle that names a collider settles it at once. Otherwise the child index picks among the
    // body's solids: with three solids, index 2 gives the third, while -1 or 3 falls back to the
    // first. Null means the body has no solids.
    if (h.collider) return h.collider;
    if (!h.body) return nullptr;
    const auto& solids = h.body->m_rt->solids;
    if (solids.empty()) return nullptr;
    if (solids.size() == 1) return solids[0];
    if (childIndex >= 0 && childIndex < static_cast<int>(solids.size())) return solids[childIndex];
    return solids[0];
}

void PhysicsWorldImpl::CollectPairs() {
    // Swapping keeps the capacity of both lists. The old `pairs` becomes what Dispatch compares
    // against.
    std::swap(pairs, previous);
    pairs.clear();
    points.clear();
    uint32_t seq = 0;
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const PhysicsHandle* h0 = HandleOf(m->getBody0());
        const PhysicsHandle* h1 = HandleOf(m->getBody1());
        if (!h0 || !h1) continue;
        const bool trigger = h0->trigger || h1->trigger;
        // An overlap is found anew every step. A kept point would outlive a trigger that
        // shrank in place, since Bullet re-measures it only from the poses.
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const float d = pt.getDistance();
            // Triggers report real overlap; contacts count from Bullet's contact margin on.
            if (trigger && d >= 0.0f) continue;
            Collider* c0 = ColliderOf(*h0, pt.m_index0);
            Collider* c1 = ColliderOf(*h1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // Ordering by serial gives a pair the same key whichever way round Bullet holds it. If
            // body0's collider has serial 9 and body1's has 4, lo is 4 and the normal is flipped,
            // so the stored normal points toward lo in either case.
            const bool swapped = c0->serial() > c1->serial();
            PairPoint p;
            p.lo = swapped ? c1 : c0;
            p.hi = swapped ? c0 : c1;
            p.loSerial = p.lo->serial();
            p.hiSerial = p.hi->serial();
            p.seq = seq++;
            p.trigger = trigger;
            p.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body1 toward body0.
            const Vector3 n01 = FromBt(pt.m_normalWorldOnB);
            p.normal = swapped ? -n01 : n01;
            p.separation = d;
            points.push_back(p);
            if (trigger) break;
        }
        if (trigger) m->clearManifold();
    }
    // std::sort is not stable, so seq keeps the points of one pair in the order they were found.
    std::sort(points.begin(), points.end(), [](const PairPoint& a, const PairPoint& b) {
        if (a.loSerial != b.loSerial) return a.loSerial < b.loSerial;
        if (a.hiSerial != b.hiSerial) return a.hiSerial < b.hiSerial;
        return a.seq < b.seq;
    });
    // Each run of equal keys becomes one pair that refers to its slice of `points`. Keys (1,2),
    // (1,2), (1,5) give a pair with first point 0 and count 2, then one with first point 2 and
    // count 1.
    for (uint32_t i = 0; i < points.size();) {
        const PairPoint& p = points[i];
        TouchPair t{p.loSerial, p.hiSerial, p.lo, p.hi, p.trigger, false, i, 0};
        while (i < points.size() && points[i].loSerial == p.loSerial &&
               points[i].hiSerial == p.hiSerial) {
            ++t.pointCount;
            ++i;
        }
        pairs.push_back(t);
    }
}

// During dispatch the entries are only marked, because Dispatch and the deliveries under it hold
// indices into both lists and erasing would shift them.
void PhysicsWorldImpl::ForgetPairs(const Collider& c) {
    if (dispatching) {
        auto mark = [&](std::vector<TouchPair>& list) {
            for (TouchPair& p : list)
                if (p.lo == &c || p.hi == &c) p.dead = true;
        };
        mark(pairs);
        mark(previous);
        purgePending = true;
        return;
    }
    // Between steps only `pairs` matters: it becomes the previous step's list.
    std::erase_if(pairs, [&](const TouchPair& p) { return p.lo == &c || p.hi == &c; });
}

void PhysicsWorldImpl::PurgeDeadPairs() {
    purgePending = false;
    std::erase_if(pairs, [](const TouchPair& p) { return p.dead; });
    previous.clear();
}

// ---------------------------------------------------------------------------------------
// Dispatch

void PhysicsWorldImpl::Dispatch() {
    dispatching = true;
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < previous.size()) {
        // Both lists are in key order, so one merge walk finds every change. With (1,2), (3,4) now
        // and (1,2), (2,3) before, (1,2) continues, (2,3) ends and (3,4) begins.
        if (j >= previous.size() || (i < pairs.size() && KeyLess(pairs[i], previous[j]))) {
            Begin(i++);
        } else if (i >= pairs.size() || KeyLess(previous[j], pairs[i])) {
            End(j++);
        } else {
            // A pair that turned from contact to trigger, or back, ends as its old kind and begins
            // as its new one.
            if (pairs[i].trigger == previous[j].trigger && !previous[j].dead) {
                Continue(i);
            } else {
                End(j);
                Begin(i);
            }
            ++i;
            ++j;
        }
    }
    dispatching = false;
    if (purgePending) PurgeDeadPairs();
    previous.clear();
}

void PhysicsWorldImpl::Begin(size_t index) {
    const Event e = pairs[index].trigger ? Event::TriggerEnter : Event::CollisionEnter;
    DeliverSide(pairs, index, e, true);
    DeliverSide(pairs, index, e, false);
}

void PhysicsWorldImpl::Continue(size_t index) {
    if (!pairs[index].trigger) return;
    DeliverSide(pairs, index, Event::TriggerStay, true);
    DeliverSide(pairs, index, Event::TriggerStay, false);
}

void PhysicsWorldImpl::End(size_t index) {
    if (!previous[index].trigger) return;
    DeliverSide(previous, index, Event::TriggerExit, true);
    DeliverSide(previous, index, Event::TriggerExit, false);
}

void PhysicsWorldImpl::DeliverSide(std::vector<TouchPair>& list, size_t index, Event e,
                                   bool selfIsLo) {
    if (list[index].dead) return;
    Collider& self = selfIsLo ? *list[index].lo : *list[index].hi;
    Collider& other = selfIsLo ? *list[index].hi : *list[index].lo;
    if (!Alive(self) || !Alive(other)) return;
    if (e == Event::CollisionEnter) {
        const TouchPair& p = list[index];
        Collision& col = collision;
        col.collider = &other;
        col.rigidbody = other.attachedRigidbody();
        col.gameObject = &other.gameObject();
        const float sign = selfIsLo ? 1.0f : -1.0f;
        col.contactCount = static_cast<int>(
            std::min<uint32_t>(p.pointCount, static_cast<uint32_t>(Collision::kMaxContacts)));
        // Measured where the two first touch.
        const Vector3* at = p.pointCount > 0 ? &points[p.firstPoint].point : nullptr;
        col.relativeVelocity = VelocityBefore(self, at) - VelocityBefore(other, at);
        for (int k = 0; k < col.contactCount; ++k) {
            const PairPoint& pp = points[p.firstPoint + static_cast<uint32_t>(k)];
            ContactPoint& cp = col.contacts[k];
            cp.point = pp.point;
            cp.normal = pp.normal * sign;
            cp.separation = pp.separation;
            cp.thisCollider = &self;
            cp.otherCollider = &other;
        }
    }
    GameObject& go = self.gameObject();
    Rigidbody* body = self.attachedRigidbody();
    SendToObject(go, list, index, e, other);
    if (list[index].dead || !body || &body->gameObject() == &go) return;
    // The body's object hears about its colliders on child objects too.
    SendToObject(body->gameObject(), list, index, e, other);
}

void PhysicsWorldImpl::SendToObject(GameObject& go, std::vector<TouchPair>& list, size_t index,
                                    Event e, Collider& other) {
    uint32_t bit = 0;
    switch (e) {
        case Event::TriggerEnter:
            bit = kHookOnTriggerEnter;
            break;
        case Event::TriggerStay:
            bit = kHookOnTriggerStay;
            break;
        case Event::TriggerExit:
            bit = kHookOnTriggerExit;
            break;
        case Event::CollisionEnter:
            bit = kHookOnCollisionEnter;
            break;
    }
    const auto& components = go.components();
    // The count is fixed up front, so components added by a callback do not receive this event.
    // The bound is still checked in the loop in case the list shrinks.
    const size_t n = components.size();
    for (size_t k = 0; k < n; ++k) {
        // A callback may have switched off either side or this object, or freed them: a
        // freed object took its colliders out first, so the pair is dead before anything
        // else is touched.
        if (list[index].dead || !Alive(other)) return;
        if (!go.activeInHierarchy() || go.destroyed() || k >= components.size()) return;
        Component* c = components[k].get();
        if (c->destroyed()) continue;
        // The hook bits spare a virtual call to components that do not handle the event. One
        // without type information is called regardless.
        if (const TypeInfo* t = c->type(); t && !(t->hooks & bit)) continue;
        switch (e) {
            case Event::TriggerEnter:
                c->OnTriggerEnter(other);
                break;
            case Event::TriggerStay:
                c->OnTriggerStay(other);
                break;
            case Event::TriggerExit:
                c->OnTriggerExit(other);
                break;
            case Event::CollisionEnter:
                c->OnCollisionEnter(collision);
                break;
        }
    }
}

#pragma once
// The base of every collider. A collider belongs to the nearest Rigidbody on its own object
// or an ancestor and moves with it; without one it is static. Colliders enter the physics
// world when enabled on an active object and leave it, at once, when disabled, deactivated
// or destroyed. The shape follows the transform's lossy scale.
//
// Edits to the fields (and to the shape fields of the derived types) are noticed at the next
// physics step, or at once through ApplyEdits. Fields set right after AddComponent are in
// place before the next step or query looks at the collider.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

class btCollisionShape;
class PhysicsWorld;
class PhysicsWorldImpl;
class Rigidbody;
struct ColliderRuntime;

class Collider : public Component {
public:
    // Shape parameters that the world compares each step to notice edits.
    static constexpr int kMaxShapeParams = 8;

    Collider();
    ~Collider() override;

    // Overlaps are reported (OnTriggerEnter/Stay/Exit) but never pushed apart.
    bool isTrigger = false;
    // Offset of the shape from the object's origin, in the object's local units.
    Vector3 center{0.0f};
    // Coulomb friction coefficient, >= 0 (pairs use the average of both sides).
    float friction = 0.6f;
    // Resistance to rolling, >= 0 (0: none): the torque that holds a rolling shape back, per
    // unit of contact force, in units of length. Round things such as a ragdoll's body come to
    // rest on a slope with it. Bullet weighs each side's by the other side's friction.
    float rollingFriction = 0.0f;
    // Restitution, 0 (no bounce) to 1 (pairs use the average of both sides).
    float bounciness = 0.0f;

    // The body this collider moves with, or null when static (or not in a world).
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape as the transform places it now.
    Bounds bounds() const;
    // Applies edits of the fields now instead of at the next step, so that a query made
    // right after an edit sees it.
    void ApplyEdits();
    // Creation order of colliders, unique for the life of the process; events are sent in
    // this order.
    uint64_t serial() const { return m_serial; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    friend class PhysicsWorld;
    friend class PhysicsWorldImpl;

    // The shape in the collider's own frame (centre offset not included), scaled by the
    // absolute lossy scale; null when the collider has nothing to collide with.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale,
                                                         ColliderRuntime& runtime) const = 0;
    // Gives an existing shape, built by BuildShape, the size it has at a new scale without
    // making a new one; false when the shape must be built anew (its kind would change).
    // Squash-and-stretch rescales colliders every frame, and a new shape would cost the
    // body its place in the broadphase.
    virtual bool ResizeShape(btCollisionShape& shape, const Vector3& scale) const;
    // Writes the shape's own parameters, returns how many (<= kMaxShapeParams).
    virtual int ShapeParams(float* out) const = 0;
    // Bounds in world space given where the shape's origin is (the object's pose moved by
    // the centre offset), its rotation and the lossy scale.
    virtual Bounds WorldBounds(const Vector3& origin, const Quaternion& rotation,
                               const Vector3& scale) const = 0;
    // Only static and kinematic bodies may carry concave shapes.
    virtual bool concave() const { return false; }

private:
    std::unique_ptr<ColliderRuntime> m_rt;
    PhysicsWorld* m_world = nullptr;
    uint64_t m_serial = 0;
};

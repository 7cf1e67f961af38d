#pragma once
// A sphere around the collider's centre. Under non-uniform scale the largest axis scale
// sets the radius, so the sphere stays round.

#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
public:
    // In the object's local units, > 0.
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale,
                                                 ColliderRuntime& runtime) const override;
    bool ResizeShape(btCollisionShape& shape, const Vector3& scale) const override;
    int ShapeParams(float* out) const override;
    Bounds WorldBounds(const Vector3& origin, const Quaternion& rotation,
                       const Vector3& scale) const override;
};

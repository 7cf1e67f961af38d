#pragma once
// A box centred on the collider's centre, aligned with its object.

#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
public:
    // Full edge lengths in the object's local units, each > 0.
    Vector3 size{1.0f, 1.0f, 1.0f};

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale,
                                                 ColliderRuntime& runtime) const override;
    bool ResizeShape(btCollisionShape& shape, const Vector3& scale) const override;
    int ShapeParams(float* out) const override;
    Bounds WorldBounds(const Vector3& origin, const Quaternion& rotation,
                       const Vector3& scale) const override;
};

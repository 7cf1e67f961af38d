#pragma once
// A capsule (a cylinder with half-sphere caps) along one of the object's axes. The axis
// scale stretches the height; the larger of the two other scales sets the radius.

#include "platform/physics/Collider.h"

class CapsuleCollider : public Collider {
public:
    // Of the caps, in the object's local units, > 0.
    float radius = 0.5f;
    // End to end including both caps, in the object's local units; a height below twice the
    // radius makes a ball (the same shape with no straight part).
    float height = 2.0f;
    // The axis the capsule runs along: 0 = x, 1 = y, 2 = z.
    int direction = 1;

    // Half the length of the straight part after scaling (for bounds and probes).
    float ScaledHalfSegment(const Vector3& scale) const;
    float ScaledRadius(const Vector3& scale) const;

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale,
                                                 ColliderRuntime& runtime) const override;
    bool ResizeShape(btCollisionShape& shape, const Vector3& scale) const override;
    int ShapeParams(float* out) const override;
    Bounds WorldBounds(const Vector3& origin, const Quaternion& rotation,
                       const Vector3& scale) const override;

private:
    int Axis() const { return direction < 0 || direction > 2 ? 1 : direction; }
};

/*
 * Turns a radius, a height and an axis into a Bullet capsule, or into a sphere when scaling leaves
 * no straight part. Building, resizing and bounds all use the same two scaled measures, so the
 * collision shape and the reported box agree. A resize that would swap sphere and capsule, or
 * change the axis, is refused so that the shape is built anew.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(CapsuleCollider) {
    t.Base<Collider>();
    WOBBLE_FIELD(radius);
    WOBBLE_FIELD(height);
    WOBBLE_FIELD(direction);
}

namespace {
constexpr float kMinRadius = 0.001f;
}  // namespace

float CapsuleCollider::ScaledRadius(const Vector3& scale) const {
    const Vector3 s = glm::abs(scale);
    const int a = Axis();
    // Wrapping finds the two other axes: for axis 2 they are 0 and 1.
    const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    return std::max(std::fabs(radius) * across, kMinRadius);
}

float CapsuleCollider::ScaledHalfSegment(const Vector3& scale) const {
    const float along = std::fabs(height * scale[Axis()]);
    // Each half gives up one cap: height 2 and radius 0.5 along y leave 0.5 at scale 1, but
    // doubling x alone makes the radius 1 and leaves 0.
    return std::max(0.0f, 0.5f * along - ScaledRadius(scale));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale,
                                                              ColliderRuntime&) const {
    const float r = ScaledRadius(scale);
    const float half = ScaledHalfSegment(scale);
    if (half <= 0.0f) return std::make_unique<btSphereShape>(r);
    switch (Axis()) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, 2.0f * half);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, 2.0f * half);
        default:
            return std::make_unique<btCapsuleShape>(r, 2.0f * half);
    }
}

bool CapsuleCollider::ResizeShape(btCollisionShape& shape, const Vector3& scale) const {
    const float r = ScaledRadius(scale);
    const float half = ScaledHalfSegment(scale);
    if (half <= 0.0f) {
        if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
        static_cast<btSphereShape&>(shape).setUnscaledRadius(r);
        return true;
    }
    if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    auto& capsule = static_cast<btCapsuleShape&>(shape);
    const int axis = Axis();
    if (capsule.getUpAxis() != axis) return false;
    // Bullet's capsule scales its built radius and half height, and keeps its margin (its
    // radius) in step, only through its local scaling.
    btVector3 wanted(r, r, r);
    wanted[axis] = half;
    // Dividing out the current scaling recovers the built size, so repeated resizes don't
    // compound: a built half of 0.5 and a wanted half of 2 give 4 along the axis. The divisor is
    // not zero, since capsules are built only with a straight part.
    const btVector3 built = capsule.getImplicitShapeDimensions() / capsule.getLocalScaling();
    capsule.setLocalScaling(wanted / built);
    return true;
}

int CapsuleCollider::ShapeParams(float* out) const {
    out[0] = radius;
    out[1] = height;
    out[2] = static_cast<float>(direction);
    return 3;
}

Bounds CapsuleCollider::WorldBounds(const Vector3& origin, const Quaternion& rotation,
                                    const Vector3& scale) const {
    Vector3 axis(0.0f);
    axis[Axis()] = 1.0f;
    const Vector3 a = glm::abs(rotation * axis);
    Bounds b;
    b.center = origin;
    // The box of the segment, grown by the cap radius on every side.
    b.extents = a * ScaledHalfSegment(scale) + Vector3(ScaledRadius(scale));
    return b;
}

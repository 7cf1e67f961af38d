/*
 * Supplies the ball shape of a collider: it builds a Bullet sphere, resizes it in place and
 * reports its bounds, all from one scaled radius.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(SphereCollider) {
    t.Base<Collider>();
    WOBBLE_FIELD(radius);
}

namespace {
// Keeps the Bullet sphere above zero size when the radius or the scale is 0.
constexpr float kMinRadius = 0.001f;

float ScaledRadius(float radius, const Vector3& scale) {
    // Mirrored axes count by size: radius 0.5 under scale (1, -3, 2) gives 1.5.
    const Vector3 s = glm::abs(scale);
    return std::fabs(radius) * std::max({s.x, s.y, s.z});
}
}  // namespace

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale,
                                                             ColliderRuntime&) const {
    return std::make_unique<btSphereShape>(std::max(ScaledRadius(radius, scale), kMinRadius));
}

bool SphereCollider::ResizeShape(btCollisionShape& shape, const Vector3& scale) const {
    // The type check guards the cast below; false means the shape was left untouched.
    if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
    static_cast<btSphereShape&>(shape).setUnscaledRadius(
        std::max(ScaledRadius(radius, scale), kMinRadius));
    return true;
}

int SphereCollider::ShapeParams(float* out) const {
    out[0] = radius;
    return 1;
}

Bounds SphereCollider::WorldBounds(const Vector3& origin, const Quaternion&,
                                   const Vector3& scale) const {
    Bounds b;
    b.center = origin;
    // Rotation is ignored because a ball looks the same from every side.
    b.extents = Vector3(ScaledRadius(radius, scale));
    return b;
}

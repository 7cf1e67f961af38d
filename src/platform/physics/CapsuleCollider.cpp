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

// A capsule sized in place: its radius and half segment are set, not scaled, so a collider
// keeps one shape whatever its scale does (a segment of 0 makes it a ball, still this shape;
// a stubby limb stretched past its radius does not turn into another kind and cost its
// body a rebuild).
class SizedCapsule final : public btCapsuleShape {
public:
    SizedCapsule(int axis, btScalar radius, btScalar half) {
        m_upAxis = axis;
        SetSize(radius, half);
    }

    void SetSize(btScalar radius, btScalar half) {
        m_implicitShapeDimensions.setValue(radius, radius, radius);
        m_implicitShapeDimensions[m_upAxis] = half;
        // A capsule's margin is its radius.
        m_collisionMargin = radius;
    }

    // Bullet's capsule inertia is that of its bounding box; a capsule with no segment is a
    // ball and turns like one.
    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override {
        if (getHalfHeight() > 0.0f) {
            btCapsuleShape::calculateLocalInertia(mass, inertia);
            return;
        }
        const btScalar r = getRadius();
        const btScalar i = 0.4f * mass * r * r;
        inertia.setValue(i, i, i);
    }
};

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
    return std::make_unique<SizedCapsule>(Axis(), ScaledRadius(scale), ScaledHalfSegment(scale));
}

bool CapsuleCollider::ResizeShape(btCollisionShape& shape, const Vector3& scale) const {
    // BuildShape made it: a capsule collider's shape is always a SizedCapsule.
    if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    auto& capsule = static_cast<SizedCapsule&>(shape);
    if (capsule.getUpAxis() != Axis()) return false;
    capsule.SetSize(ScaledRadius(scale), ScaledHalfSegment(scale));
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

#include "platform/physics/BoxCollider.h"

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Reflect.h"

using namespace physics_detail;

WOBBLE_COMPONENT(BoxCollider) {
    t.Base<Collider>();
    WOBBLE_FIELD(size);
}

namespace {
// Thinner than this, a box would vanish between contact points.
constexpr float kMinHalfExtent = 0.001f;
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale,
                                                          ColliderRuntime&) const {
    const Vector3 half = glm::max(glm::abs(size * scale) * 0.5f, Vector3(kMinHalfExtent));
    return std::make_unique<btBoxShape>(ToBt(half));
}

bool BoxCollider::ResizeShape(btCollisionShape& shape, const Vector3& scale) const {
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    auto& box = static_cast<btBoxShape&>(shape);
    const Vector3 half = glm::max(glm::abs(size * scale) * 0.5f, Vector3(kMinHalfExtent));
    const btScalar margin = box.getMargin();
    // The margin was chosen for the built size; a box shrunk to within it is built anew.
    if (half.x <= margin || half.y <= margin || half.z <= margin) return false;
    box.setImplicitShapeDimensions(ToBt(half) - btVector3(margin, margin, margin));
    return true;
}

int BoxCollider::ShapeParams(float* out) const {
    out[0] = size.x;
    out[1] = size.y;
    out[2] = size.z;
    return 3;
}

Bounds BoxCollider::WorldBounds(const Vector3& origin, const Quaternion& rotation,
                                const Vector3& scale) const {
    const Vector3 half = glm::abs(size * scale) * 0.5f;
    const glm::mat3 m = glm::mat3_cast(rotation);
    Bounds b;
    b.center = origin;
    // Each world axis gathers the box's three rotated half edges.
    for (int i = 0; i < 3; ++i)
        b.extents[i] =
            std::fabs(m[0][i]) * half.x + std::fabs(m[1][i]) * half.y + std::fabs(m[2][i]) * half.z;
    return b;
}

#include "bots/BotSteering.h"

#include "platform/core/Random.h"
#include "platform/physics/Collider.h"

namespace BotSteering {

float HalfDiagonal(const Collider* collider) {
    return collider ? Math::Magnitude(collider->bounds().extents) : 0.0f;
}

Vector3 Scatter(const Vector3& node, float d, const Collider* collider, float extraLift) {
    // The draw order (x of one point, then z of another) keeps a seed's targets stable.
    const float u = Random::InsideUnitSphere().x;
    const float r = HalfDiagonal(collider);
    const float w = Random::InsideUnitSphere().z;
    return Vector3(node.x + 2.0f * d * u, node.y + 0.5f * r + extraLift, node.z + 2.0f * d * w);
}

float HorizontalDistance(const Vector3& a, const Vector3& b) {
    return Math::Magnitude(Vector3(a.x - b.x, 0.0f, a.z - b.z));
}

}  // namespace BotSteering

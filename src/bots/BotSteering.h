#pragma once
// The small pieces of arithmetic every bot shares: where a scattered target around a node
// lies, how far a target is across the ground, and how a vector becomes a direction.

#include "platform/core/Math.h"

class Collider;

namespace BotSteering {

// Half the diagonal of the collider's world bounding box (0 without a collider).
float HalfDiagonal(const Collider* collider);

// A point around `node`: within 2 * d along x and along z (from two points drawn inside the
// unit sphere) and lifted by half the collider's bounds diagonal plus `extraLift`.
Vector3 Scatter(const Vector3& node, float d, const Collider* collider, float extraLift);

// Distance with both heights set to 0.
float HorizontalDistance(const Vector3& a, const Vector3& b);

}  // namespace BotSteering

#pragma once
// The two kicks of the football level, shared by the bots' brain and the human player's
// character. Both probes test only the balls' layers, within the character's reach.
//
// Foot: a sphere of radius 0.4 cast forward from 0.1 units ahead of the character; the hit
// body gets forward * force, as a force over the next physics step.
// Head: a sphere of radius 0.2 cast upward from 0.1 units above the character's origin; the
// hit body gets up + forward * force * 0.5 (the up part unscaled, so a header goes almost
// all forward).

#include <cstdint>

class Rigidbody;
class Transform;

namespace BallKicks {

// The ball body the foot probe finds ahead of `character`, or null.
Rigidbody* FootProbe(const Transform& character, float reach, uint32_t layers);
// The ball body the head probe finds above `character`, or null.
Rigidbody* HeadProbe(const Transform& character, float reach, uint32_t layers);

// Kicks `ball` with the foot (or the head) kick of `character`, and tells the ball who
// played it last.
void FootKick(Rigidbody& ball, const Transform& character, float force);
void HeadKick(Rigidbody& ball, const Transform& character, float force);

}  // namespace BallKicks

#pragma once
// What the cue volumes share: which colliders they answer.

class Collider;

namespace CueVolume {

// The entering collider belongs to a character: tagged "Player" or "Enemy".
bool IsCharacter(const Collider& other);

}  // namespace CueVolume

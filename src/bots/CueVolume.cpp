/*
 * Tells characters from other colliders by their tag alone, without looking up any bot component.
 */
#include "bots/CueVolume.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace CueVolume {

bool IsCharacter(const Collider& other) {
    return other.CompareTag("Player") || other.CompareTag("Enemy");
}

}  // namespace CueVolume

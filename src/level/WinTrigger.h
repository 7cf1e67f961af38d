#pragma once
// The counted volume: a character that enters is counted by the level manager and taken out
// of the level. In a race it is the finish line; in a survival level a bot entering it counts
// toward the elimination quota and the player entering it loses.

#include <vector>

#include "platform/core/Component.h"

class ParticleSystem;

class WinTrigger : public Component {
public:
    // Effects played whenever a character enters.
    std::vector<ParticleSystem*> particle;

    void OnTriggerEnter(Collider& other) override;

private:
    void PlayEffects();
};

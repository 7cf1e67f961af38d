#pragma once
// One row of the impact table: how hard a character must hit an object of one tag before it
// falls into ragdoll. The ragdoll takes the first row whose tag matches.

#include <string>

struct HitType {
    // Tag of the scene object hit ("Rotator", "Enemy"); matched letter for letter.
    std::string Tag;
    // Relative speed of the impact, in world units per second (>= 0), that the hit must
    // exceed to knock the character over. Low for obstacles built to throw characters about,
    // high for things that should only nudge them.
    float MaxForce = 10.0f;
};

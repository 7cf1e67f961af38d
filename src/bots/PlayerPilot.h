#pragma once
// What drives the player's character in an unattended run (--autoplay). The race pilot,
// AutoPilot, is added to the player when autoplay begins a level. A level that asks for other
// play (a floor that gives way, a spinner to jump) puts its own pilot on the player's
// character in the scene, disabled: a person playing never notices it, and autoplay enables
// it instead of adding the race pilot. A pilot knows what a player could see, no more.

#include "platform/core/Component.h"

class NavMeshAgent;

class PlayerPilot : public Component {
protected:
    // A path planner on a child object named `name` at the character's place, radius 0.5, that
    // moves nothing itself: the character's own object stays as the level made it.
    NavMeshAgent* AddPlanner(const char* name);
};

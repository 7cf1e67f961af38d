#pragma once
// One door of a door dash row (DoorDash). A solid door blocks characters with its solid
// collider and throws them back with its bouncer (Bounce); a passable one (Activate) lets
// them through its frame and its pieces fly as they burst through.
//
// A door's object carries its colliders (a solid one that blocks, and a trigger volume a
// little deeper through which touches are noticed), a NavMeshObstacle (disabled in the level
// data: it carves the mesh once the door is known to be solid), a Bounce, and its pieces:
// bodies on it or its descendants, kinematic while the door is solid. The bots cross a door by
// an off-mesh link through it (the door's own collider is baked, so the mesh stops at every
// door alike).
//
// The bots learn: a race bot (DoorRunner) that runs into a solid door switches its obstacle
// on, so the mesh is carved around it, and switches off the link the bot is crossing, for
// every bot; the bot gives up the crossing and plans again from where the bounce left it.
// Every bot that comes after plans through another door. The human player's touches change
// nothing. A passable door touched by a bot keeps its obstacle off.

#include "character/DoorSight.h"
#include "platform/core/Component.h"

class Collider;
class NavMeshObstacle;
struct Collision;
class Transform;

class DoorSwitch : public Component, public DoorSight {
public:
    // The door is passable (set by Activate).
    bool active = false;
    // Kept for the level data; nothing reads it.
    Transform* way = nullptr;

    // Makes the door passable for the rest of the level: the bouncer off, every collider of
    // the door's own object a trigger, every body on it and its descendants non-kinematic.
    void Activate();

    void OnTriggerEnter(Collider& other) override;
    // Tells the level observer of a character thrown back by the solid door.
    void OnCollisionEnter(const Collision& collision) override;

    // The door's navigation obstacle, or null (told once in the log: a scene fault).
    NavMeshObstacle* Obstacle();

    // A piece of the door flew (DoorPiece tells it).
    void Burst() { m_seenOpen = true; }
    bool SeenOpen() const override { return m_seenOpen; }
    bool SeenSolid() const override { return m_seenSolid; }

private:
    bool m_toldNoObstacle = false;
    bool m_toldNoBounce = false;
    bool m_seenOpen = false;
    bool m_seenSolid = false;
};

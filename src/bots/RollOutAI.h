#pragma once
// The roll-out level's bot: drawn to whichever of its way points it is near. Every frame the
// highest way point within reach becomes its target, with a fresh scatter; away from all of
// them it keeps heading for the last one chosen.

#include <vector>

#include "bots/NavBot.h"

class Transform;

class RollOutAI : public NavBot {
public:
    std::vector<Transform*> WayPoint;
    // The way point headed for.
    int index = 0;
    // Scatter around each way point, world units, >= 0 (start adds 0..0.5).
    float m_nodeProximityDistance = 0.1f;
    // Jump on every frame spent crossing an off-mesh link.
    bool CanOffMeshJump = false;

    void Start() override;
    void Update() override;

    void GetTarget();
    // Distance in three dimensions to way point t itself (not the scattered target).
    float CompareDistance(const Transform* t) const;
    // The checkpoint is not used: the bot re-scatters around the way point it heads for.
    void Reset(int i);

    const Vector3& target() const { return currentNodeTarget; }

private:
    // Sets index to the way point nearest the bot's spot.
    void HeadForNearest();

    Vector3 currentNodeTarget{0.0f};
};

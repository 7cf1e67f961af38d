#pragma once
// The tip-toe level's bot: follows a designer-made list of way points in order over the
// navigation mesh. It takes no random spread at start, so tip-toe bots with the same scene
// values run alike; past the last way point it keeps heading for that one.

#include <vector>

#include "bots/NavBot.h"

class Transform;

class TipToeAI : public NavBot {
public:
    // The way points, in order.
    std::vector<Transform*> way;
    // The way point headed for.
    int currentIndex = 0;
    // Scatter around each way point, world units, >= 0.
    float m_nodeProximityDistance = 0.1f;
    // Jump on every frame spent crossing an off-mesh link.
    bool CanOffMeshJump = false;

    void Start() override;
    void Update() override;

    void GetTarget();
    float CompareDistance() const;
    void Reset(int i);
    void MakeJump();

    const Vector3& target() const { return currentNodeTarget; }

private:
    Vector3 currentNodeTarget{0.0f};
};

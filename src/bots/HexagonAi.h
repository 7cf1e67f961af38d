#pragma once
// The hexagon level's bot: wanders between random points of the floor layer it stands on.
// Its agent is on only while the character is Grounded; in the air or in ragdoll it hands
// the controller nothing. Falling to a lower layer, the layer's volume calls Reset with the
// new layer's index.

#include <vector>

#include "bots/NavBot.h"

class Transform;

class HexagonAi : public NavBot {
public:
    // One object per floor layer; a layer's points are its children.
    std::vector<Transform*> WaysParent;
    // The current layer.
    int index = 0;
    // Kept for level data; a hexagon bot never jumps.
    bool CanOffMeshJump = false;

    void Start() override;
    void Update() override;

    void GetTarget();
    // Distance in three dimensions to the point headed for.
    float CompareDistance() const;
    void Reset(int i);

    const Vector3& target() const { return m_target; }

private:
    Vector3 m_target{0.0f};
};

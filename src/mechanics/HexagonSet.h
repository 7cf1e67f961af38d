#pragma once
// A trigger volume under one layer of the hexagon floor. A hexagon bot (tag "Player" or
// "Enemy" with a HexagonAi on the collider's own object) falling into it is told it is on
// layer `i` now, so it picks its next targets there. The human player has no HexagonAi and
// is left alone; a bot entering again is re-targeted again. The volume keeps no state.

#include "platform/core/Component.h"

class HexagonSet : public Component {
public:
    // Index of the layer below this volume in the hexagon bots' WaysParent list, >= 0.
    int i = 0;

    void OnTriggerEnter(Collider& other) override;
};

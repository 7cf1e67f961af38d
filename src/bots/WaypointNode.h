#pragma once
// Sits on each node's scene object so the node leaves its graph when a designer deletes the
// object while editing. In play the node stays in the list and the graph's skip rule passes
// over it.

#include "platform/core/Component.h"

class WaypointNode : public Component {
public:
    // True while a graph-building tool edits the scene outside play; false in a running game.
    static bool editing;

    void OnDestroy() override;
};

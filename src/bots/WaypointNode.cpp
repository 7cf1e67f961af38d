#include "bots/WaypointNode.h"

#include <vector>

#include "bots/WaypointManager.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(WaypointNode) {}

bool WaypointNode::editing = false;

void WaypointNode::OnDestroy() {
    const std::vector<WaypointManager*>& graphs = WaypointManager::All();
    if (!editing) {
        // In play the node keeps its place: it only loses its object.
        for (WaypointManager* g : graphs) g->NodeObjectGone(&transform());
        return;
    }
    if (graphs.empty()) return;
    std::vector<Node>& nodes = graphs.front()->waypointNodes;
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        if (it->transform == &transform()) {
            nodes.erase(it);
            break;
        }
    }
    // Other graphs through the same object must not keep a transform that is about to go.
    for (WaypointManager* g : graphs) g->NodeObjectGone(&transform());
}

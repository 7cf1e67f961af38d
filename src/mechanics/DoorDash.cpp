/*
 * Collects the row's doors once at start, then draws random indices until enough different ones
 * are found, opening each door as it is drawn and noting its index in use.
 */
#include "mechanics/DoorDash.h"

#include <algorithm>
#include <string>

#include "mechanics/DoorSwitch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(DoorDash) {
    WOBBLE_STATE(DoorList);
    WOBBLE_FIELD(ActiveDoor);
    WOBBLE_STATE(use);
    WOBBLE_FIELD(index);
}

void DoorDash::Start() {
    DoorList.clear();
    use.clear();
    gameObject().GetComponentsInChildren(DoorList);
    const int doors = static_cast<int>(DoorList.size());
    if (ActiveDoor <= 0) return;
    int wanted = ActiveDoor;
    if (wanted > doors) {
        // More than the row has cannot be drawn distinct: the whole row opens.
        Log::Warn("DoorDash on " + gameObject().Path() + ": ActiveDoor " +
                  std::to_string(ActiveDoor) + " is more than its " + std::to_string(doors) +
                  " doors; every door is passable");
        wanted = doors;
    }
    use.reserve(static_cast<size_t>(wanted));
    // An index drawn twice is thrown away: with two doors wanted, draws of 2, 2, 0 open doors 2
    // and 0. The limit set above matters, because with more wanted than there are doors this loop
    // would not end.
    while (static_cast<int>(use.size()) < wanted) {
        const int pick = Random::Range(0, doors);
        if (std::find(use.begin(), use.end(), pick) != use.end()) continue;
        DoorSwitch* door = DoorList[static_cast<size_t>(pick)];
        door->Activate();
        if (NavMeshObstacle* obstacle = door->Obstacle()) obstacle->SetEnabled(false);
        use.push_back(pick);
    }
}

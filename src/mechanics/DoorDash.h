#pragma once
// A row of doors in the door dash. At the start of the level, before the first frame and not
// waiting for the countdown, it draws `ActiveDoor` distinct doors of the row, each equally
// likely, and makes them passable (DoorSwitch::Activate); the others stay solid and throw
// characters back with their bouncer. Nothing shows which is which until someone runs into
// one.
//
// The row's doors are every DoorSwitch on this object and its active descendants, in
// hierarchy order. `ActiveDoor` 0 or less leaves every door solid; more than the row has
// makes every door passable and says so once in the log.

#include <vector>

#include "platform/core/Component.h"

class DoorSwitch;

class DoorDash : public Component {
public:
    // The row's doors, filled at the start.
    std::vector<DoorSwitch*> DoorList;
    // How many doors of the row become passable, 0 .. the number of doors.
    int ActiveDoor = 0;
    // Indices into DoorList already made passable, in the order drawn.
    std::vector<int> use;
    // Kept for the level data; nothing reads it.
    int index = 0;

    void Start() override;
};

#pragma once
// What anyone watching a door of the door dash can see of it: someone burst through it (its
// pieces flew), or someone was thrown back by it. The doors are a level mechanic, and the
// autoplayed player's pilot, which sits beside the mechanics, reads them through this small
// interface, found on a door's object like any component (GetComponent<DoorSight>()).

class DoorSight {
public:
    // Someone burst through the door: it is passable.
    virtual bool SeenOpen() const = 0;
    // The door threw someone back: it is solid.
    virtual bool SeenSolid() const = 0;

protected:
    // Never deleted through this interface; its owner is a component.
    ~DoorSight() = default;
};

#pragma once
// What the follow camera reads of the character it trails: the heading the character turns
// toward. The character controller implements it; the camera finds it on the component its
// `cont` field names, so the camera does not depend on the whole controller.

class CharacterHeading {
public:
    // The character's heading about the vertical axis, degrees in [-360, 360].
    virtual float CurrentYRotation() const = 0;

protected:
    CharacterHeading() = default;
    ~CharacterHeading() = default;
    CharacterHeading(const CharacterHeading&) = default;
    CharacterHeading& operator=(const CharacterHeading&) = default;
};

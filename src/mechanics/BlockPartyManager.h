#pragma once
// The block party's referee: two trains of walls cross the arena one after the other. Once the
// first has run past `path1End` it vanishes and the second appears and sets off; once the second
// has run past `path2End` it vanishes too and the level is won by whoever is still in it (a
// player pushed off has lost already). It watches from the level's first frame, preview
// included, and goes on watching after the decision, which the level manager ignores.
//
// The end values must lie below their paths' lengths: an open path holds its train at the end
// (a position there never passes an end at or beyond the length) and a looped one wraps it back
// to the start.

#include "platform/core/Component.h"

class PathFollower;
class SplinePath;

class BlockPartyManager : public Component {
public:
    // The arena's route, for designers; nothing reads it.
    SplinePath* path = nullptr;
    // The first train, and the second (inactive in the scene until the first is done).
    PathFollower* Seg1 = nullptr;
    PathFollower* Seg2 = nullptr;
    // Positions, in each train's units, that the train must pass (strictly) to be done.
    float path1End = 0.0f;
    float path2End = 0.0f;

    // After every frame update, so it sees the trains where this frame's travel left them: a
    // train that passed its end goes in that very frame.
    void LateUpdate() override;

private:
    bool m_reported = false;
};

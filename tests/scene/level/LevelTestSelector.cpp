// The level selector of the level-flow fixtures: it appends the next race of the fixture's
// build list to the run and plays it, the way the real selector hands over a chosen level.

#include "level/LevelSequence.h"
#include "platform/core/Component.h"
#include "platform/scene/Reflect.h"

class LevelTestSelector : public Component {
public:
    // Build index of the run's first level; later ones follow it in the build list.
    int firstLevel = 2;

    void Start() override {
        LevelSequence* run = LevelSequence::manager;
        if (!run) return;
        run->seq.push_back(firstLevel + static_cast<int>(run->seq.size()));
        run->PlayGame();
    }
};

WOBBLE_COMPONENT(LevelTestSelector) {
    WOBBLE_FIELD(firstLevel);
}

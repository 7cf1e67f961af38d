#pragma once
// What the level selector shows beside its own display: which round of the run is coming
// and how full the player count is, as a bar.

#include "platform/core/Component.h"

class Image;
class LevelSelector;
class Text;

class SelectorDisplay : public Component {
public:
    // The selector whose count the bar follows. Required.
    LevelSelector* selector = nullptr;
    // Filled by the share of players found.
    Image* countBar = nullptr;
    // "ROUND 2 OF 4".
    Text* round = nullptr;

    void Start() override;
    void Update() override;
};

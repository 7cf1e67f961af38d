#pragma once
// One level as the level selector shows it: on the spinning card, in the level list and on
// the detail panel before the level loads.

#include <string>

#include "platform/render/Sprite.h"

struct LevelDetail {
    // Name on the card, the list entry and the detail panel.
    std::string name;
    // The level's number, 0..15 (its scene is build index + 2); the detail panel finds the
    // chosen level by this number, so it must equal the entry's place in the list.
    int index = 0;
    // The level's picture.
    Sprite sprite;
    // One line about the level for the detail panel.
    std::string Description;
};

#pragma once
// The strip of level pictures behind the selector's card: it lines up its object's children
// in a row and slides them with the selector's scrollbar, wrapping round, so the strip
// spins endlessly while the scrollbar runs from 0 to 1 and starts over.

#include "platform/core/Component.h"

class Scrollbar;

class LevelStrip : public Component {
public:
    // Drives the slide: value 0..1 moves the row by its whole length. Required.
    Scrollbar* scrollbar = nullptr;
    // Distance between the centres of two neighbours, reference pixels, > 0.
    float pitch = 200.0f;

    void LateUpdate() override;
};

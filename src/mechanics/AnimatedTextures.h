#pragma once
// Scrolls the texture of a material: conveyor belts, flowing water, marching arrows. The
// material is shared, so every object that wears it scrolls together; give each material
// one scroller. It runs from the first physics step, whatever the level is doing.

#include "platform/core/Component.h"

struct Material;

class AnimatedTextures : public Component {
public:
    // Horizontal scroll, texture widths per second (any sign).
    float speedX = 0.1f;
    // Vertical scroll, texture heights per second (any sign).
    float speedY = 0.1f;
    // The shared material to scroll.
    Material* mat = nullptr;

    void Start() override;
    void FixedUpdate() override;

    float offsetX() const { return curX; }
    float offsetY() const { return curY; }

private:
    // The offset as scrolled so far; it grows without bound, the texture repeats.
    float curX = 0.0f;
    float curY = 0.0f;
};

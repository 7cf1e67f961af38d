#pragma once
// A picture for the user interface: a texture (or part of one) and a tint. Sprites are small
// values copied into records and widgets; they hold no GPU resources, the renderer looks the
// texture up by name when it draws.

#include <string>

#include "platform/core/Math.h"

struct Sprite {
    // Name of a texture the game generates or loads ("level_03", "skin_07"); empty draws the
    // tint alone.
    std::string texture;
    // Part of the texture shown: (u, v, width, height) in texture units, each 0..1.
    Vector4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Tint multiplied into the texture: (r, g, b, a), each 0..1.
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

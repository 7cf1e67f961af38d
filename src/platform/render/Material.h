#pragma once
// How a surface looks: a colour and an optional texture placed by offset and scale. A material
// is a shared asset: every renderer and record that names the same file points at the same
// Material, so changing it (a scrolling texture moves its offset) shows everywhere it is worn.

#include <memory>
#include <string>

#include "platform/core/Math.h"

struct Material {
    // Base colour: (r, g, b, a), each 0..1; multiplied into the texture.
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // Name of a texture the game generates or loads; empty draws the colour alone.
    std::string texture;
    // Shift of the texture, in texture units (1 = one whole repeat); any value, it wraps.
    Vector2 textureOffset{0.0f, 0.0f};
    // Repeats of the texture across the surface, per axis; above 0.
    Vector2 textureScale{1.0f, 1.0f};

    // A copy that belongs to one renderer alone: changing it leaves the shared material, and
    // every other object wearing it, as they were.
    std::unique_ptr<Material> Instance() const { return std::make_unique<Material>(*this); }
};

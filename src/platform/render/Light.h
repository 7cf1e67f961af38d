#pragma once
// The sun: one directional light shining along its object's forward axis. The renderer
// uses the first enabled one; it casts the scene's shadows when `shadows` is on.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Light : public Component {
public:
    // (r, g, b, a), each 0..1; alpha is unused.
    Vector4 color{1.0f, 0.97f, 0.9f, 1.0f};
    // Multiplies the colour, 0..8.
    float intensity = 1.0f;
    bool shadows = true;
    // How dark shadowed ground gets: 0 none .. 1 only ambient light.
    float shadowStrength = 0.6f;

    void OnEnable() override;
    void OnDisable() override;

    // The direction light travels in, unit length.
    Vector3 direction() const;
    // The light that shines: the first enabled one, or null.
    static Light* main();
};

#pragma once
// A scene's surroundings: the sky gradient behind everything, the ambient light that keeps
// shadows bright, and the fog that softens the distance. One per scene; the renderer uses
// the first enabled one, and bright defaults without any.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class RenderSettings : public Component {
public:
    // Colours (r, g, b, a), each 0..1; alpha unused. The sky blends top -> horizon -> bottom
    // by the height of the view direction.
    Vector4 skyTopColor{0.36f, 0.62f, 0.98f, 1.0f};
    Vector4 skyHorizonColor{0.78f, 0.9f, 1.0f, 1.0f};
    Vector4 skyBottomColor{0.95f, 0.88f, 0.8f, 1.0f};
    // Light everywhere, from no direction; multiplied by ambientIntensity (0..4).
    Vector4 ambientColor{0.62f, 0.68f, 0.8f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = true;
    Vector4 fogColor{0.8f, 0.9f, 1.0f, 1.0f};
    // Distances from the camera, world units: no fog before start, full fog at end (> start).
    float fogStart = 30.0f;
    float fogEnd = 120.0f;

    void OnEnable() override;
    void OnDisable() override;
    // The scene's settings, or null (the renderer then uses the defaults above).
    static RenderSettings* current();
};

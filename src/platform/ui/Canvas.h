#pragma once
// The root of a user interface: it covers the whole screen and scales its elements from a
// reference resolution, so a layout made for 1280x720 keeps its proportions on any screen.
// Several canvases may be enabled at once; a higher sortingOrder draws on top and takes the
// pointer first.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Canvas : public Component {
public:
    // The screen size the layout was made for, pixels, each > 0.
    Vector2 referenceResolution{1280.0f, 720.0f};
    // 0 scales with the screen's width, 1 with its height, between: a blend in log space
    // (0.5 on a screen twice as wide and as tall as the reference scales by exactly 2).
    float matchWidthOrHeight = 0.0f;
    // Draw and hit order between canvases; higher is on top.
    int sortingOrder = 0;

    // Screen pixels per reference pixel on the current screen.
    float scaleFactor() const;
    static float ScaleFor(Vector2 screen, Vector2 reference, float matchWidthOrHeight);

    void OnEnable() override;
    void OnDisable() override;

    // Every enabled canvas on an active object, in the order they were enabled.
    static const std::vector<Canvas*>& Enabled();
};

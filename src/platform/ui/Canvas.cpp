/*
 * Computes the canvas scale from the current screen size and keeps the engine's live list of
 * canvases in step with OnEnable and OnDisable.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(Canvas) {
    WOBBLE_FIELD(referenceResolution);
    WOBBLE_FIELD(matchWidthOrHeight);
    WOBBLE_FIELD(sortingOrder);
}

float Canvas::ScaleFor(Vector2 screen, Vector2 reference, float match) {
    // A zero or negative size has no usable ratio or logarithm, so the scale falls back to 1.
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // For a 2560x720 screen and a 1280x720 reference, logW is 1 and logH is 0; a match of 0.5
    // gives 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
    return ScaleFor(
        Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())),
        referenceResolution, matchWidthOrHeight);
}

void Canvas::OnEnable() {
    std::vector<Canvas*>& r = gameObject().engine()->Live<Canvas>();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(gameObject().engine()->Live<Canvas>(), this);
}

const std::vector<Canvas*>& Canvas::Enabled() {
    return Engine::LiveOnCurrent<Canvas>();
}

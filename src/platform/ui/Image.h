#pragma once
// A picture on a UI element: a sprite (a texture region, or a plain colour when it names no
// texture) stretched over the element's rectangle and tinted.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

class Image : public Component {
public:
    Sprite sprite;
    // Tint multiplied with the sprite's own colour: (r, g, b, a), each 0..1.
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // Whether the image takes the pointer; off lets it through to what lies below.
    bool raycastTarget = true;
    // Share of the picture shown, from the left edge, 0..1 (a progress bar).
    float fillAmount = 1.0f;
    // Corner rounding, reference pixels, >= 0.
    float cornerRadius = 0.0f;

    // The colour drawn: tint x sprite colour x the look a button gives it.
    Vector4 drawColor() const { return color * sprite.color * m_stateTint; }
    // Set by a Button that targets this image (its normal / highlighted / pressed /
    // disabled colour).
    void SetStateTint(const Vector4& tint) { m_stateTint = tint; }

private:
    Vector4 m_stateTint{1.0f};
};

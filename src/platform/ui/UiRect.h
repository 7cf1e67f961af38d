#pragma once
// A rectangle on the screen in pixels, origin at the bottom-left, y up (see Screen).

#include "platform/core/Math.h"

struct UiRect {
    Vector2 min{0.0f};
    Vector2 max{0.0f};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside.
    bool Contains(const Vector2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

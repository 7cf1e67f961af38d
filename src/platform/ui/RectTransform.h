#pragma once
// Where a UI element sits: a rectangle placed inside its parent's rectangle (the canvas's
// is the whole screen) by anchors and a pivot.
//
// The anchors are two points in the parent, as fractions of its size (0,0 bottom-left,
// 1,1 top-right). Equal anchors pin the element to one point: `anchoredPosition` is the
// pivot's offset from it and `sizeDelta` the element's size. Apart anchors stretch the
// element with the parent: `sizeDelta` is then what the element adds to the anchors' span
// (negative to inset). The pivot (fractions of the element's own size) is the point placed
// at the anchored position. Offsets and sizes are reference pixels: the canvas's scale
// factor turns them into screen pixels.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

class Canvas;

class RectTransform : public Component {
public:
    // Fractions of the parent's size, each 0..1.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // Fractions of this element's size, each 0..1 (0.5, 0.5 the centre).
    Vector2 pivot{0.5f, 0.5f};
    // Reference pixels from the anchor point to the pivot.
    Vector2 anchoredPosition{0.0f, 0.0f};
    // Reference pixels: the size (pinned anchors) or what is added to the anchors' span.
    Vector2 sizeDelta{100.0f, 100.0f};

    // The element on the screen now, pixels (bottom-left origin).
    UiRect rect() const;
    bool Contains(const Vector2& screenPoint) const { return rect().Contains(screenPoint); }
    // The pivot on the screen, pixels.
    Vector2 position() const;
    // Size in reference pixels (the screen size divided by the canvas scale).
    Vector2 localSize() const;
    // The canvas this element belongs to (the nearest one above, or on, its object); null
    // when it sits under none and is laid out against the whole screen at scale 1.
    Canvas* canvas() const;
    float scaleFactor() const;

    // The rectangle of the element within `parent` (screen pixels) at `scale`.
    UiRect Place(const UiRect& parent, float scale) const;
    // The rectangle this element is placed in: its parent element's, or the screen's.
    UiRect parentRect() const;
};

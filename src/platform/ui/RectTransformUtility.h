#pragma once
// Conversions between screen points and UI elements: where a touch lands inside an element,
// and how to put an element over a point of the 3D world (after the camera turned that
// world point into a screen point).

#include "platform/core/Math.h"

class RectTransform;

namespace RectTransformUtility {

// The screen point (pixels, bottom-left origin) relative to the element's pivot, in
// reference pixels. True when the element has a size to measure against.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                        Vector2& localPoint);

// The anchored position that puts the element's pivot at `screenPoint`, given its current
// anchors and parent.
Vector2 AnchoredPositionForScreenPoint(const RectTransform& rect, const Vector2& screenPoint);

// Moves the element so its pivot sits on `screenPoint` (a name tag over a character: the
// camera's WorldToScreenPoint of the head). A point behind the camera (a negative depth from
// WorldToScreenPoint) would land mirrored on the screen, so the caller says so through
// `behindCamera` and nothing moves (false).
bool PlaceOverScreenPoint(RectTransform& rect, const Vector2& screenPoint,
                          bool behindCamera = false);

}  // namespace RectTransformUtility

/*
 * Converts screen points to an element's reference pixels by measuring from where its pivot is now
 * and dividing by the canvas scale.
 */
#include "platform/ui/RectTransformUtility.h"

#include "platform/ui/RectTransform.h"

namespace RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                        Vector2& localPoint) {
    const float s = rect.scaleFactor();
    if (s <= 0.0f) return false;
    localPoint = (screenPoint - rect.position()) / s;
    return true;
}

Vector2 AnchoredPositionForScreenPoint(const RectTransform& rect, const Vector2& screenPoint) {
    const float s = rect.scaleFactor();
    const Vector2 pivotNow = rect.position();
    // The pivot moves by `scale` pixels per unit of anchoredPosition, so correcting the present
    // offset needs no anchors: pivot at 300, target 500, scale 2, offset 10 gives 110.
    return rect.anchoredPosition + (screenPoint - pivotNow) / (s > 0.0f ? s : 1.0f);
}

bool PlaceOverScreenPoint(RectTransform& rect, const Vector2& screenPoint, bool behindCamera) {
    if (behindCamera) return false;
    rect.anchoredPosition = AnchoredPositionForScreenPoint(rect, screenPoint);
    return true;
}

}  // namespace RectTransformUtility

/*
 * Turns anchors, pivot and offsets into a screen rectangle, worked out afresh on every call, so a
 * changed field or parent shows at the next query. rect() places the element in parentRect(),
 * which asks the nearest ancestor element for its own rect(), so a query climbs the hierarchy
 * until a canvas or the root answers with the screen.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Canvas.h"

WOBBLE_COMPONENT(RectTransform) {
    WOBBLE_FIELD(anchorMin);
    WOBBLE_FIELD(anchorMax);
    WOBBLE_FIELD(pivot);
    WOBBLE_FIELD(anchoredPosition);
    WOBBLE_FIELD(sizeDelta);
}

namespace {
UiRect ScreenRect() {
    return UiRect{Vector2(0.0f), Vector2(static_cast<float>(Screen::width()),
                                         static_cast<float>(Screen::height()))};
}
}  // namespace

UiRect RectTransform::Place(const UiRect& parent, float scale) const {
    const Vector2 ps = parent.size();
    const Vector2 a0 = parent.min + anchorMin * ps;
    const Vector2 a1 = parent.min + anchorMax * ps;
    // Only the offsets are scaled, as the anchor span is already in screen pixels. Parent 0..1000
    // wide, anchors 0 and 1, sizeDelta -40, scale 2, pivot 0.5: size is 1000 - 80 = 920, placed at
    // 40..960.
    const Vector2 size = (a1 - a0) + sizeDelta * scale;
    const Vector2 anchorPoint = a0 + (a1 - a0) * pivot;
    const Vector2 pivotAt = anchorPoint + anchoredPosition * scale;
    UiRect r;
    r.min = pivotAt - size * pivot;
    r.max = r.min + size;
    return r;
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

float RectTransform::scaleFactor() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

UiRect RectTransform::parentRect() const {
    // A canvas covers the screen, whatever its own numbers say.
    if (gameObject().GetComponent<Canvas>()) return ScreenRect();
    // Ancestors with neither component are passed over, so a plain grouping object does not break
    // the chain.
    for (const GameObject* p = gameObject().parent(); p; p = p->parent()) {
        if (p->GetComponent<Canvas>()) return ScreenRect();
        if (const auto* rt = p->GetComponent<RectTransform>()) return rt->rect();
    }
    return ScreenRect();
}

UiRect RectTransform::rect() const {
    if (gameObject().GetComponent<Canvas>()) return ScreenRect();
    return Place(parentRect(), scaleFactor());
}

Vector2 RectTransform::position() const {
    const UiRect r = rect();
    return r.min + r.size() * pivot;
}

Vector2 RectTransform::localSize() const {
    const float s = scaleFactor();
    return rect().size() / (s > 0.0f ? s : 1.0f);
}

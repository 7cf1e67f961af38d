/*
 * Lays out the strip's children afresh on each LateUpdate from the scrollbar's value, keeping no
 * positions between calls.
 */
#include "menus/LevelStrip.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

WOBBLE_COMPONENT(LevelStrip) {
    WOBBLE_FIELD(scrollbar);
    WOBBLE_FIELD(pitch);
}

void LevelStrip::LateUpdate() {
    const size_t count = transform().childCount();
    if (count == 0 || pitch <= 0.0f) return;
    const float length = pitch * static_cast<float>(count);
    const float offset = (scrollbar ? scrollbar->value : 0.0f) * length;
    for (size_t i = 0; i < count; ++i) {
        auto* rt = transform().GetChild(i).gameObject().GetComponent<RectTransform>();
        if (!rt) continue;
        // Centred on the strip, each entry wraps to the far end once it leaves one side.
        float x = std::fmod(static_cast<float>(i) * pitch - offset, length);
        // fmod keeps the sign of its dividend, so negatives are lifted into 0..length first: with
        // five entries at pitch 200 and value 0.5, entry 0 goes from -500 to 500, then wraps to
        // -500.
        if (x < 0.0f) x += length;
        if (x >= length * 0.5f) x -= length;
        rt->anchoredPosition.x = x;
    }
}

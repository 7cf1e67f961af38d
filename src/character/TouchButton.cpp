#include "character/TouchButton.h"

#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Image.h"

WOBBLE_COMPONENT(TouchButton) {
    WOBBLE_FIELD(onPress);
    WOBBLE_FIELD(onRelease);
    WOBBLE_FIELD(pressedTint);
}

void TouchButton::OnPointerDown(const PointerEventData& /*event*/) {
    if (m_pointers++ == 0) {
        Show(true);
        InvokeAll(onPress);
    }
}

void TouchButton::OnPointerUp(const PointerEventData& /*event*/) {
    if (m_pointers == 0) return;
    if (--m_pointers == 0) {
        Show(false);
        InvokeAll(onRelease);
    }
}

void TouchButton::OnDisable() {
    // Controls hidden at game over while a thumb still rests on them let go, so no request
    // stays stuck on.
    if (m_pointers == 0) return;
    m_pointers = 0;
    Show(false);
    InvokeAll(onRelease);
}

void TouchButton::Show(bool down) {
    if (Image* image = GetComponent<Image>())
        image->SetStateTint(down ? pressedTint : Vector4(1.0f));
}

#include "character/TouchPad.h"

#include "character/CameraControl.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(TouchPad) {
    WOBBLE_STATE(TouchDist);
    WOBBLE_STATE(PointerOld);
    WOBBLE_STATE(Pressed);
    WOBBLE_FIELD(cam);
    WOBBLE_FIELD(SenstivityX);
    WOBBLE_FIELD(SenstivityY);
}

void TouchPad::OnPointerDown(const PointerEventData& event) {
    Pressed = true;
    PointerId = event.pointerId;
    PointerOld = event.position;
}

void TouchPad::OnPointerUp(const PointerEventData& /*event*/) {
    Pressed = false;
}

void TouchPad::Update() {
    if (Pressed) {
        // The finger id of the press doubles as the index into this frame's touch list; a
        // mouse press, or a finger no longer listed, follows the mouse.
        Vector2 p;
        if (PointerId >= 0 && PointerId < Input::touchCount())
            p = Input::GetTouch(PointerId).position;
        else
            p = Input::mousePosition();
        TouchDist = p - PointerOld;
        PointerOld = p;
    } else {
        TouchDist = Vector2(0.0f);
    }
    if (!cam) return;
    const float dt = Time::DeltaTime();
    cam->InputX = TouchDist.x * dt * SenstivityX;
    cam->isPressed = Pressed;
    cam->InputY = TouchDist.y * dt * SenstivityY;
}

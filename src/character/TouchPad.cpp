#include "character/TouchPad.h"

#include "character/CameraControl.h"
#include "character/FloatingJoystick.h"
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
    WOBBLE_FIELD(padTurnRate);
}

void TouchPad::OnPointerDown(const PointerEventData& event) {
    // A thumb that brought the floating joystick steers; it does not turn the camera.
    if (const auto* f = GetComponent<FloatingJoystick>(); f && f->Claims(event.position)) return;
    Pressed = true;
    PointerId = event.pointerId;
    PointerOld = event.position;
}

void TouchPad::OnPointerUp(const PointerEventData& event) {
    if (const auto* f = GetComponent<FloatingJoystick>(); f && f->Claims(event.pressPosition))
        return;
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
    // The pad's right stick turns the camera as a drag would; while it is pushed the camera
    // holds the angle the player chose rather than swinging back behind the character.
    const Vector2 stick = Input::GetRightStick();
    if (stick != Vector2(0.0f)) {
        cam->InputX += stick.x * dt * padTurnRate;
        cam->InputY += stick.y * dt * padTurnRate * 0.5f;
        cam->isPressed = true;
    }
}

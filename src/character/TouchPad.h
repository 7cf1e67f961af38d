#pragma once
// The camera pad: a screen-filling element behind the other on-screen controls. A finger
// dragged over it turns the follow camera by how far it moved since the last frame.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

class CameraControl;

class TouchPad : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    // The pointer's movement since the last frame, screen pixels.
    Vector2 TouchDist{0.0f};
    // The pointer's position at the last frame, screen pixels.
    Vector2 PointerOld{0.0f};
    // The pad is being held.
    bool Pressed = false;
    // The follow camera it feeds. Required.
    CameraControl* cam = nullptr;
    // Gains of horizontal and vertical movement, camera input per pixel per second, >= 0.
    float SenstivityX = 3.0f;
    float SenstivityY = 3.0f;
    // The gamepad's right stick: camera input per second at full deflection, >= 0 (yaw; pitch
    // turns at half the rate).
    float padTurnRate = 55.0f;

    void Update() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

    int pointerId() const { return PointerId; }

protected:
    // The pointer that pressed the pad: a finger id, -1 for the mouse.
    int PointerId = 0;
};

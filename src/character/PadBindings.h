#pragma once
// The gamepad's buttons in play (SDL game controller layout: A bottom, B right, X left, Y
// top). The left stick steers through the "Horizontal" and "Vertical" axes, the right stick
// turns the camera (TouchPad), Start pauses (PauseMenu).

#include "platform/input/Input.h"

namespace PadBindings {

inline bool Jump() {
    return Input::GetKey(KeyCode::JoystickButton0);
}
inline bool Grab() {
    return Input::GetKey(KeyCode::JoystickRightTrigger) ||
           Input::GetKey(KeyCode::JoystickRightShoulder) || Input::GetKey(KeyCode::JoystickButton3);
}
inline bool DiveDown() {
    return Input::GetKeyDown(KeyCode::JoystickButton2) ||
           Input::GetKeyDown(KeyCode::JoystickLeftTrigger) ||
           Input::GetKeyDown(KeyCode::JoystickLeftShoulder);
}
// A pad button of an action went down or up this frame (touch mode reads only changes, so
// the on-screen buttons keep their say).
inline bool JumpChanged() {
    return Input::GetKeyDown(KeyCode::JoystickButton0) || Input::GetKeyUp(KeyCode::JoystickButton0);
}
inline bool GrabChanged() {
    for (KeyCode k :
         {KeyCode::JoystickRightTrigger, KeyCode::JoystickRightShoulder, KeyCode::JoystickButton3})
        if (Input::GetKeyDown(k) || Input::GetKeyUp(k)) return true;
    return false;
}

}  // namespace PadBindings

// Every type described in character/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "character/CharacterClips.h"
#include "platform/scene/TypeList.h"

void RegisterCharacterTypes() {
    // Controllers name these clips while they load, so they join before any scene does.
    static const bool clips = (CharacterClips::RegisterCharacterClips(), true);
    (void)clips;
    WOBBLE_REGISTER(CameraControl);
    WOBBLE_REGISTER(ControlMode);
    WOBBLE_REGISTER(FloatCurve);
    WOBBLE_REGISTER(FloatingJoystick);
    WOBBLE_REGISTER(FloatKey);
    WOBBLE_REGISTER(InputManager);
    WOBBLE_REGISTER(JoyStickDirection);
    WOBBLE_REGISTER(Joystick);
    WOBBLE_REGISTER(PlayerController);
    WOBBLE_REGISTER(PlayerState);
    WOBBLE_REGISTER(SandboxBots);
    WOBBLE_REGISTER(SoftBody);
    WOBBLE_REGISTER(TouchButton);
    WOBBLE_REGISTER(TouchPad);
}

#pragma once
// The follow camera on the main camera: it orbits the player's character at a fixed offset.
// The player turns the orbit by dragging on the touch pad (pitch y and yaw offset x); while
// the pad is untouched the base yaw Xaxis swings behind the character's heading and the
// player-made angles ease back to 0. The camera is placed exactly every frame, with no
// positional smoothing, so it never trails the character.
//
// The level manager disables it during the level preview; the respawn volume disables it,
// sets x = 0 and Xaxis = the spawn heading, and enables it again. While disabled it neither
// moves the camera nor changes its angles.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class CharacterHeading;

class CameraControl : public Component {
public:
    // The point the camera orbits, on the player's character. Required.
    Transform* Target = nullptr;
    // The player's character controller (a component implementing CharacterHeading); its
    // heading and its object's facing drive the swing-behind. Required; level data names the
    // component with its type, {"ref": "Player#PlayerController"}.
    Component* cont = nullptr;
    // The camera's position relative to Target in the orbit's frame, world units.
    Vector3 PositionOffset{0.0f};
    // Kept for level data; the camera is placed without smoothing and never reads it.
    float followSpeed = 10.0f;
    // Extra rotation after the orbit (pitch, yaw, roll, degrees); its pitch also narrows
    // the pitch limits.
    Vector3 RotationOffset{0.0f};
    // Degrees of orbit per unit of touch input, >= 0.
    float rotationSensitivity = 3.5f;
    // Pitch limits, degrees in [-89, 89], before narrowing by RotationOffset's pitch.
    float yMinLimit = -89.0f;
    float yMaxLimit = 89.0f;
    // The player-made yaw offset, degrees in [-500, 500]; the camera's yaw at start.
    float x = 0.0f;
    // This frame's touch input, written by the touch pad every frame.
    float InputX = 0.0f;
    float InputY = 0.0f;
    // The base yaw, degrees in [-360, 360].
    float Xaxis = 0.0f;
    // Swing-behind rate of Xaxis, degrees per second while 90 degrees or more off, >= 0.
    float speed = 10.0f;
    // Decay rate of x, degrees per second, >= 0; y decays five times as fast.
    float speedL = 10.0f;
    // The touch pad is held (written by the touch pad).
    bool isPressed = false;

    void Start() override;
    void Update() override;

    // Wraps once by 360 and clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);
    // One swing-behind step of Xaxis toward the character's facing.
    void Rotation();

    // The pitch, degrees (read-only, for tests).
    float pitch() const { return y; }

private:
    const CharacterHeading* Heading();

    // The pitch, degrees; the camera's pitch at start.
    float y = 0.0f;
    // The target's position in the current frame.
    Vector3 smoothPosition{0.0f};
    // Which `cont` the cached heading belongs to, so a re-pointed `cont` is looked up again.
    const Component* m_headingOwner = nullptr;
    const CharacterHeading* m_heading = nullptr;
    bool m_reportedMissing = false;
};

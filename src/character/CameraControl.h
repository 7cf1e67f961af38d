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
#include "platform/physics/PhysicsWorld.h"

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

    // Keeping the player in view: walls and props between the orbit's centre and the camera
    // pull the camera in front of them (at once), and it eases back out once they are
    // passed; characters that come closer to the camera than `hideNear`, or stand in the
    // line of sight before the player, are not drawn. The YOU tag over the player's head
    // shows through whatever else is in the way.
    bool keepInView = true;
    // Layers that pull the camera in (a layer mask): the ground and the course's props and
    // obstacles, not characters, balls or volumes.
    int occluders = (1 << 0) | (1 << 8) | (1 << 12);
    // Radius of the camera's room, world units, > 0: the camera keeps this clear of walls.
    float viewRadius = 0.3f;
    // The nearest the camera comes to the orbit's centre, world units, >= 0.
    float nearest = 0.25f;
    // How fast the camera eases back out to its offset, world units a second, > 0.
    float pullOutSpeed = 5.0f;
    // Characters closer than this to the camera are hidden, world units (0: none are).
    float hideNear = 1.4f;
    // Characters whose middle comes closer than this to the line of sight, in front of the
    // player, are hidden too, world units (0: none are).
    float sightClearance = 0.8f;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    // Wraps once by 360 and clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);
    // One swing-behind step of Xaxis toward the character's facing.
    void Rotation();

    // The pitch, degrees (read-only, for tests).
    float pitch() const { return y; }
    // How far the camera stands from the orbit's centre now, world units (the offset's
    // length unless something pulled it in); -1 before the first placement.
    float viewDistance() const { return m_viewDistance; }

private:
    const CharacterHeading* Heading();
    // Where the camera goes for an orbit centred on `pivot` at `offset`.
    Vector3 KeepInView(const Vector3& pivot, const Vector3& offset);
    // Hides the characters crowding the camera at `eye`, shows them again once clear.
    void HideCrowding(const Vector3& eye);

    // The pitch, degrees; the camera's pitch at start.
    float y = 0.0f;
    // The target's position in the current frame.
    Vector3 smoothPosition{0.0f};
    // Which `cont` the cached heading belongs to, so a re-pointed `cont` is looked up again.
    const Component* m_headingOwner = nullptr;
    const CharacterHeading* m_heading = nullptr;
    bool m_reportedMissing = false;
    float m_viewDistance = -1.0f;
    SphereProbe m_viewProbe;
};

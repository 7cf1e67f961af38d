#pragma once
// A point of view. Several cameras may sit in a scene (preview path, follow camera, menu);
// the enabled one with the highest depth is the one the player sees. World-to-screen works
// headless too: it uses the Screen size, so UI and game code can place things over objects.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

// A half-line from a screen point into the world.
struct Ray {
    Vector3 origin{0.0f};
    // Unit length.
    Vector3 direction{0.0f, 0.0f, 1.0f};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    // Vertical field of view, degrees, 1..179.
    float fieldOfView = 60.0f;
    // Distances along the view, world units: 0 < near < far.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Among enabled cameras the highest depth renders; any value.
    float depth = 0.0f;

    void OnEnable() override;
    void OnDisable() override;

    // Left-handed: the camera looks along its forward (+z), x right, y up.
    glm::mat4 viewMatrix() const;
    // For a picture of `aspect` (width / height); OpenGL clip depth -1..1.
    glm::mat4 projectionMatrix(float aspect) const;

    // (x pixels from the left, y pixels from the bottom, distance in front of the camera in
    // world units); the distance is negative for a point behind the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The ray from the camera through a screen point (pixels, origin bottom-left); it starts
    // on the near plane.
    Ray ScreenPointToRay(const Vector2& screen) const;
    // The same for a point as WorldToScreenPoint gives it (its distance is ignored).
    Ray ScreenPointToRay(const Vector3& screen) const { return ScreenPointToRay(Vector2(screen)); }

    // The camera that renders: the enabled one with the highest depth (the earliest enabled
    // wins a tie), or null when none is enabled.
    static Camera* main();
    // Enabled cameras of the running engine, in the order they were enabled.
    static const std::vector<Camera*>& enabledCameras();

private:
    float aspect() const;
};

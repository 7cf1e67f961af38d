/*
 * Turns a camera's transform and lens fields into view and projection matrices, and uses them to
 * map points between the world and the screen. Enabling and disabling keep the engine's list of
 * live cameras, from which main() picks. Both mappings build the same combined matrix, one
 * applying it and the other its inverse.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(Camera) {
    WOBBLE_FIELD(fieldOfView);
    WOBBLE_FIELD(nearClipPlane);
    WOBBLE_FIELD(farClipPlane);
    WOBBLE_FIELD(depth);
}

namespace {
// The enabled cameras of the engine running now.
const std::vector<Camera*>& Enabled() {
    return Engine::LiveOnCurrent<Camera>();
}
}  // namespace

void Camera::OnEnable() {
    gameObject().engine()->Live<Camera>().push_back(this);
}

void Camera::OnDisable() {
    // Erasing keeps the order of the others, which decides ties in main().
    std::erase(gameObject().engine()->Live<Camera>(), this);
}

const std::vector<Camera*>& Camera::enabledCameras() {
    return Enabled();
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Enabled())
        if (!best || c->depth > best->depth) best = c;
    return best;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Vector3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix(float aspectRatio) const {
    const float fov = Math::Clamp(fieldOfView, 1.0f, 179.0f) * Math::kDeg2Rad;
    const float n = std::max(nearClipPlane, 1e-4f);
    // Keeps far beyond near, so the projection never divides by zero: near 10 with far 5 uses
    // 10.01.
    const float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspectiveLH_NO(fov, std::max(aspectRatio, 1e-4f), n, f);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const glm::vec4 clip = projectionMatrix(aspect()) * viewMatrix() * glm::vec4(world, 1.0f);
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // Clip range -1..1 becomes pixels: 0.5 on a screen 800 wide gives 600.
    const float x = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(Screen::width());
    const float y = (clip.y / w * 0.5f + 0.5f) * static_cast<float>(Screen::height());
    const float z = glm::dot(world - transform().position(), transform().forward());
    return {x, y, z};
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    const glm::mat4 inv = glm::inverse(projectionMatrix(aspect()) * viewMatrix());
    const float nx = screen.x / static_cast<float>(Screen::width()) * 2.0f - 1.0f;
    const float ny = screen.y / static_cast<float>(Screen::height()) * 2.0f - 1.0f;
    // The same pixel is unprojected on the near plane (-1) and the far plane (1); the line between
    // them is the ray.
    glm::vec4 a = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
    // The inverse projection leaves w other than 1, so divide before using the points as
    // positions.
    a /= a.w;
    b /= b.w;
    Ray r;
    r.origin = Vector3(a);
    r.direction = Math::Normalize(Vector3(b) - Vector3(a));
    return r;
}

#include "character/SoftBody.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(SoftBody) {
    WOBBLE_FIELD(body);
    WOBBLE_FIELD(stiffness);
    WOBBLE_FIELD(damping);
    WOBBLE_FIELD(response);
    WOBBLE_FIELD(leanDegrees);
    WOBBLE_FIELD(squash);
    WOBBLE_FIELD(maxOffset);
}

void SoftBody::Start() {
    if (!body) {
        body = transform().Find("Body");
    }
    m_drawn.clear();
    if (body) {
        m_restRotation = body->localRotation();
        body->gameObject().GetComponentsInChildren<Renderer>(m_drawn, true);
        if (&body->gameObject() != &gameObject())
            if (auto* skin = GetComponent<SkinnedMeshRenderer>()) m_drawn.push_back(skin);
    }
    m_lastPosition = transform().position();
}

void SoftBody::OnDisable() {
    m_squash = Vector3(1.0f);
    for (Renderer* r : m_drawn)
        if (!r->destroyed()) r->ClearDrawDeform();
}

// Switched back on after a rest (the ragdoll holds it off while the limbs are free): the
// root moved meanwhile, which is no acceleration the body should feel.
void SoftBody::OnEnable() {
    m_lastPosition = transform().position();
    m_lastVelocity = Vector3(0.0f);
    m_offset = Vector3(0.0f);
    m_offsetVelocity = Vector3(0.0f);
    m_warmFrames = 0;
}

void SoftBody::LateUpdate() {
    const float dt = Time::DeltaTime();
    if (!body || dt <= 0.0f) return;

    const Vector3 position = transform().position();
    const Vector3 velocity = (position - m_lastPosition) / dt;
    m_lastPosition = position;
    // The first two frames have no honest velocity or acceleration yet (a spawn would read
    // as a huge jolt).
    Vector3 accel(0.0f);
    if (m_warmFrames >= 2) accel = (velocity - m_lastVelocity) / dt;
    if (m_warmFrames < 2) ++m_warmFrames;
    m_lastVelocity = velocity;

    // The body lags behind the root: it is pushed opposite to the acceleration.
    const Vector3 push = transform().InverseTransformDirection(-accel) * response * stiffness;
    const Vector3 spring = -stiffness * m_offset - damping * m_offsetVelocity + push;
    m_offsetVelocity += spring * dt;
    m_offset += m_offsetVelocity * dt;
    const float length = glm::length(m_offset);
    if (length > maxOffset) {
        m_offset *= maxOffset / length;
        m_offsetVelocity *= 0.5f;
    }

    // Lagging backward (negative z) tips the top back; lagging sideways rolls it over.
    const Quaternion lean = Math::Euler(m_offset.z * leanDegrees, 0.0f, -m_offset.x * leanDegrees);
    // Lagging downward (landing) squashes, upward stretches; volume roughly kept.
    const float s = Math::Clamp(m_offset.y * squash, -0.3f, 0.3f);
    const float wide = 1.0f - 0.5f * s;
    body->SetLocalRotation(m_restRotation * lean);
    m_squash = Vector3(wide, 1.0f + s, wide);
    if (s == 0.0f) {
        for (Renderer* r : m_drawn)
            if (!r->destroyed()) r->ClearDrawDeform();
        return;
    }
    // The squash about the body's own frame, carried into world space: what the body would
    // look like with its scale multiplied by m_squash.
    const glm::mat4 frame = body->localToWorldMatrix();
    const glm::mat4 deform = frame * glm::scale(glm::mat4(1.0f), m_squash) * glm::inverse(frame);
    for (Renderer* r : m_drawn)
        if (!r->destroyed()) r->SetDrawDeform(deform);
}

#pragma once
// Makes the character's round body feel soft: a damped spring, driven by the root's
// acceleration, leans the child `body` transform against sudden starts and stops and
// squashes it on landings and take-offs. The lean turns `body` (its local rotation); the
// squash is for the eye only: it is put on what is drawn (the renderers on `body` and below,
// and the skinned renderer on this object, whose parts follow bones below `body`), never on
// a transform, so no collider changes size with it. The animation of the bones below `body`
// and the physics of the root are unaffected. Runs after animation; no allocation.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Renderer;

class SoftBody : public Component {
public:
    // The transform that wobbles (the character's "Body"); null finds a child named "Body".
    Transform* body = nullptr;
    // Spring stiffness, 1/s^2, > 0: higher wobbles faster.
    float stiffness = 120.0f;
    // Spring damping, 1/s, >= 0: higher settles sooner.
    float damping = 9.0f;
    // Spring offset per unit of acceleration at rest, s^2 (units per units/s^2), >= 0.
    float response = 0.012f;
    // Degrees of lean per unit of horizontal spring offset, >= 0.
    float leanDegrees = 140.0f;
    // Fraction of squash per unit of vertical spring offset, >= 0.
    float squash = 1.6f;
    // The largest spring offset, units, > 0: keeps a teleport or a crash from folding the body.
    float maxOffset = 0.15f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // The spring's current offset in the root's local frame (for tests).
    const Vector3& offset() const { return m_offset; }
    // The squash as drawn: the scale across and along the body's up axis (1 at rest).
    const Vector3& squashScale() const { return m_squash; }

private:
    Vector3 m_lastPosition{0.0f};
    Vector3 m_lastVelocity{0.0f};
    Vector3 m_offset{0.0f};
    Vector3 m_offsetVelocity{0.0f};
    Quaternion m_restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 m_squash{1.0f};
    int m_warmFrames = 0;
    // What the squash is drawn on, found at start.
    std::vector<Renderer*> m_drawn;
};

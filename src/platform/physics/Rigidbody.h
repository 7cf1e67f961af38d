#pragma once
// A simulated body. Its colliders are those on its object and on descendants that have no
// nearer Rigidbody; several colliders make one compound shape. The body's pose is written
// back to the transform after every physics step; moving the transform from game code
// teleports the body (keeping its velocity).
//
// Edits to the fields are noticed at the next physics step; the Set* calls apply at once.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

class PhysicsWorld;
class PhysicsWorldImpl;
struct BodyRuntime;

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Kilograms, > 0 (smaller values count as 0.0001).
    float mass = 1.0f;
    // Linear damping per second, >= 0: each step scales the velocity by 1 / (1 + drag * dt).
    float drag = 0.0f;
    // Angular damping per second, >= 0, in the same way.
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved only by MovePosition/MoveRotation and the transform; pushes dynamic bodies but is
    // never pushed.
    bool isKinematic = false;
    // Axes frozen in world space.
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    // In the physics world. A body that is not simulated has no broadphase entry, nor have
    // its colliders: it neither moves nor meets anything, queries do not see it, and its
    // contacts end without events, as a disabled collider's do. It keeps its fields and
    // velocity, and its pose follows its transform, so it enters the world where the
    // transform has put it (an animated character's limbs wait out of the world until its
    // ragdoll takes over).
    bool simulated = true;

    // Linear velocity of the body's origin, m/s.
    Vector3 velocity() const;
    // Frozen axes stay at zero.
    void SetVelocity(const Vector3& v);
    // Radians per second about world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // Velocity of a world point moving with the body, m/s.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Force and Acceleration act over the next step; Impulse and VelocityChange change the
    // velocity at once. A kinematic body ignores them. Wakes the body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // As AddForce, in the body's local axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // A force at a world point: also turns the body about its centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // Torque about world axes (N*m for Force, rad/s^2 for Acceleration, ...).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Torque about the body's local axes.
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Puts the body at p during the next step. A dynamic body keeps its velocity; a
    // kinematic one travels there over the step, pushing what is in the way.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // Pose of the body's object as the physics world sees it.
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports at once (transform and body), keeping the velocity.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);

    void SetKinematic(bool kinematic);
    void SetUseGravity(bool use);
    void SetMass(float kilograms);
    void SetConstraints(RigidbodyConstraints c);
    void SetSimulated(bool simulated);

    // Whether the body has its entry in the physics world now (enabled and simulated).
    bool inWorld() const;

    // A body at rest for a while sleeps until something touches or moves it.
    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // World position of the centre of mass (the volume-weighted centre of the colliders).
    Vector3 worldCenterOfMass() const;
    // Serial number in creation order, unique for the life of the process.
    uint64_t serial() const { return m_serial; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsWorldImpl;

    std::unique_ptr<BodyRuntime> m_rt;
    PhysicsWorld* m_world = nullptr;
    uint64_t m_serial = 0;
    // Kept while the body is out of the world, handed back when it returns.
    Vector3 m_velocity{0.0f};
    Vector3 m_angularVelocity{0.0f};
};

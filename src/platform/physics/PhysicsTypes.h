#pragma once
// The small value types of physics that game code sees: force modes, freeze flags, bounds,
// contacts and query hits. The numbers of the enumerations match the values level data uses.

#include <cstdint>
#include <limits>
#include <span>

#include "platform/core/Math.h"

class Collider;
class GameObject;
class Rigidbody;

// How AddForce and AddTorque read their vector.
enum class ForceMode {
    // A force in newtons, acting over the next step (divided by mass).
    Force = 0,
    // A momentum change in newton-seconds, applied at once (divided by mass).
    Impulse = 1,
    // A velocity change in m/s, applied at once, whatever the mass.
    VelocityChange = 2,
    // An acceleration in m/s^2, acting over the next step, whatever the mass.
    Acceleration = 5,
};

// Axes a body may not move along or turn about (world axes). Bits combine.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(
        ~static_cast<uint32_t>(a) & static_cast<uint32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(bits)) != 0;
}

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    // Follow the world's queriesHitTriggers setting (true unless changed).
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center{0.0f};
    // Half the size along each axis, >= 0.
    Vector3 extents{0.0f};

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const {
        const Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y &&
               p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        const Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
};

// One point of a contact, seen from the collider that receives the event.
struct ContactPoint {
    // World position, between the two surfaces.
    Vector3 point{0.0f};
    // Unit normal pointing from the other collider toward this one.
    Vector3 normal{0.0f};
    // Signed distance between the surfaces in world units; negative while they overlap.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other side of the contact and its points.
struct Collision {
    static constexpr int kMaxContacts = 16;

    // The other collider, its body (null when static) and its object.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    // This body's velocity minus the other body's (a static side counts as still), in m/s,
    // taken before the step resolved the contact.
    Vector3 relativeVelocity{0.0f};
    // The first contactCount entries are valid.
    ContactPoint contacts[kMaxContacts];
    int contactCount = 0;

    std::span<const ContactPoint> Contacts() const {
        return std::span<const ContactPoint>(contacts, static_cast<size_t>(contactCount));
    }
    const ContactPoint& GetContact(int i) const { return contacts[i]; }
};

// The nearest hit of a ray or sphere cast.
struct RaycastHit {
    // World position of the hit on the collider's surface.
    Vector3 point{0.0f};
    // Unit surface normal at the hit, facing back along the cast.
    Vector3 normal{0.0f};
    // How far the origin (the sphere's centre for sphere casts) travelled to the hit.
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
};

namespace Physics {
// Every layer.
inline constexpr uint32_t kAllLayers = 0xffffffffu;
// Casts without a range stop at this distance (world units).
inline constexpr float kMaxQueryDistance = 10000.0f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
}  // namespace Physics

#pragma once
// A joint that holds this object's Rigidbody to another body (`connectedBody`) at a pivot,
// with the freedom a limb has: a cone with twist (shoulders, hips, neck), a hinge (elbows,
// knees), or none (fixed). The pivot and axes are taken, once, from the pose the two objects
// are in when the joint first enters the world (the template's standing pose), so the limits
// are measured from that pose, whatever pose the animation holds later.
//
// Frame of the limits: `axis` is the twist axis of a cone and the turning axis of a hinge;
// `swingAxis` (made square to it) says where a cone's first swing leans. Both are in the
// object's local axes.
//
// A joint acts only while one of its bodies is dynamic: between two kinematic bodies (a
// character animated limb by limb) it stays out of Bullet and costs nothing. Edits to the
// limits and to `connectedBody` are noticed at the next physics step.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PhysicsWorld;
class PhysicsWorldImpl;
class Rigidbody;
struct JointRuntime;

enum class JointKind { ConeTwist, Hinge, Fixed };

class CharacterJoint : public Component {
public:
    CharacterJoint();
    ~CharacterJoint() override;

    // The body this one hangs from (a limb's parent limb); null holds it to the world.
    Rigidbody* connectedBody = nullptr;
    JointKind kind = JointKind::ConeTwist;
    // Pivot in the object's local units (0 = the object's origin, where a bone's joint is).
    Vector3 anchor{0.0f};
    // Twist axis of a cone, turning axis of a hinge, local, non-zero.
    Vector3 axis{1.0f, 0.0f, 0.0f};
    // Direction of the first swing of a cone, local; its part along `axis` is dropped.
    Vector3 swingAxis{0.0f, 1.0f, 0.0f};
    // Cone: the largest lean from the standing pose toward `swingAxis` and across it, and the
    // largest twist either way, degrees, 0..180.
    float swing1Limit = 45.0f;
    float swing2Limit = 45.0f;
    float twistLimit = 20.0f;
    // Hinge: turning range of this body about `axis` from the standing pose, relative to the
    // connected body, by the right-hand rule, degrees, -180..180, low <= high.
    float lowLimit = -90.0f;
    float highLimit = 0.0f;
    // Whether the two bodies still collide with each other.
    bool enableCollision = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Whether the joint holds its bodies in the simulation now.
    bool active() const;

private:
    friend class PhysicsWorldImpl;
    std::unique_ptr<JointRuntime> m_rt;
    PhysicsWorld* m_world = nullptr;
};

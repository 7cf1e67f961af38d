/*
 * Lets game code push, move and configure a rigid body while the physics world owns the
 * simulation. The public fields hold what was asked for, and m_rt holds the Bullet body together
 * with the settings it currently runs with; setters write the field first, then have the world's
 * implementation bring the body into line. Enabling adds the body to the engine's physics world,
 * disabling removes it, and destruction releases it and drops the world pointer. Most methods
 * first test m_world and m_rt->registered: without both, velocities fall back to stored members,
 * poses to the transform, and forces do nothing.
 */
#include "platform/physics/Rigidbody.h"

#include <string>
#include <typeindex>
#include <utility>

#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Reflect.h"

using namespace physics_detail;

namespace {

// Serials start at 1, rise in order of construction and are never handed out twice in a run. The
// world lists its bodies by them.
uint64_t NextBodySerial() {
    static uint64_t next = 0;
    return ++next;
}

// Every combination of freeze flags has a name, so scene data can write any of them:
// "None", "FreezeRotation", "FreezePositionY|FreezeRotationX|FreezeRotationZ", "FreezeAll".
// Position flags come before rotation flags, x before y before z, and a full group of three
// is written as FreezePosition or FreezeRotation. Plain numbers work too.
void RegisterConstraintNames() {
    // The table is added once; a later call finds it and leaves it alone.
    if (EnumRegistry::Find(std::type_index(typeid(RigidbodyConstraints)))) return;
    static const char* const kPosition[3] = {"FreezePositionX", "FreezePositionY",
                                             "FreezePositionZ"};
    static const char* const kRotation[3] = {"FreezeRotationX", "FreezeRotationY",
                                             "FreezeRotationZ"};
    EnumTable table;
    table.typeName = "RigidbodyConstraints";
    // Six flags give 64 combinations. The low three bits of the counter are position x, y, z and
    // the next three rotation x, y, z. For bits = 42, position is 2 (y) and rotation is 5 (x and
    // z), so the name is "FreezePositionY|FreezeRotationX|FreezeRotationZ".
    for (uint32_t bits = 0; bits < 64; ++bits) {
        const uint32_t position = bits & 7u, rotation = (bits >> 3) & 7u;
        std::string name;
        auto add = [&name](const char* part) {
            if (!name.empty()) name += '|';
            name += part;
        };
        // Both extremes need their own names: 0 would otherwise end up empty, and 63 would read
        // "FreezePosition|FreezeRotation".
        if (bits == 0) {
            name = "None";
        } else if (bits == 63) {
            name = "FreezeAll";
        } else {
            if (position == 7u) {
                add("FreezePosition");
            } else {
                for (int i = 0; i < 3; ++i)
                    if (position & (1u << i)) add(kPosition[i]);
            }
            if (rotation == 7u) {
                add("FreezeRotation");
            } else {
                for (int i = 0; i < 3; ++i)
                    if (rotation & (1u << i)) add(kRotation[i]);
            }
        }
        // The enum's flags start at bit 1, not bit 0, hence the shift: counter value 42 is stored
        // as 84.
        table.entries.emplace_back(std::move(name), static_cast<long long>(bits << 1));
    }
    EnumRegistry::Add(std::type_index(typeid(RigidbodyConstraints)), std::move(table));
}

// One factor per world axis, 0 where frozen and 1 where free, so multiplying a velocity by it
// clears just the frozen components.
btVector3 LinearMask(RigidbodyConstraints c) {
    using RC = RigidbodyConstraints;
    return btVector3(HasAny(c, RC::FreezePositionX) ? 0.0f : 1.0f,
                     HasAny(c, RC::FreezePositionY) ? 0.0f : 1.0f,
                     HasAny(c, RC::FreezePositionZ) ? 0.0f : 1.0f);
}
btVector3 AngularMask(RigidbodyConstraints c) {
    using RC = RigidbodyConstraints;
    return btVector3(HasAny(c, RC::FreezeRotationX) ? 0.0f : 1.0f,
                     HasAny(c, RC::FreezeRotationY) ? 0.0f : 1.0f,
                     HasAny(c, RC::FreezeRotationZ) ? 0.0f : 1.0f);
}

}  // namespace

WOBBLE_ENUM(ForceMode, {{"Force", ForceMode::Force},
                        {"Impulse", ForceMode::Impulse},
                        {"VelocityChange", ForceMode::VelocityChange},
                        {"Acceleration", ForceMode::Acceleration}});
WOBBLE_ENUM(QueryTriggerInteraction, {{"UseGlobal", QueryTriggerInteraction::UseGlobal},
                                      {"Ignore", QueryTriggerInteraction::Ignore},
                                      {"Collide", QueryTriggerInteraction::Collide}});

WOBBLE_COMPONENT(Rigidbody) {
    // The names go in ahead of the constraints field, whose type they describe.
    RegisterConstraintNames();
    WOBBLE_FIELD(mass);
    WOBBLE_FIELD(drag);
    WOBBLE_FIELD(angularDrag);
    WOBBLE_FIELD(useGravity);
    WOBBLE_FIELD(isKinematic);
    WOBBLE_FIELD(constraints);
    WOBBLE_FIELD(simulated);
    WOBBLE_METHOD(WakeUp);
    WOBBLE_METHOD(Sleep);
}

// The runtime block exists from construction on, so MovePosition and MoveRotation can write to it
// with no world present.
Rigidbody::Rigidbody() : m_rt(std::make_unique<BodyRuntime>()), m_serial(NextBodySerial()) {}

// Covers a body that is still registered when it dies. After OnDestroy the world pointer is null
// and nothing is left to do here.
Rigidbody::~Rigidbody() {
    if (m_world && m_rt->registered) m_world->m_impl->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    Engine* engine = gameObject().engine();
    PhysicsWorld* world = engine ? engine->Module<PhysicsWorld>() : nullptr;
    // With no engine, or an engine without a physics module, the component stays out of any
    // simulation and its methods use their fallbacks.
    if (!world) return;
    m_world = world;
    world->m_impl->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_world) m_world->m_impl->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (m_world) m_world->m_impl->ReleaseBody(*this);
    // Cleared after the release, so later calls, the destructor's included, can't reach the world
    // through this body.
    m_world = nullptr;
}

// ---------------------------------------------------------------------------------------
// Velocity

Vector3 Rigidbody::velocity() const {
    if (m_world && m_rt->registered) return FromBt(m_rt->body->getLinearVelocity());
    return m_velocity;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    // Bullet stores a velocity as given, so frozen axes are cleared here. With y frozen, (1, 5, 0)
    // becomes (1, 0, 0).
    const btVector3 masked = ToBt(v) * LinearMask(constraints);
    if (m_world && m_rt->registered) {
        m_rt->body->setLinearVelocity(masked);
        // A sleeping body would keep the new velocity without moving, so it is woken. Kinematic
        // bodies are left as they are.
        if (!m_rt->kinematic) m_rt->body->activate(true);
    } else {
        m_velocity = FromBt(masked);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (m_world && m_rt->registered) return FromBt(m_rt->body->getAngularVelocity());
    return m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    const btVector3 masked = ToBt(w) * AngularMask(constraints);
    if (m_world && m_rt->registered) {
        m_rt->body->setAngularVelocity(masked);
        if (!m_rt->kinematic) m_rt->body->activate(true);
    } else {
        m_angularVelocity = FromBt(masked);
    }
}

// Adds the spin's share to the linear velocity: spinning at (0, 0, 2), a point one unit along x
// from the centre of mass gains (0, 2, 0). Outside the world the stored linear velocity is
// returned alone, whatever the stored spin.
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!(m_world && m_rt->registered)) return m_velocity;
    const btRigidBody& body = *m_rt->body;
    return FromBt(body.getVelocityInLocalPoint(ToBt(worldPoint) - body.getCenterOfMassPosition()));
}

// ---------------------------------------------------------------------------------------
// Forces

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Both flags are tested because isKinematic can be written directly, before the change has
    // reached the body. Either one stops the push.
    if (!(m_world && m_rt->registered) || m_rt->kinematic || isKinematic) return;
    btRigidBody& body = *m_rt->body;
    // Recovers the mass from its inverse. An inverse of 0 yields 0, which avoids the division and
    // makes the mass-scaled modes push with nothing.
    const btScalar m = body.getInvMass() > 0.0f ? 1.0f / body.getInvMass() : 0.0f;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        // Bullet divides by mass, so multiplying by it first cancels that out: at mass 2, an
        // acceleration of 3 goes in as a force of 6 and comes out as 3 again. VelocityChange does
        // the same with an impulse.
        case ForceMode::Acceleration:
            body.applyCentralForce(f * m);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body.applyCentralImpulse(f * m);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Turns the vector from the body's own axes into world axes, using the pose rotation()
    // reports.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                                   ForceMode mode) {
    if (!(m_world && m_rt->registered) || m_rt->kinematic || isKinematic) return;
    btRigidBody& body = *m_rt->body;
    const btScalar m = body.getInvMass() > 0.0f ? 1.0f / body.getInvMass() : 0.0f;
    const btVector3 f = ToBt(force);
    // Bullet wants the point relative to the centre of mass, in world axes. A zero arm gives a
    // pure push; any sideways offset adds spin.
    const btVector3 arm = ToBt(worldPoint) - body.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(f, arm);
            break;
        // Only mass is cancelled here, not inertia, so the spin that results still depends on the
        // body's shape.
        case ForceMode::Acceleration:
            body.applyForce(f * m, arm);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            body.applyImpulse(f * m, arm);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!(m_world && m_rt->registered) || m_rt->kinematic || isKinematic) return;
    btRigidBody& body = *m_rt->body;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            // Setting the velocity directly bypasses the angular factor that Bullet's torque calls
            // apply, so it is multiplied in here to keep frozen axes still.
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
        // Inertia plays no part, so it is applied as a velocity change at the step.
        case ForceMode::Acceleration:
            m_rt->angularAcceleration += torque;
            break;
    }
    body.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

// ---------------------------------------------------------------------------------------
// Pose

void Rigidbody::MovePosition(const Vector3& p) {
    // Only a request: nothing moves until the next step takes it up, and a second call before then
    // replaces the first.
    m_rt->move = true;
    m_rt->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    m_rt->turn = true;
    m_rt->moveRotation = glm::normalize(q);
}

// Out of the world (not simulated) the transform is the body's pose.
Vector3 Rigidbody::position() const {
    if (!(m_world && m_rt->registered && m_rt->simulated)) return transform().position();
    // Bullet's pose is the transform's pose times offset, so the inverse leads back. With an
    // unrotated offset of (0, 1, 0), a body at (0, 3, 0) reports (0, 2, 0). A transform moved by
    // hand shows up here only once the body has followed it.
    return FromBt((m_rt->body->getWorldTransform() * m_rt->offsetInverse).getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!(m_world && m_rt->registered && m_rt->simulated)) return transform().rotation();
    return FromBt((m_rt->body->getWorldTransform() * m_rt->offsetInverse).getRotation());
}

void Rigidbody::SetPosition(const Vector3& p) {
    // The transform is written first because Teleport is handed no pose, just this component.
    transform().SetPosition(p);
    if (m_world && m_rt->registered) m_world->m_impl->Teleport(*this);
}

void Rigidbody::SetRotation(const Quaternion& q) {
    transform().SetRotation(q);
    if (m_world && m_rt->registered) m_world->m_impl->Teleport(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (!(m_world && m_rt->registered)) return transform().position();
    // Brings pending changes in before the offset or the body's pose is read.
    m_world->m_impl->SyncFresh();
    // A body that isn't simulated has its pose in the transform, so the centre is worked out from
    // there.
    if (!m_rt->simulated) {
        const Transform& t = transform();
        return FromBt((Pose(t.position(), t.rotation()) * m_rt->offset).getOrigin());
    }
    return FromBt(m_rt->body->getCenterOfMassPosition());
}

// ---------------------------------------------------------------------------------------
// Settings

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    // Compared with the setting the body runs with, not the old field value, so a field already
    // edited directly still triggers the rebuild, and repeating the current setting costs none.
    if (m_world && m_rt->registered && kinematic != m_rt->kinematic)
        m_world->m_impl->RebuildBody(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity = use;
    if (!(m_world && m_rt->registered)) return;
    m_world->m_impl->ApplyGravity(*this);
    // Without this a sleeping body would stay hanging in place after gravity is switched on.
    if (!m_rt->kinematic) m_rt->body->activate(true);
}

void Rigidbody::SetMass(float kilograms) {
    mass = kilograms;
    if (m_world && m_rt->registered && mass != m_rt->mass) m_world->m_impl->RebuildBody(*this);
}

bool Rigidbody::inWorld() const {
    // Registration alone isn't enough: a registered body can be outside Bullet's world.
    return m_world && m_rt->registered && m_rt->inBullet;
}

void Rigidbody::SetSimulated(bool s) {
    simulated = s;
    if (m_world && m_rt->registered && s != m_rt->simulated) m_world->m_impl->RebuildBody(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints = c;
    // Applied to the existing body, with no rebuild, unlike a change of mass or of the kinematic
    // flag.
    if (m_world && m_rt->registered) m_world->m_impl->ApplyConstraints(*this);
}

bool Rigidbody::IsSleeping() const {
    // Kinematic and unregistered bodies always answer false.
    if (!(m_world && m_rt->registered) || m_rt->kinematic) return false;
    return m_rt->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (m_world && m_rt->registered && !m_rt->kinematic) m_rt->body->activate(true);
}

void Rigidbody::Sleep() {
    if (!(m_world && m_rt->registered) || m_rt->kinematic) return;
    btRigidBody& body = *m_rt->body;
    // Velocities are cleared first, so the body doesn't resume its old motion when something wakes
    // it.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // The forced form sets the state even where Bullet's ordinary setter would refuse, as for a
    // body with deactivation disabled.
    body.forceActivationState(ISLAND_SLEEPING);
}

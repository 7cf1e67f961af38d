#include "mechanics/DoorSwitch.h"

#include <string>
#include <vector>

#include "character/DoorRunner.h"
#include "level/LevelObserver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(DoorSwitch) {
    WOBBLE_STATE(active);
    WOBBLE_FIELD(way);
}

namespace {

bool IsCharacter(const GameObject& go) {
    return go.CompareTag("Player") || go.CompareTag("Enemy");
}

}  // namespace

NavMeshObstacle* DoorSwitch::Obstacle() {
    NavMeshObstacle* obstacle = GetComponent<NavMeshObstacle>();
    if (!obstacle && !m_toldNoObstacle) {
        m_toldNoObstacle = true;
        Log::Warn("DoorSwitch on " + gameObject().Path() + ": the door has no NavMeshObstacle");
    }
    return obstacle;
}

void DoorSwitch::Activate() {
    active = true;
    // Mechanics sit beside the ragdoll folder, not above it: the bouncer is found by its
    // registered type, and switching it off is all the door asks of it.
    const TypeInfo* bounceType = TypeRegistry::Find("Bounce");
    if (Component* bounce = bounceType ? gameObject().GetComponent(*bounceType) : nullptr) {
        bounce->SetEnabled(false);
    } else if (!m_toldNoBounce) {
        m_toldNoBounce = true;
        Log::Warn("DoorSwitch on " + gameObject().Path() + ": the door has no Bounce");
    }
    std::vector<Collider*> colliders;
    gameObject().GetComponents(colliders);
    for (Collider* c : colliders) {
        c->isTrigger = true;
        c->ApplyEdits();
    }
    std::vector<Rigidbody*> bodies;
    gameObject().GetComponentsInChildren(bodies, true);
    for (Rigidbody* body : bodies) body->SetKinematic(false);
}

void DoorSwitch::OnTriggerEnter(Collider& other) {
    if (!IsCharacter(other.gameObject())) return;
    DoorRunner* runner = other.GetComponentInParent<DoorRunner>();
    if (!runner) return;
    NavMeshObstacle* obstacle = Obstacle();
    if (!obstacle) return;
    obstacle->SetEnabled(!active);
    if (active) return;
    NavMeshAgent* agent = runner->DoorAgent();
    if (!agent) return;
    if (OffMeshLink* link = agent->currentOffMeshLink()) {
        // The link belongs to the shared mesh: every bot loses it.
        link->SetActivated(false);
        // Thrown back, the bot is no longer crossing: it plans again from where it lands.
        agent->CompleteOffMeshLink();
    }
}

void DoorSwitch::OnCollisionEnter(const Collision& collision) {
    if (active || !collision.gameObject || !IsCharacter(*collision.gameObject)) return;
    m_seenSolid = true;
    if (LevelObserver* o = LevelEvents::Observer()) o->DoorBounced(*collision.gameObject);
}

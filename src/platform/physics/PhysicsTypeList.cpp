// Every type described in platform/physics/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterPhysicsTypes() {
    WOBBLE_REGISTER(BoxCollider);
    WOBBLE_REGISTER(CapsuleCollider);
    WOBBLE_REGISTER(CharacterJoint);
    WOBBLE_REGISTER(Collider);
    WOBBLE_REGISTER(ForceMode);
    WOBBLE_REGISTER(JointKind);
    WOBBLE_REGISTER(MeshCollider);
    WOBBLE_REGISTER(QueryTriggerInteraction);
    WOBBLE_REGISTER(RaycastHit);
    WOBBLE_REGISTER(Rigidbody);
    WOBBLE_REGISTER(SphereCollider);
}

/*
 * Throws a tagged character away along the contact normal when it touches the obstacle, then can
 * hand a delayed knock-down to that character's own ragdoll and play the push animation and sound.
 */
#include "ragdoll/Bounce.h"

#include "character/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Reflect.h"
#include "ragdoll/RagdollSystem.h"

WOBBLE_COMPONENT(Bounce) {
    WOBBLE_FIELD(force);
    WOBBLE_FIELD(stunTime);
    WOBBLE_FIELD(Ragdoll);
    WOBBLE_FIELD(WaitConvertRagdoll);
    WOBBLE_FIELD(EnemyHalf);
    WOBBLE_FIELD(bounceSound);
}

void Bounce::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other || collision.contactCount == 0) return;
    const bool enemy = other->CompareTag("Enemy");
    if (!enemy && !other->CompareTag("Player")) return;
    hitDir = collision.contacts[0].normal;
    // Half speed needs both the switch and the Enemy tag: with force 10 and EnemyHalf on, a bot
    // leaves at 5 and the player still at 10.
    const float b = EnemyHalf && enemy ? 0.5f : 1.0f;
    if (auto* pc = other->GetComponent<PlayerController>())
        pc->HitPlayer(-hitDir * force * b, stunTime);
    if (Ragdoll)
        if (auto* rag = other->GetComponent<RagdollSystem>()) rag->StartRoutine(ChangeRagdoll(rag));
    if (auto* anim = GetComponent<Animator>()) anim->Play("Push");
    if (bounceSound)
        if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(bounceSound);
}

Routine Bounce::ChangeRagdoll(RagdollSystem* rag) {
    // Read now: the obstacle may be gone when the wait is over.
    const float wait = WaitConvertRagdoll;
    co_await WaitForSeconds(wait);
    // GotHit sets the state directly, so the fall comes without any test of impact speed.
    rag->GotHit();
}

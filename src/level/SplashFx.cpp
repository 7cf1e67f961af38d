/*
 * Answers a tagged character or ball entering the trigger with a burst of water or slime and, if a
 * clip is set, a sound at the same point.
 */
#include "level/SplashFx.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Fx.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(SplashFx) {
    WOBBLE_FIELD(slime);
    WOBBLE_FIELD(surface);
    WOBBLE_FIELD(splashSound);
}

void SplashFx::OnTriggerEnter(Collider& other) {
    GameObject& who = other.gameObject();
    if (!who.CompareTag("Player") && !who.CompareTag("Enemy") && !who.CompareTag("FootBall"))
        return;
    Vector3 at = who.transform().position();
    // Only the height comes from the surface; x and z stay the faller's.
    if (surface) at.y = surface->position().y + 0.05f;
    ++m_splashes;
    Fx::Burst(slime ? FxKind::Slime : FxKind::Splash, at, 1.0f);
    // The count and the burst come first, so a volume without a clip still splashes.
    if (!splashSound) return;
    // Heard from where the faller went in, however large the volume.
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShotAt(splashSound, at);
}

#pragma once
// A splash where a character or a ball falls into water or slime: placed on the volume that
// catches the fall (respawn, elimination or counted volume), before that volume's own
// component, so it sees where the faller came in before it is put back or taken out. The
// splash rises from the surface below (or from where the faller came in, without one) and
// the volume's own audio source plays the splash sound.
//
// Presentation only: the effect is Fx's and the sound the mixer's; the fall itself is the
// volume's business.

#include "platform/core/Component.h"

class AudioClip;
class Transform;

class SplashFx : public Component {
public:
    // Green goo instead of water.
    bool slime = false;
    // The water's (or slime's) surface; the splash rises at its height. May be null.
    Transform* surface = nullptr;
    // Played through the volume's first audio source; null plays nothing.
    AudioClip* splashSound = nullptr;

    void OnTriggerEnter(Collider& other) override;

    int splashes() const { return m_splashes; }

private:
    int m_splashes = 0;
};

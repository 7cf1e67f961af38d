#include "bots/Dive.h"

#include "bots/CueVolume.h"
#include "bots/JumpClubAi.h"
#include "bots/MountainAi.h"
#include "bots/TipToeAI.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(Dive) {}

namespace {
constexpr float kPulseSeconds = 0.2f;
}  // namespace

void Dive::OnTriggerEnter(Collider& other) {
    if (!CueVolume::IsCharacter(other)) return;
    const GameObject& go = other.gameObject();
    // Independent tests: a bot carrying two of these would get two pulses.
    if (MountainAi* m = go.GetComponentInParent<MountainAi>()) StartRoutine(TakeDiveMountain(m));
    if (JumpClubAi* j = go.GetComponentInParent<JumpClubAi>())
        StartRoutine(TakeDiveClubMountain(j));
    if (TipToeAI* t = go.GetComponentInParent<TipToeAI>()) StartRoutine(TakeDiveTipToe(t));
}

// Levels take bots out by deactivating them, never by destroying them, and the volume's
// routines end with its scene: the bot outlives its pulse.
Routine Dive::TakeDiveMountain(MountainAi* iq) {
    iq->dive = true;
    co_await WaitForSeconds(kPulseSeconds);
    iq->dive = false;
}

Routine Dive::TakeDiveTipToe(TipToeAI* iq) {
    iq->dive = true;
    co_await WaitForSeconds(kPulseSeconds);
    iq->dive = false;
}

Routine Dive::TakeDiveClubMountain(JumpClubAi* iq) {
    iq->dive = true;
    co_await WaitForSeconds(kPulseSeconds);
    iq->dive = false;
}

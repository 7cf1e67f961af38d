/*
 * Places the cue from the spinner's current speed each frame, and separately starts a timed jump
 * request for the jumper found on an entering collider's object or its parents.
 */
#include "mechanics/JumpClubTrigger.h"

#include <string>

#include "character/JumpClubJumper.h"
#include "mechanics/RollOutRotater.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(JumpClubTrigger) {
    WOBBLE_FIELD(rot);
    WOBBLE_FIELD(speedDivider);
}

namespace {
// Length of a jump pulse, seconds of game time.
constexpr float kPulseSeconds = 0.2f;
}  // namespace

void JumpClubTrigger::Start() {
    if (!rot && !m_toldNoSpinner) {
        m_toldNoSpinner = true;
        Log::Warn(gameObject().Path() + ": JumpClubTrigger has no spinner (rot); it stays put");
    }
}

void JumpClubTrigger::Update() {
    // A zero divider would make the offset infinite or NaN, so the cue keeps its place instead.
    if (!rot || speedDivider == 0.0f) return;
    Vector3 p = transform().localPosition();
    // Only x is replaced; y and z stay as they were. With a divider of 16.5, a speed of 66 gives
    // 66 * 1.5 / 16.5 = 6.
    p.x = rot->StartSpeed * 1.5f / speedDivider;
    transform().SetLocalPosition(p);
}

void JumpClubTrigger::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player") && !other.CompareTag("Enemy")) return;
    if (auto* iq = other.GetComponentInParent<JumpClubJumper>()) StartRoutine(TakeJumpClub(iq));
}

Routine JumpClubTrigger::TakeJumpClub(JumpClubJumper* iq) {
    iq->SetJumpClubJump(true);
    co_await WaitForSeconds(kPulseSeconds);
    iq->SetJumpClubJump(false);
}

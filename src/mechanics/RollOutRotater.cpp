/*
 * Raises the speed and then turns by it, so a frame's step already uses the new speed.
 * JumpClubTrigger reads the same StartSpeed to place its cue.
 */
#include "mechanics/RollOutRotater.h"

#include "level/GameManager.h"
#include "mechanics/Rotater.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(RollOutRotater) {
    WOBBLE_STATE(rotateDegree);
    WOBBLE_FIELD(StartSpeed);
    WOBBLE_FIELD(increment);
    WOBBLE_STATE(rot);
}

void RollOutRotater::Start() {
    motion.Bind(transform());
    rot = transform().eulerAngles();
    // The running angle replaces y outright, so it has to start from the object's own y.
    rotateDegree = rot.y;
}

void RollOutRotater::Update() {
    const GameManager* level = GameManager::manager;
    if (!level || !level->GameStart || level->GameOver) return;
    const float dt = Time::DeltaTime();
    StartSpeed += increment * dt;
    rotateDegree = Turning::Remainder360(rotateDegree + StartSpeed * dt);
    motion.TurnTo(Math::Euler(rot.x, rotateDegree, rot.z));
}

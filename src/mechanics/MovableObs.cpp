#include "mechanics/MovableObs.h"

#include "level/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(MovableObs) {
    WOBBLE_FIELD(distance);
    WOBBLE_FIELD(horizontal);
    WOBBLE_FIELD(speed);
    WOBBLE_FIELD(offset);
    WOBBLE_FIELD(Invert);
}

void MovableObs::Awake() {
    motion.Bind(transform());
    startPos = transform().position();
    transform().SetPosition(startPos + Axis() * offset);
}

float MovableObs::lowerEnd() const {
    const float s = Coordinate(startPos);
    return horizontal && Invert ? s - distance : s;
}

float MovableObs::upperEnd() const {
    const float s = Coordinate(startPos);
    return horizontal && Invert ? s : s + distance;
}

void MovableObs::Update() {
    const GameManager* level = GameManager::manager;
    if (!level || !level->GameStart) return;
    // The end test comes before the step, so the slider may overshoot an end by one frame's
    // step before it turns; an offset outside the stretch travels back into it first.
    const float c = Coordinate(motion.Position());
    if (isForward) {
        if (c >= upperEnd()) {
            isForward = false;
            return;
        }
        motion.Translate(Axis() * (speed * Time::DeltaTime()));
    } else {
        if (c <= lowerEnd()) {
            isForward = true;
            return;
        }
        motion.Translate(-Axis() * (speed * Time::DeltaTime()));
    }
}

// Every type described in mechanics/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterMechanicsTypes() {
    WOBBLE_REGISTER(AnimatedTextures);
    WOBBLE_REGISTER(BallThrow);
    WOBBLE_REGISTER(ConveyorBelt);
    WOBBLE_REGISTER(DoorDash);
    WOBBLE_REGISTER(DoorPiece);
    WOBBLE_REGISTER(DoorSwitch);
    WOBBLE_REGISTER(FootBallMatch);
    WOBBLE_REGISTER(GoalTrigger);
    WOBBLE_REGISTER(HexagonSet);
    WOBBLE_REGISTER(HexagonTrigger);
    WOBBLE_REGISTER(JumpClubTrigger);
    WOBBLE_REGISTER(LimtedRotater);
    WOBBLE_REGISTER(LimtedRotaterRotateDirection);
    WOBBLE_REGISTER(MovableObs);
    WOBBLE_REGISTER(RollOutRotater);
    WOBBLE_REGISTER(Rotater);
    WOBBLE_REGISTER(RotaterRotateDirection);
    WOBBLE_REGISTER(TileTrigger);
    WOBBLE_REGISTER(TipToe);
    WOBBLE_REGISTER(WallMovable);
}

// Every type described in bots/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterBotTypes() {
    WOBBLE_REGISTER(AutoPilot);
    WOBBLE_REGISTER(BallAi);
    WOBBLE_REGISTER(BallPilot);
    WOBBLE_REGISTER(BallPlayer);
    WOBBLE_REGISTER(BarPilot);
    WOBBLE_REGISTER(BlockPartyAi);
    WOBBLE_REGISTER(Dive);
    WOBBLE_REGISTER(DoorPilot);
    WOBBLE_REGISTER(HexagonAi);
    WOBBLE_REGISTER(HexagonPilot);
    WOBBLE_REGISTER(JumpClubAi);
    WOBBLE_REGISTER(JumpEnd);
    WOBBLE_REGISTER(JumpStart);
    WOBBLE_REGISTER(MountainAi);
    WOBBLE_REGISTER(NavDebugView);
    WOBBLE_REGISTER(Node);
    WOBBLE_REGISTER(NodeState);
    WOBBLE_REGISTER(RacePlace);
    WOBBLE_REGISTER(ResetNav);
    WOBBLE_REGISTER(RollOutAI);
    WOBBLE_REGISTER(RaceWatcher);
    WOBBLE_REGISTER(TipToeAI);
    WOBBLE_REGISTER(WaypointAgent);
    WOBBLE_REGISTER(WaypointManager);
    WOBBLE_REGISTER(WaypointNode);
    WOBBLE_REGISTER(WallPilot);
}

#pragma once
// A folder's list of the types scene data can name, run at engine creation:
//
//   void RegisterBotTypes() {
//       WOBBLE_REGISTER(AutoPilot);
//       WOBBLE_REGISTER(NodeState);
//       ...
//   }
//
// One line per type (component, record or enumeration) that its .cpp describes with
// WOBBLE_COMPONENT, WOBBLE_RECORD or WOBBLE_ENUM. Registration is explicit rather than
// left to static initialisers, which a linker may drop with an unreferenced object file of a
// static library; calling a type's registration function also pulls that file in. Every
// registration is idempotent, so lists may run once per engine.
//
// The list needs no header of the types: each line declares the registration function it
// calls.

#define WOBBLE_REGISTER(Type)             \
    do {                                  \
        void WobbleRegisterType_##Type(); \
        WobbleRegisterType_##Type();      \
    } while (false)

/*
 * Gathers the type registration of the platform and the game's folders into one call and runs it
 * ahead of engine creation.
 */
#include "app/GameEngine.h"

// One list per game folder, defined next to the folder's types.
void RegisterDataTypes();
void RegisterLevelTypes();
void RegisterCharacterTypes();
void RegisterRagdollTypes();
void RegisterBotTypes();
void RegisterMechanicsTypes();
void RegisterMenuTypes();
void RegisterServicesTypes();

// The folder functions are declared by hand above, so a renamed one fails at link time.
void RegisterGameTypes() {
    RegisterPlatformTypes();
    RegisterDataTypes();
    RegisterLevelTypes();
    RegisterCharacterTypes();
    RegisterRagdollTypes();
    RegisterBotTypes();
    RegisterMechanicsTypes();
    RegisterMenuTypes();
    RegisterServicesTypes();
}

std::unique_ptr<Engine> CreateGameEngine(const PlatformOptions& options) {
    RegisterGameTypes();
    return CreateEngine(options);
}

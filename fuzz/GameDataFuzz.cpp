// The shared game data asset (fuzz::GameDataAsset).

#include "FuzzInputs.h"
#include "FuzzMain.h"

// Loads each input as game data; a rejected input passes unless its fault exceeds 1024 bytes.
void RegisterDataTypes();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static's initializer runs on the first call only, before any load.
    static const bool once = [] {
        Log::SetEcho(false);
        RegisterDataTypes();
        return true;
    }();
    (void)once;
    if (fuzz::GameDataAsset(fuzz::Folder(), fuzz::Input(data, size)).size() > fuzz::kLongestMessage)
        __builtin_trap();
    return 0;
}

// A damaged preferences store file (fuzz::Store): opening never fails and never crashes.

#include "FuzzInputs.h"
#include "FuzzMain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        Log::SetEcho(false);
        return true;
    }();
    (void)once;
    if (!fuzz::Store(fuzz::Folder(), fuzz::Input(data, size))) __builtin_trap();
    return 0;
}

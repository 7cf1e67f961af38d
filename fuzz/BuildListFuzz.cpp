// The build list and the layer table (fuzz::BuildList).

#include "FuzzInputs.h"
#include "FuzzMain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        Log::SetEcho(false);
        return true;
    }();
    (void)once;
    if (fuzz::BuildList(fuzz::Folder(), fuzz::Input(data, size)).size() > fuzz::kLongestMessage)
        __builtin_trap();
    return 0;
}

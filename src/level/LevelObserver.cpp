/*
 * Holds a single observer pointer for the whole program; setting another replaces it.
 */
#include "level/LevelObserver.h"

namespace {
LevelObserver* g_observer = nullptr;
}

namespace LevelEvents {

LevelObserver* Observer() {
    return g_observer;
}

void SetObserver(LevelObserver* observer) {
    g_observer = observer;
}

}  // namespace LevelEvents

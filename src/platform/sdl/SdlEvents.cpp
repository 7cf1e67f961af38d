#include "platform/sdl/SdlEvents.h"

#include <utility>
#include <vector>

namespace SdlEvents {
namespace {
// Process-wide on purpose, unlike the scene's live lists that each engine owns: SDL has one
// event queue per process, and the window, keyboard and mouse it reports on belong to the
// process. Whichever engine's window pumps the queue, every listener (each engine's input
// and window modules) must hear each event; a list per engine would let one engine's pump
// drain events that another never sees. Listeners are modules, not scene objects, and each
// removes itself by handle when it goes.
struct Entry {
    int handle;
    Listener listener;
};
std::vector<Entry>& Listeners() {
    static std::vector<Entry> listeners;
    return listeners;
}
int g_next = 1;
}  // namespace

int AddListener(Listener listener) {
    Listeners().push_back({g_next, std::move(listener)});
    return g_next++;
}

void RemoveListener(int handle) {
    auto& l = Listeners();
    for (auto it = l.begin(); it != l.end(); ++it)
        if (it->handle == handle) {
            l.erase(it);
            return;
        }
}

void Dispatch(const SDL_Event& event) {
    // Index loop: a listener may add another while it runs.
    auto& l = Listeners();
    for (size_t i = 0; i < l.size(); ++i) l[i].listener(event);
}

void Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Dispatch(e);
}

}  // namespace SdlEvents

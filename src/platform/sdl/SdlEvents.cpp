#include "platform/sdl/SdlEvents.h"

#include <utility>
#include <vector>

namespace SdlEvents {
namespace {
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

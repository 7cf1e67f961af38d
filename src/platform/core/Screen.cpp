/*
 * Holds the picture size and the full-screen state, shared by the whole program. A full-screen
 * wish goes straight to the window's switch when one is set, and otherwise waits for one.
 */
#include "platform/core/Screen.h"

#include <algorithm>

namespace Screen {
namespace {
int g_width = 1280;
int g_height = 720;
bool g_fullScreen = false;
bool g_fullScreenAsked = false;
std::function<void(bool)>& Switch() {
    static std::function<void(bool)> toggle;
    return toggle;
}
}  // namespace

int width() {
    return g_width;
}
int height() {
    return g_height;
}
void SetSize(int w, int h) {
    // At least 1 pixel each way, so a 0 x 0 window reads as 1 x 1.
    g_width = std::max(w, 1);
    g_height = std::max(h, 1);
}

bool fullScreen() {
    return g_fullScreen;
}

void SetFullScreen(bool on) {
    g_fullScreen = on;
    g_fullScreenAsked = true;
    if (Switch()) Switch()(on);
}

void SetFullScreenSwitch(std::function<void(bool)> toggle) {
    Switch() = std::move(toggle);
    // Without an earlier wish, the window keeps its own mode.
    if (Switch() && g_fullScreenAsked) Switch()(g_fullScreen);
}

void NoteFullScreen(bool on) {
    g_fullScreen = on;
}

bool desktop() {
#if defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return false;
#else
    return true;
#endif
}

}  // namespace Screen

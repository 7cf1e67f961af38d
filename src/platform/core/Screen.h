#pragma once
#include <functional>

// The size of the picture the game draws, in pixels. Screen positions (mouse, touches,
// world-to-screen) have their origin at the bottom-left corner, x to the right, y up.
// Headless runs keep a virtual screen of the size they were given.

namespace Screen {

int width();
int height();
// Set by the window when it opens or resizes, and by headless runs.
void SetSize(int width, int height);

// Whether the game fills the screen. The player's setting asks with SetFullScreen; the
// window switches only when it lets the game switch it (a window the player plays in, not
// one that takes screenshots or runs a benchmark), and F11 / Alt+Enter switch it too, which
// the window notes here. Without such a window the wish is only remembered, and carried out
// when one lets the game switch.
bool fullScreen();
void SetFullScreen(bool on);
// For the window: how to switch (empty when it goes), and what it switched to itself.
void SetFullScreenSwitch(std::function<void(bool)> toggle);
void NoteFullScreen(bool on);
// Whether the game runs on a desktop computer (keyboard and mouse at hand) rather than a
// phone or tablet.
bool desktop();

}  // namespace Screen

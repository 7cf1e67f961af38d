#pragma once
// The size of the picture the game draws, in pixels. Screen positions (mouse, touches,
// world-to-screen) have their origin at the bottom-left corner, x to the right, y up.
// Headless runs keep a virtual screen of the size they were given.

namespace Screen {

int width();
int height();
// Set by the window when it opens or resizes, and by headless runs.
void SetSize(int width, int height);

}  // namespace Screen

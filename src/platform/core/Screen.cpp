/*
 * Holds the picture size for the whole program, 1280 by 720 until SetSize changes it.
 */
#include "platform/core/Screen.h"

#include <algorithm>

namespace Screen {
namespace {
int g_width = 1280;
int g_height = 720;
}  // namespace

int width() {
    return g_width;
}
int height() {
    return g_height;
}
void SetSize(int w, int h) {
    // Neither side drops below one pixel.
    g_width = std::max(w, 1);
    g_height = std::max(h, 1);
}

}  // namespace Screen

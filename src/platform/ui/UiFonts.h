#pragma once
// The UI's font: one rounded TTF (Comfortaa) rasterised at a few pixel sizes into one atlas.
// Text of any size draws with the nearest size at or above it, scaled, so small and large
// text both stay crisp. The atlas builds on the CPU, so text measures the same headless as
// in a window.

#include <string>
#include <string_view>

#include "platform/core/Math.h"

struct ImFont;
struct ImFontAtlas;

namespace UiFonts {

// The font file used when the atlas is first built; the Comfortaa Bold of the Debian font
// package unless changed before any text is measured or drawn.
void SetFontFile(std::string path);
const std::string& fontFile();

// Width and height in pixels of `text` (lines split at '\n') at `pixelSize` pixels.
Vector2 Measure(std::string_view text, float pixelSize);

// For the UI module: the built atlas, and the rasterised size for `pixelSize`.
ImFontAtlas& Atlas();
ImFont* Pick(float pixelSize);

}  // namespace UiFonts

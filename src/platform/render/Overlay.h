#pragma once
// How the UI and the renderer meet without knowing each other: the renderer draws, after the
// 3D scene, the draw data that overlay sources (the UI) build in screen pixels, and it hands
// out textures by name or from pixels. Both are engine modules; each finds the other with
// Engine::ForEachModule<OverlaySource>() / Module<TextureProvider>() (no renderer headless).

#include <cstdint>
#include <string_view>

struct ImDrawData;

class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    // Draw data for a screen of width x height pixels, or null for nothing this frame. The
    // data stays valid until the next call.
    virtual const ImDrawData* BuildOverlay(int width, int height) = 0;
};

class TextureProvider {
public:
    virtual ~TextureProvider() = default;
    // A texture the game generates or loads, by name (e.g. "level_03", "pattern_dots");
    // a plain white texture for an unknown or empty name. Ids stay valid while the
    // renderer lives and can be used as ImTextureID.
    virtual uintptr_t TextureId(std::string_view name) = 0;
    // A new texture from RGBA8 pixels (rows top to bottom).
    virtual uintptr_t CreateTextureRGBA(int width, int height, const unsigned char* rgba) = 0;
};

/*
 * Keeps one shared font atlas holding the UI font at a few sizes, and measures text with it. The
 * atlas is built once, on the first call to Atlas, Pick or Measure, so SetFontFile has to come
 * earlier to affect the glyphs. The atlas owns the fonts that Pick returns.
 */
#include "platform/ui/UiFonts.h"

#include <imgui.h>

#include <cfloat>
#include <filesystem>
#include <memory>

#include "platform/core/Log.h"

namespace UiFonts {
namespace {

// Rasterised sizes, pixels. Text below the smallest draws scaled down from it.
constexpr float kSizes[] = {18.0f, 36.0f, 72.0f};
constexpr int kSizeCount = sizeof(kSizes) / sizeof(kSizes[0]);

struct State {
    std::string file = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    std::unique_ptr<ImFontAtlas> atlas;
    ImFont* fonts[kSizeCount] = {};
};

State& S() {
    static State s;
    return s;
}

void Build() {
    State& s = S();
    s.atlas = std::make_unique<ImFontAtlas>();
    // Latin with accents, so names like "Zoë" and "Café" render.
    const ImWchar* ranges = s.atlas->GetGlyphRangesDefault();
    // With an error code passed in, a failed lookup counts as no file instead of throwing.
    std::error_code ec;
    const bool haveFile = std::filesystem::is_regular_file(s.file, ec);
    if (!haveFile) Log::Warn("UI font " + s.file + " not found; using Dear ImGui's built-in font");
    for (int i = 0; i < kSizeCount; ++i) {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = false;
        if (haveFile) {
            s.fonts[i] = s.atlas->AddFontFromFileTTF(s.file.c_str(), kSizes[i], &cfg, ranges);
        } else {
            // AddFontDefault has no size parameter and reads it from the config.
            cfg.SizePixels = kSizes[i];
            s.fonts[i] = s.atlas->AddFontDefault(&cfg);
        }
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels makes ImGui rasterise the fonts, giving Measure its glyph widths.
    s.atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
}

}  // namespace

void SetFontFile(std::string path) {
    S().file = std::move(path);
}

const std::string& fontFile() {
    return S().file;
}

ImFontAtlas& Atlas() {
    if (!S().atlas) Build();
    return *S().atlas;
}

ImFont* Pick(float pixelSize) {
    // Called for its side effect: the font pointers are null until the build.
    Atlas();
    State& s = S();
    // Takes the first size not below the request: 20 uses 36, while 100 falls through to 72.
    for (int i = 0; i < kSizeCount; ++i)
        if (kSizes[i] >= pixelSize) return s.fonts[i];
    return s.fonts[kSizeCount - 1];
}

Vector2 Measure(std::string_view text, float pixelSize) {
    if (pixelSize <= 0.0f || text.empty()) return Vector2(0.0f);
    ImFont* font = Pick(pixelSize);
    // FLT_MAX and 0 turn off the width limit and wrapping.
    const ImVec2 size =
        font->CalcTextSizeA(pixelSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return Vector2(size.x, size.y);
}

}  // namespace UiFonts

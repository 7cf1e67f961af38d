// What the UI hands the renderer: Dear ImGui draw data in top-left-origin pixels, canvases
// in sortingOrder, the font atlas uploaded once, sprite textures asked for by name.

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "platform/render/Overlay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFonts.h"
#include "unit/ui/UiTestSupport.h"

namespace {

// Registered as an engine module, it hands out ids that a draw command can be traced back by: 7
// for the created texture, 1001 and up for sprites asked for by name.
class FakeTextures : public EngineModule, public TextureProvider {
public:
    // The name is stored before the size is read, so the first request returns 1001 and the second
    // 1002. A repeated name gets a fresh id and a second entry in asked, which is how repeated
    // lookups show up.
    uintptr_t TextureId(std::string_view name) override {
        asked.emplace_back(name);
        return 1000 + asked.size();
    }
    uintptr_t CreateTextureRGBA(int width, int height, const unsigned char* rgba) override {
        created++;
        createdWidth = width;
        createdHeight = height;
        EXPECT_NE(rgba, nullptr);
        return 7;
    }
    std::vector<std::string> asked;
    int created = 0;
    int createdWidth = 0, createdHeight = 0;
};

struct Vertex {
    ImVec2 pos;
    ImU32 col;
};

// Flattens the command lists in their order, so an index in the result stands for draw order and a
// smaller one was drawn earlier. Null draw data gives an empty vector.
std::vector<Vertex> Vertices(const ImDrawData* data) {
    std::vector<Vertex> out;
    for (int i = 0; data && i < data->CmdListsCount; ++i)
        for (const ImDrawVert& v : data->CmdLists[i]->VtxBuffer) out.push_back({v.pos, v.col});
    return out;
}

TEST(UiOverlay, CanvasesDrawInSortingOrderWithYDown) {
    UiHarness h;
    ASSERT_TRUE(h.Load("ui/Draw.json"));
    h.Frames(1);
    const auto verts = Vertices(h.ui().BuildOverlay(1280, 720));
    const ImU32 red = IM_COL32(255, 0, 0, 255);
    const ImU32 green = IM_COL32(0, 255, 0, 255);
    // -1 means the colour was never seen; the two ASSERT_GE checks need that before the indices
    // can be compared.
    int lastGreen = -1, firstRed = -1, blue = 0;
    float redMaxX = 0, redMinY = 1e9f, redMaxY = 0;
    for (int i = 0; i < static_cast<int>(verts.size()); ++i) {
        const Vertex& v = verts[static_cast<size_t>(i)];
        if (v.col == green) lastGreen = i;
        if (v.col == IM_COL32(0, 0, 255, 255)) blue++;
        if (v.col == red) {
            if (firstRed < 0) firstRed = i;
            redMaxX = std::max(redMaxX, v.pos.x);
            redMinY = std::min(redMinY, v.pos.y);
            redMaxY = std::max(redMaxY, v.pos.y);
        }
    }
    ASSERT_GE(lastGreen, 0);
    ASSERT_GE(firstRed, 0);
    // "Bottom" (order 1) comes later in the file but draws first.
    EXPECT_LT(lastGreen, firstRed);
    EXPECT_EQ(blue, 0) << "an inactive object was drawn";
    // The 200x100 image at the bottom-left, half filled: x 0..100, y 620..720 from the top.
    EXPECT_FLOAT_EQ(redMaxX, 100.0f);
    // The image is 100 high and stands on the bottom edge, so after the flip its top is at 720 -
    // 100 = 620.
    EXPECT_FLOAT_EQ(redMinY, 620.0f);
    EXPECT_FLOAT_EQ(redMaxY, 720.0f);
    EXPECT_GT(h.ui().lastDrawCommands(), 0);
}

TEST(UiOverlay, TheFontUploadsOnceAndSpritesAreAskedForByName) {
    UiHarness h;
    auto* textures = h.scene().engine().AddModule(std::make_unique<FakeTextures>());
    ASSERT_TRUE(h.Load("ui/Showcase.json"));
    h.Frames(1);
    const ImDrawData* data = h.ui().BuildOverlay(1280, 720);
    ASSERT_NE(data, nullptr);
    // Three builds in all: one created texture and one asked name then prove that the ids are kept
    // between builds.
    h.ui().BuildOverlay(1280, 720);
    data = h.ui().BuildOverlay(1280, 720);
    EXPECT_EQ(textures->created, 1);
    EXPECT_GT(textures->createdWidth, 0);
    EXPECT_EQ(textures->asked, std::vector<std::string>{"pattern_dots"});
    bool usesFont = false, usesSprite = false;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) {
            usesFont = usesFont || cmd.TextureId == reinterpret_cast<ImTextureID>(uintptr_t{7});
            usesSprite =
                usesSprite || cmd.TextureId == reinterpret_cast<ImTextureID>(uintptr_t{1001});
        }
    EXPECT_TRUE(usesFont);
    EXPECT_TRUE(usesSprite);
}

TEST(UiOverlay, AnOutlineDrawsTheTextAgainAroundItself) {
    UiHarness h;
    ASSERT_TRUE(h.Load("ui/Widgets.json"));
    h.Frames(1);
    auto* text = h.Find<Text>("Canvas/Caption");
    const size_t plain = Vertices(h.ui().BuildOverlay(1280, 720)).size();
    text->outline = true;
    // Nine copies mean eight extra, at four vertices a glyph. "Hi" goes from 8 vertices to 72, and
    // that gain of 64 passes the 32 required.
    const size_t outlined = Vertices(h.ui().BuildOverlay(1280, 720)).size();
    // The bar and its handle stay; the caption's quads come nine times.
    EXPECT_GT(outlined, plain + 4 * 8);
}

}  // namespace

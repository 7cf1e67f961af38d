// A running UI allocates nothing per frame: layout, pointer routing, a dragged scrollbar
// telling a bound method and a listener, and the draw data for the renderer.

#include <gtest/gtest.h>

#include "platform/core/HeapCounter.h"
#include "platform/render/Overlay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "unit/ui/UiTestSupport.h"

namespace {

class CountingTextures : public EngineModule, public TextureProvider {
public:
    uintptr_t TextureId(std::string_view) override { return 2; }
    uintptr_t CreateTextureRGBA(int, int, const unsigned char*) override { return 1; }
};

TEST(UiSteadyState, FramesWithADragAndDrawingAllocateNothing) {
    UiHarness h;
    h.scene().engine().AddModule(std::make_unique<CountingTextures>());
    ASSERT_TRUE(h.Load("ui/Showcase.json"));
    auto* bar = h.Find<Scrollbar>("Canvas/Panel/Scrollbar");
    int heard = 0;
    bar->AddListener([&heard](float) { heard++; });
    const Vector2 grip =
        h.Find<RectTransform>("Canvas/Panel/Scrollbar/Sliding Area/Handle")->rect().center();
    h.pointers().Down(0, grip);
    auto frame = [&](int i) {
        // Back and forth over the track, so the value changes every frame.
        h.pointers().Move(0, grip + Vector2(static_cast<float>(i % 2 == 0 ? 40 : -40), 0));
        h.Frames(1);
        ASSERT_NE(h.ui().BuildOverlay(1280, 720), nullptr);
    };
    for (int i = 0; i < 30; ++i) frame(i);
    const int heardBefore = heard;
    const uint64_t before = HeapAllocationCount();
    for (int i = 0; i < 120; ++i) frame(i);
    EXPECT_EQ(HeapAllocationCount() - before, 0u);
    EXPECT_EQ(heard - heardBefore, 120);
}

}  // namespace

// The showcase's UI panel: it fits the screen in landscape and portrait, its button changes
// the label, its scrollbar follows a drag.

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "unit/ui/UiTestSupport.h"

namespace {

struct Size {
    int width, height;
};

class ShowcaseCanvasTest : public ::testing::TestWithParam<Size> {};

TEST_P(ShowcaseCanvasTest, EveryElementIsOnScreenAndInsideThePanel) {
    const Size s = GetParam();
    // The harness sets the screen size in its constructor, so it has to exist before the fixture
    // is loaded and laid out.
    UiHarness h(s.width, s.height);
    ASSERT_TRUE(h.Load("ui/Showcase.json"));
    h.Frames(1);
    const UiRect panel = h.Find<RectTransform>("Canvas/Panel")->rect();
    EXPECT_GE(panel.min.x, 0.0f);
    EXPECT_GE(panel.min.y, 0.0f);
    EXPECT_LE(panel.max.x, static_cast<float>(s.width));
    EXPECT_LE(panel.max.y, static_cast<float>(s.height));
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GE(h.ui().elements().size(), 8u);
    for (const auto& e : h.ui().elements()) {
        // The 0.01 px slack absorbs float rounding for elements that touch the panel's edge.
        EXPECT_GE(e.rect.min.x, panel.min.x - 0.01f) << e.object->Path();
        EXPECT_GE(e.rect.min.y, panel.min.y - 0.01f) << e.object->Path();
        EXPECT_LE(e.rect.max.x, panel.max.x + 0.01f) << e.object->Path();
        EXPECT_LE(e.rect.max.y, panel.max.y + 0.01f) << e.object->Path();
    }
    // Text fits its box: the title and the button's caption are not cut off.
    for (const char* path : {"Canvas/Panel/Title", "Canvas/Panel/Button/Text"}) {
        const auto* text = h.Find<Text>(path);
        const UiRect box = h.Find<RectTransform>(path)->rect();
        // Only left and right are compared, so this catches text too wide for its box but not text
        // too tall.
        const UiRect drawn = text->textBounds();
        EXPECT_GE(drawn.min.x, box.min.x) << path;
        EXPECT_LE(drawn.max.x, box.max.x) << path;
    }
}

// Runs the test once per orientation. The generated names, such as 1280x720, stay alphanumeric
// because gtest rejects other punctuation in them.
INSTANTIATE_TEST_SUITE_P(Ui, ShowcaseCanvasTest,
                         ::testing::Values(Size{1280, 720}, Size{720, 1280}), [](const auto& p) {
                             return std::to_string(p.param.width) + "x" +
                                    std::to_string(p.param.height);
                         });

TEST(UiShowcase, TheButtonChangesTheLabelAndTheScrollbarFollowsADrag) {
    UiHarness h;
    ASSERT_TRUE(h.Load("ui/Showcase.json"));
    h.Frames(1);
    auto* label = h.Find<Text>("Canvas/Panel/Label");
    EXPECT_EQ(label->text, "Press the button");
    // Read after the first frame, once layout has run. One point serves both taps, so the button
    // has to stay in place when the label changes.
    const Vector2 button = h.Find<RectTransform>("Canvas/Panel/Button")->rect().center();
    h.Tap(button);
    EXPECT_EQ(label->text, "Clicked!");
    h.Tap(button);
    EXPECT_EQ(label->text, "Clicked again!");

    auto* bar = h.Find<Scrollbar>("Canvas/Panel/Scrollbar");
    const float before = bar->value;
    const Vector2 grip =
        h.Find<RectTransform>("Canvas/Panel/Scrollbar/Sliding Area/Handle")->rect().center();
    h.pointers().Down(0, grip);
    h.Frames(1);
    // The fixture's starting value has to leave room to the right, since a bar already at its end
    // could not pass the strict comparison below.
    h.pointers().Move(0, grip + Vector2(60, 0));
    h.Frames(1);
    h.pointers().Up(0);
    h.Frames(1);
    EXPECT_GT(bar->value, before);
    // The drag must not count as another click on the button.
    EXPECT_EQ(label->text, "Clicked again!");
}

}  // namespace

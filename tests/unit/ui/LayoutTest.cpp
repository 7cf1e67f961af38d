// Layout of anchored rects on a landscape and a portrait screen: stretched and pinned
// anchors, pivots, nesting, and the canvas scaling reference pixels to the screen.

#include <gtest/gtest.h>

#include <utility>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"
#include "unit/ui/UiTestSupport.h"

namespace {

struct ExpectedRect {
    const char* path;
    Vector2 min, max;
};

struct ScreenCase {
    const char* name;
    int width, height;
    // The canvas scales with the width: 1280 reference pixels across.
    float scale;
    std::vector<ExpectedRect> rects;
};

const ScreenCase kScreens[] = {
    {"Landscape1280x720",
     1280,
     720,
     1.0f,
     {
         // Stretched to the canvas, 20 px in from every edge.
         {"Canvas/Panel", {20, 20}, {1260, 700}},
         // Pinned to the panel's top-right corner by its own top-right corner.
         {"Canvas/Panel/Corner", {1050, 590}, {1250, 690}},
         // Pinned to the corner's bottom-left, nested two deep.
         {"Canvas/Panel/Corner/Dot", {1055, 595}, {1075, 615}},
         // Stretched across the bottom, fixed height.
         {"Canvas/Bar", {0, 0}, {1280, 80}},
         // Pinned at the centre by its top-left corner.
         {"Canvas/Hanging", {640, 310}, {740, 360}},
         // An object without a rect passes its parent's (the screen) on.
         {"Canvas/Plain/Inside", {30, 340}, {90, 380}},
     }},
    {"Portrait720x1280",
     720,
     1280,
     0.5625f,
     {
         {"Canvas/Panel", {11.25f, 11.25f}, {708.75f, 1268.75f}},
         {"Canvas/Panel/Corner", {590.625f, 1206.875f}, {703.125f, 1263.125f}},
         {"Canvas/Panel/Corner/Dot", {593.4375f, 1209.6875f}, {604.6875f, 1220.9375f}},
         {"Canvas/Bar", {0, 0}, {720, 45}},
         {"Canvas/Hanging", {360, 611.875f}, {416.25f, 640}},
         {"Canvas/Plain/Inside", {16.875f, 628.75f}, {50.625f, 651.25f}},
     }},
};

class LayoutTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(LayoutTest, PlacesEveryRectByAnchorsPivotAndCanvasScale) {
    const ScreenCase& sc = GetParam();
    UiHarness h(sc.width, sc.height);
    ASSERT_TRUE(h.Load("ui/Layout.json"));
    h.Frames(1);
    EXPECT_FLOAT_EQ(h.Find<Canvas>("Canvas")->scaleFactor(), sc.scale);
    for (const ExpectedRect& e : sc.rects) {
        auto* rt = h.Find<RectTransform>(e.path);
        ASSERT_NE(rt, nullptr) << e.path;
        ExpectRectNear(rt->rect(), e.min, e.max, e.path);
        // The module's own layout pass agrees with the element's answer.
        bool found = false;
        for (const auto& el : h.ui().elements())
            if (&el.object->transform() == &rt->transform()) {
                ExpectRectNear(el.rect, e.min, e.max, std::string(e.path) + " (module)");
                found = true;
            }
        EXPECT_TRUE(found) << e.path;
    }
}

INSTANTIATE_TEST_SUITE_P(Ui, LayoutTest, ::testing::ValuesIn(kScreens),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(UiLayout, MovingAParentMovesItsChildrenTheSameFrame) {
    UiHarness h;
    ASSERT_TRUE(h.Load("ui/Layout.json"));
    auto* corner = h.Find<RectTransform>("Canvas/Panel/Corner");
    corner->anchoredPosition = Vector2(-110, -60);
    ExpectRectNear(h.Find<RectTransform>("Canvas/Panel/Corner/Dot")->rect(), {955, 545}, {975, 565},
                   "Dot after its parent moved");
    EXPECT_TRUE(corner->Contains({1000, 600}));
    EXPECT_FALSE(corner->Contains({1200, 600}));
}

// A name tag over a character: the camera gives a screen point, the tag's pivot goes there,
// on either screen, whatever the tag's anchors.
TEST(UiLayout, AnElementPlacedOverAScreenPointHasItsPivotThere) {
    for (const auto& [w, hgt] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        UiHarness h(w, hgt);
        ASSERT_TRUE(h.Load("ui/Layout.json"));
        for (const char* path : {"Canvas/Hanging", "Canvas/Panel/Corner/Dot", "Canvas/Bar"}) {
            auto* rt = h.Find<RectTransform>(path);
            const Vector2 target{123.5f, 345.25f};
            ASSERT_TRUE(RectTransformUtility::PlaceOverScreenPoint(*rt, target));
            EXPECT_NEAR(rt->position().x, target.x, 1e-3f) << path << " on " << w << "x" << hgt;
            EXPECT_NEAR(rt->position().y, target.y, 1e-3f) << path << " on " << w << "x" << hgt;
            Vector2 local{0.0f};
            ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
                *rt, target + Vector2(10, -20), local));
            // Reference pixels from the pivot: the screen offset divided by the scale.
            const float s = rt->scaleFactor();
            EXPECT_NEAR(local.x, 10.0f / s, 1e-3f) << path;
            EXPECT_NEAR(local.y, -20.0f / s, 1e-3f) << path;
        }
        // Behind the camera: nothing moves.
        auto* tag = h.Find<RectTransform>("Canvas/Hanging");
        const Vector2 was = tag->anchoredPosition;
        EXPECT_FALSE(RectTransformUtility::PlaceOverScreenPoint(*tag, {5, 5}, true));
        EXPECT_EQ(tag->anchoredPosition, was);
    }
}

struct ScaleCase {
    Vector2 screen, reference;
    float match, expected;
};

TEST(UiLayout, CanvasScaleBlendsWidthAndHeightInLogSpace) {
    const ScaleCase cases[] = {
        {{1280, 720}, {1280, 720}, 0.0f, 1.0f},
        {{2560, 1440}, {1280, 720}, 0.5f, 2.0f},
        // Width doubled, height the same: width-matching doubles, height-matching keeps,
        // halfway is the geometric mean.
        {{2560, 720}, {1280, 720}, 0.0f, 2.0f},
        {{2560, 720}, {1280, 720}, 1.0f, 1.0f},
        {{2560, 720}, {1280, 720}, 0.5f, 1.41421356f},
        // Portrait phone against a landscape reference.
        {{720, 1280}, {1280, 720}, 0.0f, 0.5625f},
        {{720, 1280}, {1280, 720}, 1.0f, 1.77777778f},
        // Out-of-range match clamps.
        {{2560, 720}, {1280, 720}, 3.0f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, c.reference, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

}  // namespace

// Scrollbar value, handle and drag; text measuring and alignment.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFonts.h"
#include "unit/ui/UiTestSupport.h"

namespace {

// The bar spans x 440..840, y 340..380; the handle is a quarter of it (100 px), so it
// travels 300 px.
class ScrollbarTest : public ::testing::Test {
protected:
    // The frame lays the bar out, so tests start with a valid handle rect.
    void SetUp() override {
        ASSERT_TRUE(h.Load("ui/Widgets.json"));
        bar = h.Find<Scrollbar>("Canvas/Bar");
        handle = h.Find<RectTransform>("Canvas/Bar/Sliding/Handle");
        h.Frames(1);
    }
    UiHarness h;
    Scrollbar* bar = nullptr;
    RectTransform* handle = nullptr;
};

TEST_F(ScrollbarTest, TheValueStaysWithinZeroAndOne) {
    const struct {
        float set, expect;
    } cases[] = {{-1.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {2.5f, 1.0f}};
    for (const auto& c : cases) {
        bar->SetValue(c.set);
        EXPECT_FLOAT_EQ(bar->value, c.expect) << c.set;
    }
    // Written straight into the field, it is clamped when the bar is next laid out.
    bar->value = 7.0f;
    h.Frames(1);
    EXPECT_FLOAT_EQ(bar->value, 1.0f);
}

TEST_F(ScrollbarTest, TheHandleSitsByValueAndDirection) {
    // With 300 px of travel, 0.2 puts the left edge at 440 + 60 = 500, and RightToLeft at 440 +
    // 0.8 * 300 = 680. The vertical directions use the 40 px height: the handle is 10 px and
    // travels 30, giving 340 + 6 = 346 upwards and 340 + 24 = 364 downwards.
    const struct {
        UiDirection direction;
        float value;
        Vector2 min, max;
    } cases[] = {
        {UiDirection::LeftToRight, 0.0f, {440, 340}, {540, 380}},
        {UiDirection::LeftToRight, 0.5f, {590, 340}, {690, 380}},
        {UiDirection::LeftToRight, 0.2f, {500, 340}, {600, 380}},
        {UiDirection::RightToLeft, 0.2f, {680, 340}, {780, 380}},
        {UiDirection::BottomToTop, 0.2f, {440, 346}, {840, 356}},
        {UiDirection::TopToBottom, 0.2f, {440, 364}, {840, 374}},
    };
    for (const auto& c : cases) {
        bar->direction = c.direction;
        bar->SetValue(c.value);
        h.Frames(1);
        ExpectRectNear(handle->rect(), c.min, c.max,
                       "direction " + std::to_string(static_cast<int>(c.direction)) + " value " +
                           std::to_string(c.value));
    }
}

TEST_F(ScrollbarTest, DraggingTheHandleMovesTheValueAndTellsTheListeners) {
    std::vector<float> heard;
    bar->AddListener([&](float v) { heard.push_back(v); });
    // Held a little right of the handle's centre: the handle keeps that grip.
    h.pointers().Down(0, {500, 360});
    h.Frames(1);
    EXPECT_FLOAT_EQ(bar->value, 0.0f);
    EXPECT_TRUE(heard.empty());  // pressing without moving changes nothing
    h.pointers().Move(0, {650, 360});
    // The press was 10 px right of the centre at 490, so the centre follows to 640 and the value
    // is (640 - 440 - 50) / 300 = 0.5.
    h.Frames(1);
    EXPECT_FLOAT_EQ(bar->value, 0.5f);
    h.pointers().Move(0, {1500, 360});
    // Far beyond the track, the value stops at 1 instead of growing with the pointer.
    h.Frames(1);
    EXPECT_FLOAT_EQ(bar->value, 1.0f);
    h.pointers().Up(0);
    h.Frames(1);
    // Exactly two calls: neither the press nor the release notifies, and the second value arrives
    // already clamped.
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(ScrollbarTest, PressingTheTrackBringsTheHandleToThePointer) {
    h.Tap({740, 360});  // handle centre to 740: (740 - 440 - 50) / 300
    EXPECT_NEAR(bar->value, 250.0f / 300.0f, 1e-5f);
    bar->interactable = false;
    // An interactable bar would drop to 0 here, as the pointer is at the track's left end.
    h.Tap({440, 360});
    EXPECT_NEAR(bar->value, 250.0f / 300.0f, 1e-5f);
}

TEST(UiText, MeasuringGrowsWithSizeAndLength) {
    const Vector2 small = UiFonts::Measure("Wobble", 20.0f);
    const Vector2 big = UiFonts::Measure("Wobble", 40.0f);
    const Vector2 longer = UiFonts::Measure("Wobble Wobble", 20.0f);
    EXPECT_GT(small.x, 0.0f);
    // The ratio is only roughly 2, leaving room for glyph widths that do not scale exactly; the
    // heights below are exact.
    EXPECT_NEAR(big.x / small.x, 2.0f, 0.2f);
    EXPECT_FLOAT_EQ(small.y, 20.0f);
    EXPECT_FLOAT_EQ(big.y, 40.0f);
    EXPECT_GT(longer.x, small.x * 1.8f);
    // Height is the line count times the size, 2 * 20 = 40, whereas empty text measures zero in
    // both directions rather than one line high.
    EXPECT_FLOAT_EQ(UiFonts::Measure("A\nB", 20.0f).y, 40.0f);
    EXPECT_EQ(UiFonts::Measure("", 20.0f), Vector2(0.0f));
    // The Debian package's rounded font, not the built-in fallback.
    EXPECT_NE(UiFonts::fontFile().find("Comfortaa"), std::string::npos);
}

TEST(UiText, AlignmentPlacesTheTextInItsRect) {
    UiHarness h;
    ASSERT_TRUE(h.Load("ui/Widgets.json"));
    auto* text = h.Find<Text>("Canvas/Caption");
    // The caption's rect: x 440..840, y 260..460; "Hi" at 40 px is w wide, 40 tall.
    const float w = UiFonts::Measure("Hi", 40.0f).x;
    // Y grows upwards, so left and bottom name the lower-left corner of the text. Upper rows start
    // at 460 - 40 = 420, middle ones at 360 - 20 = 340, lower ones at 260.
    const struct {
        TextAnchor anchor;
        float left, bottom;
    } cases[] = {
        {TextAnchor::UpperLeft, 440, 420},
        {TextAnchor::UpperCenter, 640 - w / 2, 420},
        {TextAnchor::UpperRight, 840 - w, 420},
        {TextAnchor::MiddleLeft, 440, 340},
        {TextAnchor::MiddleCenter, 640 - w / 2, 340},
        {TextAnchor::MiddleRight, 840 - w, 340},
        {TextAnchor::LowerLeft, 440, 260},
        {TextAnchor::LowerCenter, 640 - w / 2, 260},
        {TextAnchor::LowerRight, 840 - w, 260},
    };
    for (const auto& c : cases) {
        text->alignment = c.anchor;
        // No frame runs after the alignment changes, so textBounds has to reflect the new anchor
        // straight away.
        ExpectRectNear(text->textBounds(), {c.left, c.bottom}, {c.left + w, c.bottom + 40},
                       "alignment " + std::to_string(static_cast<int>(c.anchor)));
    }
}

TEST(UiText, EachLineIsAlignedOnItsOwn) {
    UiHarness h;
    ASSERT_TRUE(h.Load("ui/Widgets.json"));
    auto* text = h.Find<Text>("Canvas/Caption");
    text->SetText("A\nWWWW");
    text->alignment = TextAnchor::MiddleRight;
    std::vector<TextLine> lines;
    text->Layout(h.Find<RectTransform>("Canvas/Caption")->rect(), 40.0f, lines);
    ASSERT_EQ(lines.size(), 2u);
    // Two lines of 40 px centred on y 360; both end at the right edge.
    EXPECT_FLOAT_EQ(lines[0].box.max.y, 400.0f);
    // The block is 80 px high, from 320 to 400: the first line takes the upper half and the second
    // the lower.
    EXPECT_FLOAT_EQ(lines[1].box.min.y, 320.0f);
    EXPECT_FLOAT_EQ(lines[0].box.max.x, 840.0f);
    EXPECT_FLOAT_EQ(lines[1].box.max.x, 840.0f);
    EXPECT_LT(lines[1].box.min.x, lines[0].box.min.x);
    // The offsets index into the whole string, with the end exclusive and the line break in
    // neither line: here 2 and 6.
    EXPECT_EQ(text->text.substr(lines[1].begin, lines[1].end - lines[1].begin), "WWWW");
}

TEST(UiText, TextKeepsItsSizeInReferencePixelsOnAnyScreen) {
    UiHarness wide(1280, 720);
    ASSERT_TRUE(wide.Load("ui/Widgets.json"));
    // Kept by value before the second harness is built, because that constructor changes the
    // global screen size.
    const Vector2 onWide = wide.Find<Text>("Canvas/Caption")->preferredSize();
    UiHarness tall(720, 1280);
    ASSERT_TRUE(tall.Load("ui/Widgets.json"));
    auto* text = tall.Find<Text>("Canvas/Caption");
    // The scale is 720 / 1280 = 0.5625, so 40 reference pixels become 22.5 on screen. The
    // preferred size is divided back to reference pixels, which keeps the height at 40, while the
    // width may differ slightly because glyphs are measured at another size.
    EXPECT_FLOAT_EQ(text->pixelSize(), 40.0f * 0.5625f);
    EXPECT_NEAR(text->preferredSize().x, onWide.x, onWide.x * 0.06f);
    EXPECT_FLOAT_EQ(text->preferredSize().y, 40.0f);
}

}  // namespace

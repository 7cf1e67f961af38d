// Pointer down / drag / up: to the topmost raycast target (canvas order first, then draw
// order), through images that do not take the pointer, bubbling to the nearest handler,
// drags and ups staying with the pressed element, several pointers at once.

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "unit/ui/UiTestSupport.h"

namespace {

// The Front canvas (order 5) is first in the file, Back (order 0) second: the order on
// screen must come from sortingOrder, not from the file.
const Vector2 kOnBox{640, 360};
const Vector2 kOnPadOnly{1000, 600};
const Vector2 kOnLeft{100, 100};

class PointerRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("ui/Pointers.json"));
        box = h.Find<UiPointerLog>("Front/Box");
        left = h.Find<UiPointerLog>("Front/Left");
        pad = h.Find<UiPointerLog>("Back/Pad");
        h.Frames(1);
    }
    UiHarness h;
    UiPointerLog* box = nullptr;
    UiPointerLog* left = nullptr;
    UiPointerLog* pad = nullptr;
};

TEST_F(PointerRoutingTest, DownGoesToTheTopmostTargetUnderThePointer) {
    struct Case {
        Vector2 at;
        const char* expectBox;
        const char* expectLeft;
        const char* expectPad;
    };
    // Box's label (a child, drawn over it) is hit first and bubbles to Box; the glass over
    // everything takes no pointer; where the front canvas has nothing, the back one gets it.
    const Case cases[] = {
        {kOnBox, "du", "", ""},
        {kOnLeft, "", "du", ""},
        {kOnPadOnly, "", "", "du"},
    };
    for (const Case& c : cases) {
        box->events.clear();
        left->events.clear();
        pad->events.clear();
        h.Tap(c.at);
        EXPECT_EQ(box->Kinds(), c.expectBox) << c.at.x << "," << c.at.y;
        EXPECT_EQ(left->Kinds(), c.expectLeft) << c.at.x << "," << c.at.y;
        EXPECT_EQ(pad->Kinds(), c.expectPad) << c.at.x << "," << c.at.y;
    }
}

TEST_F(PointerRoutingTest, RaisingTheBackCanvasPutsItOnTop) {
    h.Find<Canvas>("Back")->sortingOrder = 10;
    h.Tap(kOnBox);
    EXPECT_EQ(box->Kinds(), "");
    EXPECT_EQ(pad->Kinds(), "du");
}

TEST_F(PointerRoutingTest, DragAndUpStayWithThePressedElementAfterThePointerLeavesIt) {
    h.pointers().Down(0, kOnBox);
    h.Frames(1);
    h.pointers().Move(0, {700, 400});
    h.Frames(1);
    h.Frames(1);  // no movement: no drag
    h.pointers().Move(0, kOnPadOnly);
    h.Frames(1);
    h.pointers().Up(0);
    h.Frames(1);
    ASSERT_EQ(box->Kinds(), "dggu");
    EXPECT_EQ(pad->Kinds(), "");
    const auto& e = box->events;
    EXPECT_EQ(e[1].delta, Vector2(60, 40));
    EXPECT_EQ(e[2].position, kOnPadOnly);
    EXPECT_EQ(e[2].delta, kOnPadOnly - Vector2(700, 400));
    for (const auto& ev : e) EXPECT_EQ(ev.pressPosition, kOnBox);
    EXPECT_EQ(e[3].position, kOnPadOnly);
}

TEST_F(PointerRoutingTest, TwoPointersAreRoutedIndependently) {
    h.pointers().Down(0, kOnLeft);
    h.pointers().Down(1, kOnPadOnly);
    h.Frames(1);
    h.pointers().Move(0, kOnLeft + Vector2(10, 0));
    h.pointers().Move(1, kOnPadOnly + Vector2(0, -25));
    h.Frames(1);
    h.pointers().Up(1);
    h.Frames(1);
    // The pad's finger is gone; the joystick's finger is still down and still drags.
    h.pointers().Move(0, kOnLeft + Vector2(20, 0));
    h.Frames(1);
    EXPECT_EQ(left->Kinds(), "dgg");
    EXPECT_EQ(pad->Kinds(), "dgu");
    for (const auto& ev : left->events) EXPECT_EQ(ev.pointerId, 0);
    for (const auto& ev : pad->events) EXPECT_EQ(ev.pointerId, 1);
    EXPECT_EQ(pad->events[1].delta, Vector2(0, -25));
    EXPECT_EQ(left->events[2].delta, Vector2(10, 0));
    h.pointers().Up(0);
    h.Frames(1);
    EXPECT_EQ(left->Kinds(), "dggu");
}

TEST_F(PointerRoutingTest, APressedElementThatIsDestroyedGetsNothingMore) {
    h.pointers().Down(0, kOnBox);
    h.Frames(1);
    Destroy(h.scene().Find("Front/Box"));
    h.Frames(1);
    h.pointers().Move(0, kOnPadOnly);
    h.Frames(1);
    h.pointers().Up(0);
    h.Frames(1);  // must not touch the destroyed object
    EXPECT_EQ(pad->Kinds(), "");
}

TEST_F(PointerRoutingTest, IsPointerOverUiFollowsRaycastTargets) {
    h.pointers().Down(3, kOnPadOnly);
    h.Frames(1);
    EXPECT_TRUE(h.ui().IsPointerOverUi(3));
    EXPECT_TRUE(EventSystem::IsPointerOverUi(3));
    EXPECT_FALSE(h.ui().IsPointerOverUi(4));
    h.pointers().Up(3);
    h.Frames(1);
    // With the back canvas off, only the see-through glass covers that spot.
    h.scene().Find("Back")->SetActive(false);
    h.pointers().Down(3, kOnPadOnly);
    h.Frames(1);
    EXPECT_FALSE(h.ui().IsPointerOverUi(3));
    EXPECT_EQ(h.ui().Raycast(kOnPadOnly), nullptr);
    EXPECT_EQ(h.ui().Raycast(kOnLeft), h.scene().Find("Front/Left"));
}

}  // namespace

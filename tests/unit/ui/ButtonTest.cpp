// Buttons: a click is a down and an up on the same button while interactable; the state
// tints the target image; clicks run the calls bound by name in the scene, then code
// listeners. Broken bindings stop the load naming the JSON path of the entry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/SceneFiles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "support/TempDir.h"
#include "unit/ui/UiTestSupport.h"

namespace {

// Screen points for the harness's default 1280x720 screen. Play and Off are read from the loaded
// scene, so moving a button there means moving its point here; kNowhere has to stay clear of both
// buttons, or the release-off test stops proving anything.
const Vector2 kOnPlay{440, 360};
const Vector2 kOnOff{840, 360};
const Vector2 kNowhere{640, 650};

class ButtonTest : public ::testing::Test {
protected:
    // A failed load is fatal here, so the test body is skipped rather than run on null pointers.
    // One frame passes before the body starts.
    void SetUp() override {
        ASSERT_TRUE(h.Load("ui/Buttons.json"));
        probe = h.Find<UiProbe>("Probe");
        play = h.Find<Button>("Canvas/Play");
        off = h.Find<Button>("Canvas/Off");
        h.Frames(1);
    }
    // Each test gets its own harness and scene, so the probe's counters start at 0 and its volume
    // at -1. The pointers below are borrowed from that scene.
    UiHarness h;
    UiProbe* probe = nullptr;
    Button* play = nullptr;
    Button* off = nullptr;
};

TEST_F(ButtonTest, AClickRunsTheBoundMethodsWithTheirArgumentsThenTheListeners) {
    std::vector<std::string> order;
    // The listener reads the probe when it runs, not when it is added: seeing pokes=1 on the first
    // click proves the bound calls had already finished.
    play->AddListener(
        [&] { order.push_back("listener sees pokes=" + std::to_string(probe->pokes)); });
    h.Tap(kOnPlay);  // on the label, which passes the press to its button
    EXPECT_EQ(probe->pokes, 1);
    EXPECT_EQ(probe->sum, 5);
    EXPECT_EQ(probe->name, "hi");
    EXPECT_EQ(order, std::vector<std::string>{"listener sees pokes=1"});
    h.Tap(kOnPlay);
    // The bound Add carries the argument 5, so two clicks make 10.
    EXPECT_EQ(probe->sum, 10);
    // Drops the code listeners only. The third tap still raises pokes to 3 through the scene's
    // binding, while the listener's list stays at two entries.
    play->RemoveAllListeners();
    h.Tap(kOnPlay);
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(probe->pokes, 3);
}

TEST_F(ButtonTest, ReleasingOffTheButtonIsNoClick) {
    // Fake pointer changes take effect at the next frame, so down, move and up each get a frame of
    // their own; that way the button meets them as separate steps.
    h.pointers().Down(0, kOnPlay);
    h.Frames(1);
    h.pointers().Move(0, kNowhere);
    h.Frames(1);
    h.pointers().Up(0);
    h.Frames(1);
    EXPECT_EQ(probe->pokes, 0);
    // Pressed elsewhere and released on the button is no click either.
    h.pointers().Down(0, kNowhere);
    h.Frames(1);
    h.pointers().Move(0, kOnPlay);
    h.Frames(1);
    h.pointers().Up(0);
    h.Frames(1);
    EXPECT_EQ(probe->pokes, 0);
}

TEST_F(ButtonTest, TheStateTintsTheTargetImage) {
    auto* image = h.Find<Image>("Canvas/Play");
    // The image's own colour, which the state tint multiplies instead of replacing. Its red of 0.5
    // tells the two apart: pressed draws red as 0.5 * 0.6 = 0.3, where a plain overwrite would
    // give 0.6.
    const Vector4 base{0.5f, 1, 1, 1};
    EXPECT_EQ(image->drawColor(), base * Vector4(1, 1, 1, 1));
    h.pointers().Down(0, kOnPlay);
    h.Frames(1);
    EXPECT_TRUE(play->pressed());
    EXPECT_EQ(image->drawColor(), base * Vector4(0.6f, 0.6f, 0.6f, 1));
    h.pointers().Up(0);
    h.Frames(1);
    EXPECT_EQ(image->drawColor(), base);
    play->SetInteractable(false);
    // No frame runs after SetInteractable, so the disabled tint has to show at once.
    EXPECT_EQ(image->drawColor(), base * Vector4(0.4f, 0.4f, 0.4f, 0.5f));
}

TEST_F(ButtonTest, AHoveringMouseHighlightsOnlyTheButtonUnderIt) {
    auto* image = h.Find<Image>("Canvas/Play");
    const Vector4 base{0.5f, 1, 1, 1};
    h.pointers().SetHover(kOnPlay);
    h.Frames(1);
    EXPECT_EQ(image->drawColor(), base * Vector4(0.9f, 0.9f, 0.9f, 1));
    // Pointer id -1 asks about the hovering mouse; fingers and presses use ids from 0 up.
    EXPECT_TRUE(h.ui().IsPointerOverUi(-1));
    // A disabled button stays disabled under the mouse.
    h.pointers().SetHover(kOnOff);
    h.Frames(1);
    // Moving the mouse on to Off also has to take the highlight away from Play.
    EXPECT_EQ(image->drawColor(), base);
    EXPECT_EQ(h.Find<Image>("Canvas/Off")->drawColor(), off->disabledColor);
    h.pointers().ClearHover();
    h.Frames(1);
    EXPECT_FALSE(h.ui().IsPointerOverUi(-1));
}

TEST_F(ButtonTest, ADisabledButtonTakesNoClickAndShowsItsDisabledColour) {
    auto* image = h.Find<Image>("Canvas/Off");
    EXPECT_EQ(image->drawColor(), Vector4(0.4f, 0.4f, 0.4f, 0.5f));
    h.Tap(kOnOff);
    // A click made from code obeys the disabled state just as a tap does.
    off->Click();
    EXPECT_EQ(probe->pokes, 0);
    EXPECT_FALSE(off->pressed());
    // Enabled while held: the press began disabled, so its release is no click.
    h.pointers().Down(0, kOnOff);
    h.Frames(1);
    // Enabling in mid-press must not turn the old press into a click; the fresh tap further down
    // is the first one to count.
    off->SetInteractable(true);
    h.pointers().Up(0);
    h.Frames(1);
    EXPECT_EQ(probe->pokes, 0);
    h.Tap(kOnOff);
    EXPECT_EQ(probe->pokes, 1);
    EXPECT_EQ(image->drawColor(), off->normalColor);
    // Disabled while held: no click at the release.
    h.pointers().Down(0, kOnOff);
    h.Frames(1);
    // Writes the field directly instead of calling SetInteractable, so the button has to notice
    // the change without the setter's help. The count stays at the 1 from the earlier tap.
    off->interactable = false;
    h.Frames(1);
    h.pointers().Up(0);
    h.Frames(1);
    EXPECT_EQ(probe->pokes, 1);
}

TEST_F(ButtonTest, ASliderHandsItsValueToAFloatMethodBoundByName) {
    auto* slider = h.Find<Slider>("Canvas/Volume");
    // The track spans x 440..840; a press at a quarter sets a quarter of 0..10.
    h.Tap({540, 160});
    // (540 - 440) / 400 = 0.25 of the track, and 0.25 * 10 = 2.5.
    EXPECT_FLOAT_EQ(slider->value, 2.5f);
    EXPECT_FLOAT_EQ(probe->volume, 2.5f);
    h.pointers().Down(0, {640, 160});
    h.Frames(1);
    h.pointers().Move(0, {2000, 160});  // past the end: clamped
    h.Frames(1);
    h.pointers().Up(0);
    h.Frames(1);
    EXPECT_FLOAT_EQ(slider->value, 10.0f);
    EXPECT_FLOAT_EQ(probe->volume, 10.0f);
    // The fill covers the track up to the value.
    h.Frames(1);
    EXPECT_FLOAT_EQ(h.Find<RectTransform>("Canvas/Volume/Fill")->rect().max.x, 840.0f);
    // SetValue clamps to the minimum and tells the bound method straight away, with no frame in
    // between.
    slider->SetValue(-3.0f);
    EXPECT_FLOAT_EQ(probe->volume, 0.0f);
}

TEST_F(ButtonTest, AVolumeSliderFollowsLoudnessSoItsLowerHalfIsNotSilent) {
    auto* slider = h.Find<Slider>("Canvas/Volume");
    slider->minValue = -80.0f;
    slider->maxValue = 0.0f;
    slider->response = SliderResponse::Loudness;
    // The track spans x 440..840.
    const struct {
        const char* name;
        float x;
        // The accepted range for the value. The middle cases fit a gain equal to the square of the
        // handle's position: at a half, 0.25 is about -12 dB; at a quarter, 0.0625 is about -24
        // dB. The two ends must be exact.
        float lo, hi;  // dB
    } cases[] = {
        {"the very start mutes", 440.0f, -80.0f, -80.0f},
        {"a quarter along is quiet, not silent", 540.0f, -24.5f, -23.5f},
        {"half way is clearly heard (gain a quarter)", 640.0f, -12.5f, -11.5f},
        {"the far end is full volume", 840.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        h.Tap({c.x, 160});
        EXPECT_GE(slider->value, c.lo) << c.name;
        EXPECT_LE(slider->value, c.hi) << c.name;
        EXPECT_FLOAT_EQ(probe->volume, slider->value) << c.name << ": the mixer gets dB";
    }
    // A saved level sits where the player left the handle.
    slider->SetValue(-12.0f);
    // The way back from value to handle: -12 dB is a gain of about 0.25, whose root is 0.5. A
    // linear mapping would put the handle at 68 / 80 = 0.85.
    EXPECT_NEAR(slider->normalizedValue(), 0.5f, 0.01f);
    slider->SetValue(-80.0f);
    // Exactly 0, though the square law alone would put -80 dB at 0.01: the minimum belongs to the
    // very start of the track.
    EXPECT_EQ(slider->normalizedValue(), 0.0f);
}

// One broken entry and the error it must cause. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct BadBinding {
    const char* name;
    // The Button's onClick (or the Slider's onValueChanged) entry.
    const char* entry;
    bool slider;
    // Each fragment must appear somewhere in the error, in no particular order.
    std::vector<const char*> expect;
};

// The index in /objects/1/components/1 comes from the scene the test builds below: Widget follows
// Probe, and the widget's component follows its RectTransform. Reordering that JSON breaks these
// paths.
const BadBinding kBadBindings[] = {
    {"UnknownMethod",
     R"({"target": {"ref": "Probe#UiProbe"}, "method": "Pokee"})",
     false,
     {"bad.json: /objects/1/components/1/onClick/0/method: UiProbe has no method \"Pokee\"",
      "Poke, Add, SetVolume, Named"}},
    {"MissingArgument",
     R"({"target": {"ref": "Probe#UiProbe"}, "method": "Add"})",
     false,
     {"/onClick/0/method: UiProbe.Add takes an int: give it an \"arg\""}},
    {"ArgumentForNoArgumentMethod",
     R"({"target": {"ref": "Probe#UiProbe"}, "method": "Poke", "arg": 1})",
     false,
     {"/onClick/0/arg: UiProbe.Poke takes no argument"}},
    {"WrongArgumentKind",
     R"({"target": {"ref": "Probe#UiProbe"}, "method": "Add", "arg": "five"})",
     false,
     {"/onClick/0/arg: UiProbe.Add takes an int, not a string"}},
    {"UnsupportedArgument",
     R"({"target": {"ref": "Probe#UiProbe"}, "method": "Add", "arg": [1]})",
     false,
     {"/onClick/0/arg: expected an int, float, bool or string argument"}},
    {"NoTarget", R"({"method": "Poke"})", false, {"/onClick/0/target: a UI call needs"}},
    {"TargetWithoutThatComponent",
     R"({"target": {"ref": "Probe#Button"}, "method": "Click"})",
     false,
     {"/onClick/0/target: \"Probe#Button\": Probe has no Button component"}},
    {"UnknownKey",
     R"({"target": {"ref": "Probe#UiProbe"}, "method": "Poke", "args": 1})",
     false,
     {"/onClick/0/args: unknown field \"args\" of UiCall"}},
    // A value event feeds only a float method by itself.
    {"ValueEventToIntMethodWithoutArgument",
     R"({"target": {"ref": "Probe#UiProbe"}, "method": "Add"})",
     true,
     {"/objects/1/components/1/onValueChanged/0/method: UiProbe.Add takes an int"}},
};

class BadBindingTest : public ::testing::TestWithParam<BadBinding> {};

TEST_P(BadBindingTest, StopsTheLoadNamingTheEntry) {
    const BadBinding& b = GetParam();
    TempDir assets;
    // Left open inside the call array; the closing brackets added after the entry end the array,
    // the component, the widget and the scene in turn.
    const std::string component = b.slider ? R"({"type": "Slider", "onValueChanged": [)"
                                           : R"({"type": "Button", "onClick": [)";
    assets.Write("bad.json", std::string(R"({"objects": [
        {"name": "Probe", "components": [{"type": "UiProbe"}]},
        {"name": "Widget", "components": [{"type": "RectTransform"}, )") +
                                 component + b.entry + "]}]}]}");
    // Declared after the temporary directory, so the engine is destroyed before the files its
    // scene source reads from.
    Engine engine;
    engine.SetSceneSource(std::make_unique<SceneFiles>(engine, assets.path()));
    std::string error;
    EXPECT_FALSE(engine.LoadSceneNow("bad.json", &error));
    for (const char* part : b.expect) EXPECT_NE(error.find(part), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Ui, BadBindingTest, ::testing::ValuesIn(kBadBindings),
                         [](const auto& p) { return std::string(p.param.name); });

// JSON writes 3 without a fraction, yet a float method must accept it and receive 3.0.
TEST(UiBinding, AFloatMethodTakesAWholeNumberArgument) {
    TempDir assets;
    assets.Write("ok.json", R"({"objects": [
        {"name": "Probe", "components": [{"type": "UiProbe"}]},
        {"name": "B", "components": [{"type": "Button", "onClick": [
            {"target": {"ref": "Probe#UiProbe"}, "method": "SetVolume", "arg": 3}]}]}]})");
    Engine engine;
    engine.SetSceneSource(std::make_unique<SceneFiles>(engine, assets.path()));
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow("ok.json", &error)) << error;
    // Click runs the bound call directly, so this needs no canvas, pointer or frame. The probe's
    // volume starts at -1, so a 3 can only have come from the binding.
    engine.Find("B")->GetComponent<Button>()->Click();
    EXPECT_FLOAT_EQ(engine.Find("Probe")->GetComponent<UiProbe>()->volume, 3.0f);
}

}  // namespace

// The main menu without a pointer: keys and the gamepad move a visible focus over the controls
// in view, press them and go back, sliders move sideways, a pop-up keeps the focus to itself,
// and the controls page changes the keys, which are saved and then used in a level.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/InputManager.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "menus/ControlsPanel.h"
#include "menus/KeyBindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/InputInjector.h"
#include "platform/input/KeyNames.h"
#include "platform/store/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiNavigator.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

const std::string kMenuScene = WOBBLE_ASSET_DIR "/scenes/MainMenu.json";
const std::string kCard = "MenuCanvas/ControlsPage/Card/";

struct Menu {
    SceneHarness h;
    InputInjector in{h.engine()};
    explicit Menu(const TempDir& dir, int width = 1280, int height = 720) {
        Screen::SetSize(width, height);
        h.engine().AddService(std::make_unique<PrefsService>(dir.path()));
        AddUiModules(h.engine());
        EXPECT_TRUE(h.Load(kMenuScene));
        h.Frames(1);
    }
    // A key or pad button pressed and let go.
    void Key(KeyCode k) {
        in.TapKey(k);
        h.Frames(2);
    }
    std::string Focused() const {
        const GameObject* f = UiNavigation::Focused();
        return f ? f->Path() : "(none)";
    }
    bool Open(const std::string& panel) const { return h.Find(panel)->activeInHierarchy(); }
    std::string KeyLabel(const char* action) const {
        return h.Find<Text>(kCard + action + "/Key/Label")->text;
    }
    // Focuses a control as the arrows would and presses it with Return.
    void Press(const std::string& path) {
        UiNavigation::Focus(h.Find(path));
        Key(KeyCode::Return);
    }
    void OpenControlsPage() {
        Press("MenuCanvas/Home/SettingsButton");
        Press("MenuCanvas/Settings/Card/KeysAndPad/Open");
        ASSERT_TRUE(Open("MenuCanvas/ControlsPage"));
    }
};

TEST(MenuNavigation, KeysShowTheFocusMoveItAndPressTheControlInFocus) {
    TempDir dir;
    Menu m(dir);
    EXPECT_FALSE(UiNavigation::FocusVisible()) << "hidden until a key asks for it";
    // The first key only shows the focus, on the control marked to take it first.
    m.Key(KeyCode::DownArrow);
    EXPECT_TRUE(UiNavigation::FocusVisible());
    EXPECT_EQ(m.Focused(), "MenuCanvas/Home/PlayButton");
    const struct {
        KeyCode key;
        const char* then;
    } steps[] = {
        {KeyCode::LeftArrow, "MenuCanvas/Home/SettingsButton"},
        {KeyCode::UpArrow, "MenuCanvas/Home/FavoriteButton"},
        {KeyCode::DownArrow, "MenuCanvas/Home/SettingsButton"},
        {KeyCode::RightArrow, "MenuCanvas/Home/PlayButton"},
        {KeyCode::RightArrow, "MenuCanvas/Home/ShopButton"},
        {KeyCode::RightArrow, "MenuCanvas/Home/ShopButton"},  // nothing further right
        // Tab reads the screen: the top row, then the bottom row left to right, round again.
        {KeyCode::Tab, "MenuCanvas/Home/FavoriteButton"},
        {KeyCode::Tab, "MenuCanvas/Home/SettingsButton"},
        {KeyCode::Tab, "MenuCanvas/Home/PlayButton"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(KeyNames::Label(s.key)) + " to " + s.then);
        m.Key(s.key);
        EXPECT_EQ(m.Focused(), s.then);
    }
    // Shift+Tab goes back.
    m.in.PressKey(KeyCode::LeftShift);
    m.Key(KeyCode::Tab);
    m.in.ReleaseKey(KeyCode::LeftShift);
    EXPECT_EQ(m.Focused(), "MenuCanvas/Home/SettingsButton");

    m.Key(KeyCode::Return);
    EXPECT_TRUE(m.Open("MenuCanvas/Settings"));
    EXPECT_FALSE(m.Open("MenuCanvas/Home"));
    EXPECT_EQ(m.Focused().rfind("MenuCanvas/Settings/", 0), 0u)
        << "the focus moves into the panel that opened: " << m.Focused();
    // Escape presses the panel's DONE.
    m.Key(KeyCode::Escape);
    EXPECT_TRUE(m.Open("MenuCanvas/Home"));
    EXPECT_FALSE(m.Open("MenuCanvas/Settings"));
}

TEST(MenuNavigation, ThePadMovesThePressesAndGoesBack) {
    TempDir dir;
    Menu m(dir);
    m.Key(KeyCode::JoystickDpadDown);
    EXPECT_EQ(m.Focused(), "MenuCanvas/Home/PlayButton");
    // A held stick moves once, then repeats after a pause.
    m.in.SetStick(1.0f, 0.0f);
    m.h.Frames(2);
    EXPECT_EQ(m.Focused(), "MenuCanvas/Home/ShopButton");
    m.in.SetStick(-1.0f, 0.0f);
    m.h.Frames(1);
    EXPECT_EQ(m.Focused(), "MenuCanvas/Home/PlayButton");
    m.h.Seconds(0.6f);
    EXPECT_EQ(m.Focused(), "MenuCanvas/Home/SettingsButton") << "held, it repeats";
    m.in.SetStick(0.0f, 0.0f);
    m.h.Frames(1);
    m.Key(KeyCode::JoystickDpadRight);
    m.Key(KeyCode::JoystickDpadRight);
    EXPECT_EQ(m.Focused(), "MenuCanvas/Home/ShopButton");
    m.Key(KeyCode::JoystickButton0);
    EXPECT_TRUE(m.Open("MenuCanvas/Shop"));
    m.Key(KeyCode::JoystickButton1);
    EXPECT_TRUE(m.Open("MenuCanvas/Home"));
    EXPECT_FALSE(m.Open("MenuCanvas/Shop"));
}

TEST(MenuNavigation, SlidersMoveSidewaysAndTheirValueIsSaved) {
    TempDir dir;
    Menu m(dir);
    m.Press("MenuCanvas/Home/SettingsButton");
    auto* music = m.h.Find<Slider>("MenuCanvas/Settings/Card/Music/Slider");
    UiNavigation::Focus(&music->gameObject());
    const float before = music->value;
    m.Key(KeyCode::LeftArrow);
    m.Key(KeyCode::LeftArrow);
    EXPECT_EQ(music->value, before - 8.0f) << "a twentieth of -80..0 per press";
    EXPECT_EQ(Prefs::GetInt("settings.musicVol"), static_cast<int>(before - 8.0f));
    m.Key(KeyCode::RightArrow);
    EXPECT_EQ(music->value, before - 4.0f);
    m.Key(KeyCode::DownArrow);
    EXPECT_EQ(m.Focused(), "MenuCanvas/Settings/Card/Effects/Slider");
}

TEST(MenuNavigation, APopUpKeepsTheFocusAndBackClosesOnlyThePopUp) {
    TempDir dir;
    Menu m(dir);
    m.Press("MenuCanvas/Home/ShopButton");
    ASSERT_TRUE(m.Open("MenuCanvas/Shop"));
    m.h.Find("MenuCanvas/Shop/Shade")->SetActive(true);
    m.h.Find("MenuCanvas/Shop/Purchase")->SetActive(true);
    m.h.Frames(1);
    for (KeyCode k : {KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::Tab,
                      KeyCode::Tab, KeyCode::Tab}) {
        m.Key(k);
        EXPECT_EQ(m.Focused().rfind("MenuCanvas/Shop/Purchase/", 0), 0u)
            << "nothing under the shade takes the focus: " << m.Focused();
    }
    m.Key(KeyCode::Escape);
    EXPECT_FALSE(m.Open("MenuCanvas/Shop/Purchase"));
    EXPECT_TRUE(m.Open("MenuCanvas/Shop")) << "back closes the pop-up, not the shop";
}

TEST(MenuNavigation, TheControlsPageChangesAKeyAndSavesIt) {
    TempDir dir;
    Menu m(dir);
    m.OpenControlsPage();
    EXPECT_EQ(m.KeyLabel("Jump"), "SPACE");
    EXPECT_EQ(m.KeyLabel("Forward"), "W");
    m.Press(kCard + "Jump/Key");
    EXPECT_EQ(m.KeyLabel("Jump"), "PRESS A KEY");
    // Keys the menus need are not taken, and the focus stays put while the row waits.
    for (KeyCode k : {KeyCode::Return, KeyCode::Tab, KeyCode::DownArrow, KeyCode::F11}) {
        m.Key(k);
        EXPECT_EQ(m.KeyLabel("Jump"), "PRESS A KEY") << KeyNames::Label(k);
        EXPECT_EQ(m.Focused(), kCard + "Jump/Key");
    }
    m.Key(KeyCode::K);
    EXPECT_EQ(m.KeyLabel("Jump"), "K");
    EXPECT_EQ(Prefs::GetInt("settings.key.jump"), 'K');
    EXPECT_EQ(KeyBindings::Get(KeyBindings::Action::Jump), KeyCode::K);

    // Escape keeps the old key and stays on the page.
    m.Press(kCard + "Dive/Key");
    m.Key(KeyCode::Escape);
    EXPECT_EQ(m.KeyLabel("Dive"), "C");
    EXPECT_TRUE(m.Open("MenuCanvas/ControlsPage"));

    // A key another action has swaps the two: no key does two things.
    m.Press(kCard + "Forward/Key");
    m.Key(KeyCode::K);
    EXPECT_EQ(m.KeyLabel("Forward"), "K");
    EXPECT_EQ(m.KeyLabel("Jump"), "W");

    // A store written before the page existed reads as the usual keys, and so does a reset.
    m.Press(kCard + "Reset/Button");
    EXPECT_EQ(m.KeyLabel("Forward"), "W");
    EXPECT_EQ(m.KeyLabel("Jump"), "SPACE");
    EXPECT_FALSE(Prefs::HasKey("settings.key.jump"));
    m.Press(kCard + "Grab/Key");
    m.Key(KeyCode::G);
    // Escape with no row waiting presses DONE: back to the settings.
    m.Key(KeyCode::Escape);
    EXPECT_TRUE(m.Open("MenuCanvas/Settings"));
    EXPECT_EQ(Prefs::GetInt("settings.key.grab"), 'G');
}

TEST(MenuNavigation, TheOptionsOfTheControlsPageToggleAndAreSaved) {
    TempDir dir;
    Menu m(dir);
    m.OpenControlsPage();
    const struct {
        const char* row;
        std::string_view key;
    } rows[] = {{"TouchButtons", KeyBindings::kTouchButtons},
                {"FloatingStick", KeyBindings::kFloatingStick},
                {"Fullscreen", KeyBindings::kFullscreen}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        Text* label = m.h.Find<Text>(kCard + r.row + "/Toggle/Label");
        EXPECT_EQ(label->text, "OFF");
        m.Press(kCard + r.row + "/Toggle");
        EXPECT_EQ(label->text, "ON");
        EXPECT_EQ(Prefs::GetInt(r.key), 1);
        m.Press(kCard + r.row + "/Toggle");
        EXPECT_EQ(label->text, "OFF");
        EXPECT_EQ(Prefs::GetInt(r.key), 0);
    }
    // The window's own switch (F11) shows on the page and is kept.
    Screen::NoteFullScreen(true);
    m.h.Frames(1);
    EXPECT_EQ(m.h.Find<Text>(kCard + "Fullscreen/Toggle/Label")->text, "ON");
    EXPECT_EQ(Prefs::GetInt(KeyBindings::kFullscreen), 1);
    Screen::NoteFullScreen(false);
}

TEST(MenuNavigation, TheShopsRowsScrollFromTheFocusedScrollbar) {
    TempDir dir;
    Menu m(dir);
    m.Press("MenuCanvas/Home/ShopButton");
    m.h.Frames(1);
    auto* bar = m.h.Find<Scrollbar>("MenuCanvas/Shop/Board/Scroll");
    ASSERT_TRUE(bar->gameObject().activeInHierarchy()) << "more rows than the grid shows";
    UiNavigation::Focus(&bar->gameObject());
    m.Key(KeyCode::DownArrow);
    EXPECT_GT(bar->value, 0.0f) << "down shows the rows further down";
    EXPECT_EQ(m.Focused(), "MenuCanvas/Shop/Board/Scroll");
    m.Key(KeyCode::UpArrow);
    EXPECT_EQ(bar->value, 0.0f);
    // Sideways leaves the bar for the grid.
    m.Key(KeyCode::LeftArrow);
    EXPECT_EQ(m.Focused().rfind("MenuCanvas/Shop/Board/Grid/", 0), 0u) << m.Focused();
}

// The keys chosen in the menu drive the player in a level played from the same store.
TEST(MenuNavigation, ARemappedKeyMapIsUsedInALevel) {
    TempDir dir;
    {
        Menu m(dir);
        m.OpenControlsPage();
        m.Press(kCard + "Jump/Key");
        m.Key(KeyCode::K);
        m.Press(kCard + "Forward/Key");
        m.Key(KeyCode::I);
        m.Press(kCard + "Back/Key");
        m.Key(KeyCode::Alpha9);
    }
    SceneHarness h;
    h.engine().AddService(std::make_unique<PrefsService>(dir.path()));
    AddUiModules(h.engine());
    ASSERT_TRUE(h.Load("menus/InputRouting.json"));
    InputInjector in(h.engine());
    auto* pc = h.Find<PlayerController>("Player");
    h.Find<GameManager>("Level")->GameStart = true;
    h.Frames(1);
    EXPECT_EQ(pc->JumpKey, KeyCode::K);
    EXPECT_EQ(pc->Grabkey, KeyCode::F) << "a key never changed is the character's own";
    in.PressKey(KeyCode::K);
    in.PressKey(KeyCode::I);
    h.Frames(1);
    EXPECT_TRUE(pc->JumpInput);
    EXPECT_EQ(pc->InputV, 1.0f) << "I steers forward now";
    in.ReleaseKey(KeyCode::K);
    in.ReleaseKey(KeyCode::I);
    in.PressKey(KeyCode::Space);
    in.PressKey(KeyCode::W);
    h.Frames(1);
    EXPECT_FALSE(pc->JumpInput) << "Space no longer jumps";
    EXPECT_EQ(pc->InputV, 0.0f) << "W no longer steers";
    in.ReleaseKey(KeyCode::W);
    in.PressKey(KeyCode::Alpha9);
    in.PressKey(KeyCode::UpArrow);
    h.Frames(1);
    EXPECT_EQ(pc->InputV, 0.0f) << "the arrows always steer, against the remapped back key";
    in.ReleaseKey(KeyCode::Alpha9);
    h.Frames(1);
    EXPECT_EQ(pc->InputV, 1.0f);
}

}  // namespace

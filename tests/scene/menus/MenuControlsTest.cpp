// Every control of the main menu does something: the store-page control hands the game's
// page to the platform, the shop control opens the shop and its BACK comes home, and no
// button in the menu is left without a click call.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/DevKeys.h"
#include "menus/DevKeysSetting.h"
#include "menus/SkinData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/InputInjector.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

const std::string kMenuScene = WOBBLE_ASSET_DIR "/scenes/MainMenu.json";

struct Menu {
    SceneHarness h;
    InputInjector in{h.engine()};
    explicit Menu(const TempDir& dir) {
        Screen::SetSize(1280, 720);
        h.engine().AddService(std::make_unique<PrefsService>(dir.path()));
        AddUiModules(h.engine());
        EXPECT_TRUE(h.Load(kMenuScene));
        h.Frames(1);
    }
    void Tap(const std::string& path) {
        const Vector2 at = h.Find<RectTransform>(path)->rect().center();
        in.TouchDown(0, at);
        h.Frames(1);
        in.TouchUp(0, at);
        h.Frames(1);
    }
};

int LogLinesWith(const std::string& part) {
    int n = 0;
    for (const std::string& line : Log::History()) n += line.find(part) != std::string::npos;
    return n;
}

TEST(MainMenuControls, TheStorePageControlHandsTheGamesPageToThePlatform) {
    TempDir dir;
    Menu m(dir);
    Log::ClearHistory();
    m.Tap("MenuCanvas/Home/FavoriteButton");
    // No platform context here, as headless: the link is logged and nothing is started.
    EXPECT_EQ(LogLinesWith("Links: open market://details?id=com.wobble.partyrun (headless"), 1);
    m.Tap("MenuCanvas/Home/FavoriteButton");
    EXPECT_EQ(LogLinesWith("Links: open market://details?id="), 2) << "each tap opens it";
}

TEST(MainMenuControls, TheShopOpensFromHomeAndBackReturnsWithThePopUpClosed) {
    TempDir dir;
    Menu m(dir);
    GameObject* home = m.h.Find("MenuCanvas/Home");
    GameObject* shop = m.h.Find("MenuCanvas/Shop");
    m.Tap("MenuCanvas/Home/ShopButton");
    EXPECT_FALSE(home->activeSelf());
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_LT(m.h.Find("Showroom")->transform().localPosition().x, 0.0f) << "beside the grid";
    m.h.Find("MenuCanvas/Shop/Purchase")->SetActive(true);
    m.Tap("MenuCanvas/Shop/Board/BackButton");
    EXPECT_TRUE(home->activeSelf());
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_FALSE(m.h.Find("MenuCanvas/Shop/Purchase")->activeSelf());
    EXPECT_EQ(m.h.Find("Showroom")->transform().localPosition().x, 0.0f);
}

// The developer-keys switch in the settings: off for a new player, a tap turns it on and
// saves it, and it reads back on at the next start; another tap turns it off again.
TEST(MainMenuControls, TheDevKeysSwitchIsOffUntilTappedAndKeepsItsChoice) {
    TempDir dir;
    {
        Menu m(dir);
        EXPECT_FALSE(DevKeys::Enabled());
        m.Tap("MenuCanvas/Home/SettingsButton");
        ASSERT_TRUE(m.h.Find("MenuCanvas/Settings")->activeInHierarchy());
        const Text* label = m.h.Find<Text>("MenuCanvas/Settings/Card/DevKeys/Label");
        EXPECT_EQ(label->text, "DEV KEYS OFF");
        m.Tap("MenuCanvas/Settings/Card/DevKeys");
        EXPECT_EQ(label->text, "DEV KEYS ON");
        EXPECT_TRUE(DevKeys::Enabled());
    }
    Menu again(dir);
    EXPECT_TRUE(DevKeys::Enabled()) << "the choice was saved";
    again.Tap("MenuCanvas/Home/SettingsButton");
    EXPECT_TRUE(again.h.Find<DevKeysSetting>("MenuCanvas/Settings/Card/DevKeys")->on());
    EXPECT_EQ(again.h.Find<Text>("MenuCanvas/Settings/Card/DevKeys/Label")->text, "DEV KEYS ON");
    again.Tap("MenuCanvas/Settings/Card/DevKeys");
    EXPECT_FALSE(DevKeys::Enabled());
    EXPECT_EQ(Prefs::GetInt(DevKeys::kSetting), 0);
}

TEST(MainMenuControls, NoButtonOfTheMenuIsDead) {
    TempDir dir;
    Menu m(dir);
    m.Tap("MenuCanvas/Home/ShopButton");  // the shop makes its skin buttons
    m.h.Frames(1);
    std::vector<Button*> buttons;
    m.h.Find("MenuCanvas")->GetComponentsInChildren(buttons, true);
    ASSERT_GT(buttons.size(), 10u);
    int skinButtons = 0;
    for (Button* b : buttons) {
        // A skin button clicks through its SkinData, which listens from its start.
        if (b->GetComponent<SkinData>()) {
            ++skinButtons;
            continue;
        }
        EXPECT_FALSE(b->onClick.empty()) << b->gameObject().Path();
        bool callsGame = false;
        for (const UiCall& call : b->onClick) callsGame |= call.method != "Play";
        EXPECT_TRUE(callsGame) << b->gameObject().Path() << " only plays the click sound";
    }
    EXPECT_GT(skinButtons, 0);
}

}  // namespace

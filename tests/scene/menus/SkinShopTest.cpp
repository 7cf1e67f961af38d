// The skin shop as the main menu ships it: opened from the menu's shop control, clicked
// with the pointer like a player would, on a fresh store folder per test. Purchases,
// selections, the pop-up and its close control, the saved skin at shop start, and the grid
// on a wide and a tall screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/GameData.h"
#include "menus/CharacterSelection.h"
#include "menus/MenuManager.h"
#include "menus/SkinData.h"
#include "menus/SkinGrid.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/InputInjector.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

// Drives the shop inside the real main-menu scene through injected touches and checks the result
// in three places: the game data in memory, the saved preferences, and what the scene shows. Each
// test builds a Menu on its own temporary folder, edits the game data directly to set coins or
// ownership, and only then opens the shop. The skin buttons exist only once the shop has started,
// so the helpers that look up or tap a button need OpenShop first.
const std::string kMenuScene = WOBBLE_ASSET_DIR "/scenes/MainMenu.json";
const std::string kShop = "MenuCanvas/Shop";

// The main menu on the store folder `dir` at a screen of `width` x `height`.
struct Menu {
    SceneHarness h;
    // Built from h's engine, so it has to stay declared after h: members are initialised in
    // declaration order.
    InputInjector in{h.engine()};
    MenuManager* menu = nullptr;
    GameData* data = nullptr;
    CharacterSelection* shop = nullptr;

    explicit Menu(const TempDir& dir, int width = 1280, int height = 720) {
        // The screen size is static state that outlasts a harness, so each Menu sets it anew, and
        // does so before the scene is loaded.
        Screen::SetSize(width, height);
        // The store service is added before the load, so the scene's objects find the saved
        // progress when they start.
        h.engine().AddService(std::make_unique<PrefsService>(dir.path()));
        AddUiModules(h.engine());
        EXPECT_TRUE(h.Load(kMenuScene));
        menu = h.Find<MenuManager>("Menu");
        data = menu ? menu->data : nullptr;
        shop = h.Find<CharacterSelection>(kShop);
        h.Frames(1);
    }
    // Press and release go into separate frames so that the input read sees both; the click comes
    // with the release.
    void TapAt(const Vector2& at) {
        in.TouchDown(0, at);
        h.Frames(1);
        in.TouchUp(0, at);
        h.Frames(1);
    }
    void Tap(const std::string& path) { TapAt(h.Find<RectTransform>(path)->rect().center()); }
    void OpenShop() {
        Tap("MenuCanvas/Home/ShopButton");
        h.Frames(1);  // the buttons made at the shop's start start themselves
    }
    // Relies on the list being in skin order; at() throws for a number past its end instead of
    // reading beyond it.
    SkinData* Button(int skin) { return shop->_data.at(static_cast<size_t>(skin)); }
    // The position is taken from the button's present rectangle, so the skin must be scrolled into
    // view for the tap to reach it.
    void TapSkin(int skin) {
        TapAt(Button(skin)->gameObject().GetComponent<RectTransform>()->rect().center());
    }
    bool PopUpOpen() { return h.Find(kShop + "/Purchase")->activeSelf(); }
    // Compared with Look by pointer, so a match means the very same material object, not an
    // equal-looking one.
    const Material* Worn() { return h.Find<SkinnedMeshRenderer>("Showroom")->sharedMaterial(); }
    const Material* Look(int skin) { return data->skins[static_cast<size_t>(skin)].mat; }
    std::string CoinsShown() { return h.Find<Text>("MenuCanvas/TopBar/Coins/Count")->text; }
    // Gives -1 when no button is marked. With 2, 5 and 7 marked the value goes -1, 2, -2, -2: once
    // it has left -1 it can never return to a single skin number.
    int Marked() {
        int marked = -1;
        for (SkinData* b : shop->_data)
            if (b->isSelected) marked = marked == -1 ? b->count : -2;
        return marked;  // -2: more than one
    }
};

TEST(SkinShop, ThePriceCanBePaidToTheLastCoinButNotWithOneCoinShort) {
    const struct {
        int coins;
        bool bought;
    } cases[] = {{100, true}, {99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        TempDir dir;
        Menu m(dir);
        ASSERT_NE(m.shop, nullptr);
        // The two coin amounts sit on either side of this price, so another price would make the
        // cases meaningless.
        ASSERT_EQ(m.data->skins[1].Price, 100);  // the shipped game data's first paid skin
        m.data->Coin = c.coins;
        m.OpenShop();
        m.TapSkin(1);
        EXPECT_TRUE(m.PopUpOpen());
        EXPECT_EQ(m.Worn(), m.Look(1));  // previewed before it is paid for
        m.Tap(kShop + "/Purchase/BuyButton");
        m.h.Frames(1);
        EXPECT_EQ(m.data->skins[1].isbuy, c.bought);
        // 100 coins less the price of 100 leave 0; a refused purchase takes nothing, so 99 stay
        // 99.
        EXPECT_EQ(m.data->Coin, c.bought ? 0 : c.coins);
        EXPECT_EQ(m.CoinsShown(), std::to_string(m.data->Coin));
        // A preview alone must not change the selection: when coins are short, skin 1 is worn but
        // skin 0 stays selected.
        EXPECT_EQ(m.data->selectedskin, c.bought ? 1 : 0);
        // Paid: saved at once and the pop-up closes; short: nothing saved, the pop-up stays.
        EXPECT_EQ(Prefs::GetInt("Skin"), c.bought ? 1 : 0);
        EXPECT_EQ(Prefs::GetInt("skindetail1"), c.bought ? 1 : 0);
        EXPECT_EQ(m.PopUpOpen(), !c.bought);
        EXPECT_EQ(m.Button(1)->lockUi->activeSelf(), !c.bought);
        EXPECT_EQ(m.Button(1)->CoinText->gameObject().activeSelf(), !c.bought);
    }
}

TEST(SkinShop, AnOwnedSkinIsSelectedWithoutPopUpAndSavedAtOnce) {
    TempDir dir;
    Menu m(dir);
    // Ownership is set in memory only, so the skindetail4 value checked below can only come from
    // the save made by the click.
    m.data->skins[4].isbuy = true;
    m.data->Coin = 7;
    m.OpenShop();
    m.TapSkin(4);
    EXPECT_FALSE(m.PopUpOpen());
    EXPECT_EQ(m.data->selectedskin, 4);
    EXPECT_EQ(m.data->Coin, 7);
    EXPECT_EQ(Prefs::GetInt("Skin"), 4);
    EXPECT_EQ(Prefs::GetInt("skindetail4"), 1);
    EXPECT_EQ(m.Worn(), m.Look(4));
    EXPECT_EQ(m.Marked(), 4);
    EXPECT_FALSE(m.Button(4)->GetComponent<::Button>()->interactable);
    // Clicking the selected skin again does nothing (its button takes no click).
    Prefs::SetInt("Skin", 99);
    // The 99 is a marker: if this tap still selected the skin, the save would write 4 over it.
    m.TapSkin(4);
    EXPECT_EQ(Prefs::GetInt("Skin"), 99);
}

TEST(SkinShop, ClosingThePopUpPutsTheSelectedSkinBackOnTheCharacterAndTheButtons) {
    TempDir dir;
    Menu m(dir);
    // Selecting skin 3 first tells a return to the selected skin apart from a fall back to skin 0.
    m.data->skins[3].isbuy = true;
    m.OpenShop();
    m.TapSkin(3);
    ASSERT_EQ(m.data->selectedskin, 3);
    m.TapSkin(2);  // not owned: previewed, pop-up open, the picture and price in it
    EXPECT_TRUE(m.PopUpOpen());
    EXPECT_TRUE(m.h.Find(kShop + "/Shade")->activeSelf());
    EXPECT_EQ(m.Worn(), m.Look(2));
    // The mark follows the preview while selectedskin is still 3, so closing has to move both the
    // mark and the material back.
    EXPECT_EQ(m.Marked(), 2);
    EXPECT_EQ(m.h.Find<Text>(kShop + "/Purchase/Price/Count")->text,
              std::to_string(m.data->skins[2].Price));
    EXPECT_EQ(m.h.Find<Image>(kShop + "/Purchase/Picture")->sprite.color,
              m.data->skins[2].ui.color);
    m.Tap(kShop + "/Purchase/CloseButton");
    EXPECT_FALSE(m.PopUpOpen());
    EXPECT_FALSE(m.h.Find(kShop + "/Shade")->activeSelf());
    EXPECT_EQ(m.Worn(), m.Look(3));
    EXPECT_EQ(m.Marked(), 3);
    EXPECT_EQ(m.shop->currentskin, 3);
    EXPECT_EQ(m.data->selectedskin, 3);
    m.h.Frames(1);
    // Skin 2 lost its mark on closing, so its button must take clicks again, or it could not be
    // previewed a second time.
    EXPECT_TRUE(m.Button(2)->GetComponent<::Button>()->interactable);
}

TEST(SkinShop, AtShopStartTheSavedSkinIsMarkedWornAndInView) {
    // Skin 3 is in view without scrolling, while 13 is the last of the 14 and has to be scrolled
    // to.
    for (int saved : {3, 13}) {
        SCOPED_TRACE(saved);
        TempDir dir;
        {
            // The inner scope ends this launch before the next one starts on the same folder, so
            // the second can learn the skin only from the store.
            Menu first(dir);
            first.data->skins[static_cast<size_t>(saved)].isbuy = true;
            first.data->selectedskin = saved;
            first.menu->SaveData();
        }
        Menu m(dir);
        m.OpenShop();
        m.h.Frames(1);
        // One button per skin, checked before any button is looked up by skin number.
        ASSERT_EQ(m.shop->_data.size(), m.data->skins.size());
        EXPECT_EQ(m.Marked(), saved);
        EXPECT_FALSE(m.Button(saved)->GetComponent<::Button>()->interactable);
        EXPECT_TRUE(m.Button(saved)->gameObject().activeSelf());  // scrolled into view
        EXPECT_EQ(m.Worn(), m.Look(saved));
        EXPECT_FALSE(m.PopUpOpen());
    }
}

TEST(SkinShop, TheGridFitsWideAndTallScreensAndScrollsToTheLastSkin) {
    const struct { int width, height; } screens[] = {{1280, 720}, {720, 1280}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        TempDir dir;
        Menu m(dir, s.width, s.height);
        m.OpenShop();
        auto* grid = m.h.Find<SkinGrid>(kShop + "/Board/Grid");
        auto* bar = m.h.Find<Scrollbar>(kShop + "/Board/Scroll");
        const UiRect board = m.h.Find<RectTransform>(kShop + "/Board")->rect();
        const UiRect screen{{0, 0}, {static_cast<float>(s.width), static_cast<float>(s.height)}};
        for (float value : {0.0f, 0.5f, 1.0f}) {
            bar->SetValue(value);
            m.h.Frames(1);
            int shown = 0;
            for (SkinData* b : m.shop->_data) {
                // Buttons scrolled off the board are switched off, so the active ones are those in
                // view.
                if (!b->gameObject().activeSelf()) continue;
                ++shown;
                const UiRect r = b->gameObject().GetComponent<RectTransform>()->rect();
                // Both corners inside means the whole button is inside; one cut by the board's
                // edge would fail.
                EXPECT_TRUE(board.Contains(r.min) && board.Contains(r.max)) << b->count;
            }
            // Without this, a grid that hid every button would pass the loop above.
            EXPECT_GT(shown, 0);
        }
        EXPECT_TRUE(screen.Contains(board.min) && screen.Contains(board.max));
        // There must be more rows than fit, or scrolling to the end could not push the first skin
        // out of view.
        EXPECT_GT(grid->overflow(), 0.0f);
        EXPECT_TRUE(m.shop->_data.back()->gameObject().activeSelf());  // scrolled to 1
        EXPECT_FALSE(m.shop->_data.front()->gameObject().activeSelf());
        // The last skin can be clicked there.
        m.TapSkin(static_cast<int>(m.shop->_data.size()) - 1);
        // On a fresh store the last skin is not owned, so a click that lands opens the pop-up.
        EXPECT_TRUE(m.PopUpOpen());
    }
}

}  // namespace

/*
 * Keeps the menu scene in step with the shared game data. Start loads the store into data, dresses
 * the character from it and makes a PointPlus if none is alive; Update then copies coin and crown
 * changes to their labels. SaveData and LoadData both pass through StoreReady, while the panel,
 * scene and link methods need neither data nor the store.
 */
#include "menus/MenuManager.h"

#include <string>

#include "data/GameData.h"
#include "level/PointPlus.h"
#include "menus/GameSettings.h"
#include "menus/SavedProgress.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/links/Links.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"

WOBBLE_COMPONENT(MenuManager) {
    WOBBLE_FIELD(MenuList);
    WOBBLE_FIELD(Loading);
    WOBBLE_FIELD(data);
    WOBBLE_FIELD(Player);
    WOBBLE_FIELD(Playermat);
    WOBBLE_FIELD(CoinText);
    WOBBLE_FIELD(CrownText);
    WOBBLE_FIELD(PauseMenu);
    WOBBLE_METHOD(SaveData);
    WOBBLE_METHOD(LoadData);
    WOBBLE_METHOD(ActiveMenu);
    WOBBLE_METHOD(DisableAllMenu);
    WOBBLE_METHOD(ChangePos);
    WOBBLE_METHOD(LoadLevel);
    WOBBLE_METHOD(Favorite);
    WOBBLE_METHOD(showInterstitial);
}

void MenuManager::Start() {
    // Comes first, because the skin choice below reads selectedskin from the loaded data.
    LoadData();
    if (data && Playermat) {
        const int count = static_cast<int>(data->skins.size());
        const int s = data->selectedskin;
        // With 5 skins, 0 to 4 are accepted; an empty list refuses every number, so skins is never
        // indexed out of range.
        if (s >= 0 && s < count)
            Playermat->SetMaterial(data->skins[static_cast<size_t>(s)].mat);
        else
            Log::Warn(gameObject().Path() + ": MenuManager: the selected skin " +
                      std::to_string(s) + " is outside the game data's " + std::to_string(count) +
                      " skins; the showroom keeps its look");
    }
    // A live carrier is kept, since replacing it would lose the run result it brings back.
    if (!PointPlus::manager || PointPlus::manager->destroyed()) {
        GameObject* carrier = Engine::Current().CreateObject("PointPlus");
        carrier->AddComponent<PointPlus>();
    }
}

void MenuManager::Update() {
    // The shown values start at -1, so a balance of 0 is still written on the first frame.
    if (!data) return;
    // Written only when they change, so an idle menu does no text work.
    if (CoinText && data->Coin != m_shownCoin) {
        m_shownCoin = data->Coin;
        CoinText->SetText(std::to_string(m_shownCoin));
    }
    if (CrownText && data->Crown != m_shownCrown) {
        m_shownCrown = data->Crown;
        CrownText->SetText(std::to_string(m_shownCrown));
    }
}

// True means that data is set and a store exists, so callers may dereference data. The one warning
// covers both causes: whichever is met first is the one named.
bool MenuManager::StoreReady() {
    if (data && GameSettings::HaveStore()) return true;
    if (!m_reportedNoStore) {
        m_reportedNoStore = true;
        Log::Warn(gameObject().Path() + ": MenuManager: " +
                  (data ? "this engine has no preferences store" : "no game data is set") +
                  "; progress is neither loaded nor saved");
    }
    return false;
}

void MenuManager::SaveData() {
    if (StoreReady()) SavedProgress::Save(*data);
}

void MenuManager::LoadData() {
    if (StoreReady()) SavedProgress::Load(*data);
}

void MenuManager::ActiveMenu(int i) {
    if (i < 0 || i >= static_cast<int>(MenuList.size())) {
        Log::Warn(gameObject().Path() + ": MenuManager: no menu panel " + std::to_string(i) +
                  " (MenuList holds " + std::to_string(MenuList.size()) + ")");
        return;
    }
    // Opens beside whatever is already showing, so switching panels takes DisableAllMenu first. An
    // empty slot in the list does nothing.
    if (GameObject* panel = MenuList[static_cast<size_t>(i)]) panel->SetActive(true);
}

void MenuManager::DisableAllMenu() {
    for (GameObject* panel : MenuList)
        if (panel) panel->SetActive(false);
}

void MenuManager::ChangePos(float x) {
    if (Player) Player->SetLocalPosition(Vector3(x, 0.0f, 0.0f));
}

void MenuManager::LoadLevel(int i) {
    // Saves nothing itself, so progress changed in the menu needs SaveData before this.
    Engine::Current().LoadScene(i);
}

void MenuManager::Favorite() {
    Links::Open("market://details?id=" + std::string(Links::ApplicationIdentifier()));
}

void MenuManager::showInterstitial() {
    // Only a freshly loaded interstitial is shown; otherwise one is asked for, so the next
    // request finds it ready.
    AdsManager::ShowOrCacheInterstitial();
}

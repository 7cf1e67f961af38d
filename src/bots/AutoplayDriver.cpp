#include "bots/AutoplayDriver.h"

#include <string>

#include "bots/AutoPilot.h"
#include "character/PlayerController.h"
#include "data/GameData.h"
#include "level/GameManager.h"
#include "level/PointPlus.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/InterstitialCard.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiCall.h"

namespace {
// Seconds a menu shows before autoplay presses its control.
constexpr double kMenuWait = 1.0;
// The call behind a menu control that starts a run.
constexpr const char* kStartsARun = "LoadLevel";
// The menu's shop, found by its type (the shop lives in a folder above this one).
constexpr const char* kShopType = "CharacterSelection";

// The cheapest skin not owned yet that `data`'s coins pay for (the first of equal prices),
// or -1.
int CheapestAffordable(const GameData& data) {
    int best = -1;
    for (size_t i = 0; i < data.skins.size(); ++i) {
        const SkinDetail& s = data.skins[i];
        if (s.isbuy || s.Price > data.Coin) continue;
        if (best < 0 || s.Price < data.skins[static_cast<size_t>(best)].Price)
            best = static_cast<int>(i);
    }
    return best;
}

bool StartsARun(const Button& b) {
    for (const UiCall& call : b.onClick)
        if (call.method == kStartsARun) return true;
    return false;
}
}  // namespace

AutoplayDriver::AutoplayDriver(Engine& engine, Options options)
    : m_engine(engine), m_options(options) {}

AutoplayDriver* AddAutoplayDriver(Engine& engine, AutoplayDriver::Options options) {
    return engine.AddModule(std::make_unique<AutoplayDriver>(engine, options));
}

AutoplayDriver* AutoplayDriver::Of(const Engine& engine) {
    return engine.Module<AutoplayDriver>();
}

bool AutoplayDriver::BackInMenuAfterRun() const {
    // Back once the menu's reward screen has taken the run's result (its award is saved then).
    const bool awardWaiting = PointPlus::manager && PointPlus::manager->ReturnfromGame;
    return m_playedALevel && !GameManager::manager && m_engine.activeSceneIndex() == 0 &&
           !awardWaiting;
}

bool AutoplayDriver::runOver() const {
    return BackInMenuAfterRun() && (m_shopDone || !m_options.autoplay);
}

void AutoplayDriver::StartNextRun() {
    m_playedALevel = false;
    m_shopDone = false;
    m_shop = nullptr;
    m_shopSkin = -1;
    m_menuSeconds = 0.0;
    m_pressed = false;
    m_level = nullptr;
}

void AutoplayDriver::OnSceneUnloading() {
    m_menuSeconds = 0.0;
    m_pressed = false;
    m_level = nullptr;
    m_shop = nullptr;
}

void AutoplayDriver::PressStart(float dt) {
    m_menuSeconds += dt;
    if (m_pressed || m_menuSeconds < kMenuWait || runOver()) return;
    m_buttons.clear();
    m_engine.FindObjectsOfType(m_buttons);
    for (Button* b : m_buttons) {
        if (b->isActiveAndEnabled() && b->interactable && StartsARun(*b)) {
            m_pressed = true;
            b->Click();
            return;
        }
    }
}

void AutoplayDriver::VisitShop(float dt) {
    if (m_shopDone) return;
    if (m_shop) {
        // Opened last frame, so the shop has made its buttons: what a click on the skin and
        // on BUY do, then the pop-up's close.
        m_shop->SendMessage("ChangeSkin", MethodArg(m_shopSkin));
        m_shop->SendMessage("SelectSkin");
        m_shop->SendMessage("ResetSkin");
        m_shop->SetActive(false);
        m_shop = nullptr;
        m_shopDone = true;
        return;
    }
    m_menuSeconds += dt;
    if (m_menuSeconds < kMenuWait) return;
    m_shopDone = true;  // unless there is something to buy
    std::vector<Component*> all;
    m_engine.FindObjectsOfType(all, true);
    GameObject* shop = nullptr;
    const GameData* data = nullptr;
    for (Component* c : all) {
        if (c->type() && c->type()->name == kShopType) shop = &c->gameObject();
        if (auto* pc = dynamic_cast<PlayerController*>(c); pc && pc->data) data = pc->data;
    }
    if (!shop || !data) return;
    const int skin = CheapestAffordable(*data);
    if (skin < 0) {
        Log::Print("Autoplay: no skin in the shop for " + std::to_string(data->Coin) + " coins");
        return;
    }
    Log::Print("Autoplay: buying skin " + std::to_string(skin) + " for " +
               std::to_string(data->skins[static_cast<size_t>(skin)].Price) + " of " +
               std::to_string(data->Coin) + " coins");
    shop->SetActive(true);
    m_shop = shop;
    m_shopSkin = skin;
    m_shopDone = false;
}

void AutoplayDriver::BeginLevel(GameManager& gm) {
    m_level = &gm;
    m_playedALevel = true;
    m_playerSkin = -1;
    if (const PlayerController* p = gm.MainPlayer; p && p->data && p->skin)
        for (size_t i = 0; i < p->data->skins.size(); ++i)
            if (p->data->skins[i].mat == p->skin->sharedMaterial())
                m_playerSkin = static_cast<int>(i);
    if (m_options.autoplay && gm.MainPlayer) {
        // The level's own pilot, when its scene gives the player one; the race pilot otherwise.
        if (PlayerPilot* own = gm.MainPlayer->GetComponent<PlayerPilot>())
            own->SetEnabled(true);
        else
            gm.MainPlayer->gameObject().AddComponent<AutoPilot>();
    }
    // Arrivals then only count: nothing decides the level, so the race runs to its end.
    if (m_options.noQuota && gm.leveltype == LevelType::Qualified)
        gm.leveltype = LevelType::TimeOut;
}

void AutoplayDriver::OnLateUpdate(float dt) {
    // Nobody is at the window to close an ad: the autopilot does, as soon as it may.
    if (m_options.autoplay) {
        const auto& cards = InterstitialCard::Showing(m_engine);
        for (size_t i = cards.size(); i-- > 0;)
            if (cards[i]->closable()) cards[i]->Close();
    }
    GameManager* gm = GameManager::manager;
    if (!gm && m_options.autoplay) {
        if (BackInMenuAfterRun())
            VisitShop(dt);
        else
            PressStart(dt);
    }
    if (gm && gm->isActiveAndEnabled() && gm != m_level) BeginLevel(*gm);
}

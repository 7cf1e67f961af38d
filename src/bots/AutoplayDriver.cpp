#include "bots/AutoplayDriver.h"

#include "bots/AutoPilot.h"
#include "character/PlayerController.h"
#include "level/GameManager.h"
#include "level/PointPlus.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiCall.h"

namespace {
// Seconds a menu shows before autoplay presses its control.
constexpr double kMenuWait = 1.0;
// The call behind a menu control that starts a run.
constexpr const char* kStartsARun = "LoadLevel";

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

bool AutoplayDriver::runOver() const {
    // Over once the menu's reward screen has taken the run's result (its award is saved then).
    const bool awardWaiting = PointPlus::manager && PointPlus::manager->ReturnfromGame;
    return m_playedALevel && !GameManager::manager && m_engine.activeSceneIndex() == 0 &&
           !awardWaiting;
}

void AutoplayDriver::OnSceneUnloading() {
    m_menuSeconds = 0.0;
    m_pressed = false;
    m_level = nullptr;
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

void AutoplayDriver::BeginLevel(GameManager& gm) {
    m_level = &gm;
    m_playedALevel = true;
    if (m_options.autoplay && gm.MainPlayer && !gm.MainPlayer->GetComponent<AutoPilot>())
        gm.MainPlayer->gameObject().AddComponent<AutoPilot>();
    // Arrivals then only count: nothing decides the level, so the race runs to its end.
    if (m_options.noQuota && gm.leveltype == LevelType::Qualified)
        gm.leveltype = LevelType::TimeOut;
}

void AutoplayDriver::OnLateUpdate(float dt) {
    GameManager* gm = GameManager::manager;
    if (!gm && m_options.autoplay) PressStart(dt);
    if (gm && gm->isActiveAndEnabled() && gm != m_level) BeginLevel(*gm);
}

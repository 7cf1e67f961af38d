#include "level/PointPlus.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(PointPlus) {
    WOBBLE_STATE(ReturnfromGame);
    WOBBLE_STATE(IsWin);
}

PointPlus* PointPlus::manager = nullptr;

void PointPlus::Awake() {
    // The first carrier stays for the whole app; a later one (a menu scene that holds its own)
    // removes itself so no result is ever lost or handed twice.
    if (manager && manager != this) {
        m_removed = true;
        Destroy(this);
    } else {
        manager = this;
    }
    Log::Print("First***");
}

void PointPlus::OnEnable() {
    if (!m_removed) manager = this;
}

void PointPlus::OnDestroy() {
    if (manager == this) manager = nullptr;
}

void PointPlus::Start() {
    DontDestroyOnLoad(&gameObject());
}

void PointPlus::Update() {
    if (!ReturnfromGame) return;
    const auto& screens = gameObject().engine()->Live<RewardScreen>();
    if (screens.empty()) return;
    screens.front()->AddPoint(IsWin);
    Log::Print("got");
    ReturnfromGame = false;
    IsWin = false;
}

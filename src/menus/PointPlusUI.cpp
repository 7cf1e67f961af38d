/*
 * Grants a finished run's coins and crowns to the game data, then animates the amount. AddPoint
 * and Reward_x2 add and save the whole grant at once, then leave the display to Update through two
 * shared values: the target GetCoin and the flag dothis. Update steps coin toward the target and
 * clears the flag on arrival. While enabled, the panel is listed among the engine's live
 * RewardScreen objects.
 */
#include "menus/PointPlusUI.h"

#include <algorithm>
#include <charconv>

#include "data/GameData.h"
#include "menus/MenuManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"

WOBBLE_COMPONENT(PointPlusUI) {
    WOBBLE_FIELD(Coin);
    WOBBLE_FIELD(Crown);
    WOBBLE_FIELD(data);
    WOBBLE_FIELD(Panel);
    WOBBLE_FIELD(CrownObj);
    WOBBLE_FIELD(menu);
    WOBBLE_FIELD(duration);
    WOBBLE_STATE(GetCoin);
    WOBBLE_STATE(coin);
    WOBBLE_STATE(timer);
    WOBBLE_STATE(dothis);
    WOBBLE_FIELD(PointPlus);
    WOBBLE_STATE(IsWin_global);
    WOBBLE_METHOD(Reward_x2);
    // AddPoint passes this method's name to Invoke as a string, so a rename has to change both
    // places.
    WOBBLE_METHOD(DestCrown);
    WOBBLE_METHOD(Close);
}

void PointPlusUI::OnEnable() {
    gameObject().engine()->Live<RewardScreen>().push_back(this);
}

void PointPlusUI::OnDisable() {
    // The list holds RewardScreen pointers, so the cast yields the same base pointer that OnEnable
    // stored.
    std::erase(gameObject().engine()->Live<RewardScreen>(), static_cast<RewardScreen*>(this));
}

void PointPlusUI::OnDestroy() {
    // A scene load ends objects without disabling them first.
    std::erase(gameObject().engine()->Live<RewardScreen>(), static_cast<RewardScreen*>(this));
}

void PointPlusUI::Update() {
    if (!dothis) return;
    if (Coin && coin != m_written) {
        // Written only when it changes, through a stack buffer: the count allocates nothing.
        char digits[16];
        // to_chars writes no terminator, so the length comes from the returned end. An int takes
        // at most 11 characters.
        const auto end = std::to_chars(digits, digits + sizeof digits, coin).ptr;
        Coin->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
        m_written = coin;
    }
    // Tested after the label is written, so the final value is shown before the count stops. On a
    // fresh panel with duration 0 and GetCoin 2, three updates write 0, 1 and 2, and the third
    // stops.
    if (coin >= GetCoin) {
        dothis = false;
        return;
    }
    // At most one coin per update: a long frame does not catch up on missed coins.
    if (timer <= 0.0f) {
        ++coin;
        timer = duration;
    }
    timer -= Time::DeltaTime();
}

void PointPlusUI::AddPoint(bool IsWin) {
    dothis = true;
    if (Panel) Panel->SetActive(true);
    if (PointPlus) PointPlus->SetActive(true);
    IsWin_global = IsWin;
    m_awarded = true;
    m_doubled = false;
    if (!data) {
        Log::Warn(gameObject().Path() + ": PointPlusUI: no game data is set; nothing awarded");
        return;
    }
    if (IsWin) {
        GetCoin = data->CoinWin;
        data->Coin += data->CoinWin;
        data->Crown += 1;
        Save();
        ShowCrowns(1);
        if (CrownObj) CrownObj->SetActive(true);
        Invoke("DestCrown", kCrownBadgeSeconds);
    } else {
        AskForInterstitial();
        GetCoin = data->CoinLose;
        ShowCrowns(0);
        data->Coin += data->CoinLose;
        Save();
    }
}

void PointPlusUI::Reward_x2() {
    if (!m_awarded || m_doubled) return;
    // Set before the ad request, so a repeated call stops at the guard above.
    m_doubled = true;
    AskForInterstitial();
    dothis = true;
    if (data) {
        if (IsWin_global) {
            // coin is not reset, so the count continues from where it stands. With CoinWin 50 the
            // target moves from 50 to 100, while the game data gains only the second 50.
            GetCoin = 2 * data->CoinWin;
            data->Coin += data->CoinWin;
            data->Crown += 1;
            Save();
            ShowCrowns(2);
        } else {
            GetCoin = 2 * data->CoinLose;
            ShowCrowns(0);
            data->Coin += data->CoinLose;
            Save();
        }
    }
    if (PointPlus) PointPlus->SetActive(false);
}

void PointPlusUI::DestCrown() {
    if (CrownObj) CrownObj->SetActive(false);
}

void PointPlusUI::Close() {
    if (Panel) Panel->SetActive(false);
}

void PointPlusUI::AskForInterstitial() {
    const auto& glue = gameObject().engine()->Live<AdsManager>();
    if (glue.empty()) {
        Log::Warn(gameObject().Path() +
                  ": PointPlusUI: no advertising glue in the scene; no ad asked for");
        return;
    }
    glue.front()->showInterstitial();
}

void PointPlusUI::Save() {
    if (menu)
        menu->SaveData();
    else
        Log::Warn(gameObject().Path() + ": PointPlusUI: no menu is set; the award is not saved");
}

void PointPlusUI::ShowCrowns(int crowns) {
    if (!Crown) return;
    // Builds a single digit, so crowns must be 0..9.
    const char text[2] = {static_cast<char>('0' + crowns), '\0'};
    Crown->SetText(std::string_view(text, 1));
}

#pragma once
// The main menu's reward panel. When the menu opens after a finished run, the result carrier
// calls AddPoint once: the panel adds the run's coins (and a crown for a won run) to the game
// data, saves at once, and counts the awarded coins up on screen, one coin per `duration`
// seconds. The doubling control calls Reward_x2, which asks for an interstitial and grants the
// same award again without waiting for it; it works once per award. A lost run also asks for
// an interstitial when the panel opens.
//
// The count is only a display: what was granted is in the saved progress before the first
// coin is counted, so leaving the menu (or the program) during the count loses nothing.

#include "level/PointPlus.h"
#include "platform/core/Component.h"

class GameObject;
class MenuManager;
class Text;
struct GameData;

class PointPlusUI : public Component, public RewardScreen {
public:
    // The counting display of the coins awarded for this run. Required.
    Text* Coin = nullptr;
    // The crowns awarded for this run: "0", "1" or "2". Required.
    Text* Crown = nullptr;
    // The shared game data record. Required.
    GameData* data = nullptr;
    // The reward panel, shown by AddPoint. Required.
    GameObject* Panel = nullptr;
    // The crown badge, shown for 10 seconds after a won run's award.
    GameObject* CrownObj = nullptr;
    // Saves the progress after each grant. Required.
    MenuManager* menu = nullptr;
    // Seconds per coin of the count, >= 0 (0: one coin a frame).
    float duration = 0.0f;
    // The doubling control, hidden once used.
    GameObject* PointPlus = nullptr;

    // Seconds the crown badge stays after a won run's award.
    static constexpr float kCrownBadgeSeconds = 10.0f;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // Shows the panel and grants the run's award; the carrier calls it once per finished run.
    void AddPoint(bool IsWin) override;
    // Grants the award a second time, once; bound to the doubling control.
    void Reward_x2();
    // Hides the crown badge (called by name 10 seconds after a won run's award).
    void DestCrown();
    // Hides the panel; bound to its close control.
    void Close();

    // Run-time state (the scene cannot set it).
    // The award the count runs to, coins >= 0.
    int GetCoin = 0;
    // The count shown now, 0 .. GetCoin.
    int coin = 0;
    // Seconds until the next coin of the count.
    float timer = 0.0f;
    // The count is running.
    bool dothis = false;
    // The result passed to the last AddPoint.
    bool IsWin_global = false;

private:
    // Asks the advertising glue of the scene for an interstitial (show-or-cache).
    void AskForInterstitial();
    void Save();
    void ShowCrowns(int crowns);

    // An award was granted since the panel opened, and whether it was doubled already: a
    // second doubling (a second tap before the control hid) grants nothing.
    bool m_awarded = false;
    bool m_doubled = false;
    // The count last written to the label (-1: nothing yet).
    int m_written = -1;
};

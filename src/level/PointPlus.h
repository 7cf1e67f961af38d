#pragma once
// Carries the result of a finished run back to the main menu, across scene loads, and hands it
// to the reward screen exactly once: on the first frame in which a reward screen is live (the
// main menu's; no other scene has one). The flags are kept until then, so no scene change in
// between loses a result.

#include "platform/core/Component.h"

// What the carrier hands a finished run to. The menus' reward screen is one; it joins its
// engine's Live<RewardScreen>() while enabled, so the carrier finds it without knowing the
// menus.
class RewardScreen {
public:
    virtual ~RewardScreen() = default;
    // Grants and shows the award of a run that ended in a win (true) or a loss (false).
    virtual void AddPoint(bool IsWin) = 0;
};

class PointPlus : public Component {
public:
    // A run has just ended and its result waits for the reward screen.
    bool ReturnfromGame = false;
    // The run that ended was won.
    bool IsWin = false;
    // The carrier (null until the main menu creates one).
    static PointPlus* manager;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Start() override;
    // Hands a waiting result to the live reward screen, once.
    void Update() override;

private:
    // This carrier found another one registered at creation and removed itself.
    bool m_removed = false;
};

#pragma once
// Carries the result of a finished run back to the main menu, across scene loads, and hands it
// to the reward screen exactly once.

#include "platform/core/Component.h"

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

private:
    // This carrier found another one registered at creation and removed itself.
    bool m_removed = false;
};

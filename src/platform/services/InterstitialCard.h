#pragma once
// The full-screen card the local advertising service shows for an ad in a window: it covers
// the game (and takes its clicks), counts down, and only then lets its close control end it.
// It keeps across scene loads, so a level that loads behind it does not cut it short. The
// game never waits for it: whatever asked for the ad has gone on already. Headless no card is
// made; the ad completes at once.

#include <string_view>
#include <vector>

#include "platform/core/Component.h"

class Button;
class Engine;
class Text;

class InterstitialCard : public Component {
public:
    // Seconds before the close control works, >= 0 (real seconds: a paused game still
    // counts them down).
    float closeAfter = 5.0f;
    // Shows the seconds left, then how to close. Required.
    Text* countdown = nullptr;
    // The close control. Required.
    Button* closeButton = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    // Ends the card; nothing before the countdown is over.
    void Close();

    // Seconds left before the card can be closed.
    float secondsLeft() const { return m_left; }
    // Whether Close would end it now: its countdown started and ran out.
    bool closable() const { return m_counting && m_left <= 0.0f; }
    // The cards an engine shows now, oldest first.
    static const std::vector<InterstitialCard*>& Showing(Engine& engine);

    // Makes a card for an ad of that kind ("interstitial", "rewarded video") over everything
    // the window shows.
    static InterstitialCard* Open(Engine& engine, std::string_view adKind);

private:
    float m_left = 0.0f;
    // Start has run: the countdown is set.
    bool m_counting = false;
    // The whole seconds last written to the countdown (-1: nothing yet).
    int m_shownSeconds = -1;
};

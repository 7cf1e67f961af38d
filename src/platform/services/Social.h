#pragma once
// The social network service the game tells when the app becomes active. This build's service
// is our own local one: it talks to no network. Like a real one it initialises asynchronously
// (the completion callback comes on a later frame, never inside the call that asked), and it
// records the app activations it is told of, so the game's reports can be checked.
//
// One per engine (a module: it completes initialisations in the Update phase);
// Social::Current() is the running engine's.

#include <functional>
#include <vector>

#include "platform/core/Engine.h"

class SocialService : public EngineModule {
public:
    SocialService();

    // The service finished initialising.
    bool IsInitialized() const { return m_initialized; }
    // Starts initialising; `onDone` runs on a later frame, when the service is initialised
    // (at once on the next frame if it already is). Calls made while one is under way each
    // get their callback.
    void Initialize(std::function<void()> onDone);
    // Reports that the app became active. Counted only once the service is initialised (a
    // real service drops it otherwise); the drop is logged.
    void ActivateApp();

    // App activations recorded so far.
    int activations() const { return m_activations; }
    // Times Initialize was called.
    int initializeCalls() const { return m_initializeCalls; }

    // Completes an initialisation asked for on an earlier frame.
    void OnUpdate(float dt) override;

private:
    bool m_initialized = false;
    int m_activations = 0;
    int m_initializeCalls = 0;
    // Frame on which the last Initialize was asked; its callbacks run on a later one.
    long long m_askedOnFrame = -1;
    std::vector<std::function<void()>> m_pending;
    // Spare list the pending callbacks are swapped into while they run, so a callback that
    // asks again is kept for the next frame.
    std::vector<std::function<void()>> m_running;
};

namespace Social {
// The running engine's social service, or null (an engine made without one).
SocialService* Current();
}  // namespace Social

#pragma once
// Tells the social network service that the app became active: when the starter is created
// and every time the app is resumed (the window gets its focus back). If the service is not
// initialised yet it is initialised first, and the activation is reported from its completion
// callback, which comes on a later frame.
//
// One starter serves the whole app: it keeps its object across scene loads, and a later one
// (the menu scene loaded again) removes itself without reporting, so a return to the menu is
// not counted as the app becoming active.

#include "platform/core/Component.h"

class SocialSdkStarter : public Component {
public:
    void Awake() override;
    void OnDestroy() override;
    // Resumed (false): reports the activation again. Paused (true): nothing.
    void OnApplicationPause(bool paused) override;

private:
    // Reports the activation, initialising the service first if it needs it.
    void ReportActivation();
    // This starter found another one kept from earlier and removed itself.
    bool m_removed = false;
};

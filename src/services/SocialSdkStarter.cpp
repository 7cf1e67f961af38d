/*
 * The first starter to wake enters the engine's live list and alone reports activations, at
 * creation and on resume, both through ReportActivation.
 */
#include "services/SocialSdkStarter.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/services/Social.h"

WOBBLE_COMPONENT(SocialSdkStarter) {}

void SocialSdkStarter::Awake() {
    auto& live = gameObject().engine()->Live<SocialSdkStarter>();
    if (!live.empty()) {
        m_removed = true;
        Destroy(&gameObject());
        return;
    }
    live.push_back(this);
    DontDestroyOnLoad(&gameObject());
    ReportActivation();
}

void SocialSdkStarter::OnDestroy() {
    // A duplicate never joined the list, so its erase removes nothing and the kept starter stays
    // registered.
    std::erase(gameObject().engine()->Live<SocialSdkStarter>(), this);
}

void SocialSdkStarter::OnApplicationPause(bool paused) {
    // Destroy takes effect at the end of the frame, so m_removed keeps a duplicate from reporting
    // a resume that arrives before then.
    if (!paused && !m_removed) ReportActivation();
}

void SocialSdkStarter::ReportActivation() {
    SocialService* social = Social::Current();
    if (!social) {
        Log::Warn(gameObject().Path() + ": SocialSdkStarter: this engine has no social service");
        return;
    }
    if (social->IsInitialized()) {
        social->ActivateApp();
        return;
    }
    // The service outlives this starter's scene; the callback holds only the service.
    social->Initialize([social] { social->ActivateApp(); });
}

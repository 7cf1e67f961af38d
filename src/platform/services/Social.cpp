#include "platform/services/Social.h"

#include <utility>

#include "platform/core/Log.h"

SocialService::SocialService() {
    // A start and a few resumes ask before the first completion; none of them allocates a
    // list slot.
    m_pending.reserve(4);
    m_running.reserve(4);
}

void SocialService::Initialize(std::function<void()> onDone) {
    ++m_initializeCalls;
    const Engine* engine = Engine::CurrentOrNull();
    // A repeated request moves the frame for all waiting callbacks: asked on 10 and again on 11
    // before the update, they run on 12.
    m_askedOnFrame = engine ? engine->clock().frameCount : 0;
    if (onDone) m_pending.push_back(std::move(onDone));
}

void SocialService::ActivateApp() {
    if (!m_initialized) {
        Log::Warn("Social: app activation reported before the service was initialised; dropped");
        return;
    }
    ++m_activations;
    Log::Print("Social: app activated");
}

void SocialService::OnUpdate(float /*dt*/) {
    if (m_askedOnFrame < 0) return;
    const Engine* engine = Engine::CurrentOrNull();
    const long long frame = engine ? engine->clock().frameCount : m_askedOnFrame + 1;
    if (frame <= m_askedOnFrame) return;
    // Cleared before the callbacks run, because one that calls Initialize again sets a new frame
    // that must survive this update.
    m_askedOnFrame = -1;
    m_initialized = true;
    m_running.swap(m_pending);
    for (auto& done : m_running) done();
    m_running.clear();
}

namespace Social {
SocialService* Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->Module<SocialService>() : nullptr;
}
}  // namespace Social

#include "platform/anim/AnimationModule.h"

#include <algorithm>

#include "platform/anim/Animator.h"

AnimationModule::AnimationModule() {
    m_animators.reserve(256);
}

void AnimationModule::OnAnimation(float dt) {
    // Index loop: an animator's "active" curve may wake objects whose animators join now;
    // they are evaluated from the next frame.
    const size_t n = m_animators.size();
    for (size_t i = 0; i < n && i < m_animators.size(); ++i) {
        Animator* a = m_animators[i];
        if (a && !a->destroyed() && a->isActiveAndEnabled()) a->Evaluate(dt);
    }
}

void AnimationModule::Add(Animator* a) {
    if (std::find(m_animators.begin(), m_animators.end(), a) == m_animators.end())
        m_animators.push_back(a);
}

void AnimationModule::Remove(Animator* a) {
    std::erase(m_animators, a);
}

void AddAnimationModules(Engine& engine) {
    if (!engine.Module<AnimationModule>()) engine.AddModule(std::make_unique<AnimationModule>());
}

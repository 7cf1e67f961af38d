#pragma once
// Evaluates the animators: once a frame, between Update (and the routines) and LateUpdate,
// every enabled animator on an active object, in the order they woke.

#include <vector>

#include "platform/core/Engine.h"

class Animator;

class AnimationModule : public EngineModule {
public:
    // Its place in the frame (Engine.h states the order of every slot).
    static constexpr ModuleSlot kSlot = ModuleSlot::Animation;
    AnimationModule();
    void OnAnimation(float dt) override;

    void Add(Animator* a);
    void Remove(Animator* a);
    size_t animatorCount() const { return m_animators.size(); }

private:
    std::vector<Animator*> m_animators;
};

// Adds the animation module to an engine (CreateEngine does this for the game).
void AddAnimationModules(Engine& engine);

#pragma once
// A thrower: while play is under way it throws one of its items from a fixed point at
// random intervals, playing its "Throw" animation each time. Its countdown runs from the
// first frame, so a thrower whose time came during the preview or countdown throws in the
// first frame of play. Thrown items live a fixed time, whatever happens to the level.

#include <vector>

#include "platform/core/Component.h"

class Animator;
class Template;
class Transform;

class BallThrow : public Component {
public:
    // Where thrown items appear; they are thrown along its forward direction.
    Transform* throwPoint = nullptr;
    // What can be thrown, one picked at random per throw; each needs a Rigidbody.
    std::vector<Template*> item;
    // Base interval between throws, seconds, >= 0; each interval adds 0.5 to 2 s at random.
    float Delay = 2.0f;
    // Force given to a thrown item for one physics step, newtons (speed gained: Force x step
    // time / the item's mass).
    float Force = 10.0f;
    // Lifetime of a thrown item, seconds, >= 0.
    float DestroyTime = 20.0f;
    // Time to the first throw, seconds, >= 0.
    float DelayStart = 0.0f;

    void Start() override;
    void Update() override;

    // One throw: a random item at the throw point, pushed forward, destroyed later.
    void Createitem();

    // Seconds to the next throw.
    float timeToThrow() const { return timer; }

private:
    float timer = 0.0f;
    Animator* m_animator = nullptr;
    // Scene faults are told once, not every throw.
    bool m_toldNoItem = false;
    bool m_toldNoBody = false;
};

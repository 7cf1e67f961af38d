#pragma once
// A thrower: while play is under way it throws one of its items from a fixed point at
// random intervals, playing its "Throw" animation each time. Its countdown runs from the
// first frame, so a thrower whose time came during the preview or countdown throws in the
// first frame of play. Thrown items live a fixed time, whatever happens to the level.
//
// With `reuseItems` the thrower makes its items once, before its first frame, and throws
// them in turn: an item whose time is up is put away out of sight (still, far below the
// level) instead of destroyed, and thrown again later, so steady play makes no objects.

#include <vector>

#include "platform/core/Component.h"

class Animator;
class GameObject;
class Rigidbody;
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
    // Make each item's copies once and throw them again and again (enough copies that none
    // is needed again before its lifetime is over), instead of a new copy per throw.
    bool reuseItems = false;

    void Start() override;
    void Update() override;

    // One throw: a random item at the throw point, pushed forward, destroyed (or put away)
    // later.
    void Createitem();

    // Copies made for reuse, one list per item, and how many of them are in flight.
    int reusableCopies() const { return static_cast<int>(m_copies.size()); }
    int copiesInFlight() const;

    // Seconds to the next throw.
    float timeToThrow() const { return timer; }

private:
    // A copy kept for reuse and the game time it was thrown (negative: put away).
    struct Copy {
        GameObject* object = nullptr;
        Rigidbody* body = nullptr;
        bool gravity = true;
        double thrownAt = -1.0;
    };

    void MakeCopies();
    void PutAway(Copy& c, int slot);
    GameObject* ThrowCopy(size_t itemIndex);

    float timer = 0.0f;
    // reuseItems: the copies of item i are m_copies[i * m_perItem ...], used in turn.
    std::vector<Copy> m_copies;
    std::vector<int> m_nextCopy;
    int m_perItem = 0;
    Animator* m_animator = nullptr;
    // Scene faults are told once, not every throw.
    bool m_toldNoItem = false;
    bool m_toldNoBody = false;
};

#pragma once
// Sits on a football and remembers the character who last played it: the last to kick it
// (the kick code says so) or, failing a kick, the last to run into it. A goal names that
// character as its scorer in the level's report; a ball nobody touched scores for nobody.
//
// It also keeps the ball below a top speed: kicks add up while a ball stays in reach, and a
// ball much faster than this could pass through a board between two physics steps.

#include "platform/core/Component.h"

class GameObject;
class Rigidbody;

class FootBallTouch : public Component {
public:
    // The character (its root object) who played the ball last, or null.
    GameObject* lastTouch = nullptr;
    // Kicks the ball has taken, >= 0.
    int kicks = 0;
    // Top speed, world units a second, > 0.
    float maxSpeed = 24.0f;

    // Balls in play are on the engine's live list (Engine::Live<FootBallTouch>()).
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    // A ball that goes is forgotten by every football brain that watched it, so none reads
    // a ball that no longer exists.
    void OnDestroy() override;
    // A kick by `who` (a character's root object).
    void Kicked(GameObject& who) {
        lastTouch = &who;
        ++kicks;
    }
    // A goal or a restart: the next touch starts afresh.
    void Clear() { lastTouch = nullptr; }

    // The touch record of the ball body `ball` belongs to, or null.
    static FootBallTouch* Of(const GameObject& ball);

private:
    Rigidbody* m_body = nullptr;
};

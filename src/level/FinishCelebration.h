#pragma once
// The player's victory wobble at the finish. Arriving takes the player's character out of the
// level (the counted volume's rule), so a stand-in takes its place: a copy of its look, in its
// skin, with no body, collider or brain, that hops and waves on the spot where the player
// crossed the line and turns to face the camera. It is built while the level loads and kept
// hidden until a counted arrival of the player at a finish (not the fall of a survival level).
//
// Drawing and animation only: nothing in play touches or reads the stand-in.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class GameObject;
class Template;

class FinishCelebration : public Component {
public:
    // The stand-in (templates/Finisher.json: the character's look and the victory clip).
    Template* standIn = nullptr;
    // Height of each hop, world units, >= 0, and hops per second, > 0.
    float hopHeight = 0.3f;
    float hopsPerSecond = 1.25f;
    // Degrees per second the stand-in turns to face the camera, >= 0.
    float turnSpeed = 300.0f;

    void Start() override;
    void LateUpdate() override;

    // The stand-in, once built; active while it celebrates.
    GameObject* standInObject() const { return m_object; }

private:
    void Show();

    GameObject* m_object = nullptr;
    Vector3 m_base{0.0f};
    float m_yaw = 0.0f;
    float m_time = 0.0f;
    bool m_shown = false;
};

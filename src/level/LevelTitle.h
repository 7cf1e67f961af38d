#pragma once
// The level's title card over the camera preview: the level's name, its goal ("Reach the
// finish", "Survive", "Score more goals") and what it takes ("Top 10 qualify"), so a player
// knows what the flight is showing them before the countdown. It shows from the level's
// first frame until the preview has flown (at least `minSeconds`), then fades out; it is
// gone once play starts.
//
// The name is the game data's entry for the loaded level (build index - 2); the goal and the
// detail follow the kind of level unless the scene gives its own. `{quota}` in the detail is
// the level's quota, `{field}` the characters taking part.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class GameObject;
class Image;
class Text;

class LevelTitle : public Component {
public:
    // The card; its images and labels fade together.
    GameObject* card = nullptr;
    Text* title = nullptr;
    Text* goal = nullptr;
    // Optional.
    Text* detail = nullptr;
    // The name; empty takes the game data's name of the loaded level.
    std::string nameText;
    // The goal; empty follows the kind of level (races and survival levels; a level decided
    // by its own mechanics names its goal in the scene).
    std::string goalText;
    // The detail; empty follows the kind of level.
    std::string detailText;
    // Seconds the card shows at least, >= 0, and seconds it takes to fade out, > 0.
    float minSeconds = 2.5f;
    float fadeSeconds = 0.4f;

    void Start() override;
    void Update() override;

    // 0 hidden .. 1 fully shown.
    float shown() const { return m_alpha; }

private:
    void Fill();
    void SetAlpha(float a);

    struct Tinted {
        Image* image = nullptr;
        Text* text = nullptr;
        Vector4 color{1.0f};
        Vector4 outline{1.0f};
    };
    std::vector<Tinted> m_tinted;
    float m_age = 0.0f;
    float m_alpha = 1.0f;
    bool m_filled = false;
    bool m_fading = false;
};

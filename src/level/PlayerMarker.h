#pragma once
// The name tag over the player's own character: a bright "YOU" that reads at a glance in a
// crowd of twenty. It is part of the level's HUD, so it is drawn after the 3D scene and shows
// through walls, props and other characters alike. It follows the character's head on the
// screen, keeps inside the screen's edges when the character is near them, and hides while
// the character is out of the level (arrived, eliminated) or behind the camera.
//
// Drawing only: it moves its own element and switches its pictures on and off, never an
// object, so nothing of the simulation sees it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Image;
class RectTransform;
class Text;
class Transform;

class PlayerMarker : public Component {
public:
    // The character to mark; the level manager's player when not set.
    Transform* target = nullptr;
    // Where the tag points from, relative to the character's root, world units: a little
    // above the head.
    Vector3 offset{0.0f, 1.6f, 0.0f};
    // Screen margin the tag keeps to, reference pixels, >= 0.
    float margin = 40.0f;

    void Start() override;
    void LateUpdate() override;

    // Whether the tag showed in the last frame (for tests).
    bool shown() const { return m_shown; }
    // Where its point was on the screen, pixels from the bottom-left corner.
    Vector2 screenPoint() const { return m_point; }

private:
    void Show(bool on);

    RectTransform* m_rect = nullptr;
    std::vector<Image*> m_images;
    std::vector<Text*> m_texts;
    bool m_shown = true;
    Vector2 m_point{0.0f};
};

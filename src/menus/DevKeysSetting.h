#pragma once
// The developer-keys switch of the main menu's settings: a small toggle in the card's corner
// that turns the developer keys on or off (level/DevKeys.h) and keeps the choice in the
// preferences store. Off until someone turns it on: a player never gets a key that wins a
// level.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Image;
class Text;

class DevKeysSetting : public Component {
public:
    // The toggle's face and its caption ("DEV KEYS ON" / "DEV KEYS OFF"). Both optional.
    Image* choice = nullptr;
    Text* label = nullptr;
    // Looks of the toggle when on and off, (r, g, b, a) each 0..1.
    Vector4 onColor{1.0f, 0.62f, 0.16f, 1.0f};
    Vector4 offColor{0.86f, 0.84f, 0.92f, 1.0f};

    void Start() override;

    // Bound to the toggle's click: on becomes off and off on, saved at once.
    void ToggleDevKeys();

    // The setting as saved (false without a store).
    bool on() const { return m_on; }

private:
    void Show();

    bool m_on = false;
};

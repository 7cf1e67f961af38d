#pragma once
// The settings panel's camera-shake choice: on (the default) or off. Off, a hard knock-down
// neither shakes the picture nor holds the game for its moment of hit-stop. Kept in the
// preferences store under FxModule::kShakeOffPref (1 off; a store without the key keeps
// shaking) and applied to the engine's effects when the menu opens (the component sits on the
// menu's own object, not in the hidden panel) and at every change, so it holds for the whole
// session.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Image;

class ShakeSetting : public Component {
public:
    // The two choices; the chosen one is lit.
    Image* onChoice = nullptr;
    Image* offChoice = nullptr;
    // Looks of the chosen and the other choice, (r, g, b, a) each 0..1.
    Vector4 chosenColor{1.0f, 0.62f, 0.16f, 1.0f};
    Vector4 otherColor{0.86f, 0.84f, 0.92f, 1.0f};

    void Start() override;
    // Bound to the choices: 1 on, 0 off.
    void SetCameraShake(int on);

    bool shakeOn() const { return m_on; }

private:
    void Show();

    bool m_on = true;
};

#pragma once
// An on-screen action button that is held rather than clicked: the jump, grab and dive
// buttons. Scene data binds what a press and a release call, e.g. the input router's
// PlayerJump with true and with false.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiCall.h"

class Image;

class TouchButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::vector<UiCall> onPress;
    std::vector<UiCall> onRelease;
    // Tint of the button's image while held, (r, g, b, a) each 0..1.
    Vector4 pressedTint{0.8f, 0.8f, 0.8f, 1.0f};

    bool held() const { return m_pointers > 0; }

    void OnDisable() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

private:
    void Show(bool down);

    // Pointers holding the button: the second thumb on it must not release it early.
    int m_pointers = 0;
};

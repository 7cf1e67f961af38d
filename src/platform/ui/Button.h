#pragma once
// A button: a click is a pointer going down and up on it while it is interactable. It tints
// its target image by state (normal, highlighted under the mouse, pressed, disabled) and
// runs its click calls: those bound in scene data (`onClick`), then those added in code.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiCall.h"

class Image;

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    // Tints of the target image, (r, g, b, a) each 0..1.
    Vector4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 highlightedColor{0.92f, 0.92f, 0.92f, 1.0f};
    Vector4 pressedColor{0.75f, 0.75f, 0.75f, 1.0f};
    Vector4 disabledColor{0.75f, 0.75f, 0.75f, 0.5f};
    // The image the button tints; the Image on the same object when not set.
    Image* targetGraphic = nullptr;
    std::vector<UiCall> onClick;

    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    // Runs the click calls as a real click would (scripts, tests); nothing when not
    // interactable.
    void Click();

    void SetInteractable(bool on);
    bool pressed() const { return m_pressCount > 0; }
    // The tint the current state gives.
    Vector4 stateColor(bool hovered) const;
    // Called by the UI module once per frame with whether the mouse is over the button.
    void Refresh(bool hovered);

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

private:
    Image* target() const;

    std::vector<std::function<void()>> m_listeners;
    int m_pressCount = 0;
    bool m_hovered = false;
};

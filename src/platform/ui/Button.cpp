/*
 * Keeps a press count and a hover flag, and turns them into the tint handed to the target image.
 * Pointer down raises the count; pointer up lowers it and, if the pointer is still over the button
 * or a descendant, goes on to Click. Click runs the scene-bound calls first, then the listeners.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Image.h"

WOBBLE_COMPONENT(Button) {
    WOBBLE_FIELD(interactable);
    WOBBLE_FIELD(normalColor);
    WOBBLE_FIELD(highlightedColor);
    WOBBLE_FIELD(pressedColor);
    WOBBLE_FIELD(disabledColor);
    WOBBLE_FIELD(targetGraphic);
    WOBBLE_FIELD(onClick);
    WOBBLE_METHOD(Click);
}

namespace {
bool IsSelfOrBelow(const GameObject* hit, const GameObject& self) {
    for (const GameObject* g = hit; g; g = g->parent())
        if (g == &self) return true;
    return false;
}
}  // namespace

Image* Button::target() const {
    return targetGraphic ? targetGraphic : GetComponent<Image>();
}

void Button::Awake() {
    Refresh(false);
}

void Button::OnDisable() {
    m_pressCount = 0;
    m_hovered = false;
}

void Button::AddListener(std::function<void()> listener) {
    if (listener) m_listeners.push_back(std::move(listener));
}

void Button::RemoveAllListeners() {
    m_listeners.clear();
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    InvokeAll(onClick);
    // By index: a listener may add another.
    for (size_t i = 0; i < m_listeners.size(); ++i) {
        // The copy keeps the running callable alive if it grows or clears m_listeners.
        auto listener = m_listeners[i];
        listener();
    }
}

void Button::SetInteractable(bool on) {
    interactable = on;
    if (!on) m_pressCount = 0;
    Refresh(m_hovered);
}

// Order matters: disabled wins over pressed, and pressed over hovered.
Vector4 Button::stateColor(bool hovered) const {
    if (!interactable) return disabledColor;
    if (m_pressCount > 0) return pressedColor;
    if (hovered) return highlightedColor;
    return normalColor;
}

void Button::Refresh(bool hovered) {
    m_hovered = hovered;
    // Code may write the public interactable field directly, so held presses are dropped here too.
    if (!interactable) m_pressCount = 0;
    if (Image* img = target()) img->SetStateTint(stateColor(hovered));
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!interactable) return;
    // A count, not a flag: with two fingers down, lifting one leaves 1 and the button stays
    // pressed.
    ++m_pressCount;
    Refresh(m_hovered);
}

void Button::OnPointerUp(const PointerEventData& event) {
    if (m_pressCount == 0) return;  // pressed while disabled, or reset since
    --m_pressCount;
    const bool over = IsSelfOrBelow(event.hovered, gameObject());
    Refresh(m_hovered);
    if (over) Click();
}

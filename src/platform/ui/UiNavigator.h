#pragma once
// Menu navigation by keyboard and gamepad: one control of the menus in view has the focus,
// drawn with a ring, and the player moves it and presses it without a pointer.
//
//   arrows, the pad's d-pad or left stick   move the focus to the nearest control that way
//                                           (held, it repeats); on a slider or scrollbar
//                                           the keys along it change its value
//   Tab / Shift+Tab                         the next / previous control in reading order
//   Return, Space, the pad's A              press the focused control
//   Escape, the pad's B                     press the panel's back control (UiNavHint.cancel)
//
// A control takes part while a pointer could press it: a button or slider, interactable,
// whose centre is not covered by anything on top (a pop-up's shade, another panel). The
// ring shows from the first navigation key and hides again when the mouse moves or a finger
// touches; the first key only shows it where it is. Focus goes to the control marked
// UiNavHint.firstFocus, else to the first in reading order, whenever the focused one leaves
// the view. Timing is in real time, so a menu over a held game (time scale 0) still repeats.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

class Button;
class Engine;
class GameObject;
class Scrollbar;
class Slider;

class UiNavigator {
public:
    struct Control {
        GameObject* object = nullptr;
        Button* button = nullptr;
        Slider* slider = nullptr;
        Scrollbar* scrollbar = nullptr;
        UiRect rect;
        // Corner rounding of its image, pixels (for the ring).
        float rounding = 0.0f;
        bool firstFocus = false;
        bool cancel = false;
    };

    UiNavigator() { m_order.reserve(64); }

    // Reads this frame's keys and acts. `controls` are those a pointer could press now, in
    // draw order.
    void Update(const std::vector<Control>& controls, float unscaledDt);
    void Forget();

    GameObject* focused() const { return m_focus; }
    bool visible() const { return m_visible && m_focus; }
    // The focused control's rectangle and rounding (valid while visible()).
    const UiRect& focusRect() const { return m_rect; }
    float focusRounding() const { return m_rounding; }
    // Puts the focus on `object` (a control in view) and shows it.
    void Focus(GameObject* object);
    // Shows the focus (on the first control of the view when none has it): for a panel that
    // a key opened, whose player will go on with keys.
    void Show() { m_visible = true; }
    // While held the navigation reads no key (a key being chosen for an action).
    void Hold(bool on) { m_held = on; }
    bool held() const { return m_held; }

private:
    enum class Dir { None, Up, Down, Left, Right };
    const Control* Find(const std::vector<Control>& controls, const GameObject* object) const;
    const Control* Default(const std::vector<Control>& controls) const;
    const Control* Nearest(const std::vector<Control>& controls, const Control& from,
                           Dir dir) const;
    const Control* Step(const std::vector<Control>& controls, const Control& from, int by) const;
    Dir HeldDirection() const;
    void Take(const Control& c);
    // Moves a focused slider or scrollbar along its axis; false when `dir` is across it.
    bool Adjust(const Control& c, Dir dir) const;

    GameObject* m_focus = nullptr;
    uint64_t m_focusId = 0;
    UiRect m_rect;
    float m_rounding = 0.0f;
    bool m_visible = false;
    bool m_held = false;
    Vector2 m_mouse{0.0f};
    bool m_mouseKnown = false;
    // The direction held and when it repeats next, seconds.
    Dir m_repeatDir = Dir::None;
    float m_repeatIn = 0.0f;
    // Controls in reading order (scratch, reserved once).
    mutable std::vector<const Control*> m_order;
};

namespace UiNavigation {
// The current engine's navigation (null without a UI module).
UiNavigator* Current();
// The control with the focus, or null.
GameObject* Focused();
bool FocusVisible();
void Focus(GameObject* object);
void ShowFocus();
// No key moves or presses anything while held (a settings row waiting for a key).
void Hold(bool on);
}  // namespace UiNavigation

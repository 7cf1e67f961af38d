/*
 * Keeps one focused control and moves the focus by keys, d-pad or stick. Each Update first matches
 * the stored focus with the controls given for this frame, then handles the cancel keys, submit,
 * tab and a direction, in that order. A direction is offered to the focused slider or scrollbar by
 * Adjust before Nearest looks for a neighbour. The focus is remembered as an object, its id and a
 * copy of its rectangle, since the control list changes between calls.
 */
#include "platform/ui/UiNavigator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiModule.h"

namespace {

// A held direction repeats after this long, then this often (seconds).
constexpr float kRepeatDelay = 0.4f;
// A direction held from time 0 acts at about 0, 0.4, 0.52 and 0.64 seconds.
constexpr float kRepeatEvery = 0.12f;
// Stick deflection that counts as a direction.
constexpr float kStickPush = 0.5f;
// Steps across a slider's range per press.
constexpr float kSliderSteps = 20.0f;

bool Pressed(KeyCode a, KeyCode b, KeyCode c = KeyCode::None) {
    return Input::GetKeyDown(a) || Input::GetKeyDown(b) ||
           (c != KeyCode::None && Input::GetKeyDown(c));
}

// The gap between two ranges, 0 when they overlap.
float Gap(float aMin, float aMax, float bMin, float bMax) {
    if (bMin > aMax) return bMin - aMax;
    if (aMin > bMax) return aMin - bMax;
    return 0.0f;
}

}  // namespace

// The stored pointer is compared but not read through; the id comes from the listed object, which
// rules out a new object at an old address.
const UiNavigator::Control* UiNavigator::Find(const std::vector<Control>& controls,
                                              const GameObject* object) const {
    if (!object) return nullptr;
    for (const Control& c : controls)
        if (c.object == object && c.object->id() == m_focusId) return &c;
    return nullptr;
}

const UiNavigator::Control* UiNavigator::Default(const std::vector<Control>& controls) const {
    // The topmost control marked to take the focus first, else the first one read.
    const Control* marked = nullptr;
    // Controls arrive in stacking order, so the last marked one is the topmost.
    for (const Control& c : controls)
        if (c.firstFocus) marked = &c;
    if (marked) return marked;
    return controls.empty() ? nullptr : Step(controls, controls.front(), 0);
}

const UiNavigator::Control* UiNavigator::Step(const std::vector<Control>& controls,
                                              const Control& from, int by) const {
    // Reading order: rows from the top, a row left to right (centres within a few pixels of
    // height share a row).
    m_order.clear();
    for (const Control& c : controls) m_order.push_back(&c);
    // Sharing a row does not carry over: centres at 100 and 94 share one, as do 94 and 88, but 100
    // and 88 do not. std::sort must not be given such a rule; the insertion sort below ends with
    // any.
    auto before = [](const Control* a, const Control* b) {
        const float dy = a->rect.center().y - b->rect.center().y;
        if (std::fabs(dy) > 8.0f) return dy > 0.0f;
        return a->rect.center().x < b->rect.center().x;
    };
    for (size_t i = 1; i < m_order.size(); ++i)
        for (size_t j = i; j > 0 && before(m_order[j], m_order[j - 1]); --j)
            std::swap(m_order[j], m_order[j - 1]);
    if (m_order.empty()) return nullptr;
    if (by == 0) return m_order.front();
    const int n = static_cast<int>(m_order.size());
    int at = 0;
    while (at < n && m_order[static_cast<size_t>(at)] != &from) ++at;
    if (at == n) return m_order.front();
    // % keeps the sign in C++, hence the added n: with 4 controls, one step back from 0 gives (-1
    // + 4) % 4 = 3.
    return m_order[static_cast<size_t>(((at + by) % n + n) % n)];
}

const UiNavigator::Control* UiNavigator::Nearest(const std::vector<Control>& controls,
                                                 const Control& from, Dir dir) const {
    const Vector2 d = dir == Dir::Up     ? Vector2(0.0f, 1.0f)
                      : dir == Dir::Down ? Vector2(0.0f, -1.0f)
                      : dir == Dir::Left ? Vector2(-1.0f, 0.0f)
                                         : Vector2(1.0f, 0.0f);
    const bool vertical = dir == Dir::Up || dir == Dir::Down;
    const Control* best = nullptr;
    float bestScore = 0.0f;
    for (const Control& c : controls) {
        if (&c == &from) continue;
        const Vector2 delta = c.rect.center() - from.rect.center();
        const float along = glm::dot(delta, d);
        // Controls level with or behind this one are no candidates; with none ahead the result is
        // null and the focus stays.
        if (along <= 1.0f) continue;
        // Controls in line with this one come first: the sideways gap between the two
        // rectangles weighs more than the distance ahead.
        const float side = vertical
                               ? Gap(from.rect.min.x, from.rect.max.x, c.rect.min.x, c.rect.max.x)
                               : Gap(from.rect.min.y, from.rect.max.y, c.rect.min.y, c.rect.max.y);
        // A control 100 ahead and in line scores 100; one just 40 ahead with a sideways gap of 30
        // scores 40 + 90 = 130 and loses.
        const float score = along + 3.0f * side;
        if (!best || score < bestScore) {
            best = &c;
            bestScore = score;
        }
    }
    return best;
}

UiNavigator::Dir UiNavigator::HeldDirection() const {
    const Vector2 stick = Input::GetLeftStick();
    if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::JoystickDpadUp)) return Dir::Up;
    if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::JoystickDpadDown))
        return Dir::Down;
    if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::JoystickDpadLeft))
        return Dir::Left;
    if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::JoystickDpadRight))
        return Dir::Right;
    // The larger deflection decides, so a slanted push gives one direction: x 0.6 with y 0.7 is
    // up.
    if (std::fabs(stick.y) >= std::fabs(stick.x)) {
        if (stick.y > kStickPush) return Dir::Up;
        if (stick.y < -kStickPush) return Dir::Down;
    } else {
        if (stick.x > kStickPush) return Dir::Right;
        if (stick.x < -kStickPush) return Dir::Left;
    }
    return Dir::None;
}

// True means the press is used up, whether or not the value could move. So up and down leave a
// horizontal slider, while left and right stay with it.
bool UiNavigator::Adjust(const Control& c, Dir dir) const {
    if (!c.slider && !c.scrollbar) return false;
    const UiDirection grows = c.slider ? c.slider->direction : c.scrollbar->direction;
    const int axis = ui_detail::AxisOf(grows);
    const bool along =
        axis == 0 ? (dir == Dir::Left || dir == Dir::Right) : (dir == Dir::Up || dir == Dir::Down);
    if (!along) return false;
    // Right and up raise the value, unless the control grows the other way.
    float sign = dir == Dir::Right || dir == Dir::Up ? 1.0f : -1.0f;
    if (ui_detail::Reversed(grows)) sign = -sign;
    if (c.slider) {
        Slider& s = *c.slider;
        // A range of 0 to 1 moves by 0.05. For whole numbers from 0 to 5 the step of 0.25 would
        // round to 0, so it is raised to 1.
        float step = (s.maxValue - s.minValue) / kSliderSteps;
        if (s.wholeNumbers) step = std::max(1.0f, std::round(step));
        s.SetValue(s.value + sign * step);
    } else {
        Scrollbar& s = *c.scrollbar;
        // About half a handle a press, so a list moves by a few rows.
        s.SetValue(s.value + sign * std::max(0.1f, s.size * 0.5f));
    }
    return true;
}

void UiNavigator::Take(const Control& c) {
    m_focus = c.object;
    m_focusId = c.object->id();
    m_rect = c.rect;
    m_rounding = c.rounding;
}

// Shows the ring at once, but the stored rectangle waits for the next Update, which falls back on
// Default if the object is not among its controls.
void UiNavigator::Focus(GameObject* object) {
    m_focus = object;
    m_focusId = object ? object->id() : 0;
    m_visible = object != nullptr;
}

// Leaves visibility alone, so a ring that was showing passes to the next control taken.
void UiNavigator::Forget() {
    m_focus = nullptr;
    m_focusId = 0;
    m_repeatDir = Dir::None;
}

void UiNavigator::Update(const std::vector<Control>& controls, float unscaledDt) {
    // A pointer takes over from the keys: the ring hides until the next key.
    const Vector2 mouse = Input::mousePosition();
    if (m_mouseKnown && mouse != m_mouse) m_visible = false;
    m_mouse = mouse;
    m_mouseKnown = true;
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).phase == TouchPhase::Began) m_visible = false;

    const Control* focus = Find(controls, m_focus);
    if (!focus) {
        // The focused control left the view (its panel closed): the new view's first one.
        focus = Default(controls);
        if (focus)
            Take(*focus);
        else
            Forget();
    } else {
        Take(*focus);
    }
    // While held, the focus is still tracked but keys do nothing. Clearing the direction makes one
    // still down on release act as a fresh press.
    if (m_held) {
        m_repeatDir = Dir::None;
        return;
    }

    // Back works whether or not the ring shows.
    if (Pressed(KeyCode::Escape, KeyCode::JoystickButton1)) {
        const Control* back = nullptr;
        for (const Control& c : controls)
            if (c.cancel && c.button) back = &c;
        if (back) {
            // The pad button brings the ring up; Escape leaves it as it was.
            m_visible = m_visible || Input::GetKeyDown(KeyCode::JoystickButton1);
            // The click may change the UI, so Update ends without using the controls again.
            back->button->Click();
            return;
        }
    }
    if (!focus) {
        m_repeatDir = Dir::None;
        return;
    }

    const Dir dir = HeldDirection();
    Dir act = Dir::None;
    // A new direction acts at once and restarts the long delay.
    if (dir != m_repeatDir) {
        act = dir;
        m_repeatDir = dir;
        m_repeatIn = kRepeatDelay;
    } else if (dir != Dir::None) {
        m_repeatIn -= unscaledDt;
        if (m_repeatIn <= 0.0f) {
            act = dir;
            // Adding rather than setting carries the overrun forward: 0.02 late now means the next
            // repeat is due in 0.1.
            m_repeatIn += kRepeatEvery;
        }
    }
    const bool tab = Input::GetKeyDown(KeyCode::Tab);
    const bool submit = Pressed(KeyCode::Return, KeyCode::Space, KeyCode::JoystickButton0);
    if (!m_visible) {
        // The first key only shows where the focus is.
        if (act != Dir::None || tab || submit) m_visible = true;
        return;
    }
    if (submit) {
        // On a slider or scrollbar submit does nothing, yet still ends this frame's handling.
        if (focus->button) focus->button->Click();
        return;
    }
    if (tab) {
        const bool back = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
        if (const Control* next = Step(controls, *focus, back ? -1 : 1)) Take(*next);
        return;
    }
    if (act == Dir::None) return;
    if (Adjust(*focus, act)) return;
    if (const Control* next = Nearest(controls, *focus, act)) Take(*next);
}

namespace UiNavigation {

// Null without a current engine or UI module; the functions below then do nothing, or answer null
// or false.
UiNavigator* Current() {
    Engine* e = Engine::CurrentOrNull();
    UiModule* ui = e ? e->Module<UiModule>() : nullptr;
    return ui ? &ui->navigator() : nullptr;
}

GameObject* Focused() {
    const UiNavigator* n = Current();
    return n ? n->focused() : nullptr;
}

bool FocusVisible() {
    const UiNavigator* n = Current();
    return n && n->visible();
}

void Focus(GameObject* object) {
    if (UiNavigator* n = Current()) n->Focus(object);
}

void ShowFocus() {
    if (UiNavigator* n = Current()) n->Show();
}

void Hold(bool on) {
    if (UiNavigator* n = Current()) n->Hold(on);
}

}  // namespace UiNavigation

/*
 * Gathers device events in a queue and turns them, once per frame, into the key, touch, mouse and
 * axis state that the Input:: functions read. OnInput is the only place where the queue is
 * applied: it clears last frame's edges, settles delayed releases, applies the events in order
 * through Apply, then derives touch phases, the any-key flags and the axes. Between two such
 * passes the state stands still, so every reader in a frame sees the same values. The Input::
 * functions reach the module through InputModule::Current() and fall back to neutral values when
 * there is none.
 */
#include "platform/input/InputModule.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/InputSdl.h"
#include "platform/scene/FieldTraits.h"
#include "platform/sdl/SdlEvents.h"

// Key fields in scene data name their key ("Space", "F").
WOBBLE_ENUM(KeyCode, {{"None", KeyCode::None},
                      {"Space", KeyCode::Space},
                      {"Return", KeyCode::Return},
                      {"Escape", KeyCode::Escape},
                      {"Backspace", KeyCode::Backspace},
                      {"Tab", KeyCode::Tab},
                      {"LeftShift", KeyCode::LeftShift},
                      {"RightShift", KeyCode::RightShift},
                      {"LeftControl", KeyCode::LeftControl},
                      {"RightControl", KeyCode::RightControl},
                      {"LeftAlt", KeyCode::LeftAlt},
                      {"UpArrow", KeyCode::UpArrow},
                      {"DownArrow", KeyCode::DownArrow},
                      {"LeftArrow", KeyCode::LeftArrow},
                      {"RightArrow", KeyCode::RightArrow},
                      {"A", KeyCode::A},
                      {"B", KeyCode::B},
                      {"C", KeyCode::C},
                      {"D", KeyCode::D},
                      {"E", KeyCode::E},
                      {"F", KeyCode::F},
                      {"G", KeyCode::G},
                      {"H", KeyCode::H},
                      {"I", KeyCode::I},
                      {"J", KeyCode::J},
                      {"K", KeyCode::K},
                      {"L", KeyCode::L},
                      {"M", KeyCode::M},
                      {"N", KeyCode::N},
                      {"O", KeyCode::O},
                      {"P", KeyCode::P},
                      {"Q", KeyCode::Q},
                      {"R", KeyCode::R},
                      {"S", KeyCode::S},
                      {"T", KeyCode::T},
                      {"U", KeyCode::U},
                      {"V", KeyCode::V},
                      {"W", KeyCode::W},
                      {"X", KeyCode::X},
                      {"Y", KeyCode::Y},
                      {"Z", KeyCode::Z},
                      {"Alpha0", KeyCode::Alpha0},
                      {"Alpha1", KeyCode::Alpha1},
                      {"Alpha2", KeyCode::Alpha2},
                      {"Alpha3", KeyCode::Alpha3},
                      {"Alpha4", KeyCode::Alpha4},
                      {"Alpha5", KeyCode::Alpha5},
                      {"Alpha6", KeyCode::Alpha6},
                      {"Alpha7", KeyCode::Alpha7},
                      {"Alpha8", KeyCode::Alpha8},
                      {"Alpha9", KeyCode::Alpha9},
                      {"F1", KeyCode::F1},
                      {"F2", KeyCode::F2},
                      {"F3", KeyCode::F3},
                      {"F4", KeyCode::F4},
                      {"F5", KeyCode::F5},
                      {"F6", KeyCode::F6},
                      {"F7", KeyCode::F7},
                      {"F8", KeyCode::F8},
                      {"F9", KeyCode::F9},
                      {"F10", KeyCode::F10},
                      {"F11", KeyCode::F11},
                      {"F12", KeyCode::F12},
                      {"Mouse0", KeyCode::Mouse0},
                      {"Mouse1", KeyCode::Mouse1},
                      {"Mouse2", KeyCode::Mouse2},
                      {"JoystickButton0", KeyCode::JoystickButton0},
                      {"JoystickButton1", KeyCode::JoystickButton1},
                      {"JoystickButton2", KeyCode::JoystickButton2},
                      {"JoystickButton3", KeyCode::JoystickButton3},
                      {"JoystickStart", KeyCode::JoystickStart},
                      {"JoystickBack", KeyCode::JoystickBack},
                      {"JoystickLeftShoulder", KeyCode::JoystickLeftShoulder},
                      {"JoystickRightShoulder", KeyCode::JoystickRightShoulder},
                      {"JoystickLeftTrigger", KeyCode::JoystickLeftTrigger},
                      {"JoystickRightTrigger", KeyCode::JoystickRightTrigger},
                      {"JoystickDpadUp", KeyCode::JoystickDpadUp},
                      {"JoystickDpadDown", KeyCode::JoystickDpadDown},
                      {"JoystickDpadLeft", KeyCode::JoystickDpadLeft},
                      {"JoystickDpadRight", KeyCode::JoystickDpadRight}});

namespace {

// Input:: is read many times a frame; the module of the current engine is looked up once
// per engine. Only a found module is cached, so an engine that gains its input module later
// still finds it.
Engine* g_cachedEngine = nullptr;
// Set together with g_cachedEngine. The module's destructor clears both, or a later engine at the
// same address would match a module that is gone.
InputModule* g_cachedModule = nullptr;

// Events beyond this many between two frames make the queue grow (an allocation); a frame
// of ordinary play brings a handful.
constexpr size_t kQueueReserve = 512;

// Steps towards the target without overshooting: from 0.2 to 1 with a step of 0.1 gives 0.3, while
// from 0.95 it lands exactly on 1.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

InputModule::InputModule(Engine& engine, const InputOptions& options)
    : m_engine(engine), m_options(options), m_simulateMouseTouch(options.simulateTouchWithMouse) {
    // Reserved up front so that ordinary frames queue events and begin touches without allocating.
    m_queue.reserve(kQueueReserve);
    m_touches.reserve(kMaxTouches);
    // Must exist before the listener is added, since the callback dereferences it. The callback
    // also captures this, so the module has to stay at one address while it is registered.
    m_sdl = input_sdl::Create(options.gamepads);
    m_listener = SdlEvents::AddListener(
        [this](const SDL_Event& e) { input_sdl::Translate(*m_sdl, e, *this); });
}

InputModule::~InputModule() {
    // The listener goes first, so no event can reach the SDL state once it is destroyed.
    SdlEvents::RemoveListener(m_listener);
    input_sdl::Destroy(m_sdl);
    if (g_cachedModule == this) {
        g_cachedEngine = nullptr;
        g_cachedModule = nullptr;
    }
}

InputModule* InputModule::Current() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    // The lookup is repeated only when the current engine differs from the cached one. A miss
    // leaves the cache as it was, so the next call looks again.
    if (e != g_cachedEngine) {
        InputModule* m = e->Module<InputModule>();
        if (!m) return nullptr;
        g_cachedEngine = e;
        g_cachedModule = m;
    }
    return g_cachedModule;
}

void InputModule::Queue(const InputEvent& event) {
    m_queue.push_back(event);
}

void InputModule::SetSimulateTouchWithMouse(bool on) {
    // The cancel goes through the queue, so the touch stays listed unchanged until the next
    // OnInput. The flag below changes at once, which keeps mouse events still in the queue from
    // moving or ending that touch. Switching on during a press starts no touch; the next press
    // does.
    if (m_simulateMouseTouch && !on && LiveTouch(-1)) {
        // The mouse stops being a finger mid-press: the touch it was ends as cancelled.
        InputEvent cancel;
        cancel.kind = InputEvent::Kind::TouchCancel;
        cancel.finger = -1;
        cancel.position = m_mouse;
        Queue(cancel);
    }
    m_simulateMouseTouch = on;
}

// The order of the steps matters: edges are cleared before delayed releases set new ones, and
// those are settled before this frame's events, so a key can be released from last frame's tap and
// pressed again in this one. For a tap in frame 1, held and down are true in frame 1; in frame 2
// held is false and up is true.
void InputModule::OnInput() {
    m_down.fill(false);
    m_up.fill(false);
    m_downNow.fill(false);

    // Touches that ended last frame were listed once; now they go.
    std::erase_if(m_touches, [](const TouchSlot& s) {
        return s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled;
    });
    // Releases that came in the same frame as their press happen now, one frame later, so
    // a tap is seen as held for one frame and released the next.
    for (size_t k = 0; k < kKeys; ++k)
        if (m_upPending[k]) {
            m_upPending[k] = false;
            m_held[k] = false;
            m_up[k] = true;
        }
    // Takes the position at the start of the frame as the base for the delta, and presumes each
    // finger still until an event says otherwise. A delayed end takes effect here, before the
    // events, so a new press by the same finger gets a slot of its own.
    for (TouchSlot& s : m_touches) {
        s.beganNow = false;
        s.lastPosition = s.touch.position;
        if (s.endPending) {
            s.endPending = false;
            s.touch.phase = s.pendingPhase;
        } else {
            s.touch.phase = TouchPhase::Stationary;
        }
    }

    // The tap is handed the whole queue before any event of it has been applied.
    if (m_tap) m_tap(m_queue);
    // Nothing called from Apply may queue an event: growing the vector would invalidate this loop.
    for (const InputEvent& e : m_queue) Apply(e);
    m_queue.clear();

    // Several moves in one frame merge into one delta: 100 to 104 to 110 gives 10, and a finger
    // that returns to its starting point stays Stationary. A new touch reports Began with no delta
    // even if it also moved. Ended and Canceled keep their phase, since only Stationary can become
    // Moved.
    for (TouchSlot& s : m_touches) {
        if (s.beganNow) {
            s.touch.phase = TouchPhase::Began;
            s.touch.deltaPosition = Vector2(0.0f);
            continue;
        }
        s.touch.deltaPosition = s.touch.position - s.lastPosition;
        if (s.touch.phase == TouchPhase::Stationary && s.touch.deltaPosition != Vector2(0.0f))
            s.touch.phase = TouchPhase::Moved;
    }

    m_anyHeld = false;
    m_anyDown = false;
    // Starts at 1 to skip KeyCode::None.
    for (size_t k = 1; k < kKeys; ++k) {
        m_anyHeld = m_anyHeld || m_held[k];
        m_anyDown = m_anyDown || m_down[k];
    }
    // Comes last because the axes read the held keys and stick positions that the events have just
    // set.
    UpdateAxes(m_engine.clock().unscaledDeltaTime);
}

void InputModule::Apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::KeyDown:
            KeyDown(e.key);
            break;
        case InputEvent::Kind::KeyUp:
            KeyUp(e.key);
            break;
        case InputEvent::Kind::MouseMove:
            // Stored even without touch simulation, because mousePosition() and the start of a
            // later simulated touch both use it.
            m_mouse = e.position;
            if (m_simulateMouseTouch) TouchMove(-1, e.position);
            break;
        case InputEvent::Kind::TouchDown:
            TouchBegin(e.finger, e.position);
            break;
        case InputEvent::Kind::TouchMove:
            TouchMove(e.finger, e.position);
            break;
        case InputEvent::Kind::TouchUp:
            TouchEnd(e.finger, &e.position, TouchPhase::Ended);
            break;
        case InputEvent::Kind::TouchCancel:
            // A cancelled finger stays where it was last seen.
            TouchEnd(e.finger, nullptr, TouchPhase::Canceled);
            break;
        case InputEvent::Kind::Stick:
            // Limits each axis separately, so a corner can still have a length of about 1.41;
            // DeadZoned brings that down to 1.
            m_stick = glm::clamp(e.position, Vector2(-1.0f), Vector2(1.0f));
            break;
        case InputEvent::Kind::RightStick:
            m_rightStick = glm::clamp(e.position, Vector2(-1.0f), Vector2(1.0f));
            break;
        case InputEvent::Kind::FocusLost:
            // Goes through KeyUp rather than clearing the flags, so a key pressed in this same
            // pass still gets its held frame and each key reports its release.
            for (size_t k = 1; k < kKeys; ++k)
                if (m_held[k]) KeyUp(static_cast<KeyCode>(k));
            for (TouchSlot& s : m_touches)
                if (!s.endPending && s.touch.phase != TouchPhase::Ended &&
                    s.touch.phase != TouchPhase::Canceled)
                    TouchEnd(s.touch.fingerId, nullptr, TouchPhase::Canceled);
            m_stick = Vector2(0.0f);
            m_rightStick = Vector2(0.0f);
            break;
    }
}

// None and values outside the table are ignored, as they must not index the arrays.
void InputModule::KeyDown(KeyCode k) {
    const size_t i = Index(k);
    if (k == KeyCode::None || i >= kKeys) return;
    if (m_upPending[i]) {
        // Pressed, released and pressed again within one frame: it simply stays down.
        m_upPending[i] = false;
        // The simulated touch was waiting to end along with the button; it has to go on too, or
        // the button would be held without its touch.
        if (k == KeyCode::Mouse0)
            for (TouchSlot& s : m_touches)
                if (s.touch.fingerId == -1 && s.endPending) s.endPending = false;
        return;
    }
    // Repeated downs for a key already held do not raise the down edge again. A key held from an
    // earlier frame that is released and pressed within one frame does get past this check, and
    // then reports both down and up in that frame.
    if (m_held[i]) return;
    m_held[i] = true;
    m_down[i] = true;
    // Tells KeyUp that the press belongs to this pass, so its release has to wait.
    m_downNow[i] = true;
    if (k == KeyCode::Mouse0 && m_simulateMouseTouch) TouchBegin(-1, m_mouse);
}

// A release without a known press is ignored. One in the frame of its press only marks the key as
// pending and leaves it held; OnInput finishes it next frame. Any other release takes effect at
// once.
void InputModule::KeyUp(KeyCode k) {
    const size_t i = Index(k);
    if (k == KeyCode::None || i >= kKeys || !m_held[i]) return;
    if (m_downNow[i]) {
        m_upPending[i] = true;
    } else {
        m_held[i] = false;
        m_up[i] = true;
    }
    // TouchEnd applies the same one-frame delay to the touch, so button and finger end together.
    if (k == KeyCode::Mouse0 && m_simulateMouseTouch) TouchEnd(-1, &m_mouse, TouchPhase::Ended);
}

// Finds the slot of a finger that is still down. Slots that have ended or wait to end do not
// count, so a quick second tap can leave two slots with the same finger id. The pointer is good
// only until a touch is added or erased.
InputModule::TouchSlot* InputModule::LiveTouch(int finger) {
    for (TouchSlot& s : m_touches)
        if (s.touch.fingerId == finger && !s.endPending && s.touch.phase != TouchPhase::Ended &&
            s.touch.phase != TouchPhase::Canceled)
            return &s;
    return nullptr;
}

void InputModule::TouchBegin(int finger, Vector2 position) {
    if (TouchSlot* s = LiveTouch(finger)) {
        // A second "down" for a finger already down is only news about where it is.
        s->touch.position = position;
        return;
    }
    // When the list is full the finger is dropped, and its later moves and end find no live touch
    // and do nothing. Touches that ended in this frame still take up room until the next OnInput.
    if (m_touches.size() >= static_cast<size_t>(kMaxTouches)) return;
    TouchSlot s;
    s.touch.fingerId = finger;
    s.touch.position = position;
    s.touch.phase = TouchPhase::Began;
    s.lastPosition = position;
    s.beganNow = true;
    // Appending keeps the list in the order the fingers went down; removing ended touches
    // preserves that order.
    m_touches.push_back(s);
}

// Only the position changes here; OnInput works out the delta and the Moved phase once all events
// are in.
void InputModule::TouchMove(int finger, Vector2 position) {
    if (TouchSlot* s = LiveTouch(finger)) s->touch.position = position;
}

// A null position leaves the finger where it was.
void InputModule::TouchEnd(int finger, const Vector2* position, TouchPhase phase) {
    TouchSlot* s = LiveTouch(finger);
    if (!s) return;
    if (position) s->touch.position = *position;
    // A touch that begins and ends in one frame must still be seen as Began. It is listed as Began
    // in frame 1, already at its release position, as ended in frame 2, and is gone in frame 3.
    if (s->beganNow) {
        s->endPending = true;
        s->pendingPhase = phase;
    } else {
        s->touch.phase = phase;
    }
}

Vector2 InputModule::DeadZoned(Vector2 raw) {
    // Radial dead zone, rescaled so the stick reads from 0 at the zone's edge to 1 at the
    // rim: no jump at the edge, and full deflection still walks at full speed.
    const float len = glm::length(raw);
    // Also keeps the division by len below away from zero for a centred stick.
    if (len <= kStickDeadZone) return Vector2(0.0f);
    // With a zone of 0.2, for example, a raw length of 0.6 becomes 0.4 / 0.8 = 0.5. The min caps
    // corners such as (1, 1), which come out at length 1, about 0.71 on each axis.
    const float scaled = std::min((len - kStickDeadZone) / (1.0f - kStickDeadZone), 1.0f);
    return raw * (scaled / len);
}

// Axis 0 is horizontal and 1 vertical; others are ignored. The new keys count from the next
// UpdateAxes.
void InputModule::SetAxisKeys(int axis, KeyCode negative, KeyCode positive) {
    if (axis < 0 || axis > 1) return;
    m_axisKeys[axis][0] = negative;
    m_axisKeys[axis][1] = positive;
}

// A mapped key may be None, which has to read as not held, and a value past the table must not
// reach the array.
bool InputModule::HeldOrNone(KeyCode k) const {
    return k != KeyCode::None && k < KeyCode::Count && held(k);
}

// Works out both axes from the held keys and the sticks. Keys take precedence over the stick on
// their axis, and the smoothed value follows the raw one at a limited speed only when keys drive
// it.
void InputModule::UpdateAxes(float dt) {
    const Vector2 stick = DeadZoned(m_stick);
    m_leftStick = stick;
    m_rightStickZoned = DeadZoned(m_rightStick);
    // The arrows and the pad's d-pad always steer, beside the keys of the player's map.
    const bool keys[2][2] = {
        {held(KeyCode::LeftArrow) || held(KeyCode::JoystickDpadLeft) ||
             HeldOrNone(m_axisKeys[0][0]),
         held(KeyCode::RightArrow) || held(KeyCode::JoystickDpadRight) ||
             HeldOrNone(m_axisKeys[0][1])},
        {held(KeyCode::DownArrow) || held(KeyCode::JoystickDpadDown) ||
             HeldOrNone(m_axisKeys[1][0]),
         held(KeyCode::UpArrow) || held(KeyCode::JoystickDpadUp) || HeldOrNone(m_axisKeys[1][1])},
    };
    for (int a = 0; a < 2; ++a) {
        // Opposite keys together cancel out.
        const float fromKeys = (keys[a][1] ? 1.0f : 0.0f) - (keys[a][0] ? 1.0f : 0.0f);
        // Counts opposite keys as held even though they cancel, so with both down the axis reads 0
        // and not the stick's value.
        const bool keyHeld = keys[a][0] || keys[a][1];
        const float fromStick = a == 0 ? stick.x : stick.y;
        m_axisRaw[a] = keyHeld ? fromKeys : fromStick;

        float& smooth = m_axisSmoothed[a];
        if (!keyHeld && (fromStick != 0.0f || m_axisFromStick[a])) {
            // A stick is already analogue: it is its own smoothing, also on its way back.
            smooth = fromStick;
            // Remembers that the stick drove the axis, so its return to centre is followed at
            // once: 0.6 in one frame, 0 in the next, with no glide. After that the flag is off and
            // the axis is back to key smoothing.
            m_axisFromStick[a] = fromStick != 0.0f;
            continue;
        }
        m_axisFromStick[a] = false;
        // Reversing snaps through zero, so turning round is not sluggish.
        if (fromKeys != 0.0f && smooth * fromKeys < 0.0f) smooth = 0.0f;
        // At a speed of 3 and a dt of 0.1, for example, a held key gives 0.3, 0.6, 0.9, then 1,
        // and letting go glides back to 0 at the same rate. Reversing from 0.8 starts at 0 and
        // gives -0.3 in that same frame.
        smooth = MoveTowards(smooth, m_axisRaw[a], kAxisSpeed * dt);
    }
}

// A second call keeps the existing module, and its options have no effect.
void AddInputModules(Engine& engine, const InputOptions& options) {
    if (!engine.Module<InputModule>())
        engine.AddModule(std::make_unique<InputModule>(engine, options));
}

// ---------------------------------------------------------------------------------------
// Input::

namespace Input {

namespace {
// The match is exact, including case. With -1 the readers return 0 and SetAxisKeys does nothing.
int AxisIndex(std::string_view axis) {
    if (axis == "Horizontal") return 0;
    if (axis == "Vertical") return 1;
    return -1;
}
KeyCode MouseKey(int button) {
    switch (button) {
        case 0:
            return KeyCode::Mouse0;
        case 1:
            return KeyCode::Mouse1;
        case 2:
            return KeyCode::Mouse2;
        default:
            // GetKey and its siblings reject None, so an unknown button reads as not pressed.
            return KeyCode::None;
    }
}
}  // namespace

float GetAxisRaw(std::string_view axis) {
    const InputModule* m = InputModule::Current();
    const int a = AxisIndex(axis);
    return m && a >= 0 ? m->axisRaw(a) : 0.0f;
}

float GetAxis(std::string_view axis) {
    const InputModule* m = InputModule::Current();
    const int a = AxisIndex(axis);
    return m && a >= 0 ? m->axisSmoothed(a) : 0.0f;
}

Vector2 GetLeftStick() {
    const InputModule* m = InputModule::Current();
    return m ? m->leftStick() : Vector2(0.0f);
}

Vector2 GetRightStick() {
    const InputModule* m = InputModule::Current();
    return m ? m->rightStick() : Vector2(0.0f);
}

void SetAxisKeys(std::string_view axis, KeyCode negative, KeyCode positive) {
    InputModule* m = InputModule::Current();
    const int a = AxisIndex(axis);
    if (m && a >= 0) m->SetAxisKeys(a, negative, positive);
}

bool GetKey(KeyCode key) {
    const InputModule* m = InputModule::Current();
    // The range check comes before the lookup because the key indexes the module's tables.
    return m && key > KeyCode::None && key < KeyCode::Count && m->held(key);
}

bool GetKeyDown(KeyCode key) {
    const InputModule* m = InputModule::Current();
    return m && key > KeyCode::None && key < KeyCode::Count && m->down(key);
}

bool GetKeyUp(KeyCode key) {
    const InputModule* m = InputModule::Current();
    return m && key > KeyCode::None && key < KeyCode::Count && m->up(key);
}

bool anyKey() {
    const InputModule* m = InputModule::Current();
    return m && m->anyHeld();
}

bool anyKeyDown() {
    const InputModule* m = InputModule::Current();
    return m && m->anyDown();
}

bool GetMouseButton(int button) {
    return GetKey(MouseKey(button));
}
bool GetMouseButtonDown(int button) {
    return GetKeyDown(MouseKey(button));
}
bool GetMouseButtonUp(int button) {
    return GetKeyUp(MouseKey(button));
}

Vector2 mousePosition() {
    const InputModule* m = InputModule::Current();
    // Without a module this is the same value as a pointer on the bottom-left pixel.
    return m ? m->mousePosition() : Vector2(0.0f);
}

int touchCount() {
    const InputModule* m = InputModule::Current();
    return m ? m->touchCount() : 0;
}

Touch GetTouch(int index) {
    const InputModule* m = InputModule::Current();
    if (!m || index < 0 || index >= m->touchCount()) {
        // A stale index is a caller's fault, but not worth a crash mid-level: it reads as a
        // finger that is already gone.
        Log::Warn("Input::GetTouch: index " + std::to_string(index) + " is out of range (" +
                  std::to_string(m ? m->touchCount() : 0) + " touches this frame)");
        // The finger id is just the index that was asked for, and the position stays at the
        // default of zero.
        Touch gone;
        gone.fingerId = index;
        gone.phase = TouchPhase::Canceled;
        return gone;
    }
    return m->touch(index);
}

bool simulateTouchWithMouse() {
    const InputModule* m = InputModule::Current();
    return m && m->simulateTouchWithMouse();
}

void SetSimulateTouchWithMouse(bool on) {
    // Without a module the setting is dropped, not kept for a module added later.
    if (InputModule* m = InputModule::Current()) m->SetSimulateTouchWithMouse(on);
}

}  // namespace Input

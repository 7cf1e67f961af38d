#pragma once
// The frame's input state. Devices and InputInjector queue InputEvents at any time; OnInput
// (the frame's first phase) turns the events since the last frame into this frame's state,
// which Input:: reads for the rest of the frame.
//
// Its slot comes after the window's, whose OnInput pumps SDL's queue, so that this frame's
// events reach this frame.

#include <array>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"

namespace input_sdl {
struct Side;
}

struct InputOptions {
    // Opens gamepads through SDL's game controller API (windowed runs). Headless runs and
    // tests leave it off: they inject.
    bool gamepads = false;
    // The left mouse button also acts as a touch (finger id -1).
    bool simulateTouchWithMouse = true;
};

class InputModule : public EngineModule {
public:
    // Its place in the frame (Engine.h states the order of every slot).
    static constexpr ModuleSlot kSlot = ModuleSlot::Input;
    // Units per second a smoothed axis moves toward its raw value, and back to 0.
    static constexpr float kAxisSpeed = 3.0f;
    // Stick deflection (0..1) below which the stick reads 0.
    static constexpr float kStickDeadZone = 0.2f;
    // Touches listed at once; further fingers are ignored until one lifts.
    static constexpr int kMaxTouches = 16;

    InputModule(Engine& engine, const InputOptions& options);
    ~InputModule() override;
    InputModule(const InputModule&) = delete;
    InputModule& operator=(const InputModule&) = delete;

    // The input of the current engine, or null when it has none.
    static InputModule* Current();

    // Queues one event for the next OnInput.
    void Queue(const InputEvent& event);
    // Sees the events each frame's input is made of, in order, before they are applied, and
    // may change them: a recording keeps them, a replay puts the recorded ones in their place
    // (so what a window or a test sends meanwhile is not played). Called once per frame, also
    // when no event came. One tap at a time; an empty one removes it.
    using EventTap = std::function<void(std::vector<InputEvent>& events)>;
    void SetTap(EventTap tap) { m_tap = std::move(tap); }
    void OnInput() override;

    // --- The state of this frame (Input:: reads these) ---------------------------------
    bool held(KeyCode k) const { return m_held[Index(k)]; }
    bool down(KeyCode k) const { return m_down[Index(k)]; }
    bool up(KeyCode k) const { return m_up[Index(k)]; }
    bool anyHeld() const { return m_anyHeld; }
    bool anyDown() const { return m_anyDown; }
    // axis 0 is "Horizontal", 1 "Vertical".
    float axisRaw(int axis) const { return m_axisRaw[axis]; }
    float axisSmoothed(int axis) const { return m_axisSmoothed[axis]; }
    // The pad's sticks past the dead zone (this frame).
    Vector2 leftStick() const { return m_leftStick; }
    Vector2 rightStick() const { return m_rightStickZoned; }
    // The keys besides the arrows that steer `axis` (0 "Horizontal", 1 "Vertical").
    void SetAxisKeys(int axis, KeyCode negative, KeyCode positive);
    KeyCode axisKey(int axis, bool positive) const { return m_axisKeys[axis][positive ? 1 : 0]; }
    Vector2 mousePosition() const { return m_mouse; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    const Touch& touch(int index) const { return m_touches[static_cast<size_t>(index)].touch; }
    bool simulateTouchWithMouse() const { return m_simulateMouseTouch; }
    void SetSimulateTouchWithMouse(bool on);

private:
    struct TouchSlot {
        Touch touch;
        // Position at the end of the last frame, for the phase and delta.
        Vector2 lastPosition{0.0f};
        // Went down during this frame's events: an end in the same frame waits a frame so
        // that Began is seen.
        bool beganNow = false;
        // The end that waits for the next frame: Ended or Canceled.
        bool endPending = false;
        TouchPhase pendingPhase = TouchPhase::Ended;
    };

    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    void Apply(const InputEvent& e);
    void KeyDown(KeyCode k);
    void KeyUp(KeyCode k);
    TouchSlot* LiveTouch(int finger);
    void TouchBegin(int finger, Vector2 position);
    void TouchMove(int finger, Vector2 position);
    void TouchEnd(int finger, const Vector2* position, TouchPhase phase);
    void UpdateAxes(float dt);
    static Vector2 DeadZoned(Vector2 raw);
    bool HeldOrNone(KeyCode k) const;

    Engine& m_engine;
    InputOptions m_options;
    int m_listener = 0;
    // The SDL side (gamepads opened, fingers seen), kept out of this header.
    input_sdl::Side* m_sdl = nullptr;

    std::vector<InputEvent> m_queue;
    EventTap m_tap;
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    std::array<bool, kKeys> m_held{};
    std::array<bool, kKeys> m_down{};
    std::array<bool, kKeys> m_up{};
    std::array<bool, kKeys> m_downNow{};
    std::array<bool, kKeys> m_upPending{};
    bool m_anyHeld = false;
    bool m_anyDown = false;
    Vector2 m_mouse{0.0f};
    Vector2 m_stick{0.0f};
    Vector2 m_rightStick{0.0f};
    Vector2 m_leftStick{0.0f};
    Vector2 m_rightStickZoned{0.0f};
    KeyCode m_axisKeys[2][2] = {{KeyCode::A, KeyCode::D}, {KeyCode::S, KeyCode::W}};
    float m_axisRaw[2] = {0.0f, 0.0f};
    float m_axisSmoothed[2] = {0.0f, 0.0f};
    // The smoothed axis follows the stick, not the keys.
    bool m_axisFromStick[2] = {false, false};
    std::vector<TouchSlot> m_touches;
    bool m_simulateMouseTouch = true;
};

// Adds the input module to an engine: windowed, headless and in tests alike.
void AddInputModules(Engine& engine, const InputOptions& options = {});

#pragma once
// What the UI tests share: pointers fed by hand, a component that logs the pointer events it
// gets, one whose methods buttons call by name, and a harness with the UI module on a screen
// of a chosen size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/PointerSource.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"

// Pointers as a test moves them: Down, Move and Up take effect at the next frame.
class FakePointers : public PointerSource {
public:
    void Down(int id, Vector2 at);
    void Move(int id, Vector2 at);
    void Up(int id);
    void Read(std::vector<PointerSample>& out) override;
    // A mouse resting at `at` (no button held), or none.
    void SetHover(Vector2 at) {
        m_hover = at;
        m_hasHover = true;
    }
    void ClearHover() { m_hasHover = false; }
    bool Hover(Vector2& at) override {
        at = m_hover;
        return m_hasHover;
    }

private:
    Vector2 m_hover{0.0f};
    bool m_hasHover = false;
    std::vector<PointerSample> m_live;
};

struct LoggedEvent {
    char kind;  // 'd' down, 'g' drag, 'u' up
    int pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
};

class UiPointerLog : public Component,
                     public IPointerDownHandler,
                     public IDragHandler,
                     public IPointerUpHandler {
public:
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    std::string Kinds() const;

    std::vector<LoggedEvent> events;
};

// Methods for bindings by name, one of each argument kind.
class UiProbe : public Component {
public:
    void Poke() { pokes++; }
    void Add(int n) { sum += n; }
    void SetVolume(float v) { volume = v; }
    void Named(std::string_view s) { name = std::string(s); }

    int pokes = 0;
    int sum = 0;
    float volume = -1.0f;
    std::string name;
};

class UiHarness {
public:
    UiHarness(int width = 1280, int height = 720);
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    SceneHarness& scene() { return m_scene; }
    UiModule& ui() { return *m_ui; }
    FakePointers& pointers() { return *m_pointers; }
    ::testing::AssertionResult Load(const std::string& fixture) { return m_scene.Load(fixture); }
    void Frames(int n = 1) { m_scene.Frames(n); }
    template <class T>
    T* Find(std::string_view path) {
        return m_scene.Find<T>(path);
    }
    // Presses and releases pointer `id` at `at` over two frames.
    void Tap(Vector2 at, int id = 0);

private:
    SceneHarness m_scene;
    UiModule* m_ui = nullptr;
    FakePointers* m_pointers = nullptr;
};

void ExpectRectNear(const UiRect& actual, Vector2 min, Vector2 max, const std::string& what);

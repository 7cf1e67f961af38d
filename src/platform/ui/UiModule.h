#pragma once
// The user interface as an engine module. Every frame, after the input is read, it lays out
// the enabled canvases, routes the pointers to the elements under them (PointerEvents.h) and
// updates the buttons' looks; when the renderer asks (BuildOverlay) it lays out again, for
// what Update changed, and fills Dear ImGui draw lists: canvases by sortingOrder, within a
// canvas parents before children and siblings in order. Headless there is no renderer:
// layout and pointers work the same, nothing is drawn.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Overlay.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/PointerSource.h"
#include "platform/ui/UiNavigator.h"
#include "platform/ui/UiRect.h"

struct ImDrawList;
struct TypeInfo;
class Button;
class Canvas;
class Image;
class Scrollbar;
class Slider;
class Text;

struct UiOptions {
    // Where pointers come from; the input state when null.
    std::unique_ptr<PointerSource> pointers;
};

class UiModule : public EngineModule, public OverlaySource {
public:
    // Its place in the frame (Engine.h states the order of every slot).
    static constexpr ModuleSlot kSlot = ModuleSlot::Ui;
    UiModule(Engine& engine, UiOptions options = {});
    ~UiModule() override;
    UiModule(const UiModule&) = delete;
    UiModule& operator=(const UiModule&) = delete;

    void OnInput() override;
    void OnSceneUnloading() override;
    const ImDrawData* BuildOverlay(int width, int height) override;

    // Whether the pointer (-1 the mouse, else a finger id) was over a raycast target at
    // this frame's routing.
    bool IsPointerOverUi(int pointerId) const;
    // The topmost raycast target under a screen point, or null (after this frame's layout).
    GameObject* Raycast(const Vector2& screenPoint) const;
    // Lays out every enabled canvas now (the module does it each frame by itself).
    void Layout();

    // One drawable of the last layout, in draw order.
    struct Element {
        GameObject* object = nullptr;
        Image* image = nullptr;
        Text* text = nullptr;
        UiRect rect;
        float scale = 1.0f;
        bool raycastTarget = false;
    };
    const std::vector<Element>& elements() const { return m_elements; }
    // Menu navigation by keys and gamepad (UiNavigator.h).
    UiNavigator& navigator() { return m_navigator; }
    const UiNavigator& navigator() const { return m_navigator; }
    // Draw calls the last BuildOverlay produced.
    int lastDrawCommands() const { return m_lastDrawCommands; }

private:
    struct PointerState {
        int pointerId = -1;
        Vector2 last{0.0f};
        Vector2 pressPosition{0.0f};
        GameObject* press = nullptr;
        uint64_t pressId = 0;
        GameObject* drag = nullptr;
        uint64_t dragId = 0;
        bool seen = false;
        bool over = false;
    };
    struct Impl;

    void LayoutCanvas(Canvas& canvas);
    void Visit(GameObject& go, const UiRect& parent, float scale, const Canvas& root);
    // What the layout needs to know of a component's type, as bits: which of the element
    // types below it is (a type may be more than one), found once per registered type.
    enum Kind : uint32_t {
        kScrollbar = 1u << 0,
        kSlider = 1u << 1,
        kImage = 1u << 2,
        kText = 1u << 3,
        kButton = 1u << 4,
        kGroup = 1u << 5,
        kCanvas = 1u << 6,
        kRect = 1u << 7,
    };
    uint32_t KindsOf(const Component& c);
    void RoutePointers();
    void SendDown(PointerState& p, const PointerSample& s);
    void SendDrag(PointerState& p, const PointerSample& s);
    void SendUp(PointerState& p, const Vector2& at);
    bool StillHere(const GameObject* go, uint64_t id) const;
    void RefreshButtons();
    void Navigate();
    void AddNavigable(GameObject& go, Button* button, Slider* slider, const UiRect& rect,
                      float scale, Scrollbar* scrollbar = nullptr);
    void DrawFocus(ImDrawList* list, float height);
    const ImDrawData* Draw(int width, int height);

    Engine& m_engine;
    std::unique_ptr<PointerSource> m_source;
    std::unique_ptr<Impl> m_impl;

    std::vector<Canvas*> m_canvases;
    std::vector<Element> m_elements;
    // Every object the layout reached, with its id, to tell a live press target from a
    // destroyed one.
    std::vector<std::pair<GameObject*, uint64_t>> m_reached;
    std::vector<Button*> m_buttons;
    // Buttons and sliders laid out this frame, and those of them a pointer could press.
    std::vector<UiNavigator::Control> m_navLaid;
    std::vector<UiNavigator::Control> m_navControls;
    UiNavigator m_navigator;
    int m_focusFrame = 0;
    std::vector<PointerSample> m_samples;
    std::vector<PointerState> m_pointers;
    std::vector<Component*> m_scratch;
    // The kinds of every registered type the layout met.
    std::vector<std::pair<const TypeInfo*, uint32_t>> m_kinds;
    // Pointer id and whether it was over a raycast target, for this frame's samples.
    std::vector<std::pair<int, bool>> m_over;
    bool m_hoverValid = false;
    Vector2 m_hover{0.0f};
    GameObject* m_hoverHit = nullptr;
    int m_lastDrawCommands = 0;
};

// Adds the UI module: after the input module (it reads this frame's pointers), before the
// renderer (which draws what it builds).
void AddUiModules(Engine& engine, UiOptions options = {});

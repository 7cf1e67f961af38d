/*
 * Turns the enabled canvases into a flat list of elements, and that list into pointer events,
 * focus candidates and draw lists. Layout rebuilds the list from the object tree; Raycast reads it
 * from the back and Draw from the front, so what is drawn last is hit first. OnInput lays out
 * before routing pointers, since routing and navigation work on that frame's rectangles. A press
 * outlives the layout it began in, so it is kept with its object's id and checked by StillHere.
 */
#include "platform/ui/UiModule.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiNavHint.h"

// Drawing state. The context is made by the first Draw, so a UI that is never drawn has none to
// destroy.
struct UiModule::Impl {
    ImGuiContext* context = nullptr;
    bool fontUploaded = false;
    // Texture ids by name, asked of the renderer once per name.
    std::map<std::string, uintptr_t, std::less<>> textures;
    std::vector<TextLine> lines;

    ~Impl() {
        if (context) ImGui::DestroyContext(context);
    }
};

namespace {

template <class I>
bool Handles(const Component& c) {
    return c.isActiveAndEnabled() && dynamic_cast<const I*>(&c) != nullptr;
}

// The first object from `from` upward with an enabled component implementing I.
template <class I>
GameObject* FindHandler(GameObject* from) {
    // A hit on a label inside a button climbs to the button here. Null in gives null out, so a
    // missed Raycast can be passed straight in.
    for (GameObject* g = from; g; g = g->parent())
        for (const auto& c : g->components())
            if (Handles<I>(*c)) return g;
    return nullptr;
}

ImU32 ToColor(const Vector4& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, c.w));
}

}  // namespace

UiModule::UiModule(Engine& engine, UiOptions options)
    : m_engine(engine),
      m_source(options.pointers ? std::move(options.pointers) : MakeInputPointerSource()),
      m_impl(std::make_unique<Impl>()) {
    // Starting capacities, not limits; clear keeps them, so ordinary frames refill the lists
    // without asking the heap.
    m_canvases.reserve(16);
    m_elements.reserve(256);
    m_reached.reserve(256);
    m_buttons.reserve(64);
    m_navLaid.reserve(64);
    m_navControls.reserve(64);
    m_samples.reserve(16);
    m_pointers.reserve(16);
    m_scratch.reserve(16);
    m_kinds.reserve(64);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
UiModule::~UiModule() = default;

// ---------------------------------------------------------------------------------------
// Layout

void UiModule::Layout() {
    m_elements.clear();
    m_reached.clear();
    m_buttons.clear();
    m_navLaid.clear();
    m_canvases.clear();
    for (Canvas* c : Canvas::Enabled())
        if (c->isActiveAndEnabled() && c->gameObject().engine() == &m_engine)
            m_canvases.push_back(c);
    // Insertion sort: stable (equal orders keep their enabling order) and, unlike
    // std::stable_sort, without a scratch buffer from the heap every frame.
    for (size_t i = 1; i < m_canvases.size(); ++i)
        for (size_t j = i; j > 0 && m_canvases[j - 1]->sortingOrder > m_canvases[j]->sortingOrder;
             --j)
            std::swap(m_canvases[j - 1], m_canvases[j]);
    for (Canvas* c : m_canvases) LayoutCanvas(*c);
}

void UiModule::LayoutCanvas(Canvas& canvas) {
    const UiRect screen{Vector2(0.0f), Vector2(static_cast<float>(Screen::width()),
                                               static_cast<float>(Screen::height()))};
    Visit(canvas.gameObject(), screen, canvas.scaleFactor(), canvas);
}

// Runs the casts just for a type not met before. A component without type info is cast afresh on
// each call, as there is no key to store its answer under.
uint32_t UiModule::KindsOf(const Component& c) {
    const TypeInfo* type = c.type();
    if (type)
        for (const auto& [known, kinds] : m_kinds)
            if (known == type) return kinds;
    uint32_t kinds = 0;
    if (dynamic_cast<const Scrollbar*>(&c)) kinds |= kScrollbar;
    if (dynamic_cast<const Slider*>(&c)) kinds |= kSlider;
    if (dynamic_cast<const Image*>(&c)) kinds |= kImage;
    if (dynamic_cast<const Text*>(&c)) kinds |= kText;
    if (dynamic_cast<const Button*>(&c)) kinds |= kButton;
    if (dynamic_cast<const UiGroup*>(&c)) kinds |= kGroup;
    if (dynamic_cast<const Canvas*>(&c)) kinds |= kCanvas;
    if (dynamic_cast<const RectTransform*>(&c)) kinds |= kRect;
    // Every component of one registered type is of the same C++ type: the answer holds for
    // all of them. The types seen are few, so the list stops growing early in a level.
    if (type) m_kinds.emplace_back(type, kinds);
    return kinds;
}

// Walks depth first and appends as it goes, which makes the order of m_elements the drawing order:
// an object's own components, then its children over them.
void UiModule::Visit(GameObject& go, const UiRect& parent, float scale, const Canvas& root) {
    if (!go.activeInHierarchy() || go.destroyed()) return;
    // The first live group, canvas and rect transform of the object, as GetComponent finds
    // them, in one pass.
    const UiGroup* group = nullptr;
    const Canvas* inner = nullptr;
    const RectTransform* rt = nullptr;
    for (const auto& c : go.components()) {
        if (c->destroyed()) continue;
        const uint32_t kinds = KindsOf(*c);
        if (!group && (kinds & kGroup)) group = static_cast<const UiGroup*>(c.get());
        if (!inner && (kinds & kCanvas)) inner = static_cast<const Canvas*>(c.get());
        if (!rt && (kinds & kRect)) rt = static_cast<const RectTransform*>(c.get());
    }
    // Returns before the object is recorded in m_reached, so StillHere fails for it and a press
    // held on it gets no further drag or up.
    if (group && group->enabled() && !group->shown) return;
    UiRect rect = parent;
    // The root keeps the full screen even if it has a RectTransform; another object without one
    // takes its parent's rectangle.
    if (&go != &root.gameObject()) {
        // A canvas inside this one is laid out on its own, in its own order.
        if (inner && inner->enabled()) return;
        if (rt) rect = rt->Place(parent, scale);
    }
    m_reached.emplace_back(&go, go.id());
    // A component takes the first branch that matches, but an object can add several entries: an
    // interactable Button beside an Image gives one element and one navigable control.
    // UpdateVisuals runs before the children are visited, so what it changes below this object
    // counts in the same pass.
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        const uint32_t kinds = KindsOf(*c);
        if (kinds & kScrollbar) {
            auto* bar = static_cast<Scrollbar*>(c);
            bar->UpdateVisuals();
            if (bar->interactable) AddNavigable(go, nullptr, nullptr, rect, scale, bar);
        } else if (kinds & kSlider) {
            auto* slider = static_cast<Slider*>(c);
            slider->UpdateVisuals();
            if (slider->interactable) AddNavigable(go, nullptr, slider, rect, scale);
        } else if (kinds & kImage) {
            auto* image = static_cast<Image*>(c);
            m_elements.push_back(Element{&go, image, nullptr, rect, scale, image->raycastTarget});
        } else if (kinds & kText) {
            auto* text = static_cast<Text*>(c);
            m_elements.push_back(Element{&go, nullptr, text, rect, scale, text->raycastTarget});
        } else if (kinds & kButton) {
            auto* button = static_cast<Button*>(c);
            m_buttons.push_back(button);
            if (button->interactable) AddNavigable(go, button, nullptr, rect, scale);
        }
    }
    for (size_t i = 0; i < go.children().size(); ++i) Visit(*go.children()[i], rect, scale, root);
}

// Records controls in stacking order; the navigator relies on that when it takes the last match as
// the topmost. The corner radius scales with the canvas: 12 at scale 2 gives 24.
void UiModule::AddNavigable(GameObject& go, Button* button, Slider* slider, const UiRect& rect,
                            float scale, Scrollbar* scrollbar) {
    UiNavigator::Control c;
    c.object = &go;
    c.button = button;
    c.slider = slider;
    c.scrollbar = scrollbar;
    c.rect = rect;
    if (const Image* img = go.GetComponent<Image>()) c.rounding = img->cornerRadius * scale;
    if (const UiNavHint* hint = go.GetComponent<UiNavHint>(); hint && hint->enabled()) {
        // A skipped control is left out entirely, so it can't serve as the cancel button either.
        if (hint->skip) return;
        c.firstFocus = hint->firstFocus;
        c.cancel = hint->cancel;
    }
    m_navLaid.push_back(c);
}

void UiModule::Navigate() {
    // A control takes part while a pointer at its centre would press it: nothing on top of
    // it (a shade, a pop-up, another panel) takes the press first.
    m_navControls.clear();
    for (const UiNavigator::Control& c : m_navLaid)
        if (FindHandler<IPointerDownHandler>(Raycast(c.rect.center())) == c.object)
            m_navControls.push_back(c);
    m_navigator.Update(m_navControls, m_engine.clock().unscaledDeltaTime);
}

GameObject* UiModule::Raycast(const Vector2& p) const {
    // Backwards through the draw order, so the element on top wins. Those with raycastTarget off
    // let the point through to what lies beneath.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it)
        if (it->raycastTarget && it->rect.Contains(p)) return it->object;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Pointers

void UiModule::OnInput() {
    Layout();
    RoutePointers();
    Navigate();
    RefreshButtons();
}

// Compares the address without reading through it, as the object may be gone. The id rules out a
// new object at the same address.
bool UiModule::StillHere(const GameObject* go, uint64_t id) const {
    if (!go) return false;
    for (const auto& [object, objectId] : m_reached)
        if (object == go && objectId == id) return true;
    return false;
}

// Press and drag targets are looked up separately: a finger on a button inside a draggable panel
// presses the button and drags the panel. With no press target the drag target is still kept.
void UiModule::SendDown(PointerState& p, const PointerSample& s) {
    GameObject* hit = Raycast(s.position);
    p.press = FindHandler<IPointerDownHandler>(hit);
    p.pressId = p.press ? p.press->id() : 0;
    p.drag = FindHandler<IDragHandler>(hit);
    p.dragId = p.drag ? p.drag->id() : 0;
    p.pressPosition = s.position;
    p.last = s.position;
    if (!p.press) return;
    PointerEventData ev{p.pointerId, s.position, Vector2(0.0f), s.position, p.press, hit};
    // Handlers are collected before any is called, since a call may change the component list
    // being looped over. Each is checked again because an earlier handler may have disabled it.
    m_scratch.clear();
    for (const auto& c : p.press->components())
        if (Handles<IPointerDownHandler>(*c)) m_scratch.push_back(c.get());
    for (Component* c : m_scratch)
        if (c->isActiveAndEnabled()) dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(ev);
}

void UiModule::SendDrag(PointerState& p, const PointerSample& s) {
    const Vector2 delta = s.position - p.last;
    p.last = s.position;
    if (!StillHere(p.drag, p.dragId)) return;
    PointerEventData ev{p.pointerId,     s.position, delta,
                        p.pressPosition, p.press,    Raycast(s.position)};
    m_scratch.clear();
    for (const auto& c : p.drag->components())
        if (Handles<IDragHandler>(*c)) m_scratch.push_back(c.get());
    for (Component* c : m_scratch)
        if (c->isActiveAndEnabled()) dynamic_cast<IDragHandler*>(c)->OnDrag(ev);
}

// The up goes to the object that took the press, wherever the pointer is now. The event also
// carries what lies under the release point, so a handler can tell a release elsewhere from a
// click.
void UiModule::SendUp(PointerState& p, const Vector2& at) {
    GameObject* press = p.press;
    // Liveness is read before the targets are cleared, and they are cleared before handlers run,
    // so a press gets at most one up.
    const bool live = StillHere(press, p.pressId);
    p.press = nullptr;
    p.drag = nullptr;
    if (!live) return;
    PointerEventData ev{p.pointerId, at, at - p.last, p.pressPosition, press, Raycast(at)};
    p.last = at;
    m_scratch.clear();
    for (const auto& c : press->components())
        if (Handles<IPointerUpHandler>(*c)) m_scratch.push_back(c.get());
    for (Component* c : m_scratch)
        if (c->isActiveAndEnabled()) dynamic_cast<IPointerUpHandler*>(c)->OnPointerUp(ev);
}

// Matches samples to known pointers by id. The seen flags, reset first, show afterwards which
// pointers had no sample and must be ended here.
void UiModule::RoutePointers() {
    m_source->Read(m_samples);
    for (auto& p : m_pointers) p.seen = false;
    for (const PointerSample& s : m_samples) {
        size_t at = 0;
        while (at < m_pointers.size() && m_pointers[at].pointerId != s.pointerId) ++at;
        const bool known = at < m_pointers.size();
        if (!known) {
            if (s.phase == PointerPhase::Ended) continue;  // never saw it go down
            PointerState fresh;
            fresh.pointerId = s.pointerId;
            m_pointers.push_back(fresh);
        }
        PointerState& p = m_pointers[at];
        p.seen = true;
        p.over = Raycast(s.position) != nullptr;
        // An unknown pointer counts as pressed even if its first sample is not Began, for example
        // when the list was cleared while a finger was down.
        if (s.phase == PointerPhase::Began || !known) {
            // A pointer that went down again without an up we saw: finish the old press.
            if (known && p.press) SendUp(p, p.last);
            SendDown(p, s);
        } else {
            // The move goes first, so the drag handler gets the final position before the up,
            // whose delta is then zero.
            if (s.position != p.last) SendDrag(p, s);
            if (s.phase == PointerPhase::Ended) {
                SendUp(p, s.position);
                p.seen = false;  // forgotten below, its up delivered
                p.press = nullptr;
                // This id keeps the loop for vanished pointers from sending a second up.
                p.pointerId = INT32_MIN;
            }
        }
    }
    // Pointers that vanished without an up (a cancelled touch, a lost window) end where
    // they were last seen.
    for (auto& p : m_pointers)
        if (!p.seen && p.pointerId != INT32_MIN) SendUp(p, p.last);
    // The over flag of ended pointers still answers IsPointerOverUi for this frame.
    m_over.clear();
    for (const PointerSample& s : m_samples)
        m_over.emplace_back(s.pointerId, Raycast(s.position) != nullptr);
    std::erase_if(m_pointers, [](const PointerState& p) { return !p.seen; });

    m_hoverValid = m_source->Hover(m_hover);
    m_hoverHit = m_hoverValid ? Raycast(m_hover) : nullptr;
}

// This frame's samples answer first; the mouse without a sample falls back on the hover hit, and
// an unknown finger gives false.
bool UiModule::IsPointerOverUi(int pointerId) const {
    for (const auto& [id, over] : m_over)
        if (id == pointerId) return over;
    if (pointerId == -1) return m_hoverHit != nullptr;
    return false;
}

void UiModule::RefreshButtons() {
    const GameObject* focus = m_navigator.visible() ? m_navigator.focused() : nullptr;
    for (Button* b : m_buttons) {
        // The focused button looks as it does under the mouse.
        bool hovered = focus == &b->gameObject();
        // Walks up from the hit, so a button counts as hovered when the mouse is over a label or
        // icon inside it.
        for (const GameObject* g = m_hoverHit; g && !hovered; g = g->parent())
            hovered = g == &b->gameObject();
        b->Refresh(hovered);
    }
}

// Lets go of the scene's objects; held presses end without an up event. m_kinds stays, because it
// is keyed by type, not by object.
void UiModule::OnSceneUnloading() {
    m_pointers.clear();
    m_elements.clear();
    m_reached.clear();
    m_buttons.clear();
    m_navLaid.clear();
    m_navControls.clear();
    m_navigator.Forget();
    m_canvases.clear();
    m_over.clear();
    m_hoverHit = nullptr;
}

// ---------------------------------------------------------------------------------------
// Drawing

const ImDrawData* UiModule::BuildOverlay(int width, int height) {
    // Both run before the size check, so elements and button looks are refreshed even when nothing
    // is drawn.
    Layout();
    RefreshButtons();
    if (width <= 0 || height <= 0) return nullptr;
    return Draw(width, height);
}

// Runs one ImGui frame in a context of its own and puts the caller's context back at the end. The
// returned data belongs to this context and holds until its next frame.
const ImDrawData* UiModule::Draw(int width, int height) {
    Impl& im = *m_impl;
    ImFontAtlas& atlas = UiFonts::Atlas();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    if (!im.context) {
        // The atlas is passed in, so the context does not own it. CreateContext can leave another
        // context current, hence the explicit switch before GetIO. Null file names stop ImGui from
        // writing its ini and log files.
        im.context = ImGui::CreateContext(&atlas);
        ImGui::SetCurrentContext(im.context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
    }
    ImGui::SetCurrentContext(im.context);
    TextureProvider* provider = m_engine.Module<TextureProvider>();
    // Without a provider the flag stays false, and the next draw tries again.
    if (provider && !im.fontUploaded) {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
        atlas.SetTexID(reinterpret_cast<ImTextureID>(provider->CreateTextureRGBA(w, h, pixels)));
        im.fontUploaded = true;
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float H = static_cast<float>(height);

    for (const Element& e : m_elements) {
        if (const Image* img = e.image) {
            const ImU32 col = ToColor(img->drawColor());
            // Skips the drawing only: a fully transparent image stays in m_elements and can still
            // catch pointers.
            if ((col & IM_COL32_A_MASK) == 0) continue;
            const float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
            if (fill <= 0.0f) continue;
            UiRect r = e.rect;
            // Fills from the left: a rectangle 200 wide at 0.25 is drawn 50 wide. The u range
            // below shrinks by the same factor, so the picture is cropped, not squeezed.
            r.max.x = r.min.x + r.width() * fill;
            // Layout has y going up from the bottom, ImGui down from the top, so the upper edge
            // comes from max.y: at height 720, y from 100 to 150 becomes 570 to 620.
            const ImVec2 pmin(r.min.x, H - r.max.y);
            const ImVec2 pmax(r.max.x, H - r.min.y);
            const float rounding = std::max(0.0f, img->cornerRadius * e.scale);
            const Sprite& sp = img->sprite;
            if (sp.texture.empty()) {
                dl->AddRectFilled(pmin, pmax, col, rounding);
                continue;
            }
            uintptr_t tex = 0;
            if (provider) {
                auto it = im.textures.find(std::string_view(sp.texture));
                if (it == im.textures.end())
                    it = im.textures.emplace(sp.texture, provider->TextureId(sp.texture)).first;
                tex = it->second;
            }
            // The sprite's v runs from the top row of the texture, as its pixels do.
            const ImVec2 uv0(sp.rect.x, sp.rect.y);
            const ImVec2 uv1(sp.rect.x + sp.rect.z * fill, sp.rect.y + sp.rect.w);
            const auto id = reinterpret_cast<ImTextureID>(tex);
            if (rounding > 0.0f)
                dl->AddImageRounded(id, pmin, pmax, uv0, uv1, col, rounding);
            else
                dl->AddImage(id, pmin, pmax, uv0, uv1, col);
        } else if (const Text* text = e.text) {
            const float px = text->fontSize * e.scale;
            if (px <= 0.0f || text->text.empty()) continue;
            ImFont* font = UiFonts::Pick(px);
            // The lines hold offsets into the text, so base below must point into the same string.
            text->Layout(e.rect, px, im.lines);
            const char* base = text->text.data();
            if (text->outline && text->outlineWidth > 0.0f) {
                const ImU32 oc = ToColor(text->outlineColor);
                const float ow = text->outlineWidth * e.scale;
                // Eight shifted copies make the rim, drawn first so the text proper covers their
                // middle. At a width of 2 pixels the diagonal copies shift by about 1.41 on each
                // axis.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (dx == 0 && dy == 0) continue;
                        // Diagonals a little closer, so the rim is round, not square.
                        const float k = (dx != 0 && dy != 0) ? 0.7071f : 1.0f;
                        for (const TextLine& l : im.lines)
                            dl->AddText(
                                font, px,
                                ImVec2(l.box.min.x + dx * ow * k, H - l.box.max.y + dy * ow * k),
                                oc, base + l.begin, base + l.end);
                    }
            }
            const ImU32 col = ToColor(text->color);
            for (const TextLine& l : im.lines)
                dl->AddText(font, px, ImVec2(l.box.min.x, H - l.box.max.y), col, base + l.begin,
                            base + l.end);
        }
    }
    // Drawn last, so the ring lies over the elements.
    DrawFocus(dl, H);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    m_lastDrawCommands = 0;
    for (int i = 0; data && i < data->CmdListsCount; ++i)
        m_lastDrawCommands += data->CmdLists[i]->CmdBuffer.Size;
    ImGui::SetCurrentContext(previous ? previous : im.context);
    return data;
}

void UiModule::DrawFocus(ImDrawList* dl, float H) {
    if (!m_navigator.visible()) return;
    // A ring a little outside the control, breathing gently so the eye finds it.
    ++m_focusFrame;
    // Counted in draws, not seconds: a full swing takes 2 pi / 0.12, about 52 draws, while the pad
    // runs between 6 and 8 pixels.
    const float breathe = 0.5f + 0.5f * std::sin(static_cast<float>(m_focusFrame) * 0.12f);
    const UiRect& r = m_navigator.focusRect();
    const float pad = 6.0f + 2.0f * breathe;
    const ImVec2 pmin(r.min.x - pad, H - r.max.y - pad);
    const ImVec2 pmax(r.max.x + pad, H - r.min.y + pad);
    const float rounding = m_navigator.focusRounding() + pad;
    // The dark stroke is 9 wide and the bright one over it 5, which leaves 2 pixels of dark edge
    // on each side.
    dl->AddRect(pmin, pmax, IM_COL32(40, 20, 80, 200), rounding, 0, 9.0f);
    dl->AddRect(pmin, pmax, IM_COL32(255, 226, 64, 255), rounding, 0, 5.0f);
}

void AddUiModules(Engine& engine, UiOptions options) {
    engine.AddModule(std::make_unique<UiModule>(engine, std::move(options)));
}

namespace EventSystem {
// False when there is no current engine or it has no UI module.
bool IsPointerOverUi(int pointerId) {
    Engine* e = Engine::CurrentOrNull();
    const UiModule* ui = e ? e->Module<UiModule>() : nullptr;
    return ui && ui->IsPointerOverUi(pointerId);
}
}  // namespace EventSystem

/*
 * Builds a full-screen card from canvas objects and keeps it up until its countdown has run out.
 * Open creates the object tree and wires the close button to Close; Start then loads the
 * countdown, and Update lowers it, rewrites the text and unlocks the button. Close destroys the
 * root object. OnEnable and OnDisable keep the engine's live list current, which is what Showing
 * returns.
 */
#include "platform/services/InterstitialCard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(InterstitialCard) {
    WOBBLE_FIELD(closeAfter);
    WOBBLE_FIELD(countdown);
    WOBBLE_FIELD(closeButton);
    WOBBLE_METHOD(Close);
}

namespace {

// Above every canvas of the game's scenes.
constexpr int kCardSortingOrder = 1000;

RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                     Vector2 size) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

Image* Fill(GameObject* go, Vector4 color, float cornerRadius, bool takesClicks) {
    auto* image = go->AddComponent<Image>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    image->raycastTarget = takesClicks;
    return image;
}

// Adds a text object centred on its parent, moved by `position`. It takes no clicks, so the X on
// the close control leaves them to the image behind it.
Text* Label(Engine& engine, GameObject* parent, const char* name, std::string text, float fontSize,
            Vector2 position, Vector2 size, Vector4 color) {
    GameObject* go = engine.CreateObject(name, parent);
    Place(go, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* label = go->AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = color;
    label->raycastTarget = false;
    return label;
}

}  // namespace

void InterstitialCard::OnEnable() {
    gameObject().engine()->Live<InterstitialCard>().push_back(this);
}

void InterstitialCard::OnDisable() {
    // Erasing keeps the order of the others, so the list stays oldest first.
    std::erase(gameObject().engine()->Live<InterstitialCard>(), this);
}

const std::vector<InterstitialCard*>& InterstitialCard::Showing(Engine& engine) {
    return engine.Live<InterstitialCard>();
}

void InterstitialCard::Start() {
    m_left = closeAfter;
    m_counting = true;
    // With closeAfter at 0 the button works from the start.
    if (closeButton) closeButton->SetInteractable(m_left <= 0.0f);
}

void InterstitialCard::Update() {
    // Clamping at zero keeps the rounded seconds below from going negative.
    m_left = std::max(0.0f, m_left - Time::UnscaledDeltaTime());
    // Rounding up shows 4.2 as 5 and 0.3 as 1. Zero appears only when m_left is exactly 0, so the
    // button unlocks in the same update in which closable() turns true.
    const int seconds = static_cast<int>(std::ceil(m_left));
    // The text is rewritten only when the whole second changes. The initial -1 matches no real
    // count, so the first update always writes.
    if (seconds == m_shownSeconds) return;
    m_shownSeconds = seconds;
    if (countdown)
        countdown->SetText(seconds > 0 ? "You can close this in " + std::to_string(seconds)
                                       : std::string("Tap X to go back to the game"));
    if (closeButton) closeButton->SetInteractable(seconds == 0);
}

void InterstitialCard::Close() {
    // Guards callers other than the button. Before Start m_left is still 0, and m_counting alone
    // refuses the close.
    if (!closable()) return;
    Destroy(&gameObject());
}

InterstitialCard* InterstitialCard::Open(Engine& engine, std::string_view adKind) {
    GameObject* root = engine.CreateObject("InterstitialCard");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = kCardSortingOrder;
    engine.DontDestroyOnLoad(root);

    GameObject* backdrop = engine.CreateObject("Backdrop", root);
    // Anchors from 0 to 1 with no extra size stretch the backdrop over the whole canvas, whatever
    // the window's shape.
    Place(backdrop, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    Fill(backdrop, {0.05f, 0.03f, 0.12f, 0.96f}, 0.0f, true);

    GameObject* card = engine.CreateObject("Card", root);
    Place(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 380.0f});
    // The panel takes no clicks itself; the backdrop behind it is the one that does.
    Fill(card, {1.0f, 0.97f, 0.9f, 1.0f}, 36.0f, false);
    const Vector4 ink{0.3f, 0.13f, 0.5f, 1.0f};
    Label(engine, card, "Title", "ADVERTISEMENT", 44.0f, {0.0f, 120.0f}, {560.0f, 70.0f}, ink);
    // Picks the article from the first letter, lower case only: "An interstitial", "A rewarded
    // video". An empty kind gets "A".
    const bool vowel =
        !adKind.empty() && std::string_view("aeiou").find(adKind[0]) != std::string_view::npos;
    Label(engine, card, "Body", (vowel ? "An " : "A ") + std::string(adKind) + " would play here.",
          30.0f, {0.0f, 20.0f}, {560.0f, 90.0f}, {0.35f, 0.3f, 0.4f, 1.0f});
    Text* countdown =
        Label(engine, card, "Countdown", "", 28.0f, {0.0f, -110.0f}, {560.0f, 60.0f}, ink);

    GameObject* close = engine.CreateObject("Close", root);
    // The centre lies 70 units in from both edges of the corner. Half the size is 44, which leaves
    // a margin of 26, and a corner radius of 44 makes the square a disc.
    auto* closeRect = Place(close, {1.0f, 1.0f}, {1.0f, 1.0f}, {-70.0f, -70.0f}, {88.0f, 88.0f});
    closeRect->pivot = {0.5f, 0.5f};
    Image* closeImage = Fill(close, {1.0f, 0.45f, 0.5f, 1.0f}, 44.0f, true);
    auto* button = close->AddComponent<Button>();
    button->targetGraphic = closeImage;
    Label(engine, close, "Label", "X", 44.0f, {0.0f, 0.0f}, {88.0f, 88.0f}, {1, 1, 1, 1});

    auto* self = root->AddComponent<InterstitialCard>();
    // Both fields must be set before Start and Update run, since those skip a null one silently
    // and the card would then show no countdown or never unlock its button.
    self->countdown = countdown;
    self->closeButton = button;
    button->AddListener([self] { self->Close(); });
    return self;
}

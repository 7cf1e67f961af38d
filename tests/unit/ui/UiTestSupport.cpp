/*
 * Feeds hand-made pointers to the UI module and records what comes out. A test changes the live
 * samples through Down, Move and Up; the next Read copies them out and advances their phases, and
 * UiPointerLog keeps the resulting events in order of arrival. The harness ties these together and
 * sets the global screen size, which its destructor puts back to 1280x720 for the next test.
 */
#include "unit/ui/UiTestSupport.h"

#include <algorithm>

#include "platform/core/Screen.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(UiPointerLog) {}

WOBBLE_COMPONENT(UiProbe) {
    WOBBLE_METHOD(Poke);
    WOBBLE_METHOD(Add);
    WOBBLE_METHOD(SetVolume);
    WOBBLE_METHOD(Named);
}

void FakePointers::Down(int id, Vector2 at) {
    m_live.push_back(PointerSample{id, at, PointerPhase::Began});
}

void FakePointers::Move(int id, Vector2 at) {
    for (auto& p : m_live)
        if (p.pointerId == id) p.position = at;
}

void FakePointers::Up(int id) {
    for (auto& p : m_live)
        if (p.pointerId == id) p.phase = PointerPhase::Ended;
}

// Copying comes first, so Began and Ended are each delivered exactly once; afterwards ended
// pointers are dropped and the rest become Held. Down and Up without a Read between them would
// leave only Ended, which is why Tap runs a frame after each.
void FakePointers::Read(std::vector<PointerSample>& out) {
    out = m_live;
    std::erase_if(m_live, [](const PointerSample& p) { return p.phase == PointerPhase::Ended; });
    for (auto& p : m_live) p.phase = PointerPhase::Held;
}

void UiPointerLog::OnPointerDown(const PointerEventData& e) {
    events.push_back({'d', e.pointerId, e.position, e.delta, e.pressPosition});
}
void UiPointerLog::OnDrag(const PointerEventData& e) {
    events.push_back({'g', e.pointerId, e.position, e.delta, e.pressPosition});
}
void UiPointerLog::OnPointerUp(const PointerEventData& e) {
    events.push_back({'u', e.pointerId, e.position, e.delta, e.pressPosition});
}
std::string UiPointerLog::Kinds() const {
    std::string s;
    for (const auto& e : events) s += e.kind;
    return s;
}

UiHarness::UiHarness(int width, int height) {
    Screen::SetSize(width, height);
    auto fake = std::make_unique<FakePointers>();
    // Taken before the move below, since ownership then passes on with the options.
    m_pointers = fake.get();
    UiOptions options;
    options.pointers = std::move(fake);
    AddUiModules(m_scene.engine(), std::move(options));
    m_ui = m_scene.engine().Module<UiModule>();
}

UiHarness::~UiHarness() {
    Screen::SetSize(1280, 720);
}

void UiHarness::Tap(Vector2 at, int id) {
    m_pointers->Down(id, at);
    Frames(1);
    m_pointers->Up(id);
    Frames(1);
}

void ExpectRectNear(const UiRect& r, Vector2 min, Vector2 max, const std::string& what) {
    constexpr float kTol = 1e-3f;
    EXPECT_NEAR(r.min.x, min.x, kTol) << what << " min.x";
    EXPECT_NEAR(r.min.y, min.y, kTol) << what << " min.y";
    EXPECT_NEAR(r.max.x, max.x, kTol) << what << " max.x";
    EXPECT_NEAR(r.max.y, max.y, kTol) << what << " max.y";
}

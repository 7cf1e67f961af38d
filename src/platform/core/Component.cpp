/*
 * Passes a component's requests on to the engine, which owns the queues of timed calls and
 * routines; only the enabled flag changes here. Method names are resolved to table entries first,
 * and without an engine the requests do nothing.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

Transform& Component::transform() const {
    return m_gameObject->transform();
}

bool Component::CompareTag(std::string_view tag) const {
    return m_gameObject->CompareTag(tag);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_gameObject && m_gameObject->activeInHierarchy();
}

// The flag changes before the engine is told, because the engine reads it to choose between
// OnEnable and OnDisable. Without an engine only the flag changes, and it is read when the object
// is activated.
void Component::SetEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (Engine* e = m_gameObject ? m_gameObject->engine() : nullptr)
        e->ComponentEnabledChanged(this);
}

namespace {
const MethodInfo* Lookup(const Component& c, std::string_view method) {
    const MethodInfo* m = c.type() ? c.type()->FindMethod(method) : nullptr;
    if (!m)
        Log::Warn("Invoke: " + (c.type() ? c.type()->name : std::string("component")) +
                  " has no method '" + std::string(method) + "'");
    return m;
}
Engine* EngineOf(const Component& c) {
    return c.gameObject().engine() ? c.gameObject().engine() : Engine::CurrentOrNull();
}
}  // namespace

void Component::Invoke(std::string_view method, float delaySeconds) {
    if (const MethodInfo* m = Lookup(*this, method))
        if (Engine* e = EngineOf(*this)) e->ScheduleInvoke(this, m, delaySeconds, 0.0f);
}

// With delay 2 and repeat 0.5 the calls fall due 2, 2.5 and 3 seconds from now, and a long frame
// runs several at once. A repeat of zero or less gives a single call.
void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
    if (const MethodInfo* m = Lookup(*this, method))
        if (Engine* e = EngineOf(*this))
            e->ScheduleInvoke(this, m, delaySeconds, repeatSeconds > 0.0f ? repeatSeconds : 0.0f);
}

void Component::CancelInvoke() {
    if (Engine* e = EngineOf(*this)) e->CancelInvokes(this, nullptr);
}

void Component::CancelInvoke(std::string_view method) {
    const MethodInfo* m = m_type ? m_type->FindMethod(method) : nullptr;
    if (!m) return;
    if (Engine* e = EngineOf(*this)) e->CancelInvokes(this, m);
}

bool Component::IsInvoking(std::string_view method) const {
    const MethodInfo* m = m_type ? m_type->FindMethod(method) : nullptr;
    if (!m) return false;
    const Engine* e = EngineOf(*this);
    return e && e->HasInvoke(this, m);
}

bool Component::IsInvoking() const {
    const Engine* e = EngineOf(*this);
    return e && e->HasInvoke(this, nullptr);
}

// Release hands the coroutine to the engine, which destroys it at once if this object is inactive.
void Component::StartRoutine(Routine routine) {
    if (routine.done()) return;  // ran to its end in its first step
    if (Engine* e = EngineOf(*this)) e->AddRoutine(this, routine.Release());
}

// A routine that calls this on its own component runs on until it next suspends, and is destroyed
// then.
void Component::StopAllRoutines() {
    if (Engine* e = EngineOf(*this)) e->StopRoutines(this);
}

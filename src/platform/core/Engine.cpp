#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/TreeEdits.h"

namespace {
// The engine running code right now (Engine::CurrentScope), and the most recently made engine
// still alive, the head of the chain of live engines through m_previous.
Engine* g_current = nullptr;
Engine* g_newest = nullptr;
size_t g_liveListIds = 0;
// Float noise must not turn 50 steps a second into 49: a wait or a step that is due within
// this margin counts as due.
constexpr double kTimeEpsilon = 1e-7;
// The most game time one frame may feed to physics, so a long stall does not spiral.
constexpr double kMaxFrameStep = 1.0 / 3.0;

// Visits parents before children and reads the child count at each step, so children the visitor
// adds below go are reached too. The visitor must not free the object it is given, because its
// children are read right afterwards.
template <class F>
void ForEachInTree(GameObject* go, F&& f) {
    f(go);
    for (size_t i = 0; i < go->children().size(); ++i) ForEachInTree(go->children()[i].get(), f);
}
}  // namespace

Engine::Engine(const EngineConfig& config)
    : m_previous(g_newest), m_rng(config.seed), m_assetDir(config.assetDir) {
    m_clock.fixedDeltaTime = config.fixedDeltaTime > 0.0f ? config.fixedDeltaTime : 0.02f;
#ifdef WOBBLE_ASSET_DIR
    if (m_assetDir.empty()) m_assetDir = WOBBLE_ASSET_DIR;
#endif
    g_newest = this;
    g_current = this;
    RoutinePool::Reserve();
    m_toStart.reserve(256);
    m_fixedUpdaters.reserve(256);
    m_updaters.reserve(256);
    m_lateUpdaters.reserve(256);
    m_invocations.reserve(128);
    // Bots start short routines in crowds (twenty jump pulses in the same moments).
    m_routines.reserve(512);
    // A hexagon floor schedules the end of every tile touched within a few seconds.
    m_pendingDestroy.reserve(1024);
    m_graveyard.reserve(256);
    m_endedComponents.reserve(64);
}

Engine::~Engine() {
    {
        // The scene's last hooks and the modules' teardown run on behalf of this engine.
        const CurrentScope current(*this);
        // Objects go first, while the modules they talk to (physics) still exist; newest
        // first. An OnDestroy may make new objects; they go too.
        m_hasPendingScene = false;
        while (!m_roots.empty()) {
            std::vector<GameObject*> all;
            all.reserve(m_roots.size());
            for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it) all.push_back(it->get());
            DestroyTrees(all);
        }
        // Spares may hold what modules made for them (buffers, meshes): they go first.
        m_pool.Clear();
        for (auto& r : m_routines)
            if (r.handle) r.handle.destroy();
        m_routines.clear();
        m_sceneSource.reset();
        while (!m_modules.empty()) m_modules.pop_back();
        while (!m_services.empty()) m_services.pop_back();
    }
    // Leave the chain wherever this engine sits in it: engines need not go in reverse order
    // of making.
    for (Engine** link = &g_newest; *link; link = &(*link)->m_previous)
        if (*link == this) {
            *link = m_previous;
            break;
        }
    if (g_current == this) g_current = g_newest;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

Engine* Engine::CurrentOrNull() {
    return g_current;
}

Engine::CurrentScope::CurrentScope(Engine& engine) : m_engine(&engine), m_outer(g_current) {
    g_current = &engine;
}

// The engine that was current before may have been destroyed inside this scope. Its pointer is
// only compared with the live chain, not followed, and if it is gone the newest live engine takes
// over.
Engine::CurrentScope::~CurrentScope() {
    // Nested guards of one engine, the common case, need no search of the chain.
    bool outerAlive = m_outer == m_engine;
    for (Engine* e = g_newest; e && !outerAlive; e = e->m_previous) outerAlive = e == m_outer;
    g_current = outerAlive ? m_outer : g_newest;
}

// One counter serves all engines, so two engines do not hand out the same id.
size_t Engine::NextLiveListId() {
    return g_liveListIds++;
}

// ---------------------------------------------------------------------------------------
// The frame

void Engine::Frame(float unscaledDt) {
    const CurrentScope current(*this);
    Clock& c = m_clock;
    // A negative step would move the unscaled clock backwards, so it counts as no time at all.
    if (unscaledDt < 0.0f) unscaledDt = 0.0f;
    c.frameCount++;
    c.unscaledDeltaTime = unscaledDt;
    // Game time is scaled, unscaled time is not: a 0.016 s frame at timeScale 0.5 advances time by
    // 0.008. At timeScale 0 Update still runs, but delays measured in game time stand still.
    c.deltaTime = unscaledDt * c.timeScale;
    c.time += static_cast<double>(c.deltaTime);
    c.unscaledTime += unscaledDt;

    // 1. Input
    for (auto& m : m_modules) m->OnInput();
    // 2. Start
    for (auto& m : m_modules) m->OnStart();
    RunStarts();
    // 3. Fixed steps
    RunFixedSteps();
    // The fixed steps left deltaTime at the step length. It is worked out again rather than
    // restored, so a timeScale changed by a Start or FixedUpdate already counts for this frame's
    // Update.
    c.deltaTime = unscaledDt * c.timeScale;
    // 4. Update
    RunHook(m_updaters, kHookUpdate, &Component::Update);
    for (auto& m : m_modules) m->OnUpdate(c.deltaTime);
    // 5. Timed calls and routines
    RunTimedCalls();
    RunRoutines();
    // 6. Animation
    for (auto& m : m_modules) m->OnAnimation(c.deltaTime);
    // 7. Late update
    RunHook(m_lateUpdaters, kHookLateUpdate, &Component::LateUpdate);
    for (auto& m : m_modules) m->OnLateUpdate(c.deltaTime);
    // 8. Destruction, then a requested scene load
    RunDestruction();
    // Objects loaded here get Awake and OnEnable now, but their Start only in the next frame,
    // after this frame's render.
    RunPendingSceneLoad();
    // Cleared entries are removed here, once this frame's passes over the lists are over, because
    // those passes work by index.
    Compact();
    // 9. Render
    for (auto& m : m_modules) m->OnRender();
}

void Engine::RunStarts() {
    // Index loop: a Start may create components, which then start in this same pass.
    for (size_t i = 0; i < m_toStart.size(); ++i) {
        Component* c = m_toStart[i];
        // A component disabled before its turn is skipped and dropped from the list;
        // EnableComponent queues it again later. One that was disabled and enabled again before
        // starting can be listed twice, and m_started stops the second Start.
        if (!c || c->m_started || !c->isActiveAndEnabled()) continue;
        c->m_started = true;
        if (c->m_hooks & kHookStart) c->Start();
    }
    m_toStart.clear();
}

// Turns uneven frames into equal steps and carries the rest over. With a step of 0.02, a frame of
// 0.05 runs two steps and leaves 0.01; a stall of 2 s adds only a third of a second, about 16
// steps.
void Engine::RunFixedSteps() {
    Clock& c = m_clock;
    c.accumulator += std::min(static_cast<double>(c.deltaTime), kMaxFrameStep);
    const double step = c.fixedDeltaTime;
    while (c.accumulator + kTimeEpsilon >= step) {
        c.accumulator -= step;
        // A step taken within the epsilon leaves a tiny negative rest: 0.01999995 less 0.02 is
        // -0.00000005, which is set to zero.
        if (c.accumulator < 0.0) c.accumulator = 0.0;
        c.fixedTime += step;
        c.inFixedStep = true;
        // Hooks that read deltaTime during a fixed step see the step length, not the frame's.
        c.deltaTime = c.fixedDeltaTime;
        RunHook(m_fixedUpdaters, kHookFixedUpdate, &Component::FixedUpdate);
        for (auto& m : m_modules) m->OnFixedStep(c.fixedDeltaTime);
        c.inFixedStep = false;
        c.fixedSteps++;
    }
}

void Engine::RunHook(std::vector<Component*>& list, uint32_t /*bit*/, void (Component::*hook)()) {
    // The count is taken once, so components registered by these hooks wait for a later pass. They
    // would have to be started first in any case.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->m_started && c->isActiveAndEnabled()) (c->*hook)();
    }
}

// Runs due calls in order of due time, and those due together in the order they were scheduled.
// The search starts over after each call, since the method may have scheduled or cancelled others.
void Engine::RunTimedCalls() {
    const double now = m_clock.time + kTimeEpsilon;
    // Calls scheduled while this pass runs wait for the next frame, so a call that schedules
    // itself with no delay cannot loop forever.
    const uint64_t passSeq = m_invokeSeq;
    for (;;) {
        size_t best = m_invocations.size();
        for (size_t i = 0; i < m_invocations.size(); ++i) {
            const Invocation& inv = m_invocations[i];
            if (inv.due > now || inv.seq >= passSeq) continue;
            if (best == m_invocations.size() || inv.due < m_invocations[best].due ||
                (inv.due == m_invocations[best].due && inv.seq < m_invocations[best].seq))
                best = i;
        }
        if (best == m_invocations.size()) break;
        Invocation inv = m_invocations[best];
        if (inv.repeat > 0.0f) {
            // Adding to the old due time, not to now, keeps the rhythm and makes up missed calls.
            // With a repeat of 0.1 and a due time of 1.0, a pass at 1.25 calls it for 1.0, 1.1 and
            // 1.2, then leaves it due at 1.3.
            m_invocations[best].due += inv.repeat;
        } else {
            m_invocations.erase(m_invocations.begin() + static_cast<std::ptrdiff_t>(best));
        }
        // Uses the copy, because the method may grow or shrink m_invocations. The entry was moved
        // on or erased beforehand, so a repeating method can cancel itself and a single one no
        // longer counts as pending.
        inv.method->invoke(inv.component, MethodArg{});
    }
}

void Engine::RunRoutines() {
    const Clock& c = m_clock;
    // Routines added during this pass lie past n and get their next step in a later frame.
    const size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = m_routines[i];
        if (!e.handle) continue;
        const auto& p = e.handle.promise();
        // Both conditions must hold: the frame number has reached wakeFrame and game time has
        // reached wakeTime.
        if (c.frameCount < p.wakeFrame || c.time + kTimeEpsilon < p.wakeTime) continue;
        Routine::Handle h = e.handle;
        // While this is set, EndRoutine only asks for a stop; destroying a coroutine that is not
        // suspended is undefined behaviour.
        m_runningRoutine = h;
        m_stopRunning = false;
        h.resume();
        m_runningRoutine = {};
        // The entry may have moved if the routine started others.
        RoutineEntry& after = m_routines[i];
        if (h.done() || m_stopRunning) {
            h.destroy();
            // The slot is emptied, not erased, so the indexes of the routines after it stay the
            // same during the pass.
            after.handle = {};
            after.owner = nullptr;
            m_needsCompact = true;
        }
    }
}

void Engine::RunDestruction() {
    const double now = m_clock.time + kTimeEpsilon;
    bool any = false;
    // An OnDestroy may ask for more ends that are due at once: they go in this same pass.
    for (;;) {
        size_t i = 0;
        while (i < m_pendingDestroy.size() && m_pendingDestroy[i].due > now) ++i;
        if (i == m_pendingDestroy.size()) break;
        // Copied and erased before any hook runs, because OnDisable or OnDestroy may add to this
        // list.
        const PendingDestroy d = m_pendingDestroy[i];
        m_pendingDestroy.erase(m_pendingDestroy.begin() + static_cast<std::ptrdiff_t>(i));
        if (d.object) {
            // An object asked for twice, or already ended along with its parent, is skipped here,
            // so its hooks do not run again.
            if (!d.object->m_destroyed) {
                EndTree(d.object);
                DetachEnded(d.object);
                any = true;
            }
        } else if (d.component && !d.component->m_destroyed) {
            EndComponent(d.component);
            any = true;
        }
    }
    // Freeing waits until the loop is done, because entries still in the list may point at objects
    // that have already ended.
    if (any) FreeEnded();
}

void Engine::RunPendingSceneLoad() {
    if (!m_hasPendingScene) return;
    // Cleared before loading, so a LoadScene made by an Awake of the new scene stays pending for
    // the next frame instead of being wiped.
    m_hasPendingScene = false;
    const std::string path = std::move(m_pendingScene);
    m_pendingScene.clear();
    DoLoad(path, nullptr);
}

void Engine::Compact() {
    if (!m_needsCompact) return;
    m_needsCompact = false;
    auto drop = [](std::vector<Component*>& v) { std::erase(v, nullptr); };
    drop(m_fixedUpdaters);
    drop(m_updaters);
    drop(m_lateUpdaters);
    std::erase_if(m_routines, [](const RoutineEntry& e) { return !e.handle; });
}

// ---------------------------------------------------------------------------------------
// Objects and components

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    return Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

GameObject* Engine::Adopt(std::unique_ptr<GameObject> tree, GameObject* parent) {
    const CurrentScope current(*this);
    GameObject* root = tree.get();
    if (parent && parent->m_destroyed) parent = nullptr;
    root->m_parent = parent;
    root->m_transform.MarkStale();
    if (parent)
        parent->m_children.push_back(std::move(tree));
    else
        m_roots.push_back(std::move(tree));
    root->SetFlagsBelow(parent ? parent->m_activeInHierarchy : true);
    // Register every component first, so an Awake can find any object of the tree live.
    RegisterTree(root);
    if (root->m_activeInHierarchy) Awaken(root);
    return root;
}

void Engine::RegisterTree(GameObject* root) {
    ForEachInTree(root, [&](GameObject* go) {
        go->m_engine = this;
        for (auto& c : go->m_components) {
            c->m_gameObject = go;
            Register(c.get());
        }
    });
}

// Call once per component, after m_hooks is set: a second call would double its updates, and hooks
// missing from the mask are not called. The lists keep the order of registration, which is the
// order the hooks run in.
void Engine::Register(Component* c) {
    c->m_order = m_nextOrder++;
    if (c->m_hooks & kHookFixedUpdate) m_fixedUpdaters.push_back(c);
    if (c->m_hooks & kHookUpdate) m_updaters.push_back(c);
    if (c->m_hooks & kHookLateUpdate) m_lateUpdaters.push_back(c);
}

void Engine::Awaken(GameObject* go) {
    // Asked again for each child, since the hooks of its parent or of earlier siblings may have
    // switched it off.
    if (!go->m_activeInHierarchy || go->m_destroyed) return;
    ObjectActivated(go);
    for (size_t i = 0; i < go->m_children.size(); ++i) Awaken(go->m_children[i].get());
}

// For a component added to an object already in the engine. If the object is inactive, the
// component is only registered, and Awake waits for ObjectActivated.
void Engine::ComponentAttached(Component* c) {
    const CurrentScope current(*this);
    Register(c);
    GameObject* go = c->m_gameObject;
    if (!go->m_activeInHierarchy) return;
    c->m_awakened = true;
    go->m_awakened = true;
    if (c->m_hooks & kHookAwake) c->Awake();
    if (c->m_enabled && !c->m_destroyed && go->m_activeInHierarchy) EnableComponent(c);
}

void Engine::ObjectActivated(GameObject* go) {
    const CurrentScope current(*this);
    go->m_awakened = true;
    // Indexed, because an Awake may add components to this same object. Those have been woken by
    // ComponentAttached already, and m_awakened and m_enabledCalled keep that from happening
    // twice.
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        if (c->m_destroyed) continue;
        if (!c->m_awakened) {
            c->m_awakened = true;
            if (c->m_hooks & kHookAwake) c->Awake();
        }
        // The state is read again after Awake, which may have disabled the component or
        // deactivated the object.
        if (c->m_enabled && !c->m_enabledCalled && !c->m_destroyed && go->m_activeInHierarchy)
            EnableComponent(c);
    }
}

// Routines are ended for good and do not resume when the object is activated again. Timed calls
// are left in place and keep running.
void Engine::ObjectDeactivated(GameObject* go) {
    const CurrentScope current(*this);
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        if (c->m_enabledCalled) DisableComponent(c);
        StopRoutines(c);
    }
}

void Engine::ComponentEnabledChanged(Component* c) {
    const CurrentScope current(*this);
    // Before Awake, or on an inactive object, the new m_enabled value is enough: ObjectActivated
    // reads it when the object becomes active.
    if (c->m_destroyed || !c->m_awakened || !c->m_gameObject->m_activeInHierarchy) return;
    if (c->m_enabled && !c->m_enabledCalled)
        EnableComponent(c);
    else if (!c->m_enabled && c->m_enabledCalled)
        DisableComponent(c);
}

void Engine::EnableComponent(Component* c) {
    c->m_enabledCalled = true;
    if (c->m_hooks & kHookOnEnable) c->OnEnable();
    // Start does not run here but in the next RunStarts, or in the current one if it is still
    // going.
    if (!c->m_started) m_toStart.push_back(c);
}

void Engine::DisableComponent(Component* c) {
    c->m_enabledCalled = false;
    if (c->m_hooks & kHookOnDisable) c->OnDisable();
}

// Only queues the request: the object stays usable until RunDestruction at the end of a frame. The
// delay is in game time, so at timeScale 0 a delayed end waits, while one without delay still goes
// in the next pass.
void Engine::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->m_destroyed) return;
    const double due = m_clock.time + std::max(0.0f, delaySeconds);
    m_pendingDestroy.push_back({object, nullptr, due});
}

void Engine::Destroy(Component* component, float delaySeconds) {
    if (!component || component->m_destroyed) return;
    const double due = m_clock.time + std::max(0.0f, delaySeconds);
    m_pendingDestroy.push_back({nullptr, component, due});
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->m_parent) root = root->m_parent;
    // The mark goes on the root because DoLoad looks only at roots, so the whole tree around the
    // object survives.
    root->m_dontDestroy = true;
}

// Ending is split from freeing so that taking many objects out costs one sweep of the
// engine's lists, not one per component: EndTree and EndComponent run the hooks and mark,
// DetachEnded takes an ended tree out of the scene, FreeEnded sweeps every list once and
// frees what ended.

void Engine::EndTree(GameObject* go) {
    TreeEdits::Note();
    ForEachInTree(go, [](GameObject* o) { o->m_destroyed = true; });
    // OnDisable and OnDestroy, parents before children.
    ForEachInTree(go, [&](GameObject* o) {
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_enabledCalled) DisableComponent(c);
        }
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_destroyed) continue;
            c->m_destroyed = true;
            if (c->m_awakened && (c->m_hooks & kHookOnDestroy)) c->OnDestroy();
        }
    });
}

void Engine::EndComponent(Component* c) {
    TreeEdits::Note();
    if (c->m_enabledCalled) DisableComponent(c);
    c->m_destroyed = true;
    if (c->m_awakened && (c->m_hooks & kHookOnDestroy)) c->OnDestroy();
    m_endedComponents.push_back(c);
}

void Engine::DetachEnded(GameObject* go) {
    TreeEdits::Note();
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = go->m_parent) {
        auto& list = p->m_children;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == go) {
                owned = std::move(*it);
                list.erase(it);
                break;
            }
    } else {
        owned = ReleaseRoot(go);
    }
    if (owned) m_graveyard.push_back(std::move(owned));
}

void Engine::FreeEnded() {
    auto gone = [](const Component* c) { return c && c->m_destroyed; };
    std::erase_if(m_toStart, gone);
    std::erase_if(m_fixedUpdaters, gone);
    std::erase_if(m_updaters, gone);
    std::erase_if(m_lateUpdaters, gone);
    std::erase_if(m_invocations, [](const Invocation& inv) { return inv.component->m_destroyed; });
    for (auto& e : m_routines)
        if (e.handle && e.owner && e.owner->m_destroyed) EndRoutine(e);
    // Nothing may point at what ended any more.
    std::erase_if(m_pendingDestroy, [](const PendingDestroy& d) {
        return (d.object && d.object->m_destroyed) || (d.component && d.component->m_destroyed);
    });
    for (Component* c : m_endedComponents) {
        auto& list = c->m_gameObject->m_components;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == c) {
                list.erase(it);
                break;
            }
    }
    m_endedComponents.clear();
    for (auto& tree : m_graveyard) {
        ForEachInTree(tree.get(), [](GameObject* o) { o->m_engine = nullptr; });
        if (const void* key = tree->m_poolKey; key && Recycle(*tree))
            m_pool.Put(key, std::move(tree));
    }
    m_graveyard.clear();
}

bool Engine::Recycle(GameObject& tree) {
    if (!m_pool.Fits(tree.m_poolKey, tree)) return false;
    for (auto& c : tree.m_components)
        if (!c->Recycle()) return false;
    tree.Renew();
    return true;
}

// All trees run their hooks before any is freed, so an OnDestroy can still reach objects of the
// other trees.
void Engine::DestroyTrees(const std::vector<GameObject*>& trees) {
    for (GameObject* go : trees)
        if (!go->m_destroyed) EndTree(go);
    // Roots leave the root list in one pass; children leave their parents one by one.
    for (GameObject* go : trees)
        if (go->m_parent) DetachEnded(go);
    for (auto& r : m_roots)
        if (r && r->m_destroyed) m_graveyard.push_back(std::move(r));
    std::erase(m_roots, nullptr);
    FreeEnded();
}

void Engine::DestroyNow(GameObject* go) {
    if (go->m_destroyed && !go->m_engine) return;
    EndTree(go);
    DetachEnded(go);
    FreeEnded();
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->m_destroyed) return;
    EndComponent(c);
    FreeEnded();
}

// Gives ownership to the caller without running hooks, or returns null if go is not a root.
std::unique_ptr<GameObject> Engine::ReleaseRoot(GameObject* go) {
    for (auto it = m_roots.begin(); it != m_roots.end(); ++it)
        if (it->get() == go) {
            std::unique_ptr<GameObject> owned = std::move(*it);
            m_roots.erase(it);
            return owned;
        }
    return nullptr;
}

// Only stores the root; unlike Adopt, it does not register or wake it.
void Engine::AddRoot(std::unique_ptr<GameObject> go) {
    if (go) m_roots.push_back(std::move(go));
}

// For "A/B/C" it looks for a root named A and leaves "B/C" to that root's Transform. If several
// roots share the name, the next is tried when the rest of the path is not found. Inactive roots
// count too.
GameObject* Engine::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& r : m_roots) {
        if (r->m_destroyed || r->m_name != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    for (const auto& r : m_roots) {
        ForEachInTree(r.get(), [&](GameObject* o) {
            // The walk of a tree cannot be cut short, so the check on found keeps the first match.
            if (!found && o->m_activeInHierarchy && !o->m_destroyed && o->m_tag == tag) found = o;
        });
        if (found) break;
    }
    return found;
}

// Appends to out without clearing it.
void Engine::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (const auto& r : m_roots)
        ForEachInTree(r.get(), [&](GameObject* o) {
            if (o->m_activeInHierarchy && !o->m_destroyed && o->m_tag == tag) out.push_back(o);
        });
}

void Engine::SendApplicationPause(bool paused) {
    const CurrentScope current(*this);
    std::vector<Component*> receivers;
    for (const auto& r : m_roots)
        ForEachInTree(r.get(), [&](GameObject* o) {
            for (auto& c : o->m_components)
                if ((c->m_hooks & kHookOnApplicationPause) && c->isActiveAndEnabled())
                    receivers.push_back(c.get());
        });
    // Receivers were chosen before the first hook ran, so one that an earlier receiver disables
    // still gets its call.
    for (Component* c : receivers)
        if (!c->m_destroyed) c->OnApplicationPause(paused);
}

// ---------------------------------------------------------------------------------------
// Timed calls and routines

void Engine::ScheduleInvoke(Component* c, const MethodInfo* m, float delay, float repeat) {
    // The component need not be enabled or active. A negative delay counts as zero, and
    // m_invokeSeq settles the order of calls due at the same time.
    if (!c || c->m_destroyed || !m) return;
    m_invocations.push_back(
        {c, m, m_clock.time + std::max(0.0f, delay), std::max(0.0f, repeat), m_invokeSeq++});
}

// A null method means every timed call of the component.
void Engine::CancelInvokes(const Component* c, const MethodInfo* m) {
    std::erase_if(m_invocations, [&](const Invocation& inv) {
        return inv.component == c && (!m || inv.method == m);
    });
}

bool Engine::HasInvoke(const Component* c, const MethodInfo* m) const {
    for (const auto& inv : m_invocations)
        if (inv.component == c && (!m || inv.method == m)) return true;
    return false;
}

// Takes over the coroutine in every case: one that cannot run on its owner is destroyed at once.
// The object must be active, but the component may be disabled.
void Engine::AddRoutine(Component* owner, Routine::Handle h) {
    if (!owner || owner->m_destroyed || !owner->m_gameObject->m_activeInHierarchy) {
        h.destroy();
        return;
    }
    m_routines.push_back({owner, h});
}

void Engine::StopRoutines(const Component* owner) {
    for (auto& e : m_routines)
        if (e.owner == owner && e.handle) EndRoutine(e);
}

void Engine::EndRoutine(RoutineEntry& e) {
    if (e.handle == m_runningRoutine) {
        // It is running right now; it ends when it next suspends.
        m_stopRunning = true;
        return;
    }
    e.handle.destroy();
    e.handle = {};
    e.owner = nullptr;
    m_needsCompact = true;
}

// ---------------------------------------------------------------------------------------
// Scenes

void Engine::SetSceneSource(std::unique_ptr<SceneSource> source) {
    m_sceneSource = std::move(source);
}

void Engine::LoadScene(int buildIndex) {
    std::string path, error;
    if (!m_sceneSource || !m_sceneSource->ScenePath(buildIndex, path, error)) {
        m_lastLoadError = m_sceneSource ? error : "no scene source";
        Log::Warn("scene load failed: " + m_lastLoadError);
        return;
    }
    LoadScene(path);
}

void Engine::LoadScene(const std::string& path) {
    // A second request before the load replaces the first.
    m_pendingScene = path;
    m_hasPendingScene = true;
}

bool Engine::LoadSceneNow(int buildIndex, std::string* error) {
    std::string path, err;
    if (!m_sceneSource || !m_sceneSource->ScenePath(buildIndex, path, err)) {
        m_lastLoadError = m_sceneSource ? err : "no scene source";
        if (error) *error = m_lastLoadError;
        return false;
    }
    return DoLoad(path, error);
}

// Loads before returning, so pointers to objects of the old scene are dead after a success.
bool Engine::LoadSceneNow(const std::string& path, std::string* error) {
    return DoLoad(path, error);
}

bool Engine::DoLoad(const std::string& path, std::string* error) {
    const CurrentScope current(*this);
    std::vector<std::unique_ptr<GameObject>> built;
    std::string err;
    if (!m_sceneSource) err = "no scene source";
    if (!m_sceneSource || !m_sceneSource->Build(path, built, err)) {
        m_lastLoadError = err;
        Log::Warn("scene load failed: " + err);
        if (error) *error = err;
        return false;
    }
    m_lastLoadError.clear();
    for (auto& m : m_modules) m->OnSceneUnloading();
    // Unload: every root but the survivors, newest first, in one sweep.
    std::vector<GameObject*> doomed;
    doomed.reserve(m_roots.size());
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it)
        if (!(*it)->m_dontDestroy) doomed.push_back(it->get());
    DestroyTrees(doomed);
    // Spares of the last scene's templates; the new scene's objects put aside their own.
    m_pool.Clear();

    m_clock.levelStartTime = m_clock.time;
    m_sceneIndex = m_sceneSource->BuildIndexOf(path);
    m_scenePath = path;
    m_sceneLoads++;
    // Register all roots, then wake them in file order. What play makes at the top level
    // (a jump's dust, a thrown item) joins the roots: room for it now, not at its first peak.
    m_roots.reserve(m_roots.size() + built.size() + kPlayRoots);
    std::vector<GameObject*> roots;
    for (auto& b : built) {
        GameObject* root = b.get();
        root->m_parent = nullptr;
        root->m_transform.MarkStale();
        m_roots.push_back(std::move(b));
        root->SetFlagsBelow(true);
        RegisterTree(root);
        roots.push_back(root);
    }
    for (GameObject* root : roots)
        if (!root->m_destroyed) Awaken(root);
    return true;
}

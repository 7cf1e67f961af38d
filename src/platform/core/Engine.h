#pragma once
// The engine: the running scene's objects, the frame, time, random numbers, timed calls,
// routines, destruction and scene loads, and the lists of live instances that component types
// keep (cameras, lights, characters). Tests make a fresh engine per case.
//
// Several engines may live side by side in one process (tests, tools); each owns its scene
// and nothing of it shows in another. Objects and components reach their own engine through
// their object (GameObject::engine). Code without an object (Time, Random, Camera::main,
// the static lists of component types) asks Engine::Current(): the game is single-threaded,
// so "current" is simply the engine that is running code right now. Every engine call that
// runs component hooks or module code (Frame, LoadSceneNow, Adopt and so Instantiate and
// CreateObject, activation and enabling changes, SendApplicationPause, the destructor's
// teardown) makes its engine current for its duration with a CurrentScope and gives the
// previous one back after. Between such calls the current engine is the most recently made
// one still alive; a test or tool that asks static lists about another one says so with a
// CurrentScope of its own.
//
// One frame runs these phases, in this order (FramePhase). Modules take part through the
// hook named for the phase; within a phase they run in the order of their ModuleSlot.
//   1. Input        modules' OnInput: the window pumps its events, devices and injected
//                   input become this frame's input, pointers reach the UI
//   2. Start        modules' OnStart (the navigation bakes a new scene's mesh, applies
//                   carving and links, and seats agents where their objects are), then Start
//                   for components that have not started
//   3. FixedSteps   zero or more steps from the scaled frame time: FixedUpdate, then the
//                   modules' OnFixedStep (the physics step and its trigger and contact events)
//   4. Update       Update, then the modules' OnUpdate (navigation agents step along their
//                   paths toward what Update asked of them)
//   5. TimedCalls   timed calls and routines whose wait is over (game time)
//   6. Animation    modules' OnAnimation (animators pose their skeletons)
//   7. LateUpdate   LateUpdate, then the modules' OnLateUpdate (the audio mixer takes the
//                   frame's sounds; recorders read the settled frame)
//   8. Destruction  objects whose end came, then a requested scene load
//   9. Render       modules' OnRender (windowed only: there is no render module headless)

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"

// The phases of one frame, in order (the header comment above says what each does).
enum class FramePhase {
    Input,
    Start,
    FixedSteps,
    Update,
    TimedCalls,
    Animation,
    LateUpdate,
    Destruction,
    Render
};

// Where a module stands among the others in every phase it takes part in. This list is the
// one place that states the order; modules added to the same slot keep the order they were
// added in.
enum class ModuleSlot : int {
    // The window: pumps the window system's one event queue, and draws the frame.
    Window,
    // Keyboard, mouse, touches, gamepads and injected input, after the window's events.
    Input,
    // Pointer events reach the widgets after the frame's input is known.
    Ui,
    // The physics world: steps after every FixedUpdate.
    Physics,
    // The navigation mesh and its agents: after physics has moved the bodies they follow.
    Navigation,
    // Animators: after the frame's game logic set their parameters.
    Animation,
    // The mixer: after everything that may play a sound this frame.
    Audio,
    // Game-side modules (the headless recorders): after the whole platform.
    Game,
};

// A service that takes part in the frame: physics, animation, input, audio, rendering.
// A type may name its place with `static constexpr ModuleSlot kSlot`; without one it runs
// with the game's modules.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Input phase: this frame's input.
    virtual void OnInput() {}
    // Start phase, before any component's Start.
    virtual void OnStart() {}
    // One physics step of `dt` seconds, after every FixedUpdate of the step.
    virtual void OnFixedStep(float /*dt*/) {}
    // Update phase, after every component's Update; `dt` is the scaled frame time.
    virtual void OnUpdate(float /*dt*/) {}
    // Animation phase; `dt` is the scaled frame time.
    virtual void OnAnimation(float /*dt*/) {}
    // LateUpdate phase, after every component's LateUpdate; `dt` is the scaled frame time.
    virtual void OnLateUpdate(float /*dt*/) {}
    // Render phase (last in the frame).
    virtual void OnRender() {}
    // The running scene's objects are about to go (a scene load).
    virtual void OnSceneUnloading() {}

private:
    friend class Engine;
    ModuleSlot m_slot = ModuleSlot::Game;
};

// A part of the engine that other code looks up but that takes no part in the frame (the
// platform's context, the preferences store).
class EngineService {
public:
    virtual ~EngineService() = default;
};

// Builds scene objects from scene files; the scene module provides it.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // The scene file of a build index; false with a message when there is none.
    virtual bool ScenePath(int buildIndex, std::string& path, std::string& error) = 0;
    // The build index of a scene file, or -1.
    virtual int BuildIndexOf(const std::string& path) = 0;
    // Builds every root object of the scene without running any hook. On failure nothing is
    // built and `error` holds one message naming the file and the JSON path of the fault.
    virtual bool Build(const std::string& path, std::vector<std::unique_ptr<GameObject>>& roots,
                       std::string& error) = 0;
};

struct EngineConfig {
    uint64_t seed = 1;
    float fixedDeltaTime = 0.02f;
    // Folder of scenes, templates and data; the build's own assets by default.
    std::filesystem::path assetDir;
};

class Engine {
public:
    explicit Engine(const EngineConfig& config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine running code right now (see above); throws std::logic_error when no engine
    // is alive.
    static Engine& Current();
    // The same, or null when no engine is alive.
    static Engine* CurrentOrNull();

    // Makes an engine current for the life of the guard, then gives back the one that was
    // current before (or, should that one have gone meanwhile, the most recently made engine
    // still alive). Guards nest.
    class CurrentScope {
    public:
        explicit CurrentScope(Engine& engine);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Engine* m_engine;
        Engine* m_outer;
    };

    // Runs one frame of `unscaledDt` seconds.
    void Frame(float unscaledDt);

    // --- Objects -----------------------------------------------------------------------
    // A new, empty, active object in the running scene (under `parent` if given).
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Brings a built tree into the running scene under `parent` (null: as a root), then runs
    // Awake and OnEnable of its active components, depth-first.
    GameObject* Adopt(std::unique_ptr<GameObject> tree, GameObject* parent = nullptr);
    // Ends an object (and its children) or a component at the end of this frame, or after
    // `delaySeconds` of game time.
    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component, float delaySeconds = 0.0f);
    // Keeps a root object (the root of `object`) alive across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return m_roots; }
    // An object by path of names from the root ("Course/Finish"), active or not, or null.
    GameObject* Find(std::string_view path) const;
    // The first active object with the tag, or null.
    GameObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& r : m_roots)
            if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& r : m_roots) r->GetComponentsInChildren<T>(out, includeInactive);
    }

    // --- Live lists ----------------------------------------------------------------------
    // This engine's list of live instances of T, made empty on first use. A component type
    // that others must find without walking the scene joins its list from a hook (OnEnable
    // or Awake) and leaves it from the matching one (OnDisable or OnDestroy), through its
    // own object's engine; the list keeps joining order, which play depends on. Joining and
    // leaving allocate nothing once the list has grown to the scene's size (it starts with
    // room for 256).
    template <class T>
    std::vector<T*>& Live();
    // The current engine's list of T; an empty list when no engine is alive.
    template <class T>
    static const std::vector<T*>& LiveOnCurrent();

    // --- Scenes ------------------------------------------------------------------------
    void SetSceneSource(std::unique_ptr<SceneSource> source);
    SceneSource* sceneSource() const { return m_sceneSource.get(); }
    // Requests a full scene load at the end of this frame.
    void LoadScene(int buildIndex);
    void LoadScene(const std::string& path);
    // Loads at once (between frames: start-up, tests). False with the message on failure,
    // leaving the running scene as it was.
    bool LoadSceneNow(int buildIndex, std::string* error = nullptr);
    bool LoadSceneNow(const std::string& path, std::string* error = nullptr);
    int activeSceneIndex() const { return m_sceneIndex; }
    const std::string& activeScenePath() const { return m_scenePath; }
    // The message of the last failed load ("" when the last load went well).
    const std::string& lastLoadError() const { return m_lastLoadError; }
    int sceneLoads() const { return m_sceneLoads; }

    // --- Modules and services ----------------------------------------------------------
    // Adds a module at its type's slot (M::kSlot, else ModuleSlot::Game), after the modules
    // already there.
    template <class M>
    M* AddModule(std::unique_ptr<M> module) {
        return AddModule(SlotOf<M>(), std::move(module));
    }
    // Adds a module at `slot`, after the modules already there.
    template <class M>
    M* AddModule(ModuleSlot slot, std::unique_ptr<M> module) {
        M* raw = module.get();
        module->m_slot = slot;
        auto at = m_modules.begin();
        while (at != m_modules.end() && (*at)->m_slot <= slot) ++at;
        m_modules.insert(at, std::move(module));
        return raw;
    }
    template <class M>
    M* Module() const {
        for (const auto& m : m_modules)
            if (auto* t = dynamic_cast<M*>(m.get())) return t;
        return nullptr;
    }
    // Calls f(T&) for every module that is a T, in frame order.
    template <class T, class F>
    void ForEachModule(F&& f) const {
        for (const auto& m : m_modules)
            if (auto* t = dynamic_cast<T*>(m.get())) f(*t);
    }
    // Adds a service; one of each type (a second of the same type is refused: null).
    template <class S>
    S* AddService(std::unique_ptr<S> service) {
        if (Service<S>()) return nullptr;
        S* raw = service.get();
        m_services.push_back(std::move(service));
        return raw;
    }
    // The service that is an S, or null.
    template <class S>
    S* Service() const {
        for (const auto& s : m_services)
            if (auto* t = dynamic_cast<S*>(s.get())) return t;
        return nullptr;
    }
    Rng& rng() { return m_rng; }
    Layers& layers() { return m_layers; }
    // Spare instances of templates (ObjectPool.h); emptied at every scene load.
    ObjectPool& pool() { return m_pool; }
    const std::filesystem::path& assetDir() const { return m_assetDir; }
    // Tells every component with OnApplicationPause (window focus, app in background).
    void SendApplicationPause(bool paused);

    // --- Time (read through Time::) ----------------------------------------------------
    struct Clock {
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1.0f;
        double time = 0.0;
        double unscaledTime = 0.0;
        double levelStartTime = 0.0;
        double fixedTime = 0.0;
        double accumulator = 0.0;
        long long frameCount = 0;
        bool inFixedStep = false;
        // Fixed steps run so far.
        long long fixedSteps = 0;
    };
    Clock& clock() { return m_clock; }
    const Clock& clock() const { return m_clock; }

    // --- Used by Component ---------------------------------------------------------------
    void ScheduleInvoke(Component* c, const MethodInfo* m, float delay, float repeat);
    void CancelInvokes(const Component* c, const MethodInfo* m);
    bool HasInvoke(const Component* c, const MethodInfo* m) const;
    void AddRoutine(Component* owner, Routine::Handle h);
    void StopRoutines(const Component* owner);
    // Called by objects and components as their state changes.
    void ComponentAttached(Component* c);
    void ComponentEnabledChanged(Component* c);
    void ObjectActivated(GameObject* go);
    void ObjectDeactivated(GameObject* go);
    // Re-parenting of live roots (Transform::SetParent).
    std::unique_ptr<GameObject> ReleaseRoot(GameObject* go);
    void AddRoot(std::unique_ptr<GameObject> go);

private:
    struct Invocation {
        Component* component;
        const MethodInfo* method;
        double due;
        float repeat;
        uint64_t seq;
    };
    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
    };
    struct PendingDestroy {
        GameObject* object;
        Component* component;
        double due;
    };

    template <class M>
    static constexpr ModuleSlot SlotOf() {
        if constexpr (requires { M::kSlot; })
            return M::kSlot;
        else
            return ModuleSlot::Game;
    }
    void RunStarts();
    void RunFixedSteps();
    void RunHook(std::vector<Component*>& list, uint32_t bit, void (Component::*hook)());
    void RunTimedCalls();
    void RunRoutines();
    void RunDestruction();
    void RunPendingSceneLoad();
    void RegisterTree(GameObject* root);
    void Register(Component* c);
    void Awaken(GameObject* go);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void DestroyTrees(const std::vector<GameObject*>& trees);
    void EndTree(GameObject* go);
    void EndComponent(Component* c);
    void DetachEnded(GameObject* go);
    void FreeEnded();
    // Puts an ended, detached tree with a pool key back as it was built; false when it
    // cannot come back and is to be freed.
    bool Recycle(GameObject& tree);
    // Ends one routine now, or when it next suspends if it is the one running.
    void EndRoutine(RoutineEntry& e);
    void Compact();
    bool DoLoad(const std::string& path, std::string* error);

    // One live list; the base lets the engine own lists of every element type.
    struct LiveListBase {
        virtual ~LiveListBase() = default;
    };
    template <class T>
    struct LiveList final : LiveListBase {
        std::vector<T*> items;
    };
    // A process-wide number per element type, 0, 1, 2, ... in order of first use; it indexes
    // every engine's m_live.
    static size_t NextLiveListId();
    template <class T>
    static size_t LiveListId() {
        static const size_t id = NextLiveListId();
        return id;
    }

    // The engine made before this one that is still alive (the chain of live engines).
    Engine* m_previous = nullptr;
    Clock m_clock;
    Rng m_rng;
    Layers m_layers;
    std::filesystem::path m_assetDir;
    // In frame order (by slot).
    std::vector<std::unique_ptr<EngineModule>> m_modules;
    std::vector<std::unique_ptr<EngineService>> m_services;
    std::unique_ptr<SceneSource> m_sceneSource;

    std::vector<std::unique_ptr<GameObject>> m_roots;
    uint64_t m_nextOrder = 1;
    std::vector<Component*> m_toStart;
    std::vector<Component*> m_fixedUpdaters;
    std::vector<Component*> m_updaters;
    std::vector<Component*> m_lateUpdaters;
    bool m_needsCompact = false;

    std::vector<Invocation> m_invocations;
    uint64_t m_invokeSeq = 0;
    std::vector<RoutineEntry> m_routines;
    // Roots a scene's play may add beyond the scene's own (reserved at every load).
    static constexpr size_t kPlayRoots = 256;
    Routine::Handle m_runningRoutine;
    bool m_stopRunning = false;
    std::vector<PendingDestroy> m_pendingDestroy;
    // Ended this pass, freed by FreeEnded.
    std::vector<std::unique_ptr<GameObject>> m_graveyard;
    std::vector<Component*> m_endedComponents;
    ObjectPool m_pool;

    std::string m_pendingScene;
    bool m_hasPendingScene = false;
    int m_sceneIndex = -1;
    std::string m_scenePath;
    std::string m_lastLoadError;
    int m_sceneLoads = 0;

    // Live lists by LiveListId; null where this engine never used that type's list.
    std::vector<std::unique_ptr<LiveListBase>> m_live;
};

template <class T>
std::vector<T*>& Engine::Live() {
    const size_t id = LiveListId<T>();
    if (id >= m_live.size()) m_live.resize(id + 1);
    std::unique_ptr<LiveListBase>& slot = m_live[id];
    if (!slot) {
        auto list = std::make_unique<LiveList<T>>();
        // Room for a busy scene's worth, so joining in play seldom grows the list.
        list->items.reserve(256);
        slot = std::move(list);
    }
    return static_cast<LiveList<T>&>(*slot).items;
}

template <class T>
const std::vector<T*>& Engine::LiveOnCurrent() {
    static const std::vector<T*> none;
    Engine* e = CurrentOrNull();
    return e ? e->Live<T>() : none;
}

// Shorthands for game code, on the current engine.
inline void Destroy(GameObject* object, float delaySeconds = 0.0f) {
    Engine::Current().Destroy(object, delaySeconds);
}
inline void Destroy(Component* component, float delaySeconds = 0.0f) {
    Engine::Current().Destroy(component, delaySeconds);
}
inline void DontDestroyOnLoad(GameObject* object) {
    Engine::Current().DontDestroyOnLoad(object);
}

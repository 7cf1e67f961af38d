// The frame: lifecycle order, fixed steps under time scales, timed calls, routines, messages,
// activation and destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/HeapCounter.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Reflect.h"

namespace {

// Steps an engine frame by frame with small components and modules that write each hook they get
// to this one shared trace, then compares the trace, counters and lookups with what the frame
// should do. The fixture empties the trace before each test, and tests that care about only part
// of a run empty it again at that point. Timed calls and messages find their methods by name
// through the tables declared with WOBBLE_COMPONENT. Most timing checks count frames of a sixtieth
// of a second up to the frame where something falls due.
std::vector<std::string> g_trace;

// Records every hook it gets, tagged with its object's name.
class CoreTracer : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        Note("FixedUpdate");
        // Kept for the time scale test, which shows that the scale changes how many steps run and
        // not how long each one is.
        fixedDeltas.push_back(Time::DeltaTime());
    }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Ping() {
        Note("Ping");
        pings++;
    }
    void Reset(int checkpoint) {
        Note("Reset" + std::to_string(checkpoint));
        lastReset = checkpoint;
    }

    // Clears the flag without checking whether another pulse still wants it, so of two overlapping
    // pulses the first to end switches it off for both.
    Routine Pulse(float wait) {
        flag = true;
        co_await WaitForSeconds(wait);
        flag = false;
    }
    // Has no end of its own: ticks stops growing only when the engine drops the routine.
    Routine Counter() {
        for (;;) {
            ticks++;
            co_await NextFrame();
        }
    }

    // Gives entries such as "A.Start"; the object name in front lets TraceOf pick out one object's
    // hooks.
    void Note(const std::string& what) { g_trace.push_back(gameObject().name() + "." + what); }

    int pings = 0;
    int lastReset = -1;
    bool flag = false;
    int ticks = 0;
    std::vector<float> fixedDeltas;
};

// A second receiver of "Reset" with its own method table.
class CoreResetListener : public Component {
public:
    void Reset(int checkpoint) { got = checkpoint; }
    int got = -1;
};

// Only an Update hook: it must still be called, and only after Start time.
class CoreSpawner : public Component {
public:
    void Update() override {
        if (!spawned) {
            // Set before the child is made and never cleared, so later updates add no more
            // children.
            spawned = true;
            gameObject().engine()->CreateObject("Child")->AddComponent<CoreTracer>();
        }
    }
    bool spawned = false;
};

// Does its work without touching the heap, to check the engine's own frame cost.
class CoreQuiet : public Component {
public:
    void FixedUpdate() override { fixedSteps++; }
    void Update() override { updates++; }
    void Tick() { ticks++; }
    Routine Pulse(float wait) {
        flag = true;
        co_await WaitForSeconds(wait);
        flag = false;
    }
    int fixedSteps = 0;
    int updates = 0;
    int ticks = 0;
    bool flag = false;
};

}  // namespace

// Invoke and SendMessage look methods up by name here, so a method they should reach has to be
// listed.
WOBBLE_COMPONENT(CoreTracer) {
    WOBBLE_METHOD(Ping);
    WOBBLE_METHOD(Reset);
}
WOBBLE_COMPONENT(CoreResetListener) {
    WOBBLE_METHOD(Reset);
}
// The table is empty, yet Update is still called: lifecycle hooks need no entry.
WOBBLE_COMPONENT(CoreSpawner) {}
WOBBLE_COMPONENT(CoreQuiet) {
    WOBBLE_METHOD(Tick);
}

namespace {

// Shorter than the fixed step of 0.02 s, so some frames run no fixed step: six frames make 0.1 s
// and five steps.
constexpr float kDt = 1.0f / 60.0f;

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trace is a global that outlives each test, so entries from the one before have to
        // go.
        g_trace.clear();
        Log::SetEcho(false);
    }
    // Echo is a global setting too, and is put back for whatever test runs next.
    void TearDown() override { Log::SetEcho(true); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }
    // Returns the matching entries with the prefix cut off. The prefix may end inside a hook name:
    // "Ball.OnD" picks out OnDisable and OnDestroy and leaves "isable" and "estroy". Searching
    // with rfind from position 0 can match only at the start of an entry.
    std::vector<std::string> TraceOf(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& s : g_trace)
            if (s.rfind(prefix, 0) == 0) out.push_back(s.substr(prefix.size()));
        return out;
    }
    Engine engine;
};

TEST_F(FrameTest, LifecycleRunsInFrameOrder) {
    GameObject* a = engine.CreateObject("A");
    a->AddComponent<CoreTracer>();
    // Awake and OnEnable at once; Start waits for the first frame.
    EXPECT_EQ(TraceOf("A."), (std::vector<std::string>{"Awake", "OnEnable"}));
    g_trace.clear();
    engine.Frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(TraceOf("A."),
              (std::vector<std::string>{"Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(FrameTest, ObjectMadeDuringUpdateStartsNextFrame) {
    engine.CreateObject("S")->AddComponent<CoreSpawner>();
    // The child appears during Update, when this frame's Start phase has passed, so it gets only
    // the two hooks that AddComponent triggers at once.
    engine.Frame(kDt);
    EXPECT_EQ(TraceOf("Child."), (std::vector<std::string>{"Awake", "OnEnable"}));
    g_trace.clear();
    engine.Frame(kDt);
    const auto t = TraceOf("Child.");
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front(), "Start");
}

TEST_F(FrameTest, FixedStepsFollowTheTimeScale) {
    struct Case {
        float scale;
        long long steps;
    };
    for (const Case c : {Case{1.0f, 50}, Case{0.5f, 25}, Case{0.0f, 0}, Case{2.0f, 100}}) {
        // Each case gets its own engine, so the step count begins at zero.
        Engine e;
        CoreTracer* t = e.CreateObject("T")->AddComponent<CoreTracer>();
        Time::SetTimeScale(c.scale);
        // Sixty frames make one real second, so game time comes to the scale itself: at 0.5 that
        // is 0.5 s, or 25 steps of 0.02 s.
        for (int i = 0; i < 60; ++i) e.Frame(kDt);
        EXPECT_EQ(e.clock().fixedSteps, c.steps) << "time scale " << c.scale;
        EXPECT_EQ(static_cast<long long>(t->fixedDeltas.size()), c.steps);
        for (float d : t->fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
        EXPECT_NEAR(Time::GameTime(), c.scale * 1.0, 1e-6);
    }
}

TEST_F(FrameTest, TimedCallsFireOnceAndCanBeCancelled) {
    CoreTracer* t = engine.CreateObject("T")->AddComponent<CoreTracer>();
    t->Invoke("Ping", 0.5f);
    EXPECT_TRUE(t->IsInvoking("Ping"));
    Run(29);  // 0.483 s
    EXPECT_EQ(t->pings, 0);
    Run(1);  // 0.5 s
    EXPECT_EQ(t->pings, 1);
    Run(60);
    EXPECT_EQ(t->pings, 1);
    EXPECT_FALSE(t->IsInvoking("Ping"));

    t->Invoke("Ping", 0.2f);
    t->Invoke("Ping", 0.3f);
    // Two calls are pending under this name and one cancel removes both, so the count stays at 1.
    t->CancelInvoke("Ping");
    Run(60);
    EXPECT_EQ(t->pings, 1);

    t->InvokeRepeating("Ping", 0.1f, 0.25f);
    Run(60);  // fires at 0.1, 0.35, 0.6, 0.85
    // One ping from before plus the four repeats; the next repeat is due at 1.1 s, after the
    // cancel.
    EXPECT_EQ(t->pings, 5);
    // Without a name the cancel covers the repeating call too; if it went on, the next second
    // would bring four more pings.
    t->CancelInvoke();
    Run(60);
    EXPECT_EQ(t->pings, 5);
}

TEST_F(FrameTest, TimedCallsKeepRunningOnInactiveObjects) {
    GameObject* go = engine.CreateObject("Tile");
    CoreTracer* t = go->AddComponent<CoreTracer>();
    t->Invoke("Ping", 0.1f);
    // Deactivation comes while the call is pending and leaves it running, unlike routines, which
    // end when their object is switched off.
    go->SetActive(false);
    Run(12);
    EXPECT_EQ(t->pings, 1);
}

TEST_F(FrameTest, TimedCallsEndWithTheirComponent) {
    GameObject* go = engine.CreateObject("T");
    CoreTracer* t = go->AddComponent<CoreTracer>();
    t->Invoke("Ping", 0.5f);
    // The object goes at the end of the next frame, long before the call falls due at frame 30.
    engine.Destroy(go);
    Run(60);  // must not call into freed memory (ASan watches)
    EXPECT_EQ(engine.Find("T"), nullptr);
}

TEST_F(FrameTest, TimedCallToUnknownMethodIsLogged) {
    CoreTracer* t = engine.CreateObject("T")->AddComponent<CoreTracer>();
    t->Invoke("Nope", 0.1f);
    // No frame has run yet, so the unknown name must be reported by Invoke itself and not when the
    // delay ends.
    ASSERT_FALSE(Log::History().empty());
    EXPECT_NE(Log::History().back().find("Nope"), std::string::npos);
    // Goes past the 0.1 s delay, so anything still pending for the unknown name would come due
    // here.
    Run(10);
}

TEST_F(FrameTest, RoutineRunsFirstStepAtOnceAndWaitsInGameTime) {
    CoreTracer* t = engine.CreateObject("T")->AddComponent<CoreTracer>();
    t->StartRoutine(t->Pulse(0.2f));
    EXPECT_TRUE(t->flag);  // the first step ran in the call
    // Eleven frames make 0.183 s, just short of the wait.
    Run(11);
    EXPECT_TRUE(t->flag);
    Run(1);  // 0.2 s
    EXPECT_FALSE(t->flag);
}

TEST_F(FrameTest, RoutinesHoldAtTimeScaleZero) {
    CoreTracer* t = engine.CreateObject("T")->AddComponent<CoreTracer>();
    t->StartRoutine(t->Pulse(0.2f));
    Time::SetTimeScale(0.0f);
    // Ten seconds of frames go by, but game time stands still, so the 0.2 s wait does not run down
    // until the scale is back at 1.
    Run(600);
    EXPECT_TRUE(t->flag);
    Time::SetTimeScale(1.0f);
    Run(12);
    EXPECT_FALSE(t->flag);
}

TEST_F(FrameTest, OverlappingPulsesAreNotMerged) {
    CoreTracer* t = engine.CreateObject("T")->AddComponent<CoreTracer>();
    t->StartRoutine(t->Pulse(0.2f));
    Run(6);
    // Started at 0.1 s, so this pulse lasts until 0.3 s, while the first one ends at 0.2 s.
    t->StartRoutine(t->Pulse(0.2f));
    Run(6);  // the first ends and clears the flag while the second still runs
    EXPECT_FALSE(t->flag);
}

TEST_F(FrameTest, RoutinesStopWhenTheObjectIsDeactivated) {
    GameObject* go = engine.CreateObject("T");
    CoreTracer* t = go->AddComponent<CoreTracer>();
    t->StartRoutine(t->Counter());
    Run(5);
    // One tick from the step that runs inside StartRoutine and one from each of the five frames.
    EXPECT_EQ(t->ticks, 6);
    go->SetActive(false);
    Run(5);
    // Switching the object back on does not revive the routine, so the count is still 6 at the
    // end.
    go->SetActive(true);
    Run(5);
    EXPECT_EQ(t->ticks, 6);
}

TEST_F(FrameTest, NamedMessagesReachEveryReceiver) {
    GameObject* bot = engine.CreateObject("Bot");
    CoreTracer* t = bot->AddComponent<CoreTracer>();
    CoreResetListener* l = bot->AddComponent<CoreResetListener>();
    bot->AddComponent<CoreSpawner>();  // has no "Reset": no error
    bot->SendMessage("Reset", 3);
    EXPECT_EQ(t->lastReset, 3);
    EXPECT_EQ(l->got, 3);

    GameObject* rock = engine.CreateObject("Rock");
    rock->AddComponent<CoreSpawner>();
    rock->SendMessage("Reset", 1);  // nobody listens: nothing happens
    engine.CreateObject("Empty")->SendMessage("MakeJump");

    bot->SetActive(false);
    bot->SendMessage("Reset", 7);  // inactive objects receive nothing
    EXPECT_EQ(l->got, 3);
}

TEST_F(FrameTest, DelayedDestructionWaitsItsTime) {
    GameObject* go = engine.CreateObject("Ball");
    engine.CreateObject("Inner", go)->AddComponent<CoreTracer>();
    go->AddComponent<CoreTracer>();
    engine.Destroy(go, 1.0f);
    // 59 frames make 0.983 s; the sixtieth reaches the full second.
    Run(59);
    EXPECT_NE(engine.Find("Ball"), nullptr);
    EXPECT_TRUE(TraceOf("Ball.OnDestroy").empty());
    Run(1);
    EXPECT_EQ(engine.Find("Ball"), nullptr);
    EXPECT_EQ(TraceOf("Ball.OnD"), (std::vector<std::string>{"isable", "estroy"}));
    // Inner was not destroyed by name: it ends along with its parent and gets the same two hooks.
    EXPECT_EQ(TraceOf("Inner.OnD"), (std::vector<std::string>{"isable", "estroy"}));
}

TEST_F(FrameTest, DestroyNowStillLetsTheFrameFinish) {
    GameObject* go = engine.CreateObject("Box");
    go->AddComponent<CoreTracer>();
    engine.Destroy(go);
    EXPECT_NE(engine.Find("Box"), nullptr);  // gone at the end of the frame, not before
    engine.Frame(kDt);
    EXPECT_EQ(engine.Find("Box"), nullptr);
}

TEST_F(FrameTest, ActivationCallsEnableAndDisable) {
    GameObject* parent = engine.CreateObject("P");
    GameObject* child = engine.CreateObject("C", parent);
    child->AddComponent<CoreTracer>();
    // Drops the Awake and OnEnable that AddComponent caused, so the lists below show only the
    // effects of activation.
    g_trace.clear();
    parent->SetActive(false);
    // activeInHierarchy takes the parent into account, while activeSelf reports the child's own
    // setting, which nobody changed.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(TraceOf("C."), (std::vector<std::string>{"OnDisable"}));
    Run(1);  // no Update while inactive
    EXPECT_EQ(TraceOf("C."), (std::vector<std::string>{"OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(TraceOf("C."), (std::vector<std::string>{"OnDisable", "OnEnable"}));

    CoreTracer* t = child->GetComponent<CoreTracer>();
    g_trace.clear();
    t->SetEnabled(false);
    // Repeated on purpose: disabling what is already disabled must not call OnDisable again.
    t->SetEnabled(false);
    EXPECT_EQ(TraceOf("C."), (std::vector<std::string>{"OnDisable"}));
}

TEST_F(FrameTest, InactiveObjectAwakensOnFirstActivation) {
    // Built outside the engine, because adding a component to an active object in the engine would
    // call Awake at once.
    auto tree = std::make_unique<GameObject>("Sleeper");
    tree->AttachComponent(std::make_unique<CoreTracer>(), TypeRegistry::Of<CoreTracer>(),
                          HookMaskOf<CoreTracer>());
    // Has to come before Adopt, so that the engine takes over an object already asleep and calls
    // no hooks on it.
    tree->SetActive(false);
    GameObject* go = engine.Adopt(std::move(tree));
    Run(2);
    EXPECT_TRUE(TraceOf("Sleeper.").empty());
    go->SetActive(true);
    engine.Frame(kDt);
    const auto t = TraceOf("Sleeper.");
    // At least three, because the hooks of the same frame follow Start in this trace; the check
    // also guards the subscripts below.
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0], "Awake");
    EXPECT_EQ(t[1], "OnEnable");
    EXPECT_EQ(t[2], "Start");
}

TEST_F(FrameTest, LookupOnSelfChildrenParentsAndScene) {
    GameObject* root = engine.CreateObject("Root");
    GameObject* mid = engine.CreateObject("Mid", root);
    GameObject* leaf = engine.CreateObject("Leaf", mid);
    CoreTracer* t = leaf->AddComponent<CoreTracer>();
    CoreResetListener* l = root->AddComponent<CoreResetListener>();
    leaf->SetTag("Player");

    EXPECT_EQ(root->GetComponentInChildren<CoreTracer>(), t);
    // Mid has no such component, so the search has to climb past it to Root.
    EXPECT_EQ(leaf->GetComponentInParent<CoreResetListener>(), l);
    EXPECT_EQ(leaf->GetComponent<CoreResetListener>(), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<CoreTracer>(), t);
    EXPECT_EQ(engine.Find("Root/Mid/Leaf"), leaf);
    EXPECT_EQ(engine.Find("Root/Nope"), nullptr);
    EXPECT_EQ(engine.FindWithTag("Player"), leaf);
    EXPECT_EQ(leaf->Path(), "Root/Mid/Leaf");

    // Leaf's own setting stays on, but with Mid off it counts as inactive: the plain searches pass
    // over it, and only the call with true still finds it.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<CoreTracer>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<CoreTracer>(true), t);
    EXPECT_EQ(engine.FindWithTag("Player"), nullptr);
}

// A scene source that builds scenes from code, so scene loads can be tested on their own.
class CodeScenes : public SceneSource {
public:
    bool ScenePath(int buildIndex, std::string& path, std::string& error) override {
        // Just 0 and 1 exist, so loading index 7 already fails here, before anything is built.
        if (buildIndex < 0 || buildIndex > 1) {
            error = "no scene " + std::to_string(buildIndex);
            return false;
        }
        path = "scene" + std::to_string(buildIndex);
        return true;
    }
    // Other paths give 0, "broken" included. The load test stays on index 1 after that path fails,
    // so a change of the active index would show.
    int BuildIndexOf(const std::string& path) override { return path == "scene1" ? 1 : 0; }
    bool Build(const std::string& path, std::vector<std::unique_ptr<GameObject>>& roots,
               std::string& error) override {
        // Returns before adding to roots. No build index leads to this path, so a test has to ask
        // for it by name.
        if (path == "broken") {
            error = "broken: /objects/0: bad";
            return false;
        }
        // The name carries the path, so Find can tell which scene is loaded, and the tracer
        // records when its object ends.
        auto go = std::make_unique<GameObject>("Level-" + path);
        go->AttachComponent(std::make_unique<CoreTracer>(), TypeRegistry::Of<CoreTracer>(),
                            HookMaskOf<CoreTracer>());
        roots.push_back(std::move(go));
        return true;
    }
};

TEST_F(FrameTest, SceneLoadKeepsSurvivorsAndReplacesTheRest) {
    engine.SetSceneSource(std::make_unique<CodeScenes>());
    ASSERT_TRUE(engine.LoadSceneNow(0));
    GameObject* run = engine.CreateObject("Run");
    run->AddComponent<CoreTracer>();
    engine.DontDestroyOnLoad(run);
    GameObject* temp = engine.CreateObject("Temp");
    engine.Destroy(temp, 5.0f);  // its pending end must not outlive it

    engine.LoadScene(1);
    EXPECT_NE(engine.Find("Level-scene0"), nullptr);  // loads happen at the end of the frame
    engine.Frame(kDt);
    EXPECT_EQ(engine.Find("Level-scene0"), nullptr);
    EXPECT_EQ(engine.Find("Temp"), nullptr);
    EXPECT_NE(engine.Find("Level-scene1"), nullptr);
    // Compares the pointer, so Run has to be the same object and not a new one of that name.
    EXPECT_EQ(engine.Find("Run"), run);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    // 400 frames make about 6.7 s, past the 5 s at which the end of Temp would have come due.
    Run(400);

    // A failed load leaves the running scene as it was.
    std::string error;
    EXPECT_FALSE(engine.LoadSceneNow(std::string("broken"), &error));
    EXPECT_EQ(error, "broken: /objects/0: bad");
    EXPECT_NE(engine.Find("Level-scene1"), nullptr);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_FALSE(engine.LoadSceneNow(7, &error));
    EXPECT_NE(engine.Find("Level-scene1"), nullptr);
}

TEST_F(FrameTest, SteadyFramesDoNotAllocate) {
    CoreQuiet* q = engine.CreateObject("Q")->AddComponent<CoreQuiet>();
    auto cycle = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            // A pulse lasts six frames and a new one starts after twenty, so at most one is
            // running at a time and the pool's need stays level.
            if (i % 20 == 0) q->StartRoutine(q->Pulse(0.1f));  // coroutine frames are pooled
            if (i % 30 == 0) q->Invoke("Tick", 0.05f);
            engine.Frame(kDt);
        }
    };
    cycle(120);  // warm-up: pools and lists reach their size
    // Taken after the warm-up, so only allocations during the next 240 frames count.
    const uint64_t before = HeapAllocationCount();
    cycle(240);
    EXPECT_EQ(HeapAllocationCount() - before, 0u);
    EXPECT_GT(q->updates, 300);
    // Four ticks from the warm-up and eight from the measured run make 12; this and the update
    // count show that the frames did real work while nothing was allocated.
    EXPECT_GT(q->ticks, 10);
}

}  // namespace

namespace {

// Notes every phase hook it gets, tagged with its name.
class PhaseTracer : public EngineModule {
public:
    explicit PhaseTracer(std::string name) : m_name(std::move(name)) {}
    void OnInput() override { Note("Input"); }
    void OnStart() override { Note("Start"); }
    void OnFixedStep(float) override { Note("FixedStep"); }
    void OnUpdate(float) override { Note("Update"); }
    void OnAnimation(float) override { Note("Animation"); }
    void OnLateUpdate(float) override { Note("LateUpdate"); }
    void OnRender() override { Note("Render"); }

private:
    // Shares the trace with the components, so one list shows how both interleave; the colon sets
    // module entries apart from the components' dot.
    void Note(const char* phase) { g_trace.push_back(m_name + ":" + phase); }
    std::string m_name;
};

// Takes no part in the frame.
class SomeService : public EngineService {
public:
    int value = 7;
};

}  // namespace

TEST_F(FrameTest, ModulesRunInTheirSlotsPhaseByPhaseAroundTheComponents) {
    // Added against the slots' order: the slots decide, and one slot keeps the order of adding.
    engine.AddModule(ModuleSlot::Audio, std::make_unique<PhaseTracer>("audio"));
    engine.AddModule(ModuleSlot::Game, std::make_unique<PhaseTracer>("game1"));
    engine.AddModule(ModuleSlot::Window, std::make_unique<PhaseTracer>("window"));
    engine.AddModule(ModuleSlot::Game, std::make_unique<PhaseTracer>("game2"));
    engine.CreateObject("C")->AddComponent<CoreTracer>();
    g_trace.clear();
    engine.Frame(0.02f);  // exactly one fixed step
    // Modules get their Start before the component does, but in the fixed step, the update and the
    // late update the component goes first. Within each phase the order is window, audio, then the
    // two game modules as they were added.
    const std::vector<std::string> expected = {
        "window:Input",      "audio:Input",      "game1:Input",      "game2:Input",
        "window:Start",      "audio:Start",      "game1:Start",      "game2:Start",
        "C.Start",           "C.FixedUpdate",    "window:FixedStep", "audio:FixedStep",
        "game1:FixedStep",   "game2:FixedStep",  "C.Update",         "window:Update",
        "audio:Update",      "game1:Update",     "game2:Update",     "window:Animation",
        "audio:Animation",   "game1:Animation",  "game2:Animation",  "C.LateUpdate",
        "window:LateUpdate", "audio:LateUpdate", "game1:LateUpdate", "game2:LateUpdate",
        "window:Render",     "audio:Render",     "game1:Render",     "game2:Render"};
    EXPECT_EQ(g_trace, expected);
}

TEST_F(FrameTest, ServicesAreFoundByTypeAndAreNotModules) {
    auto* service = engine.AddService(std::make_unique<SomeService>());
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(engine.Service<SomeService>(), service);
    // A lookup by the base type finds the service as well, so the match is not limited to the
    // exact class.
    EXPECT_EQ(engine.Service<EngineService>(), service);
    // One of a kind: a second is refused and the first stays.
    EXPECT_EQ(engine.AddService(std::make_unique<SomeService>()), nullptr);
    EXPECT_EQ(engine.Service<SomeService>()->value, 7);
    // The service is in place, yet the module lookup finds nothing even by its base type, so the
    // two are kept apart.
    EXPECT_EQ(engine.Module<EngineModule>(), nullptr);
}

TEST_F(FrameTest, UnloadEndsEveryObjectNewestFirstParentsBeforeChildren) {
    engine.SetSceneSource(std::make_unique<CodeScenes>());
    ASSERT_TRUE(engine.LoadSceneNow(0));
    for (const char* name : {"First", "Second"}) {
        GameObject* root = engine.CreateObject(name);
        // Counter never finishes by itself, so it is sure to be still running when the scene is
        // replaced.
        root->AddComponent<CoreTracer>()->StartRoutine(root->GetComponent<CoreTracer>()->Counter());
        CoreTracer* child =
            engine.CreateObject(std::string(name) + "Child", root)->AddComponent<CoreTracer>();
        child->Invoke("Ping", 1.0f);  // pending calls and routines must end with their objects
    }
    // Two frames are far less than the one second delay, so both pings are still pending at the
    // load.
    Run(2);
    g_trace.clear();
    ASSERT_TRUE(engine.LoadSceneNow(1));
    std::vector<std::string> ends;
    for (const auto& s : g_trace)
        if (s.ends_with("OnDestroy")) ends.push_back(s);
    // The scene's own object was there before First and Second, so it is the oldest root and ends
    // last.
    EXPECT_EQ(ends, (std::vector<std::string>{"Second.OnDestroy", "SecondChild.OnDestroy",
                                              "First.OnDestroy", "FirstChild.OnDestroy",
                                              "Level-scene0.OnDestroy"}));
    g_trace.clear();
    Run(120);  // the pings were due after a second: none may reach a freed component
    for (const auto& s : g_trace) EXPECT_EQ(s.find("Ping"), std::string::npos) << s;
    // Only the new scene's object is left; neither First nor Second was marked to survive a load.
    EXPECT_EQ(engine.roots().size(), 1u);
}

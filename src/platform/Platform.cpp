#include "platform/Platform.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/anim/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/SoundCache.h"
#include "platform/core/HeapCounter.h"
#include "platform/input/InputModule.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Fx.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/SceneFiles.h"
#include "platform/services/Ads.h"
#include "platform/services/Social.h"
#include "platform/store/DataDir.h"
#include "platform/store/Prefs.h"
#include "platform/ui/UiModule.h"

std::unique_ptr<Engine> CreateEngine(const PlatformOptions& options) {
    // Before anything reads a scene: fields and calls by name go through the type tables.
    RegisterPlatformTypes();
    EngineConfig config;
    config.seed = options.seed;
    config.fixedDeltaTime = options.fixedDeltaTime;
    config.assetDir = options.assetDir;
    auto engine = std::make_unique<Engine>(config);

    PlatformOptions resolved = options;
    resolved.assetDir = engine->assetDir();
    resolved.dataDir = UserDataDir(options.dataDir);
    engine->AddService(std::make_unique<PrefsService>(*resolved.dataDir));
    engine->AddService(std::make_unique<PlatformContext>(std::move(resolved)));

    engine->SetSceneSource(std::make_unique<SceneFiles>(*engine, engine->assetDir()));
    // Each module takes its own slot in the frame (ModuleSlot in Engine.h), whatever the
    // order they are added in here.
    if (!options.headless) {
        RenderOptions render;
        render.width = options.windowWidth;
        render.height = options.windowHeight;
        render.vsync = options.vsync;
        render.hidden = options.hiddenWindow;
        // Without a window the engine runs on as headless; LastWindowError() says why.
        AddRenderModules(*engine, render, nullptr);
    }
    InputOptions input;
    input.gamepads = !options.headless;
    AddInputModules(*engine, input);
    AddUiModules(*engine);
    engine->AddModule(std::make_unique<PhysicsWorld>(*engine));
    AddNavModules(*engine);
    AddAnimationModules(*engine);
    // Before any scene loads: clip and mixer fields resolve through it.
    // Made sounds are kept in the data folder, so the next start reads them.
    AddAudioModules(*engine, !options.headless,
                    SoundCache::FolderIn(engine->Service<PlatformContext>()->dataDir()));
    // Effects the player sees and the simulation never does (dust, stars, shake).
    AddFxModule(*engine);
    engine->AddModule(std::make_unique<SocialService>());
    // The advertising service is the process's one; the run's setting says how it loads.
    Ads::SetReadiness(options.adsReadiness);
    return engine;
}

uint64_t AllocationCount() {
    return HeapAllocationCount() + PhysicsWorld::LibraryAllocationCount() +
           NavModule::LibraryAllocationCount();
}

// ---------------------------------------------------------------------------------------
// State hash

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

struct Fnv {
    uint64_t h = kFnvOffset;

    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= kFnvPrime;
        }
    }
    void Text(std::string_view s) { Bytes(s.data(), s.size()); }
    void U64(uint64_t v) {
        // Byte by byte from the low end, so the hash does not depend on the host's byte order.
        for (int i = 0; i < 8; ++i) {
            const auto b = static_cast<unsigned char>(v >> (8 * i));
            Bytes(&b, 1);
        }
    }
    void Quantised(float v) {
        const long long q = std::isfinite(v) ? std::llround(static_cast<double>(v) * 1e5) : 0;
        U64(static_cast<uint64_t>(q));
        // A NaN or an infinity is a state of its own, not "zero".
        const auto kind = static_cast<unsigned char>(std::isnan(v) ? 1 : std::isinf(v) ? 2 : 0);
        Bytes(&kind, 1);
    }
    void Vec(const Vector3& v) {
        Quantised(v.x);
        Quantised(v.y);
        Quantised(v.z);
    }
};

// `pathHash` is the FNV state after the parent's path: a path's hash is built one name at a
// time, so no path string is made per object.
void HashObject(const GameObject& go, Fnv pathHash, Fnv& out) {
    if (go.destroyed()) return;
    if (go.parent()) pathHash.Text("/");
    pathHash.Text(go.name());
    out.U64(pathHash.h);
    const unsigned char active = go.activeSelf() ? 1 : 0;
    out.Bytes(&active, 1);

    const Transform& t = go.transform();
    out.Vec(t.position());
    // q and -q are the same rotation; physics may hand back either.
    Quaternion q = t.rotation();
    if (q.w < 0.0f || (q.w == 0.0f && (q.x < 0.0f || (q.x == 0.0f && q.y < 0.0f)))) q = -q;
    out.Quantised(q.w);
    out.Quantised(q.x);
    out.Quantised(q.y);
    out.Quantised(q.z);
    out.Vec(t.lossyScale());

    for (const auto& c : go.components()) {
        if (c->destroyed()) continue;
        if (const auto* body = dynamic_cast<const Rigidbody*>(c.get())) {
            out.Vec(body->velocity());
            out.Vec(body->angularVelocity());
        }
    }
    for (const auto& child : go.children()) HashObject(*child, pathHash, out);
}

}  // namespace

uint64_t StateHash(const Engine& engine) {
    Fnv out;
    for (const auto& root : engine.roots()) HashObject(*root, Fnv{}, out);
    // The generator's next draw stands for its state: a run that drew one number more than
    // another has diverged even if nothing has moved yet.
    Rng probe = const_cast<Engine&>(engine).rng();
    out.U64(probe.NextU32());
    return out.h;
}

// ---------------------------------------------------------------------------------------
// Non-finite state

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string VecText(const Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return buf;
}

// A world pose is made of the local poses above it, so a non-finite one shows in a local
// value on its way: checking those keeps the walk to one look per object.
const GameObject* FindNonFinite(const GameObject& go, std::string& what) {
    if (go.destroyed()) return nullptr;
    const Transform& t = go.transform();
    const Quaternion& q = t.localRotation();
    if (!Finite(t.localPosition())) {
        what = "local position " + VecText(t.localPosition());
        return &go;
    }
    if (!std::isfinite(q.w) || !Finite(Vector3(q.x, q.y, q.z))) {
        what = "local rotation";
        return &go;
    }
    if (!Finite(t.localScale())) {
        what = "local scale " + VecText(t.localScale());
        return &go;
    }
    for (const auto& child : go.children())
        if (const GameObject* bad = FindNonFinite(*child, what)) return bad;
    return nullptr;
}

std::string PathOf(const GameObject& go) {
    std::string path = go.name();
    for (const GameObject* p = go.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

}  // namespace

std::string NonFiniteState(const Engine& engine) {
    std::string what;
    for (const auto& root : engine.roots())
        if (const GameObject* bad = FindNonFinite(*root, what)) return PathOf(*bad) + ": " + what;
    if (const PhysicsWorld* world = engine.Module<PhysicsWorld>())
        for (const Rigidbody* body : world->bodies()) {
            if (body->destroyed()) continue;
            if (!Finite(body->velocity()))
                return PathOf(body->gameObject()) + ": velocity " + VecText(body->velocity());
            if (!Finite(body->angularVelocity()))
                return PathOf(body->gameObject()) + ": angular velocity " +
                       VecText(body->angularVelocity());
        }
    return {};
}

// What taking a scene down costs as it grows: N root objects, each with two children and a
// component on every object that updates every frame, replaced by an empty scene. The
// engine's lists are swept once per unload, so the time per object stays flat as N grows
// (Google Benchmark fits the complexity: expect O(N)).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

// Takes part in every phase a component can, so it sits in every list of the engine.
class Busy : public Component {
public:
    void FixedUpdate() override { ++ticks; }
    void Update() override { ++ticks; }
    void LateUpdate() override { ++ticks; }
    int ticks = 0;
};

// "full" builds N roots with two children each; any other path builds nothing.
class GrowingScene : public SceneSource {
public:
    explicit GrowingScene(int roots) : m_roots(roots) {}
    bool ScenePath(int, std::string& path, std::string&) override {
        path = "full";
        return true;
    }
    int BuildIndexOf(const std::string&) override { return -1; }
    bool Build(const std::string& path, std::vector<std::unique_ptr<GameObject>>& roots,
               std::string&) override {
        if (path != "full") return true;
        for (int i = 0; i < m_roots; ++i) {
            auto root = std::make_unique<GameObject>("Piece" + std::to_string(i));
            root->AddComponent<Busy>();
            for (int k = 0; k < 2; ++k) {
                auto child = std::make_unique<GameObject>("Part" + std::to_string(k));
                child->AddComponent<Busy>();
                root->AddChild(std::move(child));
            }
            roots.push_back(std::move(root));
        }
        return true;
    }

private:
    int m_roots;
};

void BM_UnloadScene(benchmark::State& state) {
    Log::SetEcho(false);
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    engine.SetSceneSource(std::make_unique<GrowingScene>(n));
    for (auto _ : state) {
        state.PauseTiming();
        engine.LoadSceneNow(std::string("full"));
        engine.Frame(1.0f / 60.0f);
        state.ResumeTiming();
        engine.LoadSceneNow(std::string("empty"));
    }
    state.SetComplexityN(n);
    state.counters["objects"] = 3.0 * n;
}
BENCHMARK(BM_UnloadScene)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

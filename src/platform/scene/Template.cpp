#include "platform/scene/Template.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"

namespace {

// The current engine, if the template belongs to it; null (and one log line) otherwise.
Engine* EngineOf(const Template& t) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine || &t.files().engine() != engine) {
        Log::Warn("Instantiate " + t.path() +
                  ": the template belongs to an engine that is not the current one");
        return nullptr;
    }
    return engine;
}

// A fresh detached instance, carrying the template as its pool key; null (and one log line)
// when it cannot be built.
std::unique_ptr<GameObject> Build(const Template& t) {
    std::unique_ptr<GameObject> root;
    std::string error;
    if (!t.files().BuildTree(t, root, error)) {
        Log::Warn("Instantiate failed: " + error);
        return nullptr;
    }
    root->SetPoolKey(&t);
    return root;
}

// A spare from the pool, else a fresh instance (the pool learns from it what the template's
// instances look like when built); null (and one log line) when it cannot be had here.
std::unique_ptr<GameObject> BuildInstance(const Template& t, Engine*& engine) {
    engine = EngineOf(t);
    if (!engine) return nullptr;
    if (std::unique_ptr<GameObject> spare = engine->pool().Take(&t)) return spare;
    std::unique_ptr<GameObject> root = Build(t);
    if (root) engine->pool().Expect(&t, *root);
    return root;
}

}  // namespace

GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        GameObject* parent) {
    Engine* engine = nullptr;
    std::unique_ptr<GameObject> root = BuildInstance(t, engine);
    if (!root) return nullptr;
    // The pose is asked for in world space; the root keeps it relative to its parent, and
    // it is set before adoption so that Awake already sees it.
    Transform& tr = root->transform();
    if (parent && !parent->destroyed()) {
        const Transform& p = parent->transform();
        tr.SetLocalPosition(p.InverseTransformPoint(position));
        tr.SetLocalRotation(glm::inverse(p.rotation()) * rotation);
    } else {
        tr.SetLocalPosition(position);
        tr.SetLocalRotation(rotation);
    }
    return engine->Adopt(std::move(root), parent);
}

GameObject* Instantiate(const Template& t, GameObject* parent) {
    Engine* engine = nullptr;
    std::unique_ptr<GameObject> root = BuildInstance(t, engine);
    if (!root) return nullptr;
    return engine->Adopt(std::move(root), parent);
}

void PoolInstances(const Template& t, int count) {
    Engine* engine = EngineOf(t);
    if (!engine) return;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<GameObject> root = Build(t);
        if (!root) return;
        // Readies what the components would otherwise make at their first use in play.
        for (const auto& c : root->components()) c->Recycle();
        engine->pool().Put(&t, std::move(root));
    }
}

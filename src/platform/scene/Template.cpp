#include "platform/scene/Template.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"

namespace {

// Builds the instance detached; null (and one log line) when it cannot be built here.
std::unique_ptr<GameObject> BuildInstance(const Template& t, Engine*& engine) {
    engine = Engine::CurrentOrNull();
    if (!engine || &t.files().engine() != engine) {
        Log::Print("Instantiate " + t.path() +
                   ": the template belongs to an engine that is not the current one");
        return nullptr;
    }
    std::unique_ptr<GameObject> root;
    std::string error;
    if (!t.files().BuildTree(t, root, error)) {
        Log::Print("Instantiate failed: " + error);
        return nullptr;
    }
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

#pragma once
// Scene objects, their transforms and the components attached to them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeInfo.h"

class Engine;
class GameObject;

// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// World values are derived from the parent chain when first asked for and kept until this
// transform or one of its parents changes: a write marks the transform and everything below
// it stale (a stale transform's children are stale too, so the marking stops at one already
// marked). A kept value is computed exactly as a fresh walk up the chain would compute it, so
// caching changes no result, to the last bit.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_owner; }

    // Local values.
    const Vector3& localPosition() const { return m_localPosition; }
    const Quaternion& localRotation() const { return m_localRotation; }
    const Vector3& localScale() const { return m_localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return Math::EulerAngles(m_localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Math::Euler(e)); }

    // World values.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Math::Euler(e)); }

    Vector3 forward() const { return rotation() * Math::kForward; }
    Vector3 right() const { return rotation() * Math::kRight; }
    Vector3 up() const { return rotation() * Math::kUp; }

    // Local-to-world of this object (translation, rotation, scale).
    glm::mat4 localToWorldMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const;

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates by Euler angles in degrees, about local axes (the default) or world axes.
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Math::kUp);

    // Hierarchy.
    Transform* parent() const;
    Transform& root();
    size_t childCount() const;
    Transform& GetChild(size_t index) const;
    // A descendant by path of names ("Arm/Hand"), or null.
    Transform* Find(std::string_view path) const;
    // Re-parents this object (null: to the scene root), keeping the world pose by default.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;

    // Counts changes to this transform or any ancestor since creation; physics uses it to
    // spot transforms moved by game code.
    uint32_t version() const;

private:
    friend class GameObject;
    friend class Engine;
    // A local value changed: counts the change and marks the world values stale.
    void Touch();
    // This transform and everything below it must derive their world values again (a write,
    // or a new parent).
    void MarkStale();
    // Bring the kept world pose, and the kept change count, up to date (parents first, so no
    // kept value sits below a stale one). The count is kept apart: physics reads it for every
    // collider every step, and it costs one addition to the parent's.
    void RefreshPose() const;
    void RefreshVersion() const;

    GameObject& m_owner;
    Vector3 m_localPosition{0.0f};
    Quaternion m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 m_localScale{1.0f};
    uint32_t m_version = 0;

    // The world values as last derived; the pose is valid while m_poseStale is false, the
    // count while m_versionStale is false.
    mutable Vector3 m_worldPosition{0.0f};
    mutable Quaternion m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 m_worldScale{1.0f};
    mutable uint32_t m_worldVersion = 0;
    mutable bool m_poseStale = true;
    mutable bool m_versionStale = true;
};

class GameObject {
public:
    // Objects are made by the engine (Engine::CreateObject), the scene loader and templates.
    explicit GameObject(std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    // Layer 0..31 (see Layers).
    int layer() const { return m_layer; }
    void SetLayer(int layer);
    // Layer changes of live objects in this process so far (queries filter by layer).
    static uint64_t LayerEdits();

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    // Activation: an object is active in the hierarchy when it and every ancestor are active.
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    // Components.
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c), TypeRegistry::Of<T>(), HookMaskOf<T>());
        return raw;
    }
    // Adds a component of a registered type by name; null when the name is unknown.
    Component* AddComponent(const TypeInfo& type);
    Component* AttachComponent(std::unique_ptr<Component> component, const TypeInfo* type,
                               uint32_t hooks);
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyed) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroyed) out.push_back(t);
    }
    // Self first, then descendants depth-first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Self first, then ancestors.
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // Calls the method of that name on every component of this object that has one (an
    // inactive object receives nothing; nobody having the method is no error).
    void SendMessage(std::string_view method, const MethodArg& arg = {});

    // While building a detached tree (scene loader, templates): appends a child. Live
    // objects get children through Engine::CreateObject or Transform::SetParent.
    GameObject* AddChild(std::unique_ptr<GameObject> child);

    // Children, in order.
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
    GameObject* parent() const { return m_parent; }
    // Path of names from the scene root ("Course/Finish").
    std::string Path() const;

    // Set once the object's end has come (Destroy); it disappears at the end of the frame.
    bool destroyed() const { return m_destroyed; }
    // Lives on across scene loads (roots only; a child lives and dies with its root).
    bool dontDestroyOnLoad() const { return m_dontDestroy; }
    // True once the object belongs to the running scene (not while it is being built).
    bool live() const { return m_engine != nullptr; }
    Engine* engine() const { return m_engine; }
    // Serial number, unique for the life of the process; never reused (an object drawn
    // from the pool gets a new one).
    uint64_t id() const { return m_id; }
    // What the object was made from, for the engine's object pool (a template; null: made
    // otherwise). A root with a key may go back to the pool when it ends (ObjectPool.h).
    const void* poolKey() const { return m_poolKey; }
    void SetPoolKey(const void* key) { m_poolKey = key; }
    // How many of this object's components the physics world holds as bodies, kept by the
    // physics: a collider looks for its body on the objects above it without reading the
    // components of every object that has none (an object of thousands of colliders).
    int physicsBodies = 0;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;

    void SetFlagsBelow(bool parentActive);
    void FireActivation(bool nowActive);
    void FireActivationForced(bool nowActive);
    void RefreshActive();
    // An ended, detached object made ready to enter a scene again (the object pool): not
    // ended, not awake, no parent, a new id.
    void Renew();
    template <class T>
    static T* FindInChildren(const GameObject& go, bool includeInactive);
    template <class T>
    static void CollectInChildren(const GameObject& go, std::vector<T*>& out, bool includeInactive);

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_awakened = false;
    bool m_destroyed = false;
    bool m_dontDestroy = false;
    Engine* m_engine = nullptr;
    uint64_t m_id = 0;
    const void* m_poolKey = nullptr;
    GameObject* m_parent = nullptr;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<std::unique_ptr<GameObject>> m_children;
};

template <class T>
T* GameObject::FindInChildren(const GameObject& go, bool includeInactive) {
    if (!includeInactive && !go.m_activeInHierarchy) return nullptr;
    if (T* t = go.GetComponent<T>()) return t;
    for (const auto& child : go.m_children)
        if (T* t = FindInChildren<T>(*child, includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::CollectInChildren(const GameObject& go, std::vector<T*>& out,
                                   bool includeInactive) {
    if (!includeInactive && !go.m_activeInHierarchy) return;
    go.GetComponents<T>(out);
    for (const auto& child : go.m_children) CollectInChildren<T>(*child, out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : m_children)
        if (T* t = FindInChildren<T>(*child, includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    GetComponents<T>(out);
    for (const auto& child : m_children) CollectInChildren<T>(*child, out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->m_parent)
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}

// Component helpers that need the full GameObject.
template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject->GetComponentInParent<T>();
}

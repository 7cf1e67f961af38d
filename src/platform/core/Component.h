#pragma once
// The base of every behaviour. A component overrides the hooks it needs; the engine calls
// only the hooks a type overrides (found at registration), so an idle hook costs nothing.
//
// Lifecycle: Awake once when the object is first active in the scene; OnEnable each time
// the component becomes enabled on an active object; Start before its first Update;
// FixedUpdate every physics step; Update every frame; LateUpdate every frame after
// animation; OnDisable when disabled, deactivated or destroyed; OnDestroy at its end.

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/core/Routine.h"
#include "platform/core/TypeInfo.h"

class Collider;
class GameObject;
class Transform;
struct Collision;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    const TypeInfo* type() const { return m_type; }

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;
    bool destroyed() const { return m_destroyed; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // For the object pool (platform/core/ObjectPool.h): after its object ended (OnDisable
    // and OnDestroy ran), puts the component back as it was built, authored fields and
    // run-time state alike, so the object can be instantiated again without a heap
    // allocation; Awake, OnEnable and Start then run as for a new one. Returns false (what
    // a type that does not override it says) when it cannot, and the object is freed. The
    // pool also calls it on a fresh instance it puts aside, so the component can make now
    // what it would otherwise make at its first use in play (a buffer).
    virtual bool Recycle() { return false; }

    // Timed calls by method name (from the type's method table), in game time. They keep
    // running while the object is inactive and end with the component.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    // Routines run on this component until done, until it is destroyed or its object is
    // deactivated.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    bool CompareTag(std::string_view tag) const;

private:
    friend class Engine;
    friend class GameObject;

    GameObject* m_gameObject = nullptr;
    const TypeInfo* m_type = nullptr;
    uint32_t m_hooks = 0;
    bool m_enabled = true;
    bool m_awakened = false;
    bool m_started = false;
    bool m_destroyed = false;
    // Whether OnEnable ran without a matching OnDisable yet.
    bool m_enabledCalled = false;
    // Position in the engine's list of live components (creation order).
    uint64_t m_order = 0;
};

// The hooks a component type overrides, found from its member function pointers.
template <class T>
constexpr uint32_t HookMaskOf() {
    uint32_t m = 0;
    using C = Component;
    if constexpr (!std::is_same_v<decltype(&T::Awake), decltype(&C::Awake)>) m |= kHookAwake;
    if constexpr (!std::is_same_v<decltype(&T::OnEnable), decltype(&C::OnEnable)>)
        m |= kHookOnEnable;
    if constexpr (!std::is_same_v<decltype(&T::OnDisable), decltype(&C::OnDisable)>)
        m |= kHookOnDisable;
    if constexpr (!std::is_same_v<decltype(&T::Start), decltype(&C::Start)>) m |= kHookStart;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&C::FixedUpdate)>)
        m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&C::Update)>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&C::LateUpdate)>)
        m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), decltype(&C::OnTriggerEnter)>)
        m |= kHookOnTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), decltype(&C::OnTriggerStay)>)
        m |= kHookOnTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), decltype(&C::OnTriggerExit)>)
        m |= kHookOnTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), decltype(&C::OnCollisionEnter)>)
        m |= kHookOnCollisionEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnDestroy), decltype(&C::OnDestroy)>)
        m |= kHookOnDestroy;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause),
                                  decltype(&C::OnApplicationPause)>)
        m |= kHookOnApplicationPause;
    return m;
}

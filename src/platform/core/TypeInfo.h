#pragma once
// Run-time type tables: every component type (and every record type that scene data can
// hold) registers its fields and the methods that data may call by name. The scene loader,
// SendMessage, Invoke, button bindings and tests all go through these tables,
// so the names here are the names level data uses, letter for letter.
//
// Nothing registers itself: the platform's types join at engine creation
// (RegisterPlatformTypes, platform/Platform.h) and the game's through the game's own entry
// point, each folder from its list (platform/scene/TypeList.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

class Component;
class GameObject;
class LoadContext;

// The argument of a call by name. Strings are views: a call consumes its argument at once.
struct MethodArg {
    enum class Kind { None, Int, Float, Bool, String, Object };
    Kind kind = Kind::None;
    int i = 0;
    float f = 0.0f;
    bool b = false;
    std::string_view s;
    GameObject* object = nullptr;

    MethodArg() = default;
    MethodArg(int v) : kind(Kind::Int), i(v), f(static_cast<float>(v)) {}
    MethodArg(float v) : kind(Kind::Float), i(static_cast<int>(v)), f(v) {}
    MethodArg(bool v) : kind(Kind::Bool), i(v ? 1 : 0), b(v) {}
    MethodArg(std::string_view v) : kind(Kind::String), s(v) {}
    MethodArg(const char* v) : kind(Kind::String), s(v) {}
    MethodArg(GameObject* v) : kind(Kind::Object), object(v) {}
};

struct FieldInfo {
    std::string name;
    // What the field holds, in words for error messages ("float", "list of int").
    std::string typeName;
    // Run-time state: set only by code while the game runs, so scene data may not set it
    // (the loader refuses it); still written, for tests.
    bool state = false;
    // Reads a JSON value into the field of `owner`; throws SceneError (through ctx) on a
    // value of the wrong shape. References are resolved later through ctx.
    std::function<void(void* owner, const nlohmann::json& value, LoadContext& ctx)> read;
    // Writes the field's current value as JSON (the loader's `sameAs` values, records
    // written back, tests; the state hash reads poses, not fields).
    std::function<void(const void* owner, nlohmann::json& out)> write;
};

struct MethodInfo {
    std::string name;
    // The kind of argument the method takes (None for none).
    MethodArg::Kind argKind = MethodArg::Kind::None;
    std::function<void(void* owner, const MethodArg& arg)> invoke;
};

// Bits of the lifecycle hooks a component type overrides; the scene calls only those.
enum HookBits : uint32_t {
    kHookAwake = 1u << 0,
    kHookOnEnable = 1u << 1,
    kHookOnDisable = 1u << 2,
    kHookStart = 1u << 3,
    kHookFixedUpdate = 1u << 4,
    kHookUpdate = 1u << 5,
    kHookLateUpdate = 1u << 6,
    kHookOnTriggerEnter = 1u << 7,
    kHookOnTriggerStay = 1u << 8,
    kHookOnTriggerExit = 1u << 9,
    kHookOnCollisionEnter = 1u << 10,
    kHookOnDestroy = 1u << 11,
    kHookOnApplicationPause = 1u << 12,
};

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    // The registered base type (typeid(void) for none) and, once linked, its table.
    std::type_index baseType = typeid(void);
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    uint32_t hooks = 0;
    // Components: a fresh instance with the constructor's defaults.
    std::function<std::unique_ptr<Component>()> createComponent;
    // Records held as shared assets (by path): a fresh default instance.
    std::function<std::shared_ptr<void>()> createRecord;
    // Records: runs after every field of one record is read, to check what no single field
    // can (names that must match each other) and to build derived data; fails through ctx.
    std::function<void(void* record, LoadContext& ctx)> check;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    // Searches this type, then its bases.
    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    bool IsA(const TypeInfo& other) const;
};

namespace TypeRegistry {

// Registers a type; its name and C++ type must be new (registration functions check Find
// first, so running a type list twice adds nothing).
TypeInfo& Add(std::string name, std::type_index cppType);
const TypeInfo* Find(std::string_view name);
const TypeInfo* Find(std::type_index cppType);
template <class T>
const TypeInfo* Of() {
    return Find(std::type_index(typeid(T)));
}
// Every registered type, in name order.
std::vector<const TypeInfo*> All();

}  // namespace TypeRegistry

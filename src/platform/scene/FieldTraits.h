#pragma once
// How each kind of field reads from and writes to scene JSON.
//
//   bool                  true / false
//   integers              whole numbers within the type's range (2.5 and 3.0 are errors)
//   float, double         any number
//   std::string           a string
//   Vector2/3/4           an array of 2/3/4 numbers
//   Quaternion            Euler degrees [pitch, yaw, roll]
//   enums                 a name registered with WOBBLE_ENUM, or one of its values
//   std::vector<T>        an array of T
//   records (structs)     an object of the record's fields (WOBBLE_RECORD); unknown keys fail
//   GameObject*           {"ref": "Course/Finish"}
//   Transform*            {"ref": "Course/Finish"} or {"ref": "Course/Finish#Transform"}
//   components (T*)       {"ref": "Course/Finish#WinTrigger"}, the type part a registered
//                         name or base name; without it the first T on that object
//   Template*             {"template": "templates/Ball.json"}
//   records (T*)          {"asset": "data/game_data.json"}: one shared instance per file
//   every pointer         null
//
// A type whose fields name a pointee (component, record) must see its full definition.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/LoadContext.h"

class Template;

namespace field_detail {

// The C++ name of T ("GameData"), for messages; needs no registration, so it names types
// that were never registered too.
template <class T>
constexpr std::string_view TypeNameOf() {
    std::string_view p = __PRETTY_FUNCTION__;
    const size_t start = p.find("T = ") + 4;
    size_t end = p.find_first_of(";]", start);
    return p.substr(start, end - start);
}

std::string TemplatePathOf(const Template& t);
// {"ref": "Path#Type"} of a component (its registered type name).
std::string ComponentRefOf(const Component& c);
// {"asset": path} when the record is a shared asset of the current engine, else its fields.
void WriteAssetPointer(const void* record, const TypeInfo* type, nlohmann::json& out);
void WriteRecord(const void* record, const TypeInfo* type, nlohmann::json& out);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

}  // namespace field_detail

// --- Enumerations ----------------------------------------------------------------------

struct EnumTable {
    std::string typeName;
    std::vector<std::pair<std::string, long long>> entries;
    // The value of a name; false when there is none.
    bool Value(std::string_view name, long long& out) const;
    // The name of a value, or null.
    const std::string* Name(long long value) const;
    // "Grounded, Ragdoll, Falling" for messages.
    std::string Names() const;
};

namespace EnumRegistry {
void Add(std::type_index type, EnumTable table);
const EnumTable* Find(std::type_index type);
// By the name it was registered under ("PlayerState"), or null.
const EnumTable* FindNamed(std::string_view typeName);
}  // namespace EnumRegistry

// Registers an enumeration's names; one already registered keeps its table.
template <class E>
void RegisterEnum(const char* typeName, std::initializer_list<std::pair<const char*, E>> entries) {
    static_assert(std::is_enum_v<E>);
    if (EnumRegistry::Find(std::type_index(typeid(E)))) return;
    EnumTable table;
    table.typeName = typeName;
    for (const auto& [name, value] : entries)
        table.entries.emplace_back(name, static_cast<long long>(value));
    EnumRegistry::Add(std::type_index(typeid(E)), std::move(table));
}

// WOBBLE_ENUM(PlayerState, {{"Grounded", PlayerState::Grounded}, ...}); at namespace scope
// in one .cpp file defines the enumeration's registration function, which its folder's type
// list calls (WOBBLE_REGISTER(PlayerState)).
#define WOBBLE_ENUM(Type, ...)                  \
    void WobbleRegisterType_##Type();           \
    void WobbleRegisterType_##Type() {          \
        RegisterEnum<Type>(#Type, __VA_ARGS__); \
    }                                           \
    void WobbleRegisterType_##Type()

// --- The traits ------------------------------------------------------------------------

// Records held by value: any class type without a trait of its own.
template <class T, class Enable = void>
struct FieldTraits {
    static_assert(std::is_class_v<T>,
                  "a field must be bool, a number, text, a vector, a rotation, an enum, a list, "
                  "a registered record or a pointer to an object, component, template or asset");
    static std::string Name() { return std::string(field_detail::TypeNameOf<T>()); }
    static void Read(T& out, const nlohmann::json& j, LoadContext& ctx) {
        ctx.ReadRecord(&out, TypeRegistry::Of<T>(), field_detail::TypeNameOf<T>(), j);
    }
    static void Write(const T& v, nlohmann::json& out) {
        field_detail::WriteRecord(&v, TypeRegistry::Of<T>(), out);
    }
};

template <>
struct FieldTraits<bool> {
    static std::string Name() { return "bool"; }
    static void Read(bool& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false, got " + LoadContext::Describe(j));
        out = j.get<bool>();
    }
    static void Write(bool v, nlohmann::json& out) { out = v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Name() { return std::string(field_detail::TypeNameOf<T>()); }
    static void Read(T& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_number_integer())
            ctx.Fail("expected a whole number (" + Name() + "), got " + LoadContext::Describe(j));
        bool fits = false;
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            fits = std::in_range<T>(u);
            if (fits) out = static_cast<T>(u);
        } else {
            const auto s = j.get<int64_t>();
            fits = std::in_range<T>(s);
            if (fits) out = static_cast<T>(s);
        }
        if (!fits) ctx.Fail(LoadContext::Text(j) + " is out of range for " + Name());
    }
    static void Write(T v, nlohmann::json& out) { out = v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Name() { return std::string(field_detail::TypeNameOf<T>()); }
    static void Read(T& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number, got " + LoadContext::Describe(j));
        const double d = j.get<double>();
        if (std::is_same_v<T, float> && std::fabs(d) > static_cast<double>(FLT_MAX))
            ctx.Fail(LoadContext::Text(j) + " is out of range for float");
        out = static_cast<T>(d);
    }
    static void Write(T v, nlohmann::json& out) { out = v; }
};

template <>
struct FieldTraits<std::string> {
    static std::string Name() { return "string"; }
    static void Read(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a string, got " + LoadContext::Describe(j));
        out = j.get<std::string>();
    }
    static void Write(const std::string& v, nlohmann::json& out) { out = v; }
};

namespace field_detail {
// An array of exactly n numbers into out[0..n).
void ReadNumbers(float* out, int n, const nlohmann::json& j, LoadContext& ctx,
                 std::string_view what);
}  // namespace field_detail

template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string Name() { return "Vector" + std::to_string(N); }
    static void Read(V& out, const nlohmann::json& j, LoadContext& ctx) {
        float v[N];
        field_detail::ReadNumbers(v, N, j, ctx, Name());
        for (glm::length_t i = 0; i < N; ++i) out[i] = v[i];
    }
    static void Write(const V& v, nlohmann::json& out) {
        out = nlohmann::json::array();
        for (glm::length_t i = 0; i < N; ++i) out.push_back(v[i]);
    }
};

template <>
struct FieldTraits<Quaternion> {
    static std::string Name() { return "rotation"; }
    static void Read(Quaternion& out, const nlohmann::json& j, LoadContext& ctx) {
        float e[3];
        field_detail::ReadNumbers(e, 3, j, ctx, "rotation (Euler degrees [pitch, yaw, roll])");
        out = Math::Euler(e[0], e[1], e[2]);
    }
    static void Write(const Quaternion& q, nlohmann::json& out) {
        const Vector3 e = Math::EulerAngles(q);
        out = nlohmann::json::array({e.x, e.y, e.z});
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Name() { return std::string(field_detail::TypeNameOf<E>()); }
    static void Read(E& out, const nlohmann::json& j, LoadContext& ctx) {
        const EnumTable* table = EnumRegistry::Find(std::type_index(typeid(E)));
        if (!table) ctx.Fail("enum " + Name() + " has no names registered (WOBBLE_ENUM)");
        long long v = 0;
        if (j.is_string()) {
            if (!table->Value(j.get<std::string>(), v))
                ctx.Fail("unknown " + table->typeName + " " + LoadContext::Text(j) + " (one of " +
                         table->Names() + ")");
        } else if (j.is_number_integer()) {
            v = j.is_number_unsigned() ? static_cast<long long>(j.get<uint64_t>())
                                       : static_cast<long long>(j.get<int64_t>());
            if (!table->Name(v) || (j.is_number_unsigned() && v < 0))
                ctx.Fail(table->typeName + " has no value " + LoadContext::Text(j) + " (one of " +
                         table->Names() + ")");
        } else {
            ctx.Fail("expected a " + table->typeName + " name or value, got " +
                     LoadContext::Describe(j));
        }
        out = static_cast<E>(v);
    }
    static void Write(E v, nlohmann::json& out) {
        const EnumTable* table = EnumRegistry::Find(std::type_index(typeid(E)));
        const std::string* name = table ? table->Name(static_cast<long long>(v)) : nullptr;
        if (name)
            out = *name;
        else
            out = static_cast<long long>(v);
    }
};

template <class T, class A>
struct FieldTraits<std::vector<T, A>> {
    static std::string Name() { return "list of " + FieldTraits<T>::Name(); }
    static void Read(std::vector<T, A>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array())
            ctx.Fail("expected an array (" + Name() + "), got " + LoadContext::Describe(j));
        std::vector<T, A> fresh(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Key k(ctx, i);
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;  // vector<bool> hands out proxies, not bool&
                FieldTraits<bool>::Read(b, j[i], ctx);
                fresh[i] = b;
            } else {
                FieldTraits<T>::Read(fresh[i], j[i], ctx);
            }
        }
        out = std::move(fresh);
    }
    static void Write(const std::vector<T, A>& v, nlohmann::json& out) {
        out = nlohmann::json::array();
        for (const auto& e : v) {
            nlohmann::json item;
            FieldTraits<T>::Write(e, item);
            out.push_back(std::move(item));
        }
    }
};

template <class T>
struct FieldTraits<T*> {
    using U = std::remove_cv_t<T>;
    static constexpr bool kObject = std::is_same_v<U, GameObject>;
    static constexpr bool kTransform = std::is_same_v<U, Transform>;
    static constexpr bool kTemplate = std::is_same_v<U, Template>;
    // conjunction: is_base_of must not meet Template, which is incomplete here.
    static constexpr bool kComponent =
        std::conjunction_v<std::bool_constant<!kObject && !kTransform && !kTemplate>,
                           std::is_base_of<Component, U>>;
    static constexpr bool kAsset = !kObject && !kTransform && !kTemplate && !kComponent;
    static_assert(!kAsset || (std::is_class_v<U> && !field_detail::IsVector<U>::value),
                  "a pointer field points at a GameObject, Transform, component, Template or "
                  "registered record (a shared asset)");

    static std::string Name() {
        if constexpr (kTemplate) return "template";
        if constexpr (kAsset) return "asset " + std::string(field_detail::TypeNameOf<U>());
        return "reference to " + std::string(field_detail::TypeNameOf<U>());
    }

    static void Read(T*& out, const nlohmann::json& j, LoadContext& ctx) {
        if constexpr (kTemplate) {
            out = const_cast<Template*>(ctx.ReadTemplate(j));
        } else if constexpr (kAsset) {
            out = static_cast<T*>(
                ctx.ReadAsset(j, TypeRegistry::Of<U>(), field_detail::TypeNameOf<U>()));
        } else {
            LoadContext::Ref r = ctx.ReadRef(j);
            if (!r.object) {
                out = nullptr;
                return;
            }
            if constexpr (kObject) {
                if (!r.type.empty())
                    ctx.Fail("a GameObject field takes an object path without " +
                             LoadContext::Quote("#" + r.type));
                out = r.object;
            } else if constexpr (kTransform) {
                if (!r.type.empty() && r.type != "Transform")
                    ctx.Fail("a Transform field takes " +
                             LoadContext::Quote(r.text.substr(0, r.text.find('#'))) +
                             " or \"...#Transform\", not " + LoadContext::Quote("#" + r.type));
                out = &r.object->transform();
            } else {
                if (r.type.empty()) {
                    out = r.object->GetComponent<U>();
                    if (!out)
                        ctx.Fail(LoadContext::Quote(r.text) + " has no " +
                                 std::string(field_detail::TypeNameOf<U>()) + " component");
                    return;
                }
                Component* c = ctx.FindComponent(*r.object, r.type, r.text);
                out = dynamic_cast<T*>(c);
                if (!out)
                    ctx.Fail(LoadContext::Quote(r.text) + " is a " +
                             (c->type() ? c->type()->name : std::string("component")) + ", not a " +
                             std::string(field_detail::TypeNameOf<U>()) + " as this field needs");
            }
        }
    }

    static void Write(T* const& v, nlohmann::json& out) {
        if (!v) {
            out = nullptr;
        } else if constexpr (kTemplate) {
            out = {{"template", field_detail::TemplatePathOf(*v)}};
        } else if constexpr (kAsset) {
            field_detail::WriteAssetPointer(v, TypeRegistry::Of<U>(), out);
        } else if constexpr (kObject) {
            out = {{"ref", v->Path()}};
        } else if constexpr (kTransform) {
            out = {{"ref", v->gameObject().Path()}};
        } else {
            out = {{"ref", field_detail::ComponentRefOf(*v)}};
        }
    }
};

#pragma once
// Registering a type's fields and callable methods, once, in its .cpp:
//
//   WOBBLE_COMPONENT(PlayerController) {
//       t.Field("Speed", &PlayerController::Speed);
//       t.Field("data", &PlayerController::data);
//       t.Method("Reset", &PlayerController::Reset);
//   }
//
//   WOBBLE_RECORD(HitType) { t.Field("Tag", &HitType::Tag); ... }
//
// A derived component names its registered base with t.Base<Base>() so it inherits the
// base's fields and methods. Enumerations used in fields register their names with
// WOBBLE_ENUM(PlayerState, {{"Grounded", PlayerState::Grounded}, ...}).

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/FieldTraits.h"

namespace reflect_detail {

template <class A>
A ArgAs(const MethodArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) {
        return arg.i;
    } else if constexpr (std::is_same_v<D, float>) {
        return arg.f;
    } else if constexpr (std::is_same_v<D, bool>) {
        return arg.kind == MethodArg::Kind::Bool ? arg.b : arg.i != 0;
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        return arg.s;
    } else if constexpr (std::is_same_v<D, std::string>) {
        return std::string(arg.s);
    } else if constexpr (std::is_same_v<D, GameObject*>) {
        return arg.object;
    } else {
        static_assert(sizeof(D) == 0,
                      "methods callable by name take int, float, bool, text or "
                      "a scene object");
    }
}

template <class A>
constexpr MethodArg::Kind ArgKind() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) return MethodArg::Kind::Int;
    if constexpr (std::is_same_v<D, float>) return MethodArg::Kind::Float;
    if constexpr (std::is_same_v<D, bool>) return MethodArg::Kind::Bool;
    if constexpr (std::is_same_v<D, std::string_view> || std::is_same_v<D, std::string>)
        return MethodArg::Kind::String;
    return MethodArg::Kind::Object;
}

}  // namespace reflect_detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<M>::Name();
        f.read = [member](void* owner, const nlohmann::json& j, LoadContext& ctx) {
            FieldTraits<M>::Read(Self(owner)->*member, j, ctx);
        };
        f.write = [member](const void* owner, nlohmann::json& out) {
            FieldTraits<M>::Write(Self(owner)->*member, out);
        };
        m_info.fields.push_back(std::move(f));
        return *this;
    }

    // A method data may call by name (timed calls, messages, button bindings). Routines
    // registered this way start on the component when called.
    template <class R, class... A>
    TypeBuilder& Method(const char* name, R (T::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "methods callable by name take at most one argument");
        MethodInfo m;
        m.name = name;
        if constexpr (sizeof...(A) == 0) {
            m.argKind = MethodArg::Kind::None;
            m.invoke = [fn](void* owner, const MethodArg&) { Call(Self(owner), fn); };
        } else {
            m.argKind = reflect_detail::ArgKind<A...>();
            m.invoke = [fn](void* owner, const MethodArg& arg) {
                Call(Self(owner), fn, reflect_detail::ArgAs<A>(arg)...);
            };
        }
        m_info.methods.push_back(std::move(m));
        return *this;
    }

    // A check of the whole record once its fields are read (records only).
    TypeBuilder& Check(void (*fn)(T& record, LoadContext& ctx)) {
        m_info.check = [fn](void* record, LoadContext& ctx) { fn(*static_cast<T*>(record), ctx); };
        return *this;
    }

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        m_info.baseType = std::type_index(typeid(B));
        return *this;
    }

private:
    // The `owner` of a component's field or method is its Component* (what the engine and
    // the loader hold); going through it stays right even where Component is not the first
    // base. A record's owner is the record itself.
    static T* Self(void* owner) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(static_cast<Component*>(owner));
        else
            return static_cast<T*>(owner);
    }
    static const T* Self(const void* owner) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<const T*>(static_cast<const Component*>(owner));
        else
            return static_cast<const T*>(owner);
    }

    template <class R, class... P, class... A>
    static void Call(T* self, R (T::*fn)(P...), A&&... args) {
        if constexpr (std::is_same_v<R, Routine>) {
            self->StartRoutine((self->*fn)(std::forward<A>(args)...));
        } else {
            (self->*fn)(std::forward<A>(args)...);
        }
    }

    TypeInfo& m_info;
};

template <class T>
bool RegisterComponentType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo& info = TypeRegistry::Add(name, std::type_index(typeid(T)));
    info.isComponent = true;
    info.hooks = HookMaskOf<T>();
    info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(info);
    describe(b);
    return true;
}

template <class T>
bool RegisterRecordType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    TypeInfo& info = TypeRegistry::Add(name, std::type_index(typeid(T)));
    info.createRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    TypeBuilder<T> b(info);
    describe(b);
    return true;
}

#define WOBBLE_REFLECT_CAT2(a, b) a##b
#define WOBBLE_REFLECT_CAT(a, b) WOBBLE_REFLECT_CAT2(a, b)

#define WOBBLE_COMPONENT(Type)                                                          \
    static void WOBBLE_REFLECT_CAT(WobbleDescribe_, Type)(TypeBuilder<Type> & t);       \
    [[maybe_unused]] static const bool WOBBLE_REFLECT_CAT(wobbleRegistered_, Type) =    \
        RegisterComponentType<Type>(#Type, &WOBBLE_REFLECT_CAT(WobbleDescribe_, Type)); \
    static void WOBBLE_REFLECT_CAT(WobbleDescribe_, Type)([[maybe_unused]] TypeBuilder<Type> & t)

#define WOBBLE_RECORD(Type)                                                          \
    static void WOBBLE_REFLECT_CAT(WobbleDescribe_, Type)(TypeBuilder<Type> & t);    \
    [[maybe_unused]] static const bool WOBBLE_REFLECT_CAT(wobbleRegistered_, Type) = \
        RegisterRecordType<Type>(#Type, &WOBBLE_REFLECT_CAT(WobbleDescribe_, Type)); \
    static void WOBBLE_REFLECT_CAT(WobbleDescribe_, Type)([[maybe_unused]] TypeBuilder<Type> & t)

#pragma once
// Describing a type's fields and callable methods, once, in its .cpp:
//
//   WOBBLE_COMPONENT(PlayerController) {
//       WOBBLE_FIELD(Speed);       // authored: scenes and templates set it
//       WOBBLE_FIELD(data);
//       WOBBLE_STATE(IsGrounded);  // run-time state: written, never read from a scene
//       WOBBLE_METHOD(Reset);
//   }
//
//   WOBBLE_RECORD(HitType) { WOBBLE_FIELD(Tag); ... }
//
// A field's data name is its member's name, letter for letter; the rare field whose data
// name differs spells both: t.Field("material", &Renderer::materialAsset). A derived
// component names its registered base with t.Base<Base>() so it inherits the base's fields
// and methods. Enumerations used in fields register their names with
// WOBBLE_ENUM(PlayerState, {{"Grounded", PlayerState::Grounded}, ...}).
//
// The macros define the type's registration function and register nothing by themselves:
// the type joins the registry when its folder's list (platform/scene/TypeList.h) runs, at
// engine creation.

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
    // The type being described (WOBBLE_FIELD and friends name its members through it).
    using Type = T;

    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    // A field designers author: scenes and templates set it. The member may be one of a
    // base class.
    template <class M, class C>
    TypeBuilder& Field(const char* name, M C::*member) {
        return Add(name, member, false);
    }

    // Run-time state: set only by code while the game runs (bodies looked up at start,
    // flags, counters, timers, current targets). Written like any field, so tests see it,
    // but a scene or template that sets it is refused.
    template <class M, class C>
    TypeBuilder& State(const char* name, M C::*member) {
        return Add(name, member, true);
    }

    // A method data may call by name (timed calls, messages, button bindings). Routines
    // registered this way start on the component when called. The method may be a base's.
    template <class R, class C, class... A>
    TypeBuilder& Method(const char* name, R (C::*method)(A...)) {
        static_assert(sizeof...(A) <= 1, "methods callable by name take at most one argument");
        static_assert(std::is_base_of_v<C, T>, "a method is the type's own or a base's");
        R (T::*fn)(A...) = method;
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
    template <class M, class C>
    TypeBuilder& Add(const char* name, M C::*member, bool state) {
        static_assert(std::is_base_of_v<C, T>, "a field is a member of the type or of a base");
        M T::*own = member;
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<M>::Name();
        f.state = state;
        f.read = [own](void* owner, const nlohmann::json& j, LoadContext& ctx) {
            FieldTraits<M>::Read(Self(owner)->*own, j, ctx);
        };
        f.write = [own](const void* owner, nlohmann::json& out) {
            FieldTraits<M>::Write(Self(owner)->*own, out);
        };
        m_info.fields.push_back(std::move(f));
        return *this;
    }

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

// Adds a component type to the registry; a type already there is left as it is, so a second
// engine (or a second list naming the type) registers nothing twice. An abstract type gets a
// table but no factory: data can name it as a base ("#Collider") but never add one.
template <class T>
void RegisterComponentType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    static_assert(std::is_base_of_v<Component, T>);
    if (TypeRegistry::Find(std::type_index(typeid(T)))) return;
    TypeInfo& info = TypeRegistry::Add(name, std::type_index(typeid(T)));
    info.isComponent = true;
    info.hooks = HookMaskOf<T>();
    if constexpr (!std::is_abstract_v<T>)
        info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(info);
    describe(b);
}

// Adds a record type (a struct scene data holds by value or as a shared asset); idempotent.
template <class T>
void RegisterRecordType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    if (TypeRegistry::Find(std::type_index(typeid(T)))) return;
    TypeInfo& info = TypeRegistry::Add(name, std::type_index(typeid(T)));
    info.createRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    TypeBuilder<T> b(info);
    describe(b);
}

// The member of the type being described, named once: its data name is its spelling.
#define WOBBLE_MEMBER_OF_BUILDER(member) &std::remove_reference_t<decltype(t)>::Type::member
// An authored field, a run-time state field and a method callable by name, inside a
// WOBBLE_COMPONENT / WOBBLE_RECORD block (or a helper that takes the builder as `t`).
#define WOBBLE_FIELD(member) t.Field(#member, WOBBLE_MEMBER_OF_BUILDER(member))
#define WOBBLE_STATE(member) t.State(#member, WOBBLE_MEMBER_OF_BUILDER(member))
#define WOBBLE_METHOD(member) t.Method(#member, WOBBLE_MEMBER_OF_BUILDER(member))

// Each macro defines WobbleRegisterType_<Type>(), which the folder's type list calls
// (WOBBLE_REGISTER in platform/scene/TypeList.h); the block that follows describes the type.
#define WOBBLE_COMPONENT(Type)                                      \
    static void WobbleDescribe_##Type(TypeBuilder<Type>& t);        \
    void WobbleRegisterType_##Type();                               \
    void WobbleRegisterType_##Type() {                              \
        RegisterComponentType<Type>(#Type, &WobbleDescribe_##Type); \
    }                                                               \
    static void WobbleDescribe_##Type([[maybe_unused]] TypeBuilder<Type>& t)

#define WOBBLE_RECORD(Type)                                      \
    static void WobbleDescribe_##Type(TypeBuilder<Type>& t);     \
    void WobbleRegisterType_##Type();                            \
    void WobbleRegisterType_##Type() {                           \
        RegisterRecordType<Type>(#Type, &WobbleDescribe_##Type); \
    }                                                            \
    static void WobbleDescribe_##Type([[maybe_unused]] TypeBuilder<Type>& t)

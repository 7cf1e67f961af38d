#include "platform/ui/UiCall.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

WOBBLE_RECORD(UiCall) {
    WOBBLE_FIELD(target);
    WOBBLE_FIELD(method);
    WOBBLE_FIELD(arg);
}

namespace {

const char* KindName(MethodArg::Kind k) {
    switch (k) {
        case MethodArg::Kind::None:
            return "no argument";
        case MethodArg::Kind::Int:
            return "an int";
        case MethodArg::Kind::Float:
            return "a float";
        case MethodArg::Kind::Bool:
            return "a bool";
        case MethodArg::Kind::String:
            return "a string";
        case MethodArg::Kind::Object:
            return "a scene object";
    }
    return "?";
}

// Whether a fixed argument of kind `given` suits a method taking `wanted`. Whole numbers
// may feed a float method; nothing else converts.
bool Fits(MethodArg::Kind wanted, MethodArg::Kind given) {
    if (wanted == given) return true;
    return wanted == MethodArg::Kind::Float && given == MethodArg::Kind::Int;
}

std::string MethodNames(const TypeInfo& type) {
    std::string list;
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& m : t->methods) list += (list.empty() ? "" : ", ") + m.name;
    return list.empty() ? "none" : list;
}

}  // namespace

MethodArg UiCallArg::ToMethodArg() const {
    switch (kind) {
        case MethodArg::Kind::Int:
            return MethodArg(i);
        case MethodArg::Kind::Float:
            return MethodArg(f);
        case MethodArg::Kind::Bool:
            return MethodArg(b);
        case MethodArg::Kind::String:
            return MethodArg(std::string_view(s));
        default:
            return MethodArg{};
    }
}

void UiCall::Invoke(const MethodArg& value) const {
    if (!target || target->destroyed() || !target->type()) return;
    const MethodInfo* m = target->type()->FindMethod(method);
    if (!m) {
        // Only calls built in code get here: loaded entries were checked at load.
        Log::Warn("UI call: " + target->type()->name + " has no method \"" + method + "\"");
        return;
    }
    Component* receiver = target;
    if (arg.kind == MethodArg::Kind::String) {
        // The call may change the list this entry lives in; the text must outlive that.
        const std::string text = arg.s;
        m->invoke(receiver, MethodArg(std::string_view(text)));
        return;
    }
    MethodArg a = arg.kind == MethodArg::Kind::None ? value : arg.ToMethodArg();
    // An int given to a float method arrives as that float.
    if (arg.kind != MethodArg::Kind::None && m->argKind == MethodArg::Kind::Float)
        a = MethodArg(a.f);
    m->invoke(receiver, a);
}

// By index, re-reading the size: a call may add entries to the list it came from. Nothing
// of an entry is read after its call, so calls are made without copying it (a slider bound
// to a volume setting calls every frame it is dragged).
void InvokeAll(const std::vector<UiCall>& calls) {
    for (size_t i = 0; i < calls.size(); ++i) calls[i].Invoke();
}

void InvokeAll(const std::vector<UiValueCall>& calls, float value) {
    for (size_t i = 0; i < calls.size(); ++i) calls[i].Invoke(MethodArg(value));
}

void NotifyValueChanged(const std::vector<UiValueCall>& calls,
                        const std::vector<std::function<void(float)>>& listeners, float value) {
    InvokeAll(calls, value);
    for (size_t i = 0; i < listeners.size(); ++i) {
        auto listener = listeners[i];
        listener(value);
    }
}

namespace ui_detail {

void ReadCall(UiCall& out, const TypeInfo* recordType, std::string_view recordName, bool valueEvent,
              const nlohmann::json& j, LoadContext& ctx) {
    UiCall fresh;
    ctx.ReadRecord(&fresh, recordType, recordName, j);
    if (!fresh.target) {
        LoadContext::Key k(ctx, "target");
        ctx.Fail("a UI call needs a \"target\" component {\"ref\": \"Path#Type\"}");
    }
    const TypeInfo* type = fresh.target->type();
    const MethodInfo* m = type ? type->FindMethod(fresh.method) : nullptr;
    if (!m) {
        LoadContext::Key k(ctx, "method");
        ctx.Fail((type ? type->name : std::string("the target")) + " has no method \"" +
                 fresh.method + "\" that data can call (methods: " +
                 (type ? MethodNames(*type) : std::string("none")) + ")");
    }
    const MethodArg::Kind given = fresh.arg.kind;
    if (m->argKind == MethodArg::Kind::Object) {
        LoadContext::Key k(ctx, "method");
        ctx.Fail(type->name + "." + fresh.method + " takes a scene object, which a UI event " +
                 "cannot pass");
    }
    if (given == MethodArg::Kind::None) {
        // A value event hands its float to a float method; anything else needs an argument.
        const bool fedByEvent = valueEvent && m->argKind == MethodArg::Kind::Float;
        if (m->argKind != MethodArg::Kind::None && !fedByEvent) {
            LoadContext::Key k(ctx, "method");
            ctx.Fail(type->name + "." + fresh.method + " takes " + KindName(m->argKind) +
                     ": give it an \"arg\"");
        }
    } else if (m->argKind == MethodArg::Kind::None) {
        LoadContext::Key k(ctx, "arg");
        ctx.Fail(type->name + "." + fresh.method + " takes no argument");
    } else if (!Fits(m->argKind, given)) {
        LoadContext::Key k(ctx, "arg");
        ctx.Fail(type->name + "." + fresh.method + " takes " + KindName(m->argKind) + ", not " +
                 KindName(given));
    }
    out = std::move(fresh);
}

}  // namespace ui_detail

void FieldTraits<UiCallArg>::Read(UiCallArg& out, const nlohmann::json& j, LoadContext& ctx) {
    UiCallArg a;
    if (j.is_boolean()) {
        a.kind = MethodArg::Kind::Bool;
        a.b = j.get<bool>();
        a.i = a.b ? 1 : 0;
    } else if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (!std::in_range<int>(v)) ctx.Fail(j.dump() + " is out of range for int");
        a.kind = MethodArg::Kind::Int;
        a.i = static_cast<int>(v);
        a.f = static_cast<float>(v);
    } else if (j.is_number()) {
        a.kind = MethodArg::Kind::Float;
        a.f = j.get<float>();
        a.i = static_cast<int>(a.f);
    } else if (j.is_string()) {
        a.kind = MethodArg::Kind::String;
        a.s = j.get<std::string>();
    } else if (!j.is_null()) {
        ctx.Fail("expected an int, float, bool or string argument, got " +
                 LoadContext::Describe(j));
    }
    out = std::move(a);
}

void FieldTraits<UiCallArg>::Write(const UiCallArg& v, nlohmann::json& out) {
    switch (v.kind) {
        case MethodArg::Kind::Int:
            out = v.i;
            break;
        case MethodArg::Kind::Float:
            out = v.f;
            break;
        case MethodArg::Kind::Bool:
            out = v.b;
            break;
        case MethodArg::Kind::String:
            out = v.s;
            break;
        default:
            out = nullptr;
    }
}

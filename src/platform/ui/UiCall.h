#pragma once
// Calls that scene data binds to UI events: a button's onClick, a scrollbar's or slider's
// onValueChanged. Each entry names a component and one of the methods its type registered
// (WOBBLE_COMPONENT ... WOBBLE_METHOD), optionally with a fixed argument:
//
//   "onClick": [{"target": {"ref": "Panel/Label#TextSetter"}, "method": "Next"},
//               {"target": {"ref": "Menu#MainMenu"}, "method": "Play", "arg": 3}]
//
// The method name and the argument are checked while the scene loads, so a typo is a load
// error naming the JSON path of the entry, not a silent button.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/scene/FieldTraits.h"

// A fixed argument: a JSON int, float, bool or string, or nothing.
struct UiCallArg {
    MethodArg::Kind kind = MethodArg::Kind::None;
    int i = 0;
    float f = 0.0f;
    bool b = false;
    std::string s;

    MethodArg ToMethodArg() const;
};

// One bound call of an event without a value (a click).
struct UiCall {
    Component* target = nullptr;
    std::string method;
    UiCallArg arg;

    // Runs the call; `value` is the event's own value for value events (ignored when the
    // entry has a fixed argument).
    void Invoke(const MethodArg& value = {}) const;
};

// One bound call of a value event: a method that takes a float receives the new value
// unless the entry gives a fixed argument.
struct UiValueCall : UiCall {};

// Runs every call of a list.
void InvokeAll(const std::vector<UiCall>& calls);
void InvokeAll(const std::vector<UiValueCall>& calls, float value);
// A value event: the calls bound in scene data, then the listeners code added. Each listener
// runs from a copy, so one that clears the list while it runs is safe.
void NotifyValueChanged(const std::vector<UiValueCall>& calls,
                        const std::vector<std::function<void(float)>>& listeners, float value);

namespace ui_detail {
// Reads an entry and checks its method and argument against the target's method table.
void ReadCall(UiCall& out, const TypeInfo* recordType, std::string_view recordName, bool valueEvent,
              const nlohmann::json& j, LoadContext& ctx);
}  // namespace ui_detail

template <>
struct FieldTraits<UiCallArg> {
    static std::string Name() { return "int, float, bool or string"; }
    static void Read(UiCallArg& out, const nlohmann::json& j, LoadContext& ctx);
    static void Write(const UiCallArg& v, nlohmann::json& out);
};

template <>
struct FieldTraits<UiCall> {
    static std::string Name() { return "UiCall"; }
    static void Read(UiCall& out, const nlohmann::json& j, LoadContext& ctx) {
        ui_detail::ReadCall(out, TypeRegistry::Of<UiCall>(), "UiCall", false, j, ctx);
    }
    static void Write(const UiCall& v, nlohmann::json& out) {
        field_detail::WriteRecord(&v, TypeRegistry::Of<UiCall>(), out);
    }
};

template <>
struct FieldTraits<UiValueCall> {
    static std::string Name() { return "UiValueCall"; }
    static void Read(UiValueCall& out, const nlohmann::json& j, LoadContext& ctx) {
        // Same fields as UiCall, read through UiCall's table.
        ui_detail::ReadCall(out, TypeRegistry::Of<UiCall>(), "UiCall", true, j, ctx);
    }
    static void Write(const UiValueCall& v, nlohmann::json& out) {
        field_detail::WriteRecord(static_cast<const UiCall*>(&v), TypeRegistry::Of<UiCall>(), out);
    }
};

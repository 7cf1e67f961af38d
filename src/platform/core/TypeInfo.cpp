/*
 * Keeps one process-wide table of registered types and answers lookups by name, by C++ type and up
 * the chain of bases. Add stores each TypeInfo under its name, where it is owned, and under its
 * C++ type, where it is only pointed at. The lookups first run Link, which turns baseType into
 * base pointers once, and again after a further Add.
 */
#include "platform/core/TypeInfo.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {
struct Registry {
    // std::map: lookups and listings in name order, never hash order.
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
    bool linked = false;
};
Registry& R() {
    static Registry r;
    return r;
}
// A type may register before its base (lists run folder by folder); link them on first use.
void Link() {
    Registry& r = R();
    if (r.linked) return;
    for (auto& [name, info] : r.byName) {
        if (info->baseType == std::type_index(typeid(void))) continue;
        auto it = r.byType.find(info->baseType);
        // A base that is not registered gives null, so searches end at this type instead of
        // failing.
        info->base = it == r.byType.end() ? nullptr : it->second;
    }
    r.linked = true;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    Link();
    // The most derived type is searched first, so its field hides a base's field of the same name.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    Link();
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == method) return &m;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    Link();
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

namespace TypeRegistry {

TypeInfo& Add(std::string name, std::type_index cppType) {
    Registry& r = R();
    // Both keys are checked before either map changes, so a throw leaves the registry as it was.
    if (r.byName.count(name) || r.byType.count(cppType))
        throw std::logic_error("type registered twice: " + name);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = cppType;
    // The TypeInfo stays at this heap address when the maps grow, so byType and the returned
    // reference remain valid.
    TypeInfo* raw = info.get();
    r.byName.emplace(std::move(name), std::move(info));
    r.byType.emplace(cppType, raw);
    // baseType is still void here: the caller sets it through the returned reference, before the
    // next lookup links.
    r.linked = false;
    return *raw;
}

const TypeInfo* Find(std::string_view name) {
    Link();
    auto it = R().byName.find(name);
    return it == R().byName.end() ? nullptr : it->second.get();
}

const TypeInfo* Find(std::type_index cppType) {
    Link();
    auto it = R().byType.find(cppType);
    return it == R().byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> All() {
    Link();
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : R().byName) out.push_back(info.get());
    return out;
}

}  // namespace TypeRegistry

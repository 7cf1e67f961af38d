/*
 * Keeps the tables that turn enum names into values and back, and holds the non-template half of
 * the field traits. Type lists fill the tables through Add, and the enum trait then looks them up
 * by type when it reads or writes. The remaining helpers read fixed-length number arrays and turn
 * records, components and templates into scene JSON.
 */
#include "platform/scene/FieldTraits.h"

#include <map>

#include "platform/core/Engine.h"
#include "platform/scene/SceneFiles.h"
#include "platform/scene/Template.h"

// --- Enumerations ----------------------------------------------------------------------

bool EnumTable::Value(std::string_view name, long long& out) const {
    for (const auto& [n, v] : entries)
        if (n == name) {
            out = v;
            return true;
        }
    return false;
}

const std::string* EnumTable::Name(long long value) const {
    // When two names share a value, the one listed first is returned, so a field read by the later
    // name is written back under the earlier one.
    for (const auto& [n, v] : entries)
        if (v == value) return &n;
    return nullptr;
}

std::string EnumTable::Names() const {
    std::string list;
    for (const auto& [n, v] : entries) list += (list.empty() ? "" : ", ") + n;
    return list;
}

namespace {
// Filled by the type lists at engine creation; a function-local table, so it exists whenever
// the first list runs.
std::map<std::type_index, EnumTable>& Enums() {
    static std::map<std::type_index, EnumTable> tables;
    return tables;
}
}  // namespace

namespace EnumRegistry {
void Add(std::type_index type, EnumTable table) {
    // try_emplace leaves an existing table untouched, so pointers handed out by Find keep their
    // contents; map nodes also stay put as others are added.
    Enums().try_emplace(type, std::move(table));
}
const EnumTable* Find(std::type_index type) {
    auto it = Enums().find(type);
    return it == Enums().end() ? nullptr : &it->second;
}
const EnumTable* FindNamed(std::string_view typeName) {
    for (const auto& [type, table] : Enums())
        if (table.typeName == typeName) return &table;
    return nullptr;
}
}  // namespace EnumRegistry

// --- Helpers of the traits -------------------------------------------------------------

namespace field_detail {

void ReadNumbers(float* out, int n, const nlohmann::json& j, LoadContext& ctx,
                 std::string_view what) {
    if (!j.is_array() || j.size() != static_cast<size_t>(n))
        ctx.Fail("expected " + std::string(what) + ", an array of " + std::to_string(n) +
                 " numbers, got " + LoadContext::Describe(j));
    for (int i = 0; i < n; ++i) {
        LoadContext::Key k(ctx, static_cast<size_t>(i));
        FieldTraits<float>::Read(out[i], j[static_cast<size_t>(i)], ctx);
    }
}

std::string TemplatePathOf(const Template& t) {
    return t.path();
}

std::string ComponentRefOf(const Component& c) {
    return c.gameObject().Path() + "#" + (c.type() ? c.type()->name : std::string("Component"));
}

void WriteRecord(const void* record, const TypeInfo* type, nlohmann::json& out) {
    out = nlohmann::json::object();
    // Runs from the derived type up to its bases, so a derived field hides a base field of the
    // same name.
    for (const TypeInfo* t = type; t; t = t->base)
        for (const auto& f : t->fields)
            if (!out.contains(f.name)) f.write(record, out[f.name]);
}

void WriteAssetPointer(const void* record, const TypeInfo* type, nlohmann::json& out) {
    // Without an engine, a SceneFiles source or a known path, the record's fields are written in
    // place.
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* files = dynamic_cast<SceneFiles*>(e->sceneSource()))
            if (std::string path = files->AssetPath(record); !path.empty()) {
                out = {{"asset", path}};
                return;
            }
    WriteRecord(record, type, out);
}

}  // namespace field_detail

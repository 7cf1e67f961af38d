/*
 * Turns the JSON files of one asset folder into build indexes, layer settings, detached object
 * trees and shared records. The constructor reads the build list, then the layer table, and keeps
 * a fault as text that ScenePath and Build return before doing anything else. Paths written in
 * files or passed in by callers go through Resolve, whose normalised result keys the template and
 * asset caches; ShownAs gives the form used in messages. Inside the loader faults travel as
 * SceneError, which Build, BuildTree, CheckedTemplate and GetAsset turn into an error string.
 */
#include "platform/scene/SceneFiles.h"

#include <charconv>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/SceneBuilder.h"

namespace fs = std::filesystem;
using nlohmann::json;
using Key = LoadContext::Key;

SceneFiles::SceneFiles(Engine& engine, fs::path assetDir)
    : m_engine(engine), m_assetDir(fs::absolute(assetDir).lexically_normal()) {
    // A fault in the build list skips the layer table as well, so the engine's layers then stay as
    // they were.
    try {
        ReadBuildList();
        ReadLayers();
    } catch (const SceneError& e) {
        m_configError = e.what();
    }
}

SceneFiles::~SceneFiles() = default;

// Works on the text of the path alone: the file need not exist and links are not followed.
// "../templates/Ball.json" written in scenes/Menu.json becomes templates/Ball.json under the asset
// folder. Normalising matters because the results are compared and used as cache keys.
fs::path SceneFiles::Resolve(const std::string& written, const fs::path& fromFile) const {
    const fs::path p(written);
    if (p.is_absolute()) return p.lexically_normal();
    const bool nextToFile = written.starts_with("./") || written.starts_with("../");
    if (nextToFile && !fromFile.empty()) return (fromFile.parent_path() / p).lexically_normal();
    return (m_assetDir / p).lexically_normal();
}

std::string SceneFiles::ShownAs(const fs::path& file) const {
    const fs::path rel = file.lexically_relative(m_assetDir);
    // A file outside the folder gives a relative path that starts with "..", and one on another
    // root gives an empty path; both are shown in full instead.
    if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return file.generic_string();
}

// --- Build list and layers -------------------------------------------------------------

void SceneFiles::ReadBuildList() {
    const fs::path file = m_assetDir / "build.json";
    std::error_code ec;
    // A missing file is no fault: m_hasBuildList stays false and ScenePath says so when asked.
    if (!fs::exists(file, ec)) return;
    const std::string shown = ShownAs(file);
    const json doc = ReadJsonFile(file, shown, m_limits);
    LoadContext ctx(*this, LoadContext::Frame{shown, file, "", nullptr, {}});
    if (!doc.is_object())
        ctx.Fail("expected {\"scenes\": [\"scenes/Menu.json\", ...]}, got " +
                 LoadContext::Describe(doc));
    ctx.CheckKeys(doc, {"scenes"}, "the build list");
    // Must come before the lookup below, since operator[] on a const json object requires the key
    // to exist.
    if (!doc.contains("scenes")) ctx.Fail("the build list needs \"scenes\": [...]");
    Key k(ctx, "scenes");
    const json& list = doc["scenes"];
    if (!list.is_array())
        ctx.Fail("expected an array of scene files, got " + LoadContext::Describe(list));
    std::vector<std::string> scenes;
    std::vector<fs::path> files;
    // Each file's index, so a long list is checked in one pass.
    std::map<std::string, size_t> indexOf;
    for (size_t i = 0; i < list.size(); ++i) {
        Key ki(ctx, i);
        if (!list[i].is_string() || list[i].get_ref<const std::string&>().empty())
            ctx.Fail("expected the path of a scene file, got " + LoadContext::Describe(list[i]));
        const std::string written = list[i].get<std::string>();
        const fs::path resolved = Resolve(written, file);
        // Duplicates are found by resolved path, so "scenes/Menu.json" and "./scenes/Menu.json"
        // clash. try_emplace leaves the earlier entry alone, which is how the message can name its
        // index.
        if (const auto [at, fresh] = indexOf.try_emplace(resolved.string(), i); !fresh)
            ctx.Fail(LoadContext::Quote(written) + " is listed already, as build index " +
                     std::to_string(at->second));
        scenes.push_back(written);
        files.push_back(resolved);
    }
    // Stored only once the whole list has passed. Both vectors share the build index: one keeps
    // the text as written, the other the resolved file.
    m_buildList = std::move(scenes);
    m_buildFiles = std::move(files);
    m_hasBuildList = true;
}

void SceneFiles::ReadLayers() {
    const fs::path file = m_assetDir / "layers.json";
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    const std::string shown = ShownAs(file);
    const json doc = ReadJsonFile(file, shown, m_limits);
    LoadContext ctx(*this, LoadContext::Frame{shown, file, "", nullptr, {}});
    if (!doc.is_object())
        ctx.Fail("expected {\"layers\": {\"0\": \"Default\", ...}, \"ignore\": [...]}, got " +
                 LoadContext::Describe(doc));
    ctx.CheckKeys(doc, {"layers", "ignore"}, "the layer table");
    if (!doc.contains("layers")) ctx.Fail("the layer table needs \"layers\": {...}");

    // Built aside and handed over whole, so a faulty file changes nothing.
    Layers table;
    // Clears whatever names a new table starts with, so only layers listed in the file can be
    // found by name.
    for (int i = 0; i < Layers::kCount; ++i) table.SetName(i, "");
    {
        Key k(ctx, "layers");
        const json& names = doc["layers"];
        if (!names.is_object())
            ctx.Fail("expected {\"8\": \"Ground\", ...}, got " + LoadContext::Describe(names));
        // Names have to be unique because the ignore pairs below look layers up by name.
        std::set<std::string> seen;
        for (auto it = names.begin(); it != names.end(); ++it) {
            Key kl(ctx, it.key());
            const std::string& key = it.key();
            int layer = -1;
            // from_chars stops at the first character it can't use, so "8x" is caught by the end
            // check. Printing the number back catches "08", which parses to 8 but is written "8";
            // otherwise two keys could name the same layer.
            const auto [end, err] = std::from_chars(key.data(), key.data() + key.size(), layer);
            if (err != std::errc() || end != key.data() + key.size() || layer < 0 ||
                layer >= Layers::kCount || std::to_string(layer) != key)
                ctx.Fail(LoadContext::Quote(key) + " is not a layer number 0..31");
            const json& name = it.value();
            if (!name.is_string() || name.get_ref<const std::string&>().empty())
                ctx.Fail("expected a layer name, got " + LoadContext::Describe(name));
            if (!seen.insert(name.get<std::string>()).second)
                ctx.Fail("the layer name " + LoadContext::Text(name) + " is used twice");
            table.SetName(layer, name.get<std::string>());
        }
    }
    // Every pair collides at first, a layer with itself included, so the ignore list names only
    // the exceptions. Starting b at a visits each unordered pair once.
    for (int a = 0; a < Layers::kCount; ++a)
        for (int b = a; b < Layers::kCount; ++b) table.SetCollide(a, b, true);
    if (doc.contains("ignore")) {
        Key k(ctx, "ignore");
        const json& pairs = doc["ignore"];
        if (!pairs.is_array())
            ctx.Fail("expected [[\"Ragdoll\", \"Ragdoll\"], ...], got " +
                     LoadContext::Describe(pairs));
        for (size_t i = 0; i < pairs.size(); ++i) {
            Key ki(ctx, i);
            const json& pair = pairs[i];
            // The size is tested before the elements, because indexing a const array past its end
            // is undefined.
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                !pair[1].is_string())
                ctx.Fail("expected a pair of layer names, got " + LoadContext::Describe(pair));
            int layer[2];
            for (size_t side = 0; side < 2; ++side) {
                Key ks(ctx, side);
                // Runs after all names are in the table, so the order of "layers" and "ignore" in
                // the file does not matter. The same name on both sides switches off collisions
                // within that layer.
                layer[side] = table.NameToLayer(pair[side].get_ref<const std::string&>());
                if (layer[side] < 0) ctx.Fail("unknown layer " + LoadContext::Text(pair[side]));
            }
            table.SetCollide(layer[0], layer[1], false);
        }
    }
    m_engine.layers() = table;
}

// Hands out the path as written in build.json, which Build resolves again; on failure `path` is
// left untouched.
bool SceneFiles::ScenePath(int buildIndex, std::string& path, std::string& error) {
    if (!m_configError.empty()) {
        error = m_configError;
        return false;
    }
    const std::string list = ShownAs(m_assetDir / "build.json");
    if (!m_hasBuildList) {
        error = list + ": there is no build list, so no scene has build index " +
                std::to_string(buildIndex);
        return false;
    }
    // With three scenes listed, index 2 is the last accepted and 3 fails. The sign is tested
    // first, since -1 cast to size_t would be a huge number.
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= m_buildList.size()) {
        error = list + ": no scene has build index " + std::to_string(buildIndex) +
                " (the list has " + std::to_string(m_buildList.size()) + ")";
        return false;
    }
    const size_t i = static_cast<size_t>(buildIndex);
    std::error_code ec;
    // Looked up on disk at each call, so a scene file deleted after the list was read is still
    // noticed.
    if (!fs::is_regular_file(m_buildFiles[i], ec)) {
        error = list + ": /scenes/" + std::to_string(i) + ": the scene file " +
                LoadContext::Quote(m_buildList[i]) + " does not exist";
        return false;
    }
    path = m_buildList[i];
    return true;
}

// Compares resolved paths, so the relative and the absolute form of a scene give the same index.
// Since the list holds no duplicates, at most one entry matches; without a build list the result
// is -1.
int SceneFiles::BuildIndexOf(const std::string& path) {
    const fs::path file = Resolve(path, {});
    for (size_t i = 0; i < m_buildFiles.size(); ++i)
        if (m_buildFiles[i] == file) return static_cast<int>(i);
    return -1;
}

// --- Scenes and templates --------------------------------------------------------------

bool SceneFiles::Build(const std::string& path, std::vector<std::unique_ptr<GameObject>>& roots,
                       std::string& error) {
    // A broken build list or layer table blocks each scene, even one whose own file is sound.
    if (!m_configError.empty()) {
        error = m_configError;
        return false;
    }
    const fs::path file = Resolve(path, {});
    const std::string shown = ShownAs(file);
    // Nothing leaves here unless all of it was built; a fault destroys the detached trees,
    // which never had a hook called.
    std::vector<std::unique_ptr<GameObject>> built;
    LoadContext ctx(*this, LoadContext::Frame{shown, file, "", nullptr, {}});
    try {
        const json doc = ReadJsonFile(file, shown, m_limits);
        SceneBuilder builder(*this, ctx);
        builder.BuildScene(doc, built);
    } catch (const SceneError& e) {
        error = e.what();
        return false;
    } catch (const std::exception& e) {
        // Exceptions from outside the loader, such as those of the standard library, do not know
        // the file, so its name is put in front.
        error = shown + ": " + e.what();
        return false;
    }
    // Appends, so roots the caller already holds are kept.
    for (auto& r : built) roots.push_back(std::move(r));
    return true;
}

// A file enters the cache only after it has parsed, so one that failed to read is tried again at
// the next call. The reference stays good as the cache grows, because each Template is held by
// pointer.
const Template& SceneFiles::TemplateFile(const fs::path& file) {
    const std::string key = file.string();
    if (auto it = m_templates.find(key); it != m_templates.end()) return *it->second;
    const std::string shown = ShownAs(file);
    json doc = ReadJsonFile(file, shown, m_limits);
    // Plain new, because the constructor is private and open to this class as a friend, but not to
    // make_unique.
    auto t = std::unique_ptr<Template>(new Template(*this, file, shown, std::move(doc)));
    const Template& ref = *t;
    m_templates.emplace(key, std::move(t));
    return ref;
}

const Template* SceneFiles::CheckedTemplate(const fs::path& file, std::string& error) {
    Template* t = nullptr;
    try {
        // The cast is valid because TemplateFile creates the object non-const; the check state and
        // its fault are written through it.
        t = const_cast<Template*>(&TemplateFile(file));
    } catch (const SceneError& e) {
        error = e.what();
        return nullptr;
    }
    switch (t->m_check) {
        case Template::Check::Passed:
        case Template::Check::Running:  // it names itself (a spawner of its own kind)
            return t;
        case Template::Check::Failed:
            error = t->m_error;
            return nullptr;
        case Template::Check::NotYet:
            break;
    }
    // A trial build finds a broken template when the scene that names it loads, not when
    // the game first spawns one.
    t->m_check = Template::Check::Running;
    // The trial instance is never handed out and goes when this function returns. With the state
    // at Running, a template that names itself during the build gets itself back instead of
    // starting another trial without end.
    std::unique_ptr<GameObject> trial;
    if (BuildTree(*t, trial, t->m_error)) {
        t->m_check = Template::Check::Passed;
        return t;
    }
    // The result is kept, so later calls return the same fault without building again.
    t->m_check = Template::Check::Failed;
    error = t->m_error;
    return nullptr;
}

const Template* SceneFiles::GetTemplate(const std::string& path, std::string& error) {
    // Without this test an empty path would resolve to the asset folder itself.
    if (path.empty()) {
        error = "no template path given";
        return nullptr;
    }
    return CheckedTemplate(Resolve(path, {}), error);
}

bool SceneFiles::BuildTree(const Template& t, std::unique_ptr<GameObject>& root,
                           std::string& error) {
    // Serves both the trial build and Instantiate. It works from the JSON already parsed and does
    // not look at the check state, which is why a trial can call it while Running.
    LoadContext ctx(*this, LoadContext::Frame{t.path(), t.file(), "", nullptr, {}});
    try {
        SceneBuilder builder(*this, ctx);
        root = builder.BuildTemplate(t);
        return true;
    } catch (const SceneError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = t.path() + ": " + e.what();
    }
    // On failure the caller's pointer ends up null, whatever it held before.
    root.reset();
    return false;
}

// --- Shared assets ---------------------------------------------------------------------

const SceneFiles::Asset* SceneFiles::FindAsset(const fs::path& file) const {
    // Also finds an asset whose fields are still being read, which lets a reference back to it
    // resolve.
    auto it = m_assets.find(file.string());
    return it == m_assets.end() ? nullptr : &it->second;
}

// Expects the file not to be cached yet, so look with FindAsset first as GetAsset does; a second
// load would replace the instance that earlier callers point to.
void* SceneFiles::LoadAsset(const fs::path& file, const TypeInfo& type) {
    const std::string key = file.string();
    const std::string shown = ShownAs(file);
    if (!type.createRecord) throw SceneError(shown + ": " + type.name + " cannot be an asset");
    json doc = ReadJsonFile(file, shown, m_limits);
    // In the cache before its fields are read, so assets and templates it names may name
    // it back; if it fails, it and whatever came in with it go again.
    const size_t mark = m_assetOrder.size();
    // The reference survives nested loads, since inserting into a std::map does not move its
    // entries.
    Asset& a = m_assets[key];
    a.type = &type;
    a.data = type.createRecord();
    a.shownAs = shown;
    m_assetOrder.push_back(key);
    try {
        LoadContext ctx(*this, LoadContext::Frame{shown, file, "", nullptr, {}});
        ctx.ReadRecord(a.data.get(), &type, type.name, doc);
    } catch (...) {
        // If this asset entered at position 4 and brought in another at 5, mark is 4 and both go.
        // The second may have loaded well, but it could hold a pointer to the first.
        for (size_t i = mark; i < m_assetOrder.size(); ++i) m_assets.erase(m_assetOrder[i]);
        m_assetOrder.resize(mark);
        throw;
    }
    return m_assets[key].data.get();
}

void* SceneFiles::GetAsset(const std::string& path, const TypeInfo* type, std::string& error) {
    if (!type) {
        error = "that type is not a registered record type (WOBBLE_RECORD)";
        return nullptr;
    }
    const fs::path file = Resolve(path, {});
    if (const Asset* a = FindAsset(file)) {
        // Types are compared by the address of their TypeInfo, and a cached file keeps the type it
        // was first loaded as.
        if (a->type == type) return a->data.get();
        error = a->shownAs + " is already loaded as a " + a->type->name + ", not a " + type->name;
        return nullptr;
    }
    try {
        return LoadAsset(file, *type);
    } catch (const SceneError& e) {
        error = e.what();
        return nullptr;
    }
}

// Searches the whole cache by address, so the type is not needed. Resolve turns the returned text
// back into the same file.
std::string SceneFiles::AssetPath(const void* asset) const {
    for (const auto& [key, a] : m_assets)
        if (a.data.get() == asset) return a.shownAs;
    return "";
}

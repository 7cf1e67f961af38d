/*
 * Keeps track of where reading stands in a file and turns each fault into a SceneError that names
 * the place. The current Frame holds the file, the JSON path and the reference scope; Key objects
 * lengthen and shorten its path, and FrameSwitch swaps the whole frame for a while. The readers
 * below use that frame twice over: to resolve references and relative file paths, and to say where
 * a bad value stands. Since the path is shared state, Key and FrameSwitch objects must end in the
 * reverse order of their creation.
 */
#include "platform/scene/LoadContext.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/SceneFiles.h"

// Works through the input once, character by character, so the '~' it writes is not escaped again:
// "a/~b" becomes "a~1~0b". Replacing '/' first and '~' afterwards over the whole string would
// spoil the "~1".
std::string EscapePointerSegment(std::string_view segment) {
    std::string out;
    out.reserve(segment.size());
    for (char c : segment) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

LoadContext::LoadContext(SceneFiles& files, Frame frame)
    : m_files(files), m_frame(std::move(frame)) {}

Layers& LoadContext::layers() const {
    return m_files.engine().layers();
}

// Segments are stored unescaped and escaped only here, so {"objects", "3"} gives "/objects/3".
std::string LoadContext::jsonPath() const {
    if (m_frame.path.empty()) return "/";
    std::string p;
    for (const auto& s : m_frame.path) p += "/" + EscapePointerSegment(s);
    return p;
}

std::string LoadContext::Where() const {
    return m_frame.file + ": " + jsonPath();
}

std::string LoadContext::Site() const {
    return m_frame.usedBy.empty() ? Where() : Where() + ", from " + m_frame.usedBy;
}

void LoadContext::Fail(std::string_view what) const {
    std::string msg = Where() + ": " + std::string(what);
    if (!m_frame.usedBy.empty()) msg += " (used by " + m_frame.usedBy + ")";
    throw SceneError(msg);
}

// Keeps one closing parenthesis however many files a fault passes through. With the site "s: /z",
// the message "b: /x: bad" becomes "b: /x: bad (used by s: /z)", while "b: /x: bad (used by a:
// /y)" becomes "b: /x: bad (used by a: /y, from s: /z)".
void LoadContext::FailInside(std::string_view innerMessage) const {
    std::string msg(innerMessage);
    if (msg.size() > 1 && msg.back() == ')' && msg.find(" (used by ") != std::string::npos) {
        msg.pop_back();
        msg += ", from " + Site() + ")";
    } else {
        msg += " (used by " + Site() + ")";
    }
    throw SceneError(msg);
}

// Lengthens the path of whichever frame is current. The destructor removes the last segment, also
// while an exception unwinds; by then Fail has already put the full path into its message.
LoadContext::Key::Key(LoadContext& ctx, std::string_view name) : m_ctx(ctx) {
    ctx.m_frame.path.emplace_back(name);
}
LoadContext::Key::Key(LoadContext& ctx, size_t index) : m_ctx(ctx) {
    ctx.m_frame.path.push_back(std::to_string(index));
}
LoadContext::Key::~Key() {
    m_ctx.m_frame.path.pop_back();
}

// The old frame is moved out before the new one is moved in, so the caller must pass a complete
// frame, often an edited copy of frame(). Frame::scope is a plain pointer, and what it points to
// has to outlive the switch. A Key created under the switch must end before it, or it would pop a
// segment of the restored frame.
LoadContext::FrameSwitch::FrameSwitch(LoadContext& ctx, Frame frame)
    : m_ctx(ctx), m_saved(std::move(ctx.m_frame)) {
    ctx.m_frame = std::move(frame);
}
LoadContext::FrameSwitch::~FrameSwitch() {
    m_ctx.m_frame = std::move(m_saved);
}

// Text over 40 bytes is cut to 37 plus "...", which makes 40 again before the kind is put in
// front.
std::string LoadContext::Describe(const nlohmann::json& j) {
    std::string text = j.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return text;
        case nlohmann::json::value_t::string:
            return "string " + text;
        case nlohmann::json::value_t::array:
            return "array " + text;
        case nlohmann::json::value_t::object:
            return "object " + text;
        default:
            return "number " + text;
    }
}

std::string LoadContext::FieldNames(const TypeInfo& type) {
    std::string list;
    // Starts at the type itself and climbs the base chain, so a type's own fields are listed
    // before inherited ones.
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& f : t->fields)
            if (!f.state) list += (list.empty() ? "" : ", ") + f.name;
    return list.empty() ? "none" : list;
}

void LoadContext::FailRunTimeState(const TypeInfo& type, const FieldInfo& field) const {
    Fail(type.name + "." + field.name + " is run-time state; scenes cannot set it");
}

void LoadContext::CheckKeys(const nlohmann::json& j,
                            std::initializer_list<std::string_view> allowed,
                            std::string_view what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        // Only the offending key is added to the path, so the message points at the key and not at
        // the object holding it.
        Key k(*this, it.key());
        Fail("unknown key \"" + it.key() + "\" in " + std::string(what) + " (known: " + list + ")");
    }
}

// Walks the path one name at a time. For "Course/Finish" in a scene, the first round looks for
// "Course" among the roots and the second for "Finish" among its children. In a template instance
// the search begins with the children of its root. Among siblings of the same name the first one
// is taken, and a name that is not found throws, so the result is not null.
GameObject* LoadContext::FindObject(std::string_view path) {
    const RefScope* scope = m_frame.scope;
    if (!scope || (!scope->roots && !scope->root))
        Fail("a reference to \"" + std::string(path) + "\": " + m_frame.file +
             " is not a scene or template, so it has no objects to refer to");
    if (path.empty()) Fail("a reference needs a path of object names (\"Course/Finish\")");
    // Only a scope with a root gives "." this meaning; in a scene it is looked up like any other
    // name.
    if (scope->root && path == ".") return scope->root;

    std::string_view rest = path;
    GameObject* at = scope->root;
    while (true) {
        const size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        // Catches a leading slash, a doubled one as in "A//B", and a trailing one, which leaves an
        // empty rest for the next round.
        if (name.empty()) Fail("malformed object path \"" + std::string(path) + "\"");
        GameObject* next = nullptr;
        // A null `at` means that no step has been taken yet in a scene, so the candidates are the
        // roots.
        if (at) {
            for (const auto& c : at->children())
                if (c->name() == name) {
                    next = c.get();
                    break;
                }
        } else {
            for (const auto& r : *scope->roots)
                if (r->name() == name) {
                    next = r.get();
                    break;
                }
        }
        if (!next) Fail("no object \"" + std::string(path) + "\" in " + scope->what);
        at = next;
        if (slash == std::string_view::npos) return at;
        rest = rest.substr(slash + 1);
    }
}

// Splits at the first '#': "Course/Finish#Collider" gives the path "Course/Finish" and the type
// "Collider". The type is only cut out here and not looked up. "#Collider" alone has an empty
// path, which FindObject refuses.
LoadContext::Ref LoadContext::ReadRef(const nlohmann::json& j) {
    Ref r;
    if (j.is_null()) return r;
    if (!j.is_object() || j.size() != 1 || !j.contains("ref") || !j["ref"].is_string())
        Fail("expected a reference {\"ref\": \"Path\"} or null, got " + Describe(j));
    r.text = j["ref"].get<std::string>();
    const size_t hash = r.text.find('#');
    std::string path = r.text.substr(0, hash);
    if (hash != std::string::npos) {
        r.type = r.text.substr(hash + 1);
        if (r.type.empty()) Fail("\"" + r.text + "\" names no type after '#'");
    }
    r.object = FindObject(path);
    return r;
}

Component* LoadContext::FindComponent(GameObject& object, std::string_view typeName,
                                      std::string_view shownPath) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->isComponent)
        Fail("\"" + std::string(shownPath) + "\": unknown component type \"" +
             std::string(typeName) + "\"");
    // IsA lets a base type name match a derived component, and the first match in component order
    // is returned.
    for (const auto& c : object.components())
        if (c->type() && c->type()->IsA(*type)) return c.get();
    Fail("\"" + std::string(shownPath) + "\": " + object.name() + " has no " +
         std::string(typeName) + " component");
}

// A path is resolved against the file being read, so the same relative text can mean different
// files in different places. A failed check comes back as a null template with an error text,
// which is passed on with this file's position added.
const Template* LoadContext::ReadTemplate(const nlohmann::json& j) {
    if (j.is_null()) return nullptr;
    if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string() ||
        j["template"].get_ref<const std::string&>().empty())
        Fail("expected a template {\"template\": \"templates/Thing.json\"} or null, got " +
             Describe(j));
    const auto file = m_files.Resolve(j["template"].get<std::string>(), m_frame.filePath);
    std::string error;
    const Template* t = m_files.CheckedTemplate(file, error);
    if (!t) FailInside(error);
    return t;
}

void* LoadContext::ReadAsset(const nlohmann::json& j, const TypeInfo* type,
                             std::string_view typeName) {
    if (!type)
        Fail(std::string(typeName) +
             " is not a registered record type (WOBBLE_RECORD), so it cannot be an asset");
    if (j.is_null()) return nullptr;
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string() ||
        j["asset"].get_ref<const std::string&>().empty())
        Fail("expected an asset {\"asset\": \"data/thing.json\"} or null, got " + Describe(j));
    const auto file = m_files.Resolve(j["asset"].get<std::string>(), m_frame.filePath);
    // A file already loaded is shared, but only under exactly the same type: the pointer comes
    // back as void*, and the caller will treat it as the type it asked for.
    if (const SceneFiles::Asset* a = m_files.FindAsset(file)) {
        if (a->type != type)
            Fail(a->shownAs + " is already loaded as a " + a->type->name + ", not a " + type->name);
        return a->data.get();
    }
    try {
        return m_files.LoadAsset(file, *type);
    } catch (const SceneError& e) {
        FailInside(e.what());
    }
}

// Writes straight into the record, so fields read before a fault keep their new values when it
// throws.
void LoadContext::ReadRecord(void* record, const TypeInfo* type, std::string_view typeName,
                             const nlohmann::json& j) {
    if (!type) Fail(std::string(typeName) + " is not a registered record type (WOBBLE_RECORD)");
    if (!j.is_object())
        Fail("expected " + type->name + " (an object of its fields), got " + Describe(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        Key k(*this, it.key());
        const FieldInfo* f = type->FindField(it.key());
        if (!f)
            Fail("unknown field \"" + it.key() + "\" of " + type->name +
                 " (fields: " + FieldNames(*type) + ")");
        if (f->state) FailRunTimeState(*type, *f);
        f->read(record, it.value(), *this);
    }
    // Runs after the last Key has ended, so a fault found by the check is reported at the record
    // itself and not at one of its fields.
    if (type->check) type->check(record, *this);
}

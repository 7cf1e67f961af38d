/*
 * Resolves references, templates, assets and records out of JSON values and builds the error text
 * for whatever does not fit. The state behind it is one current frame: Key grows and shrinks its
 * path, and FrameSwitch swaps the whole frame while another file or scope is read. ReadRecord
 * hands each value to its field's reader along with this context, so a reader can call ReadRef,
 * ReadTemplate or ReadAsset in turn. Faults found here go out through Fail, and those from a used
 * template or asset through FailInside, which extends the chain of users. The cutting helpers keep
 * those messages short however large the input is.
 */
#include "platform/scene/LoadContext.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/LoadLimits.h"
#include "platform/scene/SceneFiles.h"

// Both characters are replaced in one pass over the input, so an escape just written is not
// escaped again. The tilde needs its own escape to keep keys apart: "a/b" gives "a~1b", while a
// key spelled "a~1b" gives "a~01b".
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

std::string ShortPointerSegment(std::string_view segment) {
    return LoadContext::Cut(EscapePointerSegment(segment));
}

namespace {

// The first `n` characters and "...", never splitting a UTF-8 sequence.
std::string CutTo(std::string_view text, size_t n) {
    if (text.size() <= n) return std::string(text);
    // Lengths are bytes, and the dots count towards n: with n = 40, at most 37 bytes of text
    // remain. The subtraction is unsigned, so n must be at least 3. text[end] is the first byte
    // dropped; while it is a UTF-8 continuation byte, the cut moves back to the start of that
    // character.
    size_t end = n - 3;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}

// Keys cut to `cut` characters, and only the two ends of a path of many levels.
std::string JoinPointer(const std::vector<std::string>& segments, size_t cut) {
    constexpr size_t kEnds = 8;
    std::string p;
    for (size_t i = 0; i < segments.size(); ++i) {
        // From 25 segments on, the middle is left out. With 30, segments 0 to 7 are written, then
        // "/...(14 more)...", and i becomes 21 so that the loop's own increment resumes at 22, the
        // first of the last eight.
        if (segments.size() > 3 * kEnds && i == kEnds) {
            p += "/...(" + std::to_string(segments.size() - 2 * kEnds) + " more)...";
            i = segments.size() - kEnds - 1;
            continue;
        }
        p += "/" + CutTo(EscapePointerSegment(segments[i]), cut);
    }
    return p;
}

}  // namespace

LoadContext::LoadContext(SceneFiles& files, Frame frame)
    : m_files(files), m_frame(std::move(frame)) {}

Layers& LoadContext::layers() const {
    return m_files.engine().layers();
}

std::string ShortPointer(const std::vector<std::string>& segments) {
    if (segments.empty()) return "/";
    // Long keys on many levels: shorter still, so the whole path stays a line.
    std::string p = JoinPointer(segments, kQuotedLength);
    // At 12 bytes a key plus its slash, the longest path written in full, 24 segments, comes to at
    // most 312 bytes.
    if (p.size() > 200) p = JoinPointer(segments, 12);
    return p;
}

std::string LoadContext::jsonPath() const {
    return ShortPointer(m_frame.path);
}

std::string LoadContext::Where() const {
    return m_frame.file + ": " + jsonPath();
}

namespace {

// "A, from B, from C, ..." with more than three users: the first three, then the outermost,
// which is where a designer starts looking (templates placed dozens deep).
std::string ShortenChain(const std::string& chain) {
    // Works on the finished text, innermost file first. "A, from B, from C, from D, from E" has
    // four separators and becomes "A, from B, from C, from ..., from E"; with three or fewer the
    // chain comes back unchanged.
    const std::string from = ", from ";
    std::vector<size_t> at;
    for (size_t p = chain.find(from); p != std::string::npos; p = chain.find(from, p + 1))
        at.push_back(p);
    if (at.size() <= 3) return chain;
    return chain.substr(0, at[2]) + ", from ..." + chain.substr(at.back());
}

}  // namespace

std::string LoadContext::Site() const {
    return m_frame.usedBy.empty() ? Where() : ShortenChain(Where() + ", from " + m_frame.usedBy);
}

void LoadContext::Fail(std::string_view what) const {
    std::string msg = Where() + ": " + std::string(what);
    if (!m_frame.usedBy.empty()) msg += " (used by " + m_frame.usedBy + ")";
    throw SceneError(msg);
}

void LoadContext::FailInside(std::string_view innerMessage) const {
    std::string msg(innerMessage);
    // A message that already ends in a list of users is reopened, so the result has one pair of
    // brackets and not a nested set. The marker is 10 characters long, and the 11 taken off the
    // length are those plus the closing bracket. "x: bad (used by B)" ends up as "x: bad (used by
    // B, from <this site>)".
    const size_t usedBy = msg.find(" (used by ");
    if (msg.size() > 1 && msg.back() == ')' && usedBy != std::string::npos) {
        const std::string chain = msg.substr(usedBy + 10, msg.size() - usedBy - 11);
        msg = msg.substr(0, usedBy) + " (used by " + ShortenChain(chain + ", from " + Site()) + ")";
    } else {
        msg += " (used by " + Site() + ")";
    }
    throw SceneError(msg);
}

LoadContext::Key::Key(LoadContext& ctx, std::string_view name) : m_ctx(ctx) {
    ctx.m_frame.path.emplace_back(name);
}
LoadContext::Key::Key(LoadContext& ctx, size_t index) : m_ctx(ctx) {
    ctx.m_frame.path.push_back(std::to_string(index));
}
// Pops whatever is last on the current frame's path, so Keys must end in reverse order of
// creation, and a FrameSwitch made under a Key must end before that Key does. When a fault is
// thrown, its message was built before unwinding reaches this pop, so it still has the full path.
LoadContext::Key::~Key() {
    m_ctx.m_frame.path.pop_back();
}

// The old frame is moved into m_saved before the new one takes its place. The destructor puts it
// back on an exception too, so a caller that catches the error goes on with its own file and path.
LoadContext::FrameSwitch::FrameSwitch(LoadContext& ctx, Frame frame)
    : m_ctx(ctx), m_saved(std::move(ctx.m_frame)) {
    ctx.m_frame = std::move(frame);
}
LoadContext::FrameSwitch::~FrameSwitch() {
    m_ctx.m_frame = std::move(m_saved);
}

namespace {

// Writes `j` as JSON into `out` until `out` holds more than `limit` characters. Each level
// writes a bracket before it goes down, so the recursion is never deeper than the limit.
void WriteShort(const nlohmann::json& j, std::string& out, size_t limit) {
    if (out.size() > limit) return;
    switch (j.type()) {
        case nlohmann::json::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& e : j) {
                if (out.size() > limit) return;
                if (!first) out += ',';
                first = false;
                WriteShort(e, out, limit);
            }
            out += ']';
            return;
        }
        case nlohmann::json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (out.size() > limit) return;
                if (!first) out += ',';
                first = false;
                // Going through a JSON string adds the quotes and escapes. By default dump()
                // throws on broken UTF-8, so a cut through the middle of a character would turn an
                // error message into a different exception.
                out += nlohmann::json(LoadContext::Cut(it.key())).dump() + ':';
                WriteShort(it.value(), out, limit);
            }
            out += '}';
            return;
        }
        case nlohmann::json::value_t::string:
            out += nlohmann::json(LoadContext::Cut(j.get_ref<const std::string&>())).dump();
            return;
        default:
            out += j.dump();
            return;
    }
}

}  // namespace

std::string LoadContext::CutTo(std::string_view text, size_t n) {
    // The leading :: picks the free function above; without it the name would find this member and
    // call itself forever.
    return ::CutTo(text, n);
}

std::string LoadContext::Cut(std::string_view text) {
    return CutTo(text, kQuotedLength);
}

std::string LoadContext::Quote(std::string_view text) {
    return "\"" + Cut(text) + "\"";
}

std::string LoadContext::Text(const nlohmann::json& j) {
    std::string text;
    // WriteShort gives up only once the text is past the limit, so a list stopped early, with its
    // brackets still open, is longer than 40 bytes and gets its dots below. One that fits is
    // complete.
    WriteShort(j, text, kQuotedLength);
    // A string is cut inside its quotes already; a list or object is cut where it stopped.
    if (j.is_array() || j.is_object()) text = CutTo(text, kQuotedLength);
    return text;
}

std::string LoadContext::Describe(const nlohmann::json& j) {
    const std::string text = Text(j);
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
    // Own fields come first, then those of each base in turn. Run-time state is left out because
    // the list tells a designer what may be written.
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
        // Steps into the offending key only now, so the path in the message ends at that key and
        // not at the object around it.
        Key k(*this, it.key());
        Fail("unknown key " + Quote(it.key()) + " in " + std::string(what) + " (known: " + list +
             ")");
    }
}

GameObject* LoadContext::FindObject(std::string_view path) {
    const RefScope* scope = m_frame.scope;
    if (!scope || (!scope->roots && !scope->root))
        Fail("a reference to " + Quote(std::string(path)) + ": " + m_frame.file +
             " is not a scene or template, so it has no objects to refer to");
    if (path.empty()) Fail("a reference needs a path of object names (\"Course/Finish\")");
    if (scope->root && path == ".") return scope->root;

    std::string_view rest = path;
    // Null for a scene, where the first name is looked up among the roots. In a template the walk
    // starts at its root, so the first name is already a child and the root's own name is not part
    // of the path.
    GameObject* at = scope->root;
    while (true) {
        const size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        // An empty name comes from a slash at the start or end, or from two in a row: "/A", "A/"
        // and "A//B" are all refused here.
        if (name.empty()) Fail("malformed object path " + Quote(std::string(path)));
        GameObject* next = nullptr;
        if (at) {
            // Among siblings of the same name the first one wins.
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
        if (!next) Fail("no object " + Quote(std::string(path)) + " in " + scope->what);
        at = next;
        if (slash == std::string_view::npos) return at;
        rest = rest.substr(slash + 1);
    }
}

LoadContext::Ref LoadContext::ReadRef(const nlohmann::json& j) {
    Ref r;
    if (j.is_null()) return r;
    // The order of the tests matters: indexing a const JSON object by a key it lacks is undefined,
    // so contains() comes before j["ref"]. The size test refuses extra keys beside "ref".
    if (!j.is_object() || j.size() != 1 || !j.contains("ref") || !j["ref"].is_string())
        Fail("expected a reference {\"ref\": \"Path\"} or null, got " + Describe(j));
    r.text = j["ref"].get<std::string>();
    const size_t hash = r.text.find('#');
    // "Course/Finish#Collider" splits into the path "Course/Finish" and the type "Collider".
    // Without a '#', hash is npos and the whole text is the path. The type is only split off here,
    // not looked up; FindComponent does that for a name it is given.
    std::string path = r.text.substr(0, hash);
    if (hash != std::string::npos) {
        r.type = r.text.substr(hash + 1);
        if (r.type.empty()) Fail(Quote(r.text) + " names no type after '#'");
    }
    r.object = FindObject(path);
    return r;
}

Component* LoadContext::FindComponent(GameObject& object, std::string_view typeName,
                                      std::string_view shownPath) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    // A misspelled type and an object lacking the component get separate messages, so the type is
    // checked before the components are searched.
    if (!type || !type->isComponent)
        Fail(Quote(std::string(shownPath)) + ": unknown component type " +
             Quote(std::string(typeName)));
    for (const auto& c : object.components())
        if (c->type() && c->type()->IsA(*type)) return c.get();
    Fail(Quote(std::string(shownPath)) + ": " + Cut(object.name()) + " has no " +
         std::string(typeName) + " component");
}

const Template* LoadContext::ReadTemplate(const nlohmann::json& j) {
    if (j.is_null()) return nullptr;
    if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string() ||
        j["template"].get_ref<const std::string&>().empty())
        Fail("expected a template {\"template\": \"templates/Thing.json\"} or null, got " +
             Describe(j));
    // The path is resolved against the file of the current frame, so inside a FrameSwitch it is
    // relative to the file being read there.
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
    if (const SceneFiles::Asset* a = m_files.FindAsset(file)) {
        // A file is held as one record type. The comparison is for the very same type, so asking
        // for it as a base of that type fails as well.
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

void LoadContext::ReadRecord(void* record, const TypeInfo* type, std::string_view typeName,
                             const nlohmann::json& j) {
    if (!type) Fail(std::string(typeName) + " is not a registered record type (WOBBLE_RECORD)");
    if (!j.is_object())
        Fail("expected " + type->name + " (an object of its fields), got " + Describe(j));
    // The library's default object keeps its keys sorted, so fields are read in key order and not
    // in the order the file lists them; a field reader cannot count on another field being set
    // already.
    for (auto it = j.begin(); it != j.end(); ++it) {
        Key k(*this, it.key());
        const FieldInfo* f = type->FindField(it.key());
        if (!f)
            Fail("unknown field " + Quote(it.key()) + " of " + type->name +
                 " (fields: " + FieldNames(*type) + ")");
        if (f->state) FailRunTimeState(*type, *f);
        f->read(record, it.value(), *this);
    }
    // Runs after the last Key is gone, so a fault it raises names the record itself. Fields the
    // JSON left out still hold their earlier values at this point, and the check sees those too.
    if (type->check) type->check(record, *this);
}

/*
 * Builds trees of GameObjects from parsed JSON while queuing their field values, then reads the
 * queue against the finished trees. BuildNode walks an object's children and hands a node with
 * "template" to BuildInstance, which goes through ExpandTemplate back into BuildNode, so one
 * recursion covers nested files. The context's frame is switched on entering a file and copied
 * into each queued value, so later faults and references still belong to the file that wrote them.
 * Queued values point into the JSON, so scene documents and templates must stay loaded until
 * ReadValues has run. The checks count on Fail not returning.
 */
#include "platform/scene/SceneBuilder.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/LoadLimits.h"
#include "platform/scene/SceneFiles.h"
#include "platform/scene/Template.h"

using nlohmann::json;
using Key = LoadContext::Key;

SceneBuilder::SceneBuilder(SceneFiles& files, LoadContext& ctx) : m_files(files), m_ctx(ctx) {}

// The scope holds a pointer to the caller's vector rather than a copy, so roots pushed later are
// visible through it when references are looked up.
void SceneBuilder::BuildScene(const json& doc, std::vector<std::unique_ptr<GameObject>>& roots) {
    if (!doc.is_object())
        m_ctx.Fail("expected a scene {\"objects\": [...]}, got " + LoadContext::Describe(doc));
    m_ctx.CheckKeys(doc, {"objects"}, "a scene");
    if (!doc.contains("objects")) m_ctx.Fail("a scene needs \"objects\": [...]");
    // This scope is not popped with the file counts below: frames copied into m_values point to it
    // and are used again in ReadValues.
    m_scopes.push_back(RefScope{&roots, nullptr, "the scene"});
    m_fileCounts.push_back({});
    // Copying the current frame keeps what it already says about the scene file and replaces just
    // the scope.
    LoadContext::Frame frame = m_ctx.frame();
    frame.scope = &m_scopes.back();
    {
        LoadContext::FrameSwitch inScene(m_ctx, std::move(frame));
        Key k(m_ctx, "objects");
        const json& list = doc["objects"];
        if (!list.is_array())
            m_ctx.Fail("expected an array of objects, got " + LoadContext::Describe(list));
        for (size_t i = 0; i < list.size(); ++i) {
            Key ki(m_ctx, i);
            m_level = 0;
            roots.push_back(BuildNode(list[i], 0));
        }
    }
    m_fileCounts.pop_back();
    // Runs after the last root is built, so a field of the first object can refer to an object
    // further down the list.
    ReadValues();
}

// The template's own file has depth 0 here, as the scene has in BuildScene. ExpandTemplate pushes
// the scope and the file counts, so neither is set up here.
std::unique_ptr<GameObject> SceneBuilder::BuildTemplate(const Template& t) {
    m_level = 0;
    std::unique_ptr<GameObject> root = ExpandTemplate(t, 0, m_ctx.frame().usedBy);
    ReadValues();
    return root;
}

// Walks depth first and recurses just where a template is placed or children are added to an
// instance. The JSON path and m_level are put back before a plain object's tree is returned;
// AddChildren depends on that, because it measures levels from m_level after the template has been
// expanded.
std::unique_ptr<GameObject> SceneBuilder::BuildNode(const json& node, int depth) {
    if (!node.is_object()) m_ctx.Fail("expected an object, got " + LoadContext::Describe(node));
    // Levels start at 0, so a limit of 3 lets levels 0, 1 and 2 pass and fails at 3. A template's
    // root takes the level of the instance that places it.
    if (m_level >= m_files.limits().objectDepth)
        m_ctx.Fail("objects nested deeper than " + std::to_string(m_files.limits().objectDepth) +
                   " (templates included)");
    if (node.contains("template")) return BuildInstance(node, depth);

    // The walk below the object: each open object, the child it reads next and where its
    // JSON path ends, so the path can be cut back to it.
    struct Open {
        const json* node;
        GameObject* object;
        size_t next;
        size_t pathSize;
        int level;
    };
    const size_t basePath = m_ctx.pathSize();
    const int baseLevel = m_level;
    std::unique_ptr<GameObject> root = BuildObject(node, depth);
    std::vector<Open> open;
    open.push_back(Open{&node, root.get(), 0, basePath, baseLevel});
    while (!open.empty()) {
        Open& top = open.back();
        // Cuts off the "children" and index parts left by the previous child, so a fault in the
        // next child or in this object's pose is reported at the right place.
        m_ctx.TruncatePath(top.pathSize);
        const json* children = nullptr;
        if (const auto it = top.node->find("children"); it != top.node->end()) {
            children = &*it;
            if (!children->is_array()) {
                Key k(m_ctx, "children");
                m_ctx.Fail("expected an array of objects, got " + LoadContext::Describe(*children));
            }
        }
        if (!children || top.next == children->size()) {
            // The pose last, as the object's own fields come before its children's faults.
            ReadPose(*top.object, *top.node);
            open.pop_back();
            continue;
        }
        // The index moves on before the child is built, so when the walk comes back to this object
        // it continues with the next sibling.
        const size_t i = top.next++;
        GameObject* parent = top.object;
        const int level = top.level + 1;
        m_ctx.PushPath("children");
        m_ctx.PushPath(std::to_string(i));
        const json& child = (*children)[i];
        // BuildInstance works from m_level, both for the template's nodes and for added children,
        // so it must hold this child's level before the call.
        m_level = level;
        if (!child.is_object())
            m_ctx.Fail("expected an object, got " + LoadContext::Describe(child));
        if (m_level >= m_files.limits().objectDepth)
            m_ctx.Fail("objects nested deeper than " +
                       std::to_string(m_files.limits().objectDepth) + " (templates included)");
        // An instance comes back complete, with its children and pose, so it is attached without
        // being pushed on the stack. A plain object still lacks both and has to be visited again.
        if (child.contains("template")) {
            parent->AddChild(BuildInstance(child, depth));
            continue;
        }
        std::unique_ptr<GameObject> built = BuildObject(child, depth);
        // The object keeps its address when ownership moves to the parent, so the stack can go on
        // using this pointer.
        GameObject* object = built.get();
        parent->AddChild(std::move(built));
        // `top` may move as the stack grows.
        open.push_back(Open{&child, object, 0, m_ctx.pathSize(), level});
    }
    m_ctx.TruncatePath(basePath);
    m_level = baseLevel;
    return root;
}

// Counts first and compares after: with a limit of 100 the 100th object passes and the 101st
// fails. The last entry of m_fileCounts belongs to the file being built, so one must be pushed
// before the first call.
void SceneBuilder::CountObject() {
    if (++m_fileCounts.back().objects > m_files.limits().objectsPerFile)
        m_ctx.Fail("more than " + std::to_string(m_files.limits().objectsPerFile) +
                   " objects in this file");
    // The load total runs on across files, so a template placed ten times is charged ten times,
    // while its file count starts at zero for each placement.
    if (++m_loadCounts.objects > m_files.limits().objectsPerLoad)
        m_ctx.Fail("more than " + std::to_string(m_files.limits().objectsPerLoad) +
                   " objects in this load, templates expanded");
}

void SceneBuilder::CountComponent() {
    if (++m_fileCounts.back().components > m_files.limits().componentsPerFile)
        m_ctx.Fail("more than " + std::to_string(m_files.limits().componentsPerFile) +
                   " components in this file");
    if (++m_loadCounts.components > m_files.limits().componentsPerLoad)
        m_ctx.Fail("more than " + std::to_string(m_files.limits().componentsPerLoad) +
                   " components in this load, templates expanded");
}

// Serves both new objects and renamed instance roots, so the rule holds for either. "Arm/Hand" is
// refused because a path would read it as a child Hand of Arm.
std::string SceneBuilder::ReadName(const json& j) {
    if (!j.is_string()) m_ctx.Fail("expected a name, got " + LoadContext::Describe(j));
    std::string name = j.get<std::string>();
    // Reference paths are names joined by '/', a component type follows '#', and "." is a
    // template's root: a name with any of them could never be referred to.
    if (name.empty() || name == "." || name.find_first_of("/#") != std::string::npos)
        m_ctx.Fail(LoadContext::Quote(name) +
                   " cannot be a name: a name is not empty or \".\" and holds no '/' or '#'");
    return name;
}

// A tag and a layer, on an object or on a template instance's root.
void SceneBuilder::ReadTagAndLayer(const json& node, GameObject& go) {
    // A missing key leaves the tag or layer alone, so an instance keeps what the template gave its
    // root.
    if (node.contains("tag")) {
        Key k(m_ctx, "tag");
        const json& tag = node["tag"];
        if (!tag.is_string() || tag.get_ref<const std::string&>().empty())
            m_ctx.Fail("expected a tag name, got " + LoadContext::Describe(tag));
        go.SetTag(tag.get<std::string>());
    }
    if (node.contains("layer")) {
        Key k(m_ctx, "layer");
        const json& l = node["layer"];
        int layer = -1;
        if (l.is_string()) {
            // A negative answer means the name is unknown. The message then lists the layers that
            // have a name and skips the empty slots.
            layer = m_ctx.layers().NameToLayer(l.get_ref<const std::string&>());
            if (layer < 0) {
                std::string names;
                for (int i = 0; i < Layers::kCount; ++i)
                    if (!m_ctx.layers().Name(i).empty())
                        names += (names.empty() ? "" : ", ") + m_ctx.layers().Name(i);
                m_ctx.Fail("unknown layer " + LoadContext::Text(l) + " (layers: " + names + ")");
            }
        } else if (l.is_number_integer()) {
            // Checked at 64 bits before the conversion to int, which could turn 4294967296 into 0
            // and let it pass. Unsigned values are compared as such, since one above the int64_t
            // range could come out negative.
            const bool inRange = l.is_number_unsigned()
                                     ? l.get<uint64_t>() < Layers::kCount
                                     : l.get<int64_t>() >= 0 && l.get<int64_t>() < Layers::kCount;
            if (!inRange) m_ctx.Fail("layer " + LoadContext::Text(l) + " is outside 0..31");
            layer = l.get<int>();
        } else {
            m_ctx.Fail("expected a layer name or number 0..31, got " + LoadContext::Describe(l));
        }
        go.SetLayer(layer);
    }
}

std::unique_ptr<GameObject> SceneBuilder::BuildObject(const json& node, int depth) {
    // The list includes keys that are read elsewhere: BuildNode handles "children", and ReadPose
    // the pose and "active". A new key read there has to be allowed here too.
    m_ctx.CheckKeys(node,
                    {"name", "tag", "layer", "active", "position", "rotation", "scale",
                     "components", "children"},
                    "an object");
    if (!node.contains("name")) m_ctx.Fail("an object needs a \"name\"");
    CountObject();
    std::unique_ptr<GameObject> go;
    {
        Key k(m_ctx, "name");
        go = std::make_unique<GameObject>(ReadName(node["name"]));
    }
    ReadTagAndLayer(node, *go);
    if (node.contains("components")) {
        Key k(m_ctx, "components");
        BuildComponents(*go, node["components"], depth);
    }
    return go;
}

// Attaches the components at once, so that overrides and references can find them, and queues
// their fields. The depth is that of the file that wrote the list, for an object's own components
// and for those an instance adds.
void SceneBuilder::BuildComponents(GameObject& go, const json& list, int depth) {
    if (!list.is_array())
        m_ctx.Fail("expected an array of components, got " + LoadContext::Describe(list));
    for (size_t i = 0; i < list.size(); ++i) {
        Key ki(m_ctx, i);
        const json& body = list[i];
        CountComponent();
        if (!body.is_object())
            m_ctx.Fail("expected a component {\"type\": ...}, got " + LoadContext::Describe(body));
        if (!body.contains("type")) m_ctx.Fail("a component needs a \"type\"");
        const TypeInfo* type = nullptr;
        {
            Key k(m_ctx, "type");
            const json& name = body["type"];
            if (!name.is_string())
                m_ctx.Fail("expected a component type name, got " + LoadContext::Describe(name));
            // Three cases are refused in turn: a name that is not registered, a record type, and a
            // component type without a create function. The last check protects the
            // createComponent call below.
            type = TypeRegistry::Find(name.get_ref<const std::string&>());
            if (!type) m_ctx.Fail("unknown component type " + LoadContext::Text(name));
            if (!type->isComponent) m_ctx.Fail(type->name + " is a record type, not a component");
            if (!type->createComponent) m_ctx.Fail(type->name + " cannot be created on its own");
        }
        Component* c = go.AttachComponent(type->createComponent(), type, type->hooks);
        // Set now instead of queued, and skipped in ReadValues. The outer file still wins, because
        // ReadOverrides runs after the template and its inner overrides have been built.
        if (body.contains("enabled")) {
            Key k(m_ctx, "enabled");
            bool enabled = true;
            FieldTraits<bool>::Read(enabled, body["enabled"], m_ctx);
            c->SetEnabled(enabled);
        }
        m_values.push_back(Values{c, type, &body, m_ctx.frame(), depth, false});
    }
}

// The template is expanded first and the instance's own keys are applied on top of it. Its content
// gets depth + 1, while added objects, components and overrides keep the depth of this file;
// ReadValues relies on that gap to let the placing file win.
std::unique_ptr<GameObject> SceneBuilder::BuildInstance(const json& node, int depth) {
    m_ctx.CheckKeys(node,
                    {"template", "name", "tag", "layer", "position", "rotation", "scale", "active",
                     "add_children", "add_components", "overrides"},
                    "a template instance");
    // The instance is charged to the file that places it. The template's own objects go to the
    // count that ExpandTemplate pushes.
    CountObject();
    const Template* t = nullptr;
    {
        Key k(m_ctx, "template");
        const json& path = node["template"];
        if (!path.is_string() || path.get_ref<const std::string&>().empty())
            m_ctx.Fail("expected the path of a template file, got " + LoadContext::Describe(path));
        const auto file = m_files.Resolve(path.get<std::string>(), m_ctx.frame().filePath);
        // The scene itself is not in m_open. With a limit of 2, a scene may place a template that
        // places another, and a third inside that fails.
        if (static_cast<int>(m_open.size()) >= m_files.limits().templateDepth)
            m_ctx.Fail("templates nested deeper than " +
                       std::to_string(m_files.limits().templateDepth));
        // The chain starts at the first use of the repeated file: with a, b and c open, c placing
        // b gives "b -> c -> b". Placing the same template twice side by side is no cycle, as its
        // entry is popped in between.
        if (auto open = std::find(m_open.begin(), m_open.end(), file); open != m_open.end()) {
            std::string chain;
            for (auto it = open; it != m_open.end(); ++it) chain += m_files.ShownAs(*it) + " -> ";
            m_ctx.Fail("template cycle: " + chain + m_files.ShownAs(file));
        }
        // A fault in loading the template is raised again through FailInside while the "template"
        // key is still open, which ties it to the instance that asked for the file.
        try {
            t = &m_files.TemplateFile(file);
        } catch (const SceneError& e) {
            m_ctx.FailInside(e.what());
        }
    }
    std::unique_ptr<GameObject> root = ExpandTemplate(*t, depth + 1, m_ctx.Site());
    if (node.contains("name")) {
        Key k(m_ctx, "name");
        root->SetName(ReadName(node["name"]));
    }
    ReadTagAndLayer(node, *root);
    // Children first, so that added components and overrides may name an added child.
    if (node.contains("add_children")) {
        Key k(m_ctx, "add_children");
        AddChildren(*root, *t, node["add_children"], depth);
    }
    if (node.contains("add_components")) {
        Key k(m_ctx, "add_components");
        AddComponents(*root, *t, node["add_components"], depth);
    }
    if (node.contains("overrides")) {
        Key k(m_ctx, "overrides");
        ReadOverrides(*root, *t, node["overrides"], depth);
    }
    // The template's own pose for this root was read during expansion, so the keys written here
    // replace it and the others stay.
    ReadPose(*root, node);
    return root;
}

// m_open and m_fileCounts are pushed and popped around the build and must stay in step with it.
// The scope is left in m_scopes, as queued frames still point to it.
std::unique_ptr<GameObject> SceneBuilder::ExpandTemplate(const Template& t, int depth,
                                                         const std::string& usedBy) {
    // The root does not exist yet, so its pointer is null until the build is done. It is filled in
    // before ReadValues looks up the references of this file.
    m_scopes.push_back(RefScope{nullptr, nullptr, "template " + t.path()});
    // Nested templates push more scopes during the build. This reference stays valid because
    // push_back on a deque does not move existing elements.
    RefScope& scope = m_scopes.back();
    m_open.push_back(t.file());
    m_fileCounts.push_back({});
    std::unique_ptr<GameObject> root;
    {
        // Lasts as long as this block, so BuildInstance carries on with its additions and
        // overrides in the placing file's frame.
        LoadContext::FrameSwitch inTemplate(
            m_ctx, LoadContext::Frame{t.path(), t.file(), usedBy, &scope, {}});
        root = BuildNode(t.json(), depth);
    }
    m_fileCounts.pop_back();
    m_open.pop_back();
    scope.root = root.get();
    return root;
}

// Finds each target component now, in the expanded tree, and queues the field values for
// ReadValues. An unknown path or type therefore fails here, an unknown field later.
void SceneBuilder::ReadOverrides(GameObject& root, const Template& t, const json& overrides,
                                 int depth) {
    if (!overrides.is_object())
        m_ctx.Fail("expected {\"Child/Path#Type\": {field: value}, ...}, got " +
                   LoadContext::Describe(overrides));
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        Key k(m_ctx, it.key());
        const std::string& key = it.key();
        // Splits at the last '#': "Arm/Hand#Light" gives the path "Arm/Hand" and the type "Light".
        // A key without '#', with nothing before it or with nothing after it is refused.
        const size_t hash = key.rfind('#');
        if (hash == std::string::npos || hash == 0 || hash + 1 == key.size())
            m_ctx.Fail("an override is keyed \"Child/Path#Type\" (\".#Type\" for the root), not " +
                       LoadContext::Quote(key));
        GameObject& target = InstanceObject(root, t, key.substr(0, hash));
        Component* c = m_ctx.FindComponent(target, std::string_view(key).substr(hash + 1), key);
        const json& body = it.value();
        if (!body.is_object())
            m_ctx.Fail("expected an object of field values, got " + LoadContext::Describe(body));
        if (body.contains("enabled")) {
            Key ke(m_ctx, "enabled");
            bool enabled = true;
            FieldTraits<bool>::Read(enabled, body["enabled"], m_ctx);
            c->SetEnabled(enabled);
        }
        m_values.push_back(Values{c, c->type(), &body, m_ctx.frame(), depth, true});
    }
}

// The scope is a local, so its frame must not be stored. The FrameSwitch is declared after it and
// so is destroyed first, which puts the old frame back while the scope still exists.
GameObject& SceneBuilder::InstanceObject(GameObject& root, const Template& t,
                                         const std::string& path) {
    // Paths start at the instance's root, whatever file they are written in.
    const RefScope instance{nullptr, &root, "template " + t.path()};
    LoadContext::Frame frame = m_ctx.frame();
    frame.scope = &instance;
    LoadContext::FrameSwitch inInstance(m_ctx, std::move(frame));
    return *m_ctx.FindObject(path);
}

// Added objects are built in the placing file's frame and counted there, so their references
// resolve in that file and not in the template.
void SceneBuilder::AddChildren(GameObject& root, const Template& t, const json& additions,
                               int depth) {
    if (!additions.is_object())
        m_ctx.Fail("expected {\"Child/Path\": [objects], ...} (\".\" for the root), got " +
                   LoadContext::Describe(additions));
    for (auto it = additions.begin(); it != additions.end(); ++it) {
        Key k(m_ctx, it.key());
        GameObject& parent = InstanceObject(root, t, it.key());
        // The instance's root sits at the level being built; its objects below it.
        int parentLevel = m_level;
        // Counts the steps from the parent up to the instance's root. With the instance at level
        // 2, "Arm/Hand" gives a parent level of 4, and an added child is built at 5.
        for (const GameObject* up = &parent; up != &root; up = up->parent()) ++parentLevel;
        const json& list = it.value();
        if (!list.is_array())
            m_ctx.Fail("expected an array of objects, got " + LoadContext::Describe(list));
        for (size_t i = 0; i < list.size(); ++i) {
            Key ki(m_ctx, i);
            const int saved = m_level;
            m_level = parentLevel + 1;
            std::unique_ptr<GameObject> child = BuildNode(list[i], depth);
            // Put back at once, since the next key measures its parent's level from m_level again.
            m_level = saved;
            // A second child of the same name could never be found by path.
            for (const auto& c : parent.children())
                if (c->name() == child->name())
                    m_ctx.Fail(LoadContext::Cut(parent.name()) + " already has a child named " +
                               LoadContext::Quote(child->name()));
            // Attached after the name check, or the child would match itself. Earlier additions
            // are among the children by then, so two of one name in the same list fail as well.
            parent.AddChild(std::move(child));
        }
    }
}

// Uses BuildComponents like an object's own list, so the same type checks apply and the fields
// wait in m_values at this file's depth.
void SceneBuilder::AddComponents(GameObject& root, const Template& t, const json& additions,
                                 int depth) {
    if (!additions.is_object())
        m_ctx.Fail("expected {\"Child/Path\": [components], ...} (\".\" for the root), got " +
                   LoadContext::Describe(additions));
    for (auto it = additions.begin(); it != additions.end(); ++it) {
        Key k(m_ctx, it.key());
        GameObject& target = InstanceObject(root, t, it.key());
        BuildComponents(target, it.value(), depth);
    }
}

// Each value starts from what the transform holds, is read into a local and then set, so a failed
// read does not touch the transform. Missing keys change nothing.
void SceneBuilder::ReadPose(GameObject& go, const json& node) {
    Transform& tr = go.transform();
    if (node.contains("position")) {
        Key k(m_ctx, "position");
        Vector3 p = tr.localPosition();
        FieldTraits<Vector3>::Read(p, node["position"], m_ctx);
        tr.SetLocalPosition(p);
    }
    if (node.contains("rotation")) {
        Key k(m_ctx, "rotation");
        Quaternion q = tr.localRotation();
        FieldTraits<Quaternion>::Read(q, node["rotation"], m_ctx);
        tr.SetLocalRotation(q);
    }
    if (node.contains("scale")) {
        Key k(m_ctx, "scale");
        Vector3 s = tr.localScale();
        FieldTraits<Vector3>::Read(s, node["scale"], m_ctx);
        tr.SetLocalScale(s);
    }
    if (node.contains("active")) {
        Key k(m_ctx, "active");
        bool active = true;
        FieldTraits<bool>::Read(active, node["active"], m_ctx);
        go.SetActive(active);
    }
}

// With the scene at depth 0, a template in it at 1 and one inside that at 2, values are read in
// the order 2, 1, 0. The sort has to be stable: an override may target a component added by the
// same instance, both at one depth, and the override was queued second.
void SceneBuilder::ReadValues() {
    // Deepest files first, so an override written further out is read last and wins.
    std::stable_sort(m_values.begin(), m_values.end(),
                     [](const Values& a, const Values& b) { return a.depth > b.depth; });
    // Fields set by overrides: the depth and JSON path of the one that set them.
    std::map<std::pair<const Component*, const FieldInfo*>, std::pair<int, std::string>> overridden;
    // Fields whose last word so far is {"sameAs": ...}.
    // In the order they were written, so the first fault is always the same one.
    std::vector<Copy> copies;
    // Holds indexes into copies, not pointers, because the vector may move its elements as it
    // grows.
    std::map<std::pair<const Component*, const FieldInfo*>, size_t> copyOf;
    for (const Values& v : m_values) {
        LoadContext::FrameSwitch at(m_ctx, v.frame);
        for (auto it = v.body->begin(); it != v.body->end(); ++it) {
            const std::string& key = it.key();
            // "enabled" was applied while building. "type" names the component in its own body; in
            // an override it is looked up like any other field.
            if (key == "enabled" || (!v.isOverride && key == "type")) continue;
            Key k(m_ctx, key);
            const FieldInfo* f = v.type->FindField(key);
            if (!f)
                m_ctx.Fail("unknown field " + LoadContext::Quote(key) + " of " + v.type->name +
                           " (fields: " + LoadContext::FieldNames(*v.type) + ")");
            if (f->state) m_ctx.FailRunTimeState(*v.type, *f);
            // Two overrides of one field at the same depth fail, as neither is further out. This
            // can happen when an added child is itself an instance with overrides and the outer
            // instance overrides it too. A component's own values are not recorded, so an override
            // may replace them at the same depth.
            if (v.isOverride) {
                auto [entry, fresh] =
                    overridden.try_emplace({v.component, f}, v.depth, m_ctx.jsonPath());
                if (!fresh && entry->second.first == v.depth)
                    m_ctx.Fail(LoadContext::Quote(key) +
                               " of this component is already set by the override at " +
                               entry->second.second);
                // Remembers the newest writer: after depth 2 and then 1, a further override at 1
                // is a fault and one at 0 is accepted.
                entry->second = {v.depth, m_ctx.jsonPath()};
            }
            const json& value = it.value();
            // An object with "sameAs" as its single key is a copy. With more keys it goes to the
            // field's own reader.
            if (value.is_object() && value.size() == 1 && value.contains("sameAs")) {
                if (!value["sameAs"].is_string() ||
                    value["sameAs"].get_ref<const std::string&>().empty())
                    m_ctx.Fail("expected {\"sameAs\": \"Type\"}, got " +
                               LoadContext::Describe(value));
                Copy copy{v.component, f, value["sameAs"].get<std::string>(), m_ctx.frame()};
                // A later copy for the same field takes over the earlier slot, so a field has at
                // most one live entry.
                if (auto [entry, fresh] = copyOf.try_emplace({v.component, f}, copies.size());
                    fresh)
                    copies.push_back(std::move(copy));
                else
                    copies[entry->second] = std::move(copy);
                continue;
            }
            // A value read later is written further out: the field is no longer a copy.
            if (auto entry = copyOf.find({v.component, f}); entry != copyOf.end()) {
                // The entry is marked dead instead of erased, since erasing would shift the
                // indexes that copyOf holds for other fields. The dead ones are removed after the
                // loop.
                copies[entry->second].component = nullptr;
                copyOf.erase(entry);
            }
            f->read(static_cast<void*>(v.component), value, m_ctx);
        }
    }
    m_values.clear();
    std::erase_if(copies, [](const Copy& c) { return c.component == nullptr; });
    ApplyCopies(copies);
}

// A copied field may not be the source of another copy, so the order of the list does not affect
// the result. The search for such a source includes the copy itself: a field that names its own
// component as source fails too.
void SceneBuilder::ApplyCopies(const std::vector<Copy>& copies) {
    for (const Copy& copy : copies) {
        LoadContext::FrameSwitch at(m_ctx, copy.frame);
        Component* source = m_ctx.FindComponent(copy.component->gameObject(), copy.sourceType,
                                                "#" + copy.sourceType);
        // Looked up by name in the source's type, because the two components may be of different
        // types, each with its own FieldInfo.
        const FieldInfo* f = source->type()->FindField(copy.field->name);
        if (!f)
            m_ctx.Fail(source->type()->name + " has no field " +
                       LoadContext::Quote(copy.field->name) + " to copy");
        if (f->typeName != copy.field->typeName)
            m_ctx.Fail(source->type()->name + "." + f->name + " is a " + f->typeName + ", not a " +
                       copy.field->typeName);
        // A copy of a copy would depend on the order they are applied in.
        for (const Copy& other : copies)
            if (other.component == source && other.field == f)
                m_ctx.Fail(source->type()->name + "." + f->name +
                           " is itself written {\"sameAs\": ...}; copy a written value");
        // The value travels as JSON: the source field writes it and the target field reads it. The
        // equal type names checked above mean the reader gets the form it expects.
        json value;
        f->write(static_cast<const void*>(source), value);
        copy.field->read(static_cast<void*>(copy.component), value, m_ctx);
    }
}

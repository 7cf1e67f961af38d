#pragma once
// Turns scene and template JSON into detached object trees. Two passes: first every object
// and component of the file (templates expanded in place, with the children and components
// an instance adds), then every field value, so a reference finds any object of its file
// however the file is ordered. Values of nested templates are read before the overrides of
// the files that place them, so the outermost file has the last word; a field written as
// {"sameAs": "Type"} takes its value from that component's field once every value is read.
// No hook runs: the trees are detached until the caller hands them to the engine, and a
// fault (a SceneError) leaves nothing behind.

#include <deque>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/scene/LoadContext.h"

class Component;
class GameObject;
class SceneFiles;
class Template;
struct FieldInfo;
struct TypeInfo;

class SceneBuilder {
public:
    SceneBuilder(SceneFiles& files, LoadContext& ctx);

    // A scene document {"objects": [...]}; the context stands at the scene file.
    void BuildScene(const nlohmann::json& doc, std::vector<std::unique_ptr<GameObject>>& roots);
    // One tree of a template on its own; the context stands at the template file.
    std::unique_ptr<GameObject> BuildTemplate(const Template& t);

private:
    // Field values waiting for the second pass: a component's own, or an override.
    struct Values {
        Component* component;
        const TypeInfo* type;
        const nlohmann::json* body;
        LoadContext::Frame frame;
        // How deep in template nesting the file that wrote them is (the scene is 0).
        int depth;
        bool isOverride;
    };

    // An object or template instance with everything below it. Children of plain objects are
    // walked with a stack of their own, so a deep tree costs no stack.
    std::unique_ptr<GameObject> BuildNode(const nlohmann::json& node, int depth);
    // An object's name, tag, layer and components; its children and pose are the caller's.
    std::unique_ptr<GameObject> BuildObject(const nlohmann::json& node, int depth);
    // Counts one more object or component against the limits of its file and of the load.
    void CountObject();
    void CountComponent();
    std::unique_ptr<GameObject> BuildInstance(const nlohmann::json& node, int depth);
    std::unique_ptr<GameObject> ExpandTemplate(const Template& t, int depth,
                                               const std::string& usedBy);
    void BuildComponents(GameObject& go, const nlohmann::json& list, int depth);
    void ReadOverrides(GameObject& root, const Template& t, const nlohmann::json& overrides,
                       int depth);
    // An instance's "add_children" / "add_components": {"Child/Path": [...]} ("." for the
    // root), built as this file's own objects and components.
    void AddChildren(GameObject& root, const Template& t, const nlohmann::json& additions,
                     int depth);
    void AddComponents(GameObject& root, const Template& t, const nlohmann::json& additions,
                       int depth);
    // The object an instance's "Child/Path" key names; fails with the key's JSON path.
    GameObject& InstanceObject(GameObject& root, const Template& t, const std::string& path);
    // Name, position, rotation, scale and active flag where the node has them.
    void ReadPose(GameObject& go, const nlohmann::json& node);
    void ReadValues();
    // Copies the fields written {"sameAs": "Type"} once every other value is read.
    struct Copy {
        Component* component;
        const FieldInfo* field;
        std::string sourceType;
        LoadContext::Frame frame;
    };
    void ApplyCopies(const std::vector<Copy>& copies);
    std::string ReadName(const nlohmann::json& j);
    void ReadTagAndLayer(const nlohmann::json& node, GameObject& go);

    SceneFiles& m_files;
    LoadContext& m_ctx;
    // deque: frames keep pointers to their scope.
    std::deque<RefScope> m_scopes;
    std::vector<Values> m_values;
    // Template files being expanded, outermost first, to catch a template inside itself.
    std::vector<std::filesystem::path> m_open;
    // How deep in the built tree the node being built sits (a root is 0), templates included.
    int m_level = 0;
    // Objects and components written so far in each file being built, innermost last, and
    // in the whole load.
    struct Counts {
        size_t objects = 0;
        size_t components = 0;
    };
    std::vector<Counts> m_fileCounts;
    Counts m_loadCounts;
};

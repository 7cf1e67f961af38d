#pragma once
// What a field reader knows while a scene, template or asset file loads: which file, where in
// it (a JSON Pointer such as /objects/3/components/1/Speed), which objects its references
// may name, and the caches of templates and shared assets. Every fault becomes one SceneError
// of the form "<file>: <json path>: <what is wrong>", so a designer can go straight to it.
//
// Objects are built first and field values read after, so by the time a reference is read
// every object of its file exists and it resolves at once.

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class Component;
class GameObject;
class Layers;
class SceneFiles;
class Template;
struct FieldInfo;
struct TypeInfo;

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The objects a reference path may name: the roots of a scene file, or the root of one
// template instance (paths relative to it, "." for the root itself). Neither in an asset.
struct RefScope {
    const std::vector<std::unique_ptr<GameObject>>* roots = nullptr;
    GameObject* root = nullptr;
    // For messages: "scene", "template templates/Bot.json".
    std::string what;
};

class LoadContext {
public:
    // Where reading stands: file, JSON path within it, and the reference scope.
    struct Frame {
        // The file as messages name it (relative to the asset folder when inside it).
        std::string file;
        // The file on disk, for paths written relative to it ("./Thing.json").
        std::filesystem::path filePath;
        // "scenes/Race.json: /objects/2" when this file is read on behalf of another.
        std::string usedBy;
        const RefScope* scope = nullptr;
        // JSON Pointer segments, unescaped.
        std::vector<std::string> path;
    };

    LoadContext(SceneFiles& files, Frame frame);
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;

    SceneFiles& files() const { return m_files; }
    Layers& layers() const;
    const Frame& frame() const { return m_frame; }
    const std::string& file() const { return m_frame.file; }
    // The current JSON Pointer ("/" at the top of the file).
    std::string jsonPath() const;
    // "<file>: <json path>", plus where the file was used from.
    std::string Where() const;
    // Where(), then the files that led here: how a file read on this one's behalf says who
    // used it.
    std::string Site() const;

    // Throws SceneError("<file>: <json path>: <what>").
    [[noreturn]] void Fail(std::string_view what) const;
    // Re-throws a fault found in another file (a template or asset this one uses), adding
    // where this file used it.
    [[noreturn]] void FailInside(std::string_view innerMessage) const;

    // How many segments the JSON path has, and cutting it back to that many: for walks that
    // keep their own stack instead of nesting Keys.
    size_t pathSize() const { return m_frame.path.size(); }
    void TruncatePath(size_t size) { m_frame.path.resize(size); }
    void PushPath(std::string segment) { m_frame.path.push_back(std::move(segment)); }

    // One step down the JSON path for as long as it lives.
    class Key {
    public:
        Key(LoadContext& ctx, std::string_view name);
        Key(LoadContext& ctx, size_t index);
        ~Key();
        Key(const Key&) = delete;
        Key& operator=(const Key&) = delete;

    private:
        LoadContext& m_ctx;
    };
    // Reads on behalf of another file or scope until it goes out of scope.
    class FrameSwitch {
    public:
        FrameSwitch(LoadContext& ctx, Frame frame);
        ~FrameSwitch();
        FrameSwitch(const FrameSwitch&) = delete;
        FrameSwitch& operator=(const FrameSwitch&) = delete;

    private:
        LoadContext& m_ctx;
        Frame m_saved;
    };

    // --- What field readers call ------------------------------------------------------
    // A reference {"ref": "Path"} or {"ref": "Path#Type"}: the object it names (null for a
    // JSON null) and the type part ("" when there is none).
    struct Ref {
        GameObject* object = nullptr;
        std::string type;
        std::string text;
    };
    Ref ReadRef(const nlohmann::json& j);
    // The first component of `object` whose type is `typeName` or derives from it.
    Component* FindComponent(GameObject& object, std::string_view typeName,
                             std::string_view refText);
    // An object by path within the current scope.
    GameObject* FindObject(std::string_view path);
    // {"template": "templates/Ball.json"} or null.
    const Template* ReadTemplate(const nlohmann::json& j);
    // {"asset": "data/game_data.json"} or null: the one shared instance of that file.
    void* ReadAsset(const nlohmann::json& j, const TypeInfo* type, std::string_view typeName);
    // A record held by value: an object of its fields; fields not named keep their values.
    void ReadRecord(void* record, const TypeInfo* type, std::string_view typeName,
                    const nlohmann::json& j);

    // Short description of a JSON value for messages: `string "fast"`, `array [1,2]`.
    static std::string Describe(const nlohmann::json& j);
    // A value as JSON text for messages, cut short after a few dozen characters: it never
    // writes out more of a huge or deeply nested value than it shows.
    static std::string Text(const nlohmann::json& j);
    // `text` in double quotes, cut short the same way; Cut() without the quotes.
    static std::string Quote(std::string_view text);
    static std::string Cut(std::string_view text);
    // The first `n` characters and "..." (a file name as a message shows it).
    static std::string CutTo(std::string_view text, size_t n);
    // "Speed, jumpSpeed, target" (every authored field, bases included) for messages.
    static std::string FieldNames(const TypeInfo& type);
    // Refuses a value for a run-time state field (FieldInfo::state) of `type`, which only
    // code sets while the game runs.
    [[noreturn]] void FailRunTimeState(const TypeInfo& type, const FieldInfo& field) const;
    // Fails on any key of `j` (an object) that is not in `allowed`.
    void CheckKeys(const nlohmann::json& j, std::initializer_list<std::string_view> allowed,
                   std::string_view what);

private:
    SceneFiles& m_files;
    Frame m_frame;
};

// JSON Pointer escaping of one segment ("a/b" -> "a~1b").
std::string EscapePointerSegment(std::string_view segment);
// The same, cut short for a message when the key is long.
std::string ShortPointerSegment(std::string_view segment);
// A JSON Pointer of unescaped segments for a message: long keys cut short, and a path of
// more than a few dozen levels shown by its two ends.
std::string ShortPointer(const std::vector<std::string>& segments);

#pragma once
// Templates: a file shaped like one scene object (name, components, children, ...) that the
// game instantiates at run time (thrown items, effects, list entries) and scenes place by
// path. A template's JSON is read once and kept by the scene files cache; each instance is
// built from it afresh.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Math.h"

class GameObject;
class SceneFiles;

class Template {
public:
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    // The file as messages name it ("templates/Ball.json").
    const std::string& path() const { return m_path; }
    const std::filesystem::path& file() const { return m_file; }
    const nlohmann::json& json() const { return m_json; }
    // The cache (and through it the engine) the template belongs to.
    SceneFiles& files() const { return m_files; }

private:
    friend class SceneFiles;
    enum class Check { NotYet, Running, Passed, Failed };

    Template(SceneFiles& files, std::filesystem::path file, std::string path, nlohmann::json json)
        : m_files(files),
          m_file(std::move(file)),
          m_path(std::move(path)),
          m_json(std::move(json)) {}

    SceneFiles& m_files;
    std::filesystem::path m_file;
    std::string m_path;
    nlohmann::json m_json;
    // Whether a trial build has shown the template to be sound, and the fault if not.
    Check m_check = Check::NotYet;
    std::string m_error;
};

// Builds an instance of the template and brings it into the current engine's scene under
// `parent` (null: as a root), its root placed at the world `position` and `rotation`; its
// Awake and OnEnable run before this returns. References inside the template point into the
// new instance. On a fault it logs one line and returns null.
GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                        GameObject* parent = nullptr);
// The same, keeping the root's pose from the file (relative to `parent`).
GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
// Builds `count` instances of the template now and puts them aside in the current engine's
// object pool (platform/core/ObjectPool.h), for later Instantiate calls to draw from instead
// of building: a component that instantiates a template again and again during play calls it
// while the level loads (Awake) for as many as it may have alive at once. Instances come back
// to the pool when they end if they can (a single object whose components recycle), so play
// then builds none. A fault logs one line, as Instantiate does.
void PoolInstances(const Template& t, int count);

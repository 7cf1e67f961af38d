#pragma once
// The scene files of an asset folder: the build list (build.json), the layer table
// (layers.json), scenes, templates and shared assets, all JSON. The engine owns one through
// Engine::SetSceneSource and asks it to build scenes; game code asks it for templates and
// assets. Templates and assets are read once per engine: every scene and component that
// names the same asset file shares one instance, run-time changes included.
//
// Paths in files are relative to the asset folder ("templates/Ball.json"), or to the file
// that mentions them when they start with "./" or "../", or absolute.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/LoadLimits.h"
#include "platform/scene/Template.h"

class SceneFiles : public SceneSource {
public:
    // Reads build.json and layers.json of `assetDir` (the layers go into engine.layers()).
    // A broken one is reported by every later ScenePath and Build, and by configError().
    SceneFiles(Engine& engine, std::filesystem::path assetDir);
    ~SceneFiles() override;

    bool ScenePath(int buildIndex, std::string& path, std::string& error) override;
    int BuildIndexOf(const std::string& path) override;
    // `path` is relative to the asset folder or absolute.
    bool Build(const std::string& path, std::vector<std::unique_ptr<GameObject>>& roots,
               std::string& error) override;

    // The fault in build.json or layers.json ("" when both read well or are absent).
    const std::string& configError() const { return m_configError; }
    // Scene files by build index, as written in build.json.
    const std::vector<std::string>& buildList() const { return m_buildList; }
    const std::filesystem::path& assetDir() const { return m_assetDir; }
    Engine& engine() const { return m_engine; }
    // What one file and one load may hold; a file past a limit fails to load.
    const LoadLimits& limits() const { return m_limits; }
    void SetLimits(const LoadLimits& limits) { m_limits = limits; }

    // A template by path, read and checked by a trial build once; null with the fault.
    const Template* GetTemplate(const std::string& path, std::string& error);
    // The shared asset of a registered record type; null with the fault.
    template <class T>
    T* GetAsset(const std::string& path, std::string& error) {
        return static_cast<T*>(GetAsset(path, TypeRegistry::Of<T>(), error));
    }
    void* GetAsset(const std::string& path, const TypeInfo* type, std::string& error);
    // The file of a shared asset instance ("" if it is none).
    std::string AssetPath(const void* asset) const;

    // --- Used by the loader ------------------------------------------------------------
    // A path as written in `fromFile` (empty: the asset folder) made absolute.
    std::filesystem::path Resolve(const std::string& written,
                                  const std::filesystem::path& fromFile) const;
    // How messages name a file: relative to the asset folder when inside it.
    std::string ShownAs(const std::filesystem::path& file) const;
    // The parsed template file (read once); throws SceneError when it cannot be read.
    const Template& TemplateFile(const std::filesystem::path& file);
    // The template, checked by a trial build once; null with the fault.
    const Template* CheckedTemplate(const std::filesystem::path& file, std::string& error);
    // Builds one detached instance of a template; false with the fault.
    bool BuildTree(const Template& t, std::unique_ptr<GameObject>& root, std::string& error);
    struct Asset {
        const TypeInfo* type = nullptr;
        std::shared_ptr<void> data;
        std::string shownAs;
    };
    const Asset* FindAsset(const std::filesystem::path& file) const;
    // Reads an asset file into a fresh shared instance; throws SceneError on a fault in it.
    void* LoadAsset(const std::filesystem::path& file, const TypeInfo& type);

private:
    void ReadBuildList();
    void ReadLayers();

    Engine& m_engine;
    std::filesystem::path m_assetDir;
    std::string m_configError;
    LoadLimits m_limits;
    bool m_hasBuildList = false;
    std::vector<std::string> m_buildList;
    std::vector<std::filesystem::path> m_buildFiles;
    // std::map: lookups only, but no hash order anywhere near the game.
    std::map<std::string, std::unique_ptr<Template>> m_templates;
    std::map<std::string, Asset> m_assets;
    // Assets in the order they entered the cache; a failed read drops those it brought in.
    std::vector<std::string> m_assetOrder;
};

#pragma once
// What each fuzz target does with one input, shared with the test that replays the corpus
// (tests/unit/scene/FuzzCorpusTest.cpp), so a crash the fuzzer finds and keeps in the corpus
// is tried again by every test run. Each input is written into a scratch asset folder as the
// file the target reads, and read exactly as the game reads it.
//
// The scene and build-list inputs may hold a second file after a line "----": a template
// (templates/T.json) that the scene may place, and the layer table (layers.json).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "data/GameData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"
#include "platform/store/PrefsStore.h"

namespace fuzz {

// A message longer than this quotes more than it should.
inline constexpr size_t kLongestMessage = 1024;

inline void Write(const std::filesystem::path& folder, const std::string& relative,
                  std::string_view text) {
    const auto file = folder / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
}

// The input split at its first line "----": the first part and the rest ("" when none).
inline std::pair<std::string_view, std::string_view> Split(std::string_view all) {
    const size_t at = all.find("\n----\n");
    if (at == std::string_view::npos) return {all, {}};
    return {all.substr(0, at), all.substr(at + 6)};
}

// The scene components are the scene tests' own (tests/unit/scene/SceneTestTypes.h), with a
// field of every kind the loader reads. Returns the load's fault ("" when it loaded).
inline std::string Scene(const std::filesystem::path& folder, std::string_view input) {
    Write(folder, "layers.json", R"({"layers": {"0": "Default", "8": "Ground"}})");
    Write(folder, "data/s.json", R"({"coins": 3, "title": "t", "rows": [{"hp": 2}]})");
    const auto [scene, templ] = Split(input);
    Write(folder, "bad.json", scene);
    Write(folder, "templates/T.json", templ);
    Engine engine;
    engine.SetSceneSource(std::make_unique<SceneFiles>(engine, folder));
    std::string error;
    // A scene that loads also runs a frame: its objects wake up and live.
    if (engine.LoadSceneNow("bad.json", &error)) engine.Frame(1.0f / 60.0f);
    Log::ClearHistory();
    return error;
}

inline std::string GameDataAsset(const std::filesystem::path& folder, std::string_view input) {
    Write(folder, "data/game_data.json", input);
    Engine engine;
    SceneFiles files(engine, folder);
    std::string error;
    files.GetAsset<GameData>("data/game_data.json", error);
    Log::ClearHistory();
    return error;
}

// Returns the longest fault the list gave.
inline std::string BuildList(const std::filesystem::path& folder, std::string_view input) {
    Write(folder, "scenes/A.json", R"({"objects": []})");
    const auto [build, layers] = Split(input);
    Write(folder, "build.json", build);
    Write(folder, "layers.json", layers);
    Engine engine;
    SceneFiles files(engine, folder);
    std::string longest = files.configError();
    const int count = static_cast<int>(files.buildList().size());
    for (int i = -1; i <= count && i < 64; ++i) {
        std::string path, error;
        files.ScenePath(i, path, error);
        if (error.size() > longest.size()) longest = error;
    }
    files.BuildIndexOf("scenes/A.json");
    Log::ClearHistory();
    return longest;
}

// Opens the file as the store the game finds on disk, uses it, saves, and opens it again as
// the next start would. False when a store could not be had at all.
inline bool Store(const std::filesystem::path& folder, std::string_view input) {
    const auto dir = folder / "store";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    Write(folder, "store/prefs.db", input);
    {
        auto store = PrefsStore::Open(dir / "prefs.db");
        if (!store) return false;
        (void)store->HasKey("skindetail1");
        store->SetInt("Coin", store->GetInt("Coin") + 1);
        store->Save();
    }
    auto again = PrefsStore::Open(dir / "prefs.db");
    Log::ClearHistory();
    return again != nullptr;
}

}  // namespace fuzz

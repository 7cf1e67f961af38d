#pragma once
// A fresh engine for one scene test: seeded, with the game's scene files (assets/) and
// physics, stepped headless at 1/60 s a frame. Fixture scenes load by path relative to
// tests/fixtures; objects and components are found by path.
//
//   SceneHarness h;
//   ASSERT_TRUE(h.Load("scene/Hierarchy.json"));
//   h.Seconds(0.5f);
//   auto* door = h.Find<Door>("Course/Door");

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/scene/SceneFiles.h"

class SceneHarness {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    explicit SceneHarness(uint64_t seed = 1, std::filesystem::path assetDir = WOBBLE_ASSET_DIR);
    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    Engine& engine() { return *m_engine; }
    SceneFiles& files() { return *m_files; }

    // Loads a scene file: relative to tests/fixtures, or absolute. Fails with the loader's
    // message: ASSERT_TRUE(h.Load("scene/Refs.json")).
    ::testing::AssertionResult Load(const std::string& scene);
    ::testing::AssertionResult LoadIndex(int buildIndex);

    void Frames(int count);
    // Whole frames until at least `seconds` of game time have passed (at time scale 1).
    void Seconds(float seconds);
    // Runs frames until `done()` holds, checking before each frame; fails if it still does
    // not after `maxFrames`.
    ::testing::AssertionResult RunUntil(const std::function<bool()>& done, int maxFrames);
    // Frames run through this harness so far.
    int frames() const { return m_frames; }

    // An object by path from the scene root ("Course/Finish"), or null.
    GameObject* Find(std::string_view path) const { return m_engine->Find(path); }
    // The first component of type T on the object at `path`, or null.
    template <class T>
    T* Find(std::string_view path) const {
        GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    static std::filesystem::path FixturePath(const std::string& relative);

private:
    std::unique_ptr<Engine> m_engine;
    SceneFiles* m_files = nullptr;
    int m_frames = 0;
};

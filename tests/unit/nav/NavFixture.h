#pragma once
// A fresh engine with physics and navigation for each case, a fixture scene from
// tests/fixtures/nav, and frames of 1/60 s.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavModule.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneFiles.h"

class NavTest : public ::testing::Test {
protected:
    NavTest() {
        Log::SetEcho(false);
        engine = std::make_unique<Engine>();
        engine->SetSceneSource(std::make_unique<SceneFiles>(*engine, engine->assetDir()));
        engine->AddModule(std::make_unique<PhysicsWorld>(*engine));
        AddNavModules(*engine);
        nav = engine->Module<NavModule>();
    }
    ~NavTest() override { Log::SetEcho(true); }

    // Loads tests/fixtures/nav/<name> and runs the first frame (the bake).
    void Load(const std::string& name) {
        LoadOnly(name);
        Frames(1);
    }
    // Loads without running a frame: the bake has not happened yet.
    void LoadOnly(const std::string& name) {
        std::string error;
        ASSERT_TRUE(engine->LoadSceneNow(std::string(WOBBLE_FIXTURE_DIR) + "/nav/" + name, &error))
            << error;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60.0f);
    }
    NavMeshAgent* Agent(const char* path) {
        GameObject* go = engine->Find(path);
        return go ? go->GetComponent<NavMeshAgent>() : nullptr;
    }
    template <class T>
    T* Get(const char* path) {
        GameObject* go = engine->Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Moves the agent's transform as a bot puts it back on its character.
    void Put(NavMeshAgent* a, const Vector3& p) { a->transform().SetPosition(p); }

    std::unique_ptr<Engine> engine;
    NavModule* nav = nullptr;
};

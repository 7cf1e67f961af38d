#pragma once
// A fresh engine with physics and navigation, for bot tests that build their objects in code:
// graphs of node objects, and characters carrying a bot brain.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bots/WaypointManager.h"
#include "character/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavModule.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneFiles.h"

class BotWorld : public ::testing::Test {
protected:
    explicit BotWorld(uint64_t seed = 1) {
        Log::SetEcho(false);
        EngineConfig config;
        config.seed = seed;
        engine = std::make_unique<Engine>(config);
        engine->SetSceneSource(std::make_unique<SceneFiles>(*engine, engine->assetDir()));
        engine->AddModule(std::make_unique<PhysicsWorld>(*engine));
        AddNavModules(*engine);
    }
    ~BotWorld() override {
        engine.reset();
        Log::SetEcho(true);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60.0f);
    }

    // A graph with one node object per point, children of the graph's object.
    WaypointManager* Graph(const std::string& name, const std::vector<Vector3>& points) {
        GameObject* go = engine->CreateObject(name);
        auto* g = go->AddComponent<WaypointManager>();
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject* n = engine->CreateObject(name + "N" + std::to_string(i), go);
            n->transform().SetPosition(points[i]);
            g->AddNode(&n->transform());
        }
        return g;
    }

    // A character without a bot brain: body, capsule (radius 0.5, height 2, bounds half
    // diagonal sqrt(1.5)) and
    // controller; with `navAgent`, a navigation agent too. Add the brain with AddComponent.
    GameObject* Character(const std::string& name, const Vector3& at, bool navAgent = true) {
        GameObject* go = engine->CreateObject(name);
        go->SetTag("Enemy");
        go->transform().SetPosition(at);
        go->AddComponent<Rigidbody>();
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->center = Vector3(0.0f, 1.0f, 0.0f);
        capsule->radius = 0.5f;
        capsule->height = 2.0f;
        capsule->ApplyEdits();
        auto* pc = go->AddComponent<PlayerController>();
        pc->AI = true;
        pc->mask = 1u << 8;
        if (navAgent) go->AddComponent<NavMeshAgent>();
        return go;
    }

    // A flat floor on the ground layer, its top at y = 0, baked into the navigation mesh
    // at the next frame.
    GameObject* Floor(float size = 60.0f) {
        GameObject* nav = engine->CreateObject("Nav");
        nav->AddComponent<NavMeshSurface>();
        GameObject* go = engine->CreateObject("Floor");
        go->SetLayer(8);
        go->transform().SetPosition({0.0f, -0.5f, 0.0f});
        auto* box = go->AddComponent<BoxCollider>();
        box->size = Vector3(size, 1.0f, size);
        box->ApplyEdits();
        go->AddComponent<NavMeshSource>();
        return go;
    }

    std::unique_ptr<Engine> engine;
};

#pragma once
// A fresh engine with a physics world for each case, scenes built in code, and components
// that write down the events they hear.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

// Writes every trigger and contact event as "<hook> <other object's name>", tagged with the
// name of the object it sits on ("Ball: Enter Zone").
class PhysRecorder : public Component {
public:
    void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Note("Contact", *c.collider);
        collisions.push_back(c);
    }

    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& e : events)
            if (e == what) ++n;
        return n;
    }

    std::vector<std::string> events;
    std::vector<Collision> collisions;

private:
    void Note(const char* hook, Collider& other) {
        events.push_back(std::string(hook) + " " + other.gameObject().name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { world = engine.AddModule(std::make_unique<PhysicsWorld>(engine)); }

    // One frame of exactly one physics step.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) engine.Frame(engine.clock().fixedDeltaTime);
    }

    GameObject* Make(const std::string& name, const Vector3& position,
                     GameObject* parent = nullptr) {
        GameObject* go = engine.CreateObject(name, parent);
        go->transform().SetPosition(position);
        return go;
    }

    // Adds a collider of type T with its main dimension set.
    BoxCollider* Box(GameObject* go, const Vector3& size = Vector3(1.0f), bool trigger = false) {
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    SphereCollider* Sphere(GameObject* go, float radius = 0.5f, bool trigger = false) {
        auto* c = go->AddComponent<SphereCollider>();
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    Rigidbody* Body(GameObject* go, float mass = 1.0f, bool kinematic = false) {
        auto* b = go->AddComponent<Rigidbody>();
        b->mass = mass;
        b->isKinematic = kinematic;
        return b;
    }
    PhysRecorder* Record(GameObject* go) { return go->AddComponent<PhysRecorder>(); }

    // A static floor whose top face is at y = 0.
    GameObject* Floor(const std::string& name = "Floor") {
        GameObject* go = Make(name, Vector3(0.0f, -0.5f, 0.0f));
        Box(go, Vector3(40.0f, 1.0f, 40.0f));
        return go;
    }

    Engine engine;
    PhysicsWorld* world = nullptr;
};

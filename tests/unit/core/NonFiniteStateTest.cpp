// The runner's check for poses and velocities that stopped being finite: it names the first
// object at fault and what is wrong with it, and finds nothing in a sound scene.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/TempDir.h"

namespace {

// Each table row builds its own engine, steps it one frame, spoils a single value through the
// row's function and compares the text from NonFiniteState with the expected one. The Crate
// carries the body and the Marker has none, so a bad pose and a bad velocity show up under
// different paths.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(NonFiniteState, NamesTheFirstObjectWhosePoseOrBodyIsNotFinite) {
    struct Case {
        const char* name;
        std::function<void(GameObject& marker, Rigidbody& body)> spoil;
        // Compared as a whole, path and values included; empty means that nothing is at fault.
        std::string found;
    };
    const std::vector<Case> cases = {
        {"a sound scene", [](GameObject&, Rigidbody&) {}, ""},
        {"a position at infinity",
         [](GameObject& m, Rigidbody&) {
             m.transform().SetLocalPosition({kInf, 0.0f, 0.0f});
         },
         "Course/Marker: local position (inf, 0, 0)"},
        {"a rotation of NaNs",
         [](GameObject& m, Rigidbody&) {
             // One NaN component is passed in, and the text for a rotation carries no values,
             // unlike those for position and scale.
             m.transform().SetLocalRotation(Quaternion(kNaN, 0.0f, 0.0f, 0.0f));
         },
         "Course/Marker: local rotation"},
        {"a scale of NaN",
         [](GameObject& m, Rigidbody&) {
             m.transform().SetLocalScale({1.0f, kNaN, 1.0f});
         },
         "Course/Marker: local scale (1, nan, 1)"},
        {"a body's velocity",
         [](GameObject&, Rigidbody& b) {
             // Checked with no frame in between, so the fault is found on the body before a
             // physics step could carry it into the crate's pose.
             b.SetVelocity({0.0f, kNaN, 0.0f});
         },
         "Course/Crate: velocity (0, nan, 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        PlatformOptions o;
        o.dataDir = data.path();
        auto engine = CreateEngine(o);
        GameObject* course = engine->CreateObject("Course");
        GameObject* crate = engine->CreateObject("Crate", course);
        crate->AddComponent<BoxCollider>();
        auto* body = crate->AddComponent<Rigidbody>();
        GameObject* marker = engine->CreateObject("Marker", course);
        engine->Frame(1.0f / 60.0f);
        // The same scene must pass first, or a fault found below might not come from the row's
        // change.
        ASSERT_EQ(NonFiniteState(*engine), "");
        c.spoil(*marker, *body);
        EXPECT_EQ(NonFiniteState(*engine), c.found);
    }
}

}  // namespace

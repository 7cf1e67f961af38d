// Broken clip, controller and skeleton files stop the load with the file and the JSON path
// of the fault.

#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationModule.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Skeleton.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneFiles.h"
#include "support/TempDir.h"

namespace {

// A sound clip with a single key. Tests write it as clip.json beside the controller, so that a
// reported fault comes from the controller and not from its clip.
constexpr const char* kClip =
    R"({"length": 1, "curves": [{"path": "Hips", "property": "rotation", "keys": [{"t": 0, "v": [0, 0, 0]}]}]})";

// A sound controller with one fault put in by `layers` / `parameters`.
std::string Controller(
    const std::string& parameters, const std::string& transitions,
    const std::string& states = R"([{"name": "Idle", "clip": {"asset": "./clip.json"}},
                                                     {"name": "GetUp.GetUpFromBack"}])") {
    // The arguments are pasted in as raw JSON, without escaping or checks, so a case can put a
    // fault in any of them. There is one layer, so the paths in the messages start with /layers/0.
    // Unless a case passes its own states, the layer has Idle with a clip and GetUp.GetUpFromBack
    // without one.
    return R"({"parameters": )" + parameters + R"(, "layers": [{"name": "Base", "states": )" +
           states + R"(, "transitions": )" + transitions + "}]}";
}

// One Float and one Bool, enough to test a condition or a blend against a parameter of the wrong
// type.
const std::string kParams =
    R"([{"name": "Speed", "type": "Float"}, {"name": "Down", "type": "Bool"}])";

// One broken controller. The name identifies the case when a check fails, and expect is a piece of
// the message, not all of it.
struct Bad {
    const char* name;
    std::string controller;
    const char* expect;
};

TEST(AnimLoadErrors, ControllerFaultsNameFileAndPath) {
    // Indices in the paths count from 0, so a fault in the second condition reads /conditions/1.
    // Names must match in full and in case: "speed" does not find "Speed", nor does "GetUp" find
    // "GetUp.GetUpFromBack". Any is accepted as a source without being declared, so that case gets
    // as far as the complaint about the exit time.
    const Bad cases[] = {
        {"UnknownTargetState",
         Controller(
             kParams,
             R"([{"from": "Idle", "to": "Nowhere", "conditions": [{"parameter": "Down", "mode": "True"}]}])"),
         R"(ctl.json: /layers/0/transitions/0/to: no state "Nowhere" in layer "Base" (states: "Idle", "GetUp.GetUpFromBack"))"},
        {"UnknownSourceState",
         Controller(kParams, R"([{"from": "GetUp", "to": "Idle", "hasExitTime": true}])"),
         R"(ctl.json: /layers/0/transitions/0/from: no state "GetUp" in layer "Base")"},
        {"UnknownConditionParameter",
         Controller(
             kParams,
             R"([{"from": "Idle", "to": "GetUp.GetUpFromBack", "conditions": [{"parameter": "Down", "mode": "True"}, {"parameter": "speed", "mode": "Greater"}]}])"),
         R"(ctl.json: /layers/0/transitions/0/conditions/1/parameter: no parameter "speed")"},
        {"ConditionOfTheWrongKind",
         Controller(
             kParams,
             R"([{"from": "Idle", "to": "GetUp.GetUpFromBack", "conditions": [{"parameter": "Speed", "mode": "True"}]}])"),
         R"(ctl.json: /layers/0/transitions/0/conditions/0/mode: parameter "Speed" is a Float, which this condition cannot test)"},
        {"TransitionThatWouldAlwaysFire", Controller(kParams, R"([{"from": "Any", "to": "Idle"}])"),
         "ctl.json: /layers/0/transitions/0: a transition without conditions needs an exit time"},
        {"MissingClipFile",
         Controller(kParams, "[]", R"([{"name": "Idle", "clip": {"asset": "./gone.json"}}])"),
         "ctl.json: /layers/0/states/0/clip"},
        {"BrokenClip",
         Controller(kParams, "[]", R"([{"name": "Idle", "clip": {"asset": "./badclip.json"}}])"),
         "badclip.json: /curves/0/keys/0/v: expected Euler degrees [pitch, yaw, roll] or a "
         "quaternion"},
        {"StateTwice", Controller(kParams, "[]", R"([{"name": "Idle"}, {"name": "Idle"}])"),
         R"(ctl.json: /layers/0/states/1/name: state "Idle" appears twice in layer "Base")"},
        {"BlendByABool",
         Controller(
             kParams, "[]",
             R"([{"name": "Move", "blendParameter": "Down", "blend": [{"clip": {"asset": "./clip.json"}, "threshold": 0}]}])"),
         R"(ctl.json: /layers/0/states/0/blendParameter: blend parameter "Down" is a Bool, not a Float)"},
        {"ParameterTwice",
         Controller(R"([{"name": "Speed"}, {"name": "Speed", "type": "Bool"}])", "[]"),
         R"(ctl.json: /parameters/1/name: parameter "Speed" is declared twice)"},
        {"UnknownField", Controller(R"([{"name": "Speed", "kind": "Float"}])", "[]"),
         R"(ctl.json: /parameters/0/kind: unknown field "kind")"},
    };
    for (const Bad& c : cases) {
        // Folder, engine and files are new for each case, so no asset loaded by an earlier one can
        // answer for this one.
        TempDir dir;
        dir.Write("clip.json", kClip);
        // A rotation with two numbers is neither Euler angles nor a quaternion. One case refers to
        // this file, and its message has to name badclip.json, where the fault lies, and not just
        // the controller that uses it.
        dir.Write(
            "badclip.json",
            R"({"curves": [{"path": "A", "property": "rotation", "keys": [{"t": 0, "v": [1, 2]}]}]})");
        dir.Write("ctl.json", c.controller);
        Engine engine;
        SceneFiles files(engine, dir.path());
        std::string error;
        EXPECT_EQ(files.GetAsset<AnimatorController>("ctl.json", error), nullptr) << c.name;
        // Looks for the text anywhere in the message, which leaves the loader free to put more
        // around it.
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ":\n" << error;
        // For this case the expected text gives just the place in the controller. The message must
        // also name the file that could not be found.
        if (std::string(c.name) == "MissingClipFile") {
            EXPECT_NE(error.find("gone.json"), std::string::npos) << error;
        }
    }
}

TEST(AnimLoadErrors, ClipAndSkeletonFaults) {
    // The clip cases also cover the less obvious edges: a length of exactly 0 is refused, and so
    // is a quaternion of four zeros, which has no direction to normalise. For a bone mapped twice,
    // the message gives the place of both entries.
    const struct {
        const char* name;
        const char* text;
        // Picks the asset type to load the text as, since the file itself does not say whether it
        // is a clip or a skeleton.
        bool skeleton;
        const char* expect;
    } cases[] = {
        {"ZeroLength", R"({"length": 0, "curves": []})", false,
         "c.json: /length: a clip lasts more than 0 seconds"},
        {"KeysBackwards",
         R"({"curves": [{"path": "A", "property": "position", "keys": [{"t": 0.5, "v": [0, 0, 0]}, {"t": 0.25, "v": [0, 0, 0]}]}]})",
         false, "c.json: /curves/0/keys/1/t: key times must increase along a curve"},
        {"UnknownProperty", R"({"curves": [{"path": "A", "property": "colour", "keys": []}]})",
         false, "c.json: /curves/0/property: unknown AnimProperty \"colour\""},
        {"ZeroQuaternion",
         R"({"curves": [{"path": "A", "property": "rotation", "keys": [{"t": 0, "v": [0, 0, 0, 0]}]}]})",
         false, "c.json: /curves/0/keys/0/v: a rotation quaternion [x, y, z, w] cannot be zero"},
        {"BoneTwice",
         R"({"bones": [{"bone": "Hips", "path": "Hips"}, {"bone": "Hips", "path": "Root/Hips"}]})",
         true, "c.json: /bones/1: bone Hips is mapped twice (first at /bones/0)"},
        {"UnknownBone", R"({"bones": [{"bone": "Tail", "path": "Tail"}]})", true,
         "c.json: /bones/0/bone: unknown HumanBone \"Tail\""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.Write("c.json", c.text);
        Engine engine;
        SceneFiles files(engine, dir.path());
        std::string error;
        // The two calls return pointers to unrelated types, which a conditional expression cannot
        // join. Both are cast to const void*, as the pointer is just compared with null.
        const void* got =
            c.skeleton ? static_cast<const void*>(files.GetAsset<Skeleton>("c.json", error))
                       : static_cast<const void*>(files.GetAsset<AnimationClip>("c.json", error));
        EXPECT_EQ(got, nullptr) << c.name;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ":\n" << error;
    }
}

TEST(AnimLoadErrors, SceneLoadNamesTheSceneThatUsedTheController) {
    TempDir dir;
    dir.Write("clip.json", kClip);
    // Jump is not among the default states, so the controller fails to load while the scene that
    // refers to it is sound.
    dir.Write("ctl.json",
              Controller(kParams, R"([{"from": "Idle", "to": "Jump", "hasExitTime": true}])"));
    dir.Write(
        "scene.json",
        R"({"objects": [{"name": "Bot", "components": [{"type": "Animator", "controller": {"asset": "ctl.json"}}]}]})");
    Engine engine;
    AddAnimationModules(engine);
    // The engine takes ownership of the files. The folder is declared before the engine, so it is
    // removed after the engine and its source are gone.
    engine.SetSceneSource(std::make_unique<SceneFiles>(engine, dir.path()));
    std::string error;
    EXPECT_FALSE(engine.LoadSceneNow("scene.json", &error));
    // The message must hold both ends of the chain: the fault inside the controller and, below,
    // the component field in the scene that asked for it.
    EXPECT_NE(error.find(R"(ctl.json: /layers/0/transitions/0/to: no state "Jump")"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("scene.json: /objects/0/components/0/controller"), std::string::npos)
        << error;
    // A failed load leaves nothing behind, not even the object whose component could not be read.
    EXPECT_EQ(engine.Find("Bot"), nullptr);
}

}  // namespace

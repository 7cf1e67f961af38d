// Controllers in data naming clips made in code.

#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimationModule.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneFiles.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

// Puts two clips in the library, holding a roll of 20 and of 40 degrees, for data to refer to by
// clipName. Both tests call it and may share one process, so registering a name again has to work.
void RegisterTestClips() {
    ClipLibrary::Register(
        ClipBuilder("LibTest.Lean").Rotation("", {{0, {0, 0, 20}}}).Loop(true).Build());
    ClipBuilder b("LibTest.Sway");
    ClipLibrary::Register(b.Rotation("", {{0, {0, 0, 40}}}).Loop(true).Build());
}

TEST(ClipLibrary, DataControllerPlaysClipsMadeInCode) {
    RegisterTestClips();
    TempDir dir;
    dir.Write("ctl.json", R"({"parameters": [{"name": "Lean", "type": "Float"}],
        "layers": [{"name": "Base", "states": [
          {"name": "Stand", "blendParameter": "Lean",
           "blend": [{"clipName": "LibTest.Lean", "threshold": 0}, {"clipName": "LibTest.Sway", "threshold": 1}]},
          {"name": "Sway", "clipName": "LibTest.Sway"}]}]})");
    dir.Write(
        "scene.json",
        R"({"objects": [{"name": "Bot", "components": [{"type": "Animator", "controller": {"asset": "ctl.json"}}]}]})");
    // The scratch folder is the asset folder here, so the scene's "ctl.json" is found in it. The
    // scene itself is loaded by absolute path, because Load looks up relative ones in
    // tests/fixtures.
    SceneHarness h(1, dir.path());
    AddAnimationModules(h.engine());
    ASSERT_TRUE(h.Load((dir / "scene.json").string()));
    auto* a = h.Find<Animator>("Bot");
    ASSERT_TRUE(a);
    Transform& t = h.Find("Bot")->transform();
    struct Case {
        float lean, roll;
    };
    // Stand blends between 20 and 40 degrees by the Lean parameter, so 0.5 gives 30.
    for (const Case c : {Case{0, 20}, {0.5f, 30}, {1, 40}}) {
        a->SetFloat("Lean", c.lean);
        h.Frames(1);
        EXPECT_LT(Math::Angle(t.localRotation(), Math::Euler(0, 0, c.roll)), 0.5f) << c.lean;
    }
}

TEST(ClipLibrary, UnknownNameIsALoadError) {
    RegisterTestClips();
    TempDir dir;
    dir.Write(
        "ctl.json",
        R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "clipName": "LibTest.Nope"}]}]})");
    // Fetching an asset needs no scene and no frames, so a bare engine with its files will do.
    Engine engine;
    SceneFiles files(engine, dir.path());
    std::string error;
    EXPECT_EQ(files.GetAsset<AnimatorController>("ctl.json", error), nullptr);
    EXPECT_NE(
        error.find(
            R"(ctl.json: /layers/0/states/0/clipName: no clip made in code is called "LibTest.Nope" (known: )"),
        std::string::npos)
        << error;
    // The message also lists the names that are registered, which helps to spot a misspelt one.
    EXPECT_NE(error.find("\"LibTest.Sway\""), std::string::npos) << error;
}

}  // namespace

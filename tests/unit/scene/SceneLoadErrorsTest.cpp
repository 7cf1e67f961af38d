// Broken scene files: each stops the load with one message that names the file and the JSON
// path of the fault, the running scene stays as it was, and nothing half-built ever runs a
// hook.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"
#include "support/TempDir.h"
#include "unit/scene/SceneTestTypes.h"

namespace {

// Writes a faulty scene and the files it names into a temporary folder, then loads it over a good
// scene that is already running. The load must fail with a one-line message that holds the
// expected parts, and the same message must reach lastLoadError and the log. The roots, the active
// path and the hook counts must be as they were before. The counts and the log history outlive a
// single load, so they are cleared between the good load and the bad one. A last test checks that
// assets and templates read during a failed load can be used by the next.
struct BadScene {
    const char* name;
    // The scene, as bad.json.
    const char* scene;
    // Every part the message must hold (the file name and JSON path among them).
    std::vector<const char*> expect;
    // Other files of the asset folder: templates and assets the scene names.
    std::vector<std::pair<const char*, const char*>> files = {};
};

// Each scene builds a hook counter before it reaches its fault, so a load that woke up
// half-built objects would show.
#define COUNTER R"({"name": "Early", "components": [{"type": "SceneHookCounter"}]})"

// In rows that start with COUNTER, Early is /objects/0 and the fault lies in /objects/1. Keys are
// escaped in paths as in a JSON Pointer, so the key "Body/Hips" shows up as Body~1Hips. A fault in
// another file names that file first, then the place that used it. A type name also matches
// derived components: in OverrideSetsAFieldTwice the template has one SceneSpecialTarget, and both
// override keys reach it, so id is set twice.
const BadScene kBadScenes[] = {
    {"SyntaxError",
     R"({"objects": [)" COUNTER R"(,, ]})",
     {"bad.json: line 1, column ", "syntax error"}},
    {"EmptyFile", "", {"bad.json: line 1, column 1"}},
    {"DuplicateKey",
     R"({"objects": [)" COUNTER R"(, {"name": "A", "name": "B"}]})",
     {"bad.json: /objects/1/name: the key \"name\" appears twice"}},
    {"TopLevelNotObject", "[]", {"bad.json: /: expected a scene"}},
    {"UnknownTopLevelKey",
     R"({"objects": [)" COUNTER R"(], "lights": []})",
     {"bad.json: /lights: unknown key \"lights\" in a scene"}},
    {"ObjectsNotArray", R"({"objects": {}})", {"bad.json: /objects: expected an array"}},
    {"UnknownObjectKey",
     R"({"objects": [)" COUNTER R"(, {"name": "A", "colour": "red"}]})",
     {"bad.json: /objects/1/colour: unknown key \"colour\" in an object"}},
    {"MissingName",
     R"({"objects": [)" COUNTER R"(, {"tag": "Player"}]})",
     {"bad.json: /objects/1: an object needs a \"name\""}},
    {"NameWithSlash",
     R"({"objects": [)" COUNTER R"(, {"name": "A/B"}]})",
     {"bad.json: /objects/1/name: \"A/B\" cannot be a name"}},
    {"UnknownComponent",
     R"({"objects": [{"name": "A", "components": [{"type": "SceneHookCounter"}, {"type": "Jetpack"}]}]})",
     {"bad.json: /objects/0/components/1/type: unknown component type \"Jetpack\""}},
    {"RecordAsComponent",
     R"({"objects": [)" COUNTER R"(, {"name": "A", "components": [{"type": "SceneStats"}]}]})",
     {"bad.json: /objects/1/components/0/type: SceneStats is a record type, not a component"}},
    {"UnknownField",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "sped": 1}]}]})",
     {"bad.json: /objects/1/components/0/sped: unknown field \"sped\" of SceneProbe"}},
    {"StringForFloat",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "speed": "fast"}]}]})",
     {"bad.json: /objects/1/components/0/speed: expected a number, got string \"fast\""}},
    {"FloatForInt",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "count": 2.5}]}]})",
     {"bad.json: /objects/1/components/0/count: expected a whole number"}},
    {"TwoNumbersForVectorField",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "offset": [1, 2]}]}]})",
     {"bad.json: /objects/1/components/0/offset: expected Vector3, an array of 3 numbers"}},
    {"TwoNumbersForPosition",
     R"({"objects": [)" COUNTER R"(, {"name": "A", "position": [1, 2]}]})",
     {"bad.json: /objects/1/position: expected Vector3"}},
    {"ActiveNotBool",
     R"({"objects": [)" COUNTER R"(, {"name": "A", "active": "yes"}]})",
     {"bad.json: /objects/1/active: expected true or false"}},
    {"BadLayerName",
     R"({"objects": [)" COUNTER R"(, {"name": "A", "layer": "Lava"}]})",
     {"bad.json: /objects/1/layer: unknown layer \"Lava\"", "Ground"}},
    {"LayerOutOfRange",
     R"({"objects": [)" COUNTER R"(, {"name": "A", "layer": 32}]})",
     {"bad.json: /objects/1/layer: layer 32 is outside 0..31"}},
    {"EnumName",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "mood": "Grumpy"}]}]})",
     {"bad.json: /objects/1/components/0/mood: unknown SceneMood \"Grumpy\""}},
    {"DanglingReference",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "object": {"ref": "Early/Gone"}}]}]})",
     {"bad.json: /objects/1/components/0/object: no object \"Early/Gone\" in the scene"}},
    {"ReferenceToWrongComponentType",
     R"({"objects": [)" COUNTER R"(, {"name": "A", "components": [{"type": "SceneTarget"},
        {"type": "SceneProbe", "special": {"ref": "A#SceneTarget"}}]}]})",
     {"bad.json: /objects/1/components/1/special: \"A#SceneTarget\" is a SceneTarget, not a "
      "SceneSpecialTarget"}},
    {"ReferenceToMissingComponent",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "target": {"ref": "Early#SceneTarget"}}]}]})",
     {"bad.json: /objects/1/components/0/target: \"Early#SceneTarget\": Early has no SceneTarget"}},
    {"ReferenceWithoutTypeToObjectWithoutIt",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "target": {"ref": "Early"}}]}]})",
     {"bad.json: /objects/1/components/0/target: \"Early\" has no SceneTarget component"}},
    {"ReferenceUnknownType",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "target": {"ref": "Early#Jetpack"}}]}]})",
     {"bad.json: /objects/1/components/0/target: \"Early#Jetpack\": unknown component type"}},
    {"ObjectFieldGivenComponent",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "object": {"ref": "Early#SceneHookCounter"}}]}]})",
     {"bad.json: /objects/1/components/0/object: a GameObject field takes an object path"}},
    {"DanglingReferenceInList",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "objects": [{"ref": "A"}, {"ref": "B"}]}]}]})",
     {"bad.json: /objects/1/components/0/objects/1: no object \"B\""}},
    {"MissingTemplate",
     R"({"objects": [)" COUNTER R"(, {"template": "templates/Nope.json"}]})",
     {"templates/Nope.json: no such file", "(used by bad.json: /objects/1/template)"}},
    {"TemplateCycle",
     R"({"objects": [)" COUNTER R"(, {"template": "templates/Loop1.json"}]})",
     {"templates/Loop2.json: /children/0/template: template cycle: templates/Loop1.json -> "
      "templates/Loop2.json -> templates/Loop1.json",
      "bad.json: /objects/1"},
     {{"templates/Loop1.json",
       R"({"name": "L1", "children": [{"template": "templates/Loop2.json"}]})"},
      {"templates/Loop2.json", R"({"name": "L2", "children": [{"template": "./Loop1.json"}]})"}}},
    {"TemplateInsideItself",
     R"({"objects": [)" COUNTER R"(, {"template": "templates/Self.json"}]})",
     {"templates/Self.json: /template: template cycle: templates/Self.json -> templates/Self.json"},
     {{"templates/Self.json", R"({"template": "templates/Self.json"})"}}},
    {"FaultInsideTemplate",
     R"({"objects": [)" COUNTER R"(, {"template": "templates/Broken.json", "name": "B"}]})",
     {"templates/Broken.json: /children/0/components/0/bogus: unknown field \"bogus\"",
      "(used by bad.json: /objects/1)"},
     {{"templates/Broken.json",
       R"({"name": "Broken", "children": [{"name": "C", "components": [{"type": "SceneTarget", "bogus": 1}]}]})"}}},
    {"SyntaxErrorInTemplate",
     R"({"objects": [)" COUNTER R"(, {"template": "templates/Broken.json"}]})",
     {"templates/Broken.json: line 1", "(used by bad.json: /objects/1/template)"},
     {{"templates/Broken.json", R"({"name": )"}}},
    {"UnknownInstanceKey",
     R"({"objects": [)" COUNTER R"(, {"template": "templates/T.json", "children": []}]})",
     {"bad.json: /objects/1/children: unknown key \"children\" in a template instance"},
     {{"templates/T.json", R"({"name": "T"})"}}},
    {"OverrideOfMissingChild",
     R"({"objects": [)" COUNTER
     R"(, {"template": "templates/T.json", "overrides": {"Arm#SceneTarget": {"id": 1}}}]})",
     {"bad.json: /objects/1/overrides/Arm#SceneTarget: no object \"Arm\" in template "
      "templates/T.json"},
     {{"templates/T.json", R"({"name": "T"})"}}},
    {"OverrideOfMissingComponent",
     R"({"objects": [)" COUNTER
     R"(, {"template": "templates/T.json", "overrides": {".#SceneTarget": {"id": 1}}}]})",
     {"bad.json: /objects/1/overrides/.#SceneTarget: \".#SceneTarget\": T has no SceneTarget"},
     {{"templates/T.json", R"({"name": "T"})"}}},
    {"OverrideKeyWithoutType",
     R"({"objects": [)" COUNTER
     R"(, {"template": "templates/T.json", "overrides": {"Arm": {"id": 1}}}]})",
     {"bad.json: /objects/1/overrides/Arm: an override is keyed \"Child/Path#Type\""},
     {{"templates/T.json", R"({"name": "T"})"}}},
    {"OverrideOfUnknownField",
     R"({"objects": [)" COUNTER
     R"(, {"template": "templates/T.json", "overrides": {".#SceneTarget": {"idd": 1}}}]})",
     {"bad.json: /objects/1/overrides/.#SceneTarget/idd: unknown field \"idd\" of SceneTarget"},
     {{"templates/T.json", R"({"name": "T", "components": [{"type": "SceneTarget"}]})"}}},
    {"OverrideSetsAFieldTwice",
     R"({"objects": [)" COUNTER R"(, {"template": "templates/T.json", "overrides":
        {".#SceneTarget": {"id": 1}, ".#SceneSpecialTarget": {"id": 2}}}]})",
     {"bad.json: /objects/1/overrides/.#SceneTarget/id: \"id\" of this component is already set "
      "by the override at /objects/1/overrides/.#SceneSpecialTarget/id"},
     {{"templates/T.json", R"({"name": "T", "components": [{"type": "SceneSpecialTarget"}]})"}}},
    {"AddComponentsToMissingChild",
     R"({"objects": [)" COUNTER
     R"(, {"template": "templates/T.json", "add_components": {"Body/Hips": [{"type": "SceneTarget"}]}}]})",
     {"bad.json: /objects/1/add_components/Body~1Hips: no object \"Body/Hips\" in template "
      "templates/T.json"},
     {{"templates/T.json", R"({"name": "T", "children": [{"name": "Body"}]})"}}},
    {"AddComponentsNotAList",
     R"({"objects": [)" COUNTER
     R"(, {"template": "templates/T.json", "add_components": {".": {"type": "SceneTarget"}}}]})",
     {"bad.json: /objects/1/add_components/.: expected an array of components"},
     {{"templates/T.json", R"({"name": "T"})"}}},
    {"AddComponentsKeyedByType",
     R"({"objects": [)" COUNTER
     R"(, {"template": "templates/T.json", "add_components": [{"type": "SceneTarget"}]}]})",
     {"bad.json: /objects/1/add_components: expected {\"Child/Path\": [components], ...}"},
     {{"templates/T.json", R"({"name": "T"})"}}},
    {"AddedComponentOfUnknownType",
     R"({"objects": [)" COUNTER
     R"(, {"template": "templates/T.json", "add_components": {".": [{"type": "Jetpack"}]}}]})",
     {"bad.json: /objects/1/add_components/./0/type: unknown component type \"Jetpack\""},
     {{"templates/T.json", R"({"name": "T"})"}}},
    {"AddedComponentWithUnknownField",
     R"({"objects": [)" COUNTER
     R"(, {"template": "templates/T.json", "add_components": {".": [{"type": "SceneTarget", "idd": 1}]}}]})",
     {"bad.json: /objects/1/add_components/./0/idd: unknown field \"idd\" of SceneTarget"},
     {{"templates/T.json", R"({"name": "T"})"}}},
    {"AddChildrenToMissingChild",
     R"({"objects": [)" COUNTER
     R"(, {"template": "templates/T.json", "add_children": {"Arm": [{"name": "Hand"}]}}]})",
     {"bad.json: /objects/1/add_children/Arm: no object \"Arm\" in template templates/T.json"},
     {{"templates/T.json", R"({"name": "T"})"}}},
    {"AddedChildTakesATakenName",
     R"({"objects": [)" COUNTER
     R"(, {"template": "templates/T.json", "add_children": {".": [{"name": "Body"}]}}]})",
     {"bad.json: /objects/1/add_children/./0: T already has a child named \"Body\""},
     {{"templates/T.json", R"({"name": "T", "children": [{"name": "Body"}]})"}}},
    {"AddedChildWithADanglingReference",
     R"({"objects": [)" COUNTER R"(, {"template": "templates/T.json", "add_children": {".": [
        {"name": "C", "components": [{"type": "SceneProbe", "object": {"ref": "Body"}}]}]}}]})",
     {"bad.json: /objects/1/add_children/./0/components/0/object: no object \"Body\" in the "
      "scene"},
     {{"templates/T.json", R"({"name": "T", "children": [{"name": "Body"}]})"}}},
    {"FaultInAnAdditionOfANestedTemplate",
     R"({"objects": [)" COUNTER R"(, {"template": "templates/Outer.json"}]})",
     {"templates/Outer.json: /add_components/Arm: no object \"Arm\" in template "
      "templates/T.json",
      "(used by bad.json: /objects/1"},
     {{"templates/T.json", R"({"name": "T"})"},
      {"templates/Outer.json",
       R"({"template": "./T.json", "add_components": {"Arm": [{"type": "SceneTarget"}]}})"}}},
    {"SameAsOfAMissingComponent",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "offset": {"sameAs": "SceneTarget"}}]}]})",
     {"bad.json: /objects/1/components/0/offset: \"#SceneTarget\": A has no SceneTarget"}},
    {"SameAsOfAFieldTheSourceLacks",
     R"({"objects": [)" COUNTER R"(, {"name": "A", "components": [{"type": "SceneTarget"},
        {"type": "SceneProbe", "offset": {"sameAs": "SceneTarget"}}]}]})",
     {"bad.json: /objects/1/components/1/offset: SceneTarget has no field \"offset\" to copy"}},
    {"SameAsNotAName",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "offset": {"sameAs": 3}}]}]})",
     {"bad.json: /objects/1/components/0/offset: expected {\"sameAs\": \"Type\"}"}},
    {"SameAsOfACopy",
     R"({"objects": [)" COUNTER R"(, {"name": "A", "components": [
        {"type": "SceneSpecialTarget", "id": {"sameAs": "SceneTarget"}},
        {"type": "SceneTarget", "id": 3}]}]})",
     {"bad.json: /objects/1/components/0/id: SceneSpecialTarget.id is itself written "
      "{\"sameAs\": ...}"}},
    {"MissingAsset",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "shared": {"asset": "data/none.json"}}]}]})",
     {"data/none.json: no such file", "(used by bad.json: /objects/1/components/0/shared)"}},
    {"FaultInsideAsset",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "shared": {"asset": "data/s.json"}}]}]})",
     {"data/s.json: /rows/0/hp: expected a whole number",
      "(used by bad.json: /objects/1/components/0/shared)"},
     {{"data/s.json", R"({"coins": 1, "rows": [{"hp": "lots"}]})"}}},
    {"AssetOfTwoTypes",
     R"({"objects": [)" COUNTER R"(, {"name": "A", "components": [{"type": "SceneProbe",
        "shared": {"asset": "data/s.json"}, "statsAsset": {"asset": "data/s.json"}}]}]})",
     {"bad.json: /objects/1/components/0/statsAsset: data/s.json is already loaded as a "
      "SceneShared, not a SceneStats"},
     {{"data/s.json", R"({"coins": 1})"}}},
    {"MissingTemplateInField",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "spawn": {"template": "templates/None.json"}}]}]})",
     {"templates/None.json: no such file", "(used by bad.json: /objects/1/components/0/spawn)"}},
    {"BrokenTemplateInField",
     R"({"objects": [)" COUNTER
     R"(, {"name": "A", "components": [{"type": "SceneProbe", "spawn": {"template": "templates/B.json"}}]}]})",
     {"templates/B.json: /components/0/object: no object \"Nope\" in template templates/B.json",
      "(used by bad.json: /objects/1/components/0/spawn)"},
     {{"templates/B.json",
       R"({"name": "B", "components": [{"type": "SceneProbe", "object": {"ref": "Nope"}}]})"}}},
};

#undef COUNTER

// Takes the addresses of the root objects in order. Comparing two such lists shows whether they
// are the same objects, where names would also match a scene that had been rebuilt. The list owns
// nothing, so its pointers last as long as the engine keeps those roots.
std::vector<GameObject*> RootsOf(const Engine& e) {
    std::vector<GameObject*> out;
    for (const auto& r : e.roots()) out.push_back(r.get());
    return out;
}

// Holds no state of its own: a case gets its own folder and engine inside the test body, so cases
// can run in any order or alone.
class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

// The order of the steps carries the test: load the good scene, note its roots, clear the counts
// and the log, then load the bad one. Clearing any earlier would let traces of the good load be
// taken for traces of the bad one.
TEST_P(BadSceneTest, StopsWithOneMessageAndLeavesTheRunningSceneAlone) {
    const BadScene& c = GetParam();
    // Declared before the engine, so it is destroyed after it, and the folder is there for as long
    // as the engine lives.
    TempDir assets;
    // Gives the loader two layer names. BadLayerName asks for "Lava" and expects "Ground" in the
    // message, so the message has to offer the names that exist.
    assets.Write("layers.json", R"({"layers": {"0": "Default", "8": "Ground"}})");
    // Keeper carries a hook counter as well, so the count check at the end also notices hooks run
    // on the scene that should be left alone.
    assets.Write(
        "good.json",
        R"({"objects": [{"name": "Keeper", "components": [{"type": "SceneHookCounter"}]}]})");
    assets.Write("bad.json", c.scene);
    // Rows about missing files list none here, and that absence is their fault: MissingTemplate
    // names templates/Nope.json, which is not written.
    for (const auto& [path, text] : c.files) assets.Write(path, text);

    Engine engine;
    // Scene paths are given relative to the folder handed over here, which is why messages can say
    // "bad.json" and not a full path.
    engine.SetSceneSource(std::make_unique<SceneFiles>(engine, assets.path()));
    std::string error;
    // Fatal, because without a running scene the later checks would have nothing to protect and
    // would say nothing about the bad load.
    ASSERT_TRUE(engine.LoadSceneNow("good.json", &error)) << error;
    // Taken after the good load and before the bad one; the same call is made again at the end for
    // comparison.
    const std::vector<GameObject*> before = RootsOf(engine);
    // The counts are static, shared by the counters of both scenes. Resetting them drops what
    // Keeper's hooks added while good.json loaded.
    SceneHookCounter::counts = {};
    // Drops whatever was logged up to here, so that the history size checked below counts the
    // lines of the bad load alone.
    Log::ClearHistory();

    // Reuses the string of the good load, so the message checked from here on has to be filled in
    // by this call.
    EXPECT_FALSE(engine.LoadSceneNow("bad.json", &error));

    // Each part is searched for by itself and in no fixed order. TemplateCycle, for instance,
    // wants the chain Loop1, Loop2, Loop1 and, apart from that, the place in bad.json that started
    // it. The checks are not fatal, so a run lists all the parts that are missing.
    for (const char* part : c.expect)
        EXPECT_NE(error.find(part), std::string::npos) << "expected \"" << part << "\" in\n"
                                                       << error;
    // The syntax error rows need this as much as the others: the parser's complaint has to fit on
    // the same single line as the file name.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Exact equality: the caller's string and the one the engine keeps may not differ in wording.
    EXPECT_EQ(engine.lastLoadError(), error);
    // One line in the log, and it is this message.
    ASSERT_EQ(Log::History().size(), 1u);
    // Looks for the message inside the line, so the log is free to put something of its own around
    // it.
    EXPECT_NE(Log::History()[0].find(error), std::string::npos);
    // The running scene is untouched, and nothing of the bad one woke up.
    EXPECT_EQ(RootsOf(engine), before);
    // The path must not move on to bad.json, although that was the last scene asked for.
    EXPECT_EQ(engine.activeScenePath(), "good.json");
    // Early and Keeper add to the same counts, so zero speaks for both: no object of the bad scene
    // ran a hook, and the running one was not put through its hooks again.
    EXPECT_EQ(SceneHookCounter::counts.total(), 0);
    // Fatal, since the next line reads through the pointer. Finding Keeper by name also shows that
    // lookups still go to the old scene.
    ASSERT_NE(engine.Find("Keeper"), nullptr);
    EXPECT_TRUE(engine.Find("Keeper")->activeInHierarchy());
}

// The row's name becomes the end of the test's name, as in DuplicateKey, so one row can be run by
// itself. gtest wants these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SceneFiles, BadSceneTest, ::testing::ValuesIn(kBadScenes),
                         [](const auto& param) { return std::string(param.param.name); });

// Loads the bad scene twice and then a good one that names the same two files, all with one engine
// and one SceneFiles. Using a new SceneFiles for a load would start with empty caches and prove
// nothing.
TEST(BadScene, AFailedLoadLeavesTheCachesUsable) {
    // A scene that fails after loading a good asset and a good template: the next scene
    // gets the same instances, and the broken one fails the same way again.
    TempDir assets;
    // The 4 is read back through the probe at the end, which shows that the asset was filled in
    // from the file.
    assets.Write("data/s.json", R"({"coins": 4})");
    assets.Write("templates/T.json", R"({"name": "T", "components": [{"type": "SceneTarget"}]})");
    // A is sound and comes first, and the fault is the string given for B's count. The asset and
    // the template named by A are thus good files inside a scene that fails.
    assets.Write("bad.json", R"({"objects": [
        {"name": "A", "components": [{"type": "SceneProbe", "shared": {"asset": "data/s.json"},
                                      "spawn": {"template": "templates/T.json"}}]},
        {"name": "B", "components": [{"type": "SceneProbe", "count": "x"}]}]})");
    // A is written as in bad.json, with the same two paths, and B is left out. The load therefore
    // asks for the same asset and template again.
    assets.Write("good.json", R"({"objects": [
        {"name": "A", "components": [{"type": "SceneProbe", "shared": {"asset": "data/s.json"},
                                      "spawn": {"template": "templates/T.json"}}]}]})");
    Engine engine;
    auto owned = std::make_unique<SceneFiles>(engine, assets.path());
    // Keeps a plain pointer before ownership goes to the engine, since the test has to ask this
    // very object for its assets later. It stays usable as long as the engine keeps the source.
    SceneFiles* files = owned.get();
    // From here on `owned` is empty, and `files` is the way to reach the object.
    engine.SetSceneSource(std::move(owned));
    // Two strings, because the messages of the two failures are compared with each other.
    std::string first, second;
    EXPECT_FALSE(engine.LoadSceneNow("bad.json", &first));
    // This second try runs after the first has already read the asset and the template. Anything
    // half-finished left over from the first could change where, or whether, it fails.
    EXPECT_FALSE(engine.LoadSceneNow("bad.json", &second));
    // Compares the messages with each other and not with a fixed text; the wording for a bad count
    // is covered by the table above.
    EXPECT_EQ(first, second);
    // Fatal, because the lines below read through object A and its probe. `first` has done its
    // work as the earlier message and is reused for this one.
    ASSERT_TRUE(engine.LoadSceneNow("good.json", &first)) << first;
    auto* probe = engine.Find("A")->GetComponent<SceneProbe>();
    std::string error;
    // Compares addresses, not contents: the probe must point at the one instance that SceneFiles
    // hands out for this path, and an equal copy would fail. The type asked for has to be
    // SceneShared, because a path loaded as one type is refused as another, as the AssetOfTwoTypes
    // row shows.
    EXPECT_EQ(probe->shared, files->GetAsset<SceneShared>("data/s.json", error));
    // Reads through the pointer, so it also shows that the shared asset is still alive after two
    // failed loads.
    EXPECT_EQ(probe->shared->coins, 4);
    // The same check for the template: the spawn field refers to the shared template itself, not
    // to an object built from it.
    EXPECT_EQ(probe->spawn, files->GetTemplate("templates/T.json", error));
}

}  // namespace

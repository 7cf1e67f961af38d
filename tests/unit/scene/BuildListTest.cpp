// The build list (index -> scene file) and the layer table, from good and broken files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/SceneFiles.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

// Small build.json and layers.json files are written to a temporary folder, and a SceneFiles built
// over it is asked for paths, indices, scenes and layers. The files must be written first, because
// the configuration is already judged once the constructor returns: a mistake is kept in
// configError and repeated by later calls, while a good layer table is applied to the engine's
// Layers. The last test runs the same calls over the game's own assets.
TEST(BuildList, MapsIndicesToScenesAndBack) {
    TempDir assets;
    assets.Write("build.json", R"({"scenes": ["scenes/Menu.json", "scenes/Race.json"]})");
    assets.Write("scenes/Menu.json", R"({"objects": [{"name": "Menu"}]})");
    assets.Write("scenes/Race.json", R"({"objects": [{"name": "Race"}]})");
    Engine engine;
    auto owned = std::make_unique<SceneFiles>(engine, assets.path());
    // The reference is taken before ownership moves to the engine, because the pointer is empty
    // after the move. It stays usable for as long as the engine keeps the source.
    SceneFiles& files = *owned;
    engine.SetSceneSource(std::move(owned));
    EXPECT_EQ(files.configError(), "");

    std::string path, error;
    ASSERT_TRUE(files.ScenePath(1, path, error)) << error;
    EXPECT_EQ(path, "scenes/Race.json");
    EXPECT_EQ(files.BuildIndexOf("scenes/Race.json"), 1);
    // An absolute path and one with a redundant "./" must find the same entry as the spelling in
    // the list, so paths are not compared as raw text.
    EXPECT_EQ(files.BuildIndexOf((assets / "scenes/Menu.json").string()), 0);
    EXPECT_EQ(files.BuildIndexOf("scenes/./Race.json"), 1);
    EXPECT_EQ(files.BuildIndexOf("scenes/Other.json"), -1);

    // With two scenes the valid indices are 0 and 1, so these are the nearest values outside
    // either end.
    for (int bad : {-1, 2}) {
        EXPECT_FALSE(files.ScenePath(bad, path, error));
        EXPECT_NE(error.find("build.json: no scene has build index " + std::to_string(bad)),
                  std::string::npos)
            << error;
    }

    ASSERT_TRUE(engine.LoadSceneNow(1, &error)) << error;
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_NE(engine.Find("Race"), nullptr);
    // Loading by path finds the index too.
    ASSERT_TRUE(engine.LoadSceneNow("scenes/Menu.json", &error)) << error;
    EXPECT_EQ(engine.activeSceneIndex(), 0);
}

TEST(BuildList, ListedSceneThatIsMissingIsNamed) {
    TempDir assets;
    assets.Write("build.json", R"({"scenes": ["scenes/Gone.json"]})");
    Engine engine;
    // This one is not handed to the engine. Declared after it, it is destroyed first.
    SceneFiles files(engine, assets.path());
    std::string path, error;
    // The missing file is reported when its index is asked for. The /scenes/0 in the message is
    // the entry's place in the JSON.
    EXPECT_FALSE(files.ScenePath(0, path, error));
    EXPECT_EQ(error, "build.json: /scenes/0: the scene file \"scenes/Gone.json\" does not exist");
}

// One broken configuration: the text goes into the named file, and expect is a fragment that
// configError must contain. The name becomes part of the test's name, so it must be unique and use
// only characters that GoogleTest accepts there.
struct BadConfig {
    const char* name;
    const char* file;
    const char* text;
    const char* expect;
};

// The path after the file name leads to the faulty value: /ignore/0/1 is the second name of the
// first pair. In the repeat case b.json is never written to disk, yet the repeat is what gets
// reported.
const BadConfig kBadConfigs[] = {
    {"BuildListSyntax", "build.json", R"({"scenes": [})", "build.json: line 1"},
    {"BuildListNotObject", "build.json", R"(["a.json"])", "build.json: /: expected {\"scenes\""},
    {"BuildListUnknownKey", "build.json", R"({"scenes": [], "levels": []})",
     "build.json: /levels: unknown key \"levels\""},
    {"BuildListScenesNotArray", "build.json", R"({"scenes": "a.json"})",
     "build.json: /scenes: expected an array of scene files"},
    {"BuildListEntryNotString", "build.json", R"({"scenes": ["a.json", 3]})",
     "build.json: /scenes/1: expected the path of a scene file, got number 3"},
    {"BuildListRepeat", "build.json", R"({"scenes": ["a.json", "b.json", "./a.json"]})",
     "build.json: /scenes/2: \"./a.json\" is listed already, as build index 0"},
    {"LayersSyntax", "layers.json", R"({"layers": )", "layers.json: line 1"},
    {"LayersMissing", "layers.json", R"({"ignore": []})",
     "layers.json: /: the layer table needs \"layers\""},
    {"LayerNumberOutOfRange", "layers.json", R"({"layers": {"32": "Space"}})",
     "layers.json: /layers/32: \"32\" is not a layer number 0..31"},
    {"LayerNumberNotANumber", "layers.json", R"({"layers": {"eight": "Ground"}})",
     "layers.json: /layers/eight: \"eight\" is not a layer number"},
    {"LayerNameEmpty", "layers.json", R"({"layers": {"8": ""}})",
     "layers.json: /layers/8: expected a layer name"},
    {"LayerNameTwice", "layers.json", R"({"layers": {"8": "Ground", "9": "Ground"}})",
     "layers.json: /layers/9: the layer name \"Ground\" is used twice"},
    {"IgnoreUnknownLayer", "layers.json",
     R"({"layers": {"8": "Ground"}, "ignore": [["Ground", "Lava"]]})",
     "layers.json: /ignore/0/1: unknown layer \"Lava\""},
    {"IgnoreNotAPair", "layers.json", R"({"layers": {"8": "Ground"}, "ignore": [["Ground"]]})",
     "layers.json: /ignore/0: expected a pair of layer names"},
};

class BadConfigTest : public ::testing::TestWithParam<BadConfig> {};

TEST_P(BadConfigTest, IsReportedByEveryLoadAndChangesNoLayer) {
    const BadConfig& c = GetParam();
    TempDir assets;
    assets.Write(c.file, c.text);
    // This scene is valid, so when Build refuses it below, the configuration must be the cause.
    assets.Write("a.json", R"({"objects": []})");
    Engine engine;
    // A copy, not a reference, since a reference would change along with the table and the
    // comparison at the end would prove nothing.
    const Layers before = engine.layers();
    SceneFiles files(engine, assets.path());
    EXPECT_NE(files.configError().find(c.expect), std::string::npos) << files.configError();

    std::string path, error;
    // Every load has to repeat the configuration error word for word, even when the broken file is
    // the layer table and the call only concerns scenes.
    EXPECT_FALSE(files.ScenePath(0, path, error));
    EXPECT_EQ(error, files.configError());
    std::vector<std::unique_ptr<GameObject>> roots;
    EXPECT_FALSE(files.Build("a.json", roots, error));
    EXPECT_EQ(error, files.configError());
    EXPECT_TRUE(roots.empty());
    // This catches a table applied halfway. In the LayerNameTwice row, entry 8 is well formed and
    // the error is at 9, so 8 must not take effect on its own.
    for (int i = 0; i < Layers::kCount; ++i) {
        EXPECT_EQ(engine.layers().Name(i), before.Name(i)) << i;
        EXPECT_EQ(engine.layers().CollisionMask(i), before.CollisionMask(i)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(SceneFiles, BadConfigTest, ::testing::ValuesIn(kBadConfigs),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Layers, TableGivesNamesAndTheIgnoredPairs) {
    TempDir assets;
    // A pair may name the same layer twice, which stops that layer from colliding with itself.
    assets.Write("layers.json", R"({
        "layers": {"0": "Default", "8": "Ground", "9": "Player", "11": "Ragdoll"},
        "ignore": [["Ragdoll", "Ragdoll"], ["Player", "Ragdoll"]]})");
    Engine engine;
    SceneFiles files(engine, assets.path());
    ASSERT_EQ(files.configError(), "");
    const Layers& l = engine.layers();
    EXPECT_EQ(l.Name(8), "Ground");
    EXPECT_EQ(l.NameToLayer("Ragdoll"), 11);
    // Names the file leaves out are gone, even the usual ones.
    EXPECT_EQ(l.Name(1), "");
    EXPECT_EQ(l.NameToLayer("Water"), -1);
    EXPECT_FALSE(l.Collide(11, 11));
    // The file lists Player and Ragdoll once, in one order, but the rule must hold whichever layer
    // is asked about first.
    EXPECT_FALSE(l.Collide(9, 11));
    EXPECT_FALSE(l.Collide(11, 9));
    EXPECT_TRUE(l.Collide(9, 9));
    EXPECT_TRUE(l.Collide(8, 11));
    // Pairs that are not listed still collide, and that includes layer 31, which the table gives
    // no name.
    EXPECT_TRUE(l.Collide(0, 31));
}

TEST(GameAssets, BuildListAndLayersReadAndEveryListedSceneBuilds) {
    SceneHarness h;
    ASSERT_EQ(h.files().configError(), "");
    EXPECT_EQ(h.engine().layers().Name(0), "Default");
    // These numbers are pinned, so moving Ground or Ball to another slot in the assets fails here.
    EXPECT_EQ(h.engine().layers().NameToLayer("Ground"), 8);
    EXPECT_EQ(h.engine().layers().NameToLayer("Ball"), 14);
    // Each index makes a round trip: to a path, through a full build of that scene, and back from
    // the path to the same index.
    for (size_t i = 0; i < h.files().buildList().size(); ++i) {
        SCOPED_TRACE(h.files().buildList()[i]);
        std::string path, error;
        ASSERT_TRUE(h.files().ScenePath(static_cast<int>(i), path, error)) << error;
        // Declared inside the loop, so the objects of one scene are destroyed before the next is
        // built.
        std::vector<std::unique_ptr<GameObject>> roots;
        EXPECT_TRUE(h.files().Build(path, roots, error)) << error;
        EXPECT_EQ(h.files().BuildIndexOf(path), static_cast<int>(i));
    }
}

}  // namespace

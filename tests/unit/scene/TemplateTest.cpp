// Templates at run time: instantiating at a pose under a parent, template fields, a template
// that names itself, and the one-line failure.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Template.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"
#include "unit/scene/SceneTestTypes.h"

namespace {

// Compares axis by axis within 1e-4, because world positions pass through float rotations and
// parent transforms and need not come out bit-exact.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

std::string Fixture(const char* relative) {
    return SceneHarness::FixturePath(relative).string();
}

class TemplateTest : public ::testing::Test {
protected:
    // The hook counts are static and outlive each test, so they are cleared first. Clearing comes
    // before the load, so hooks run by the Spawner scene itself would show up in the totals the
    // tests expect. A failed load ends the test before its body, which dereferences what it finds
    // in the scene.
    void SetUp() override {
        SceneHookCounter::counts = {};
        ASSERT_TRUE(h.Load("scene/Spawner.json"));
    }
    SceneHarness h;
};

TEST_F(TemplateTest, FieldHoldsTheCachedTemplate) {
    const Template* spawn = h.Find<SceneProbe>("Spawner")->spawn;
    ASSERT_NE(spawn, nullptr);
    std::string error;
    // Compares pointers, not contents: asking by path must return the very object the field
    // already holds.
    EXPECT_EQ(h.files().GetTemplate(Fixture("scene/templates/Bot.json"), error), spawn) << error;
    EXPECT_EQ(spawn->json()["name"], "Bot");
}

TEST_F(TemplateTest, InstantiatesAtAWorldPoseUnderAParent) {
    const Template& bot = *h.Find<SceneProbe>("Spawner")->spawn;
    GameObject* parent = h.Find("Parent");
    const Vector3 position{12, 1, 3};
    // A turn about the y axis leaves (0, 1, 0) unchanged, so the Arm is expected at (12, 2, 3)
    // below.
    const Quaternion rotation = Math::Euler(0, 45, 0);
    const size_t rootsBefore = h.engine().roots().size();

    GameObject* a = Instantiate(bot, position, rotation, parent);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->live());
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(h.engine().roots().size(), rootsBefore);
    EXPECT_EQ(a->Path(), "Parent/Bot");
    ExpectNear(a->transform().position(), position);
    EXPECT_NEAR(Math::Angle(a->transform().rotation(), rotation), 0.0f, 0.01f);
    // The Arm keeps its place in the template, now relative to the placed root.
    ExpectNear(a->transform().Find("Arm")->position(), position + rotation * Vector3(0, 1, 0));
    // Awake and OnEnable ran before Instantiate returned.
    EXPECT_EQ(SceneHookCounter::counts.awake, 1);
    // The bot wakes one counter per instance, so these counts equal the instances made so far: 1
    // here, 2 once b exists.
    EXPECT_EQ(SceneHookCounter::counts.enable, 1);

    // With no parent given the instance becomes a root, which is why the root count grows by one
    // here and did not for a.
    GameObject* b = Instantiate(bot, Vector3(0), Math::Identity());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(h.engine().roots().size(), rootsBefore + 1);
    // Each instance's references point into itself.
    auto* pa = a->GetComponent<SceneProbe>();
    auto* pb = b->GetComponent<SceneProbe>();
    EXPECT_EQ(pa->object, &a->transform().Find("Arm")->gameObject());
    EXPECT_EQ(pb->object, &b->transform().Find("Arm")->gameObject());
    EXPECT_EQ(pb->target,
              b->transform().Find("Arm/Hand")->gameObject().GetComponent<SceneTarget>());
    // ...and both share the bot's asset.
    EXPECT_EQ(pa->shared, pb->shared);
    EXPECT_EQ(SceneHookCounter::counts.awake, 2);

    // Start is checked only after a frame has run, unlike Awake and OnEnable, which were checked
    // straight after Instantiate.
    h.Frames(1);
    EXPECT_EQ(SceneHookCounter::counts.start, 2);
}

TEST_F(TemplateTest, WithoutAPoseTheRootKeepsItsOwnRelativeToTheParent) {
    std::string error;
    const Template* self = h.files().GetTemplate(Fixture("scene/templates/Self.json"), error);
    ASSERT_NE(self, nullptr) << error;
    GameObject* parent = h.Find("Parent");
    // This overload takes no pose, so the template root's own (0, 3, 0) is read as local to
    // Parent; Parent's offset of 10 along x makes the world position (10, 3, 0).
    GameObject* go = Instantiate(*self, parent);
    ASSERT_NE(go, nullptr);
    ExpectNear(go->transform().localPosition(), {0, 3, 0});
    ExpectNear(go->transform().position(), {10, 3, 0});
    // A template may name itself (a spawner of its own kind).
    EXPECT_EQ(go->GetComponent<SceneProbe>()->spawn, self);
}

TEST_F(TemplateTest, AVariantIsATemplateWhoseRootIsAnotherTemplate) {
    TempDir dir;
    dir.Write("Base.json", R"({"name": "Base", "components": [{"type": "SceneTarget", "id": 1}],
                                "children": [{"name": "Tip", "components": [{"type": "SceneTarget", "id": 2}]}]})");
    // The override key is a child path, then # and a component type. Only Tip's id changes, from 2
    // to 3; the root keeps the base's id of 1 but takes the variant's name.
    const auto variant = dir.Write("Variant.json", R"({"template": "./Base.json", "name": "Variant",
        "overrides": {"Tip#SceneTarget": {"id": 3}}})");
    std::string error;
    const Template* t = h.files().GetTemplate(variant.string(), error);
    ASSERT_NE(t, nullptr) << error;
    GameObject* go = Instantiate(*t);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Variant");
    EXPECT_EQ(go->GetComponent<SceneTarget>()->id, 1);
    EXPECT_EQ(h.Find<SceneTarget>("Variant/Tip")->id, 3);
}

TEST_F(TemplateTest, GetTemplateReportsABrokenTemplateAtOnce) {
    TempDir dir;
    const auto file = dir.Write(
        "Bad.json", R"({"name": "Bad", "components": [{"type": "SceneProbe", "count": "x"}]})");
    std::string error;
    EXPECT_EQ(h.files().GetTemplate(file.string(), error), nullptr);
    // The message gives the file, then the path to the bad value inside it: component 0, field
    // count, where the text "x" stands in place of an int.
    EXPECT_NE(error.find("Bad.json: /components/0/count: expected a whole number"),
              std::string::npos)
        << error;
    // Checked once: asking again gives the same answer without building it again.
    std::string again;
    EXPECT_EQ(h.files().GetTemplate(file.string(), again), nullptr);
    EXPECT_EQ(again, error);
    // Counted since SetUp, so this covers the scene load as well as both failed requests.
    EXPECT_EQ(SceneHookCounter::counts.total(), 0);
}

TEST_F(TemplateTest, InstantiateIntoAnotherEngineLogsOneLineAndMakesNothing) {
    const Template& bot = *h.Find<SceneProbe>("Spawner")->spawn;
    Engine other;  // now the current engine
    // Cleared only after the second engine exists, so lines logged by the scene load or by engine
    // construction cannot add to the one expected from Instantiate.
    Log::ClearHistory();
    EXPECT_EQ(Instantiate(bot, Vector3(0), Math::Identity()), nullptr);
    EXPECT_EQ(Log::History().size(), 1u);
    EXPECT_TRUE(other.roots().empty());
    EXPECT_EQ(SceneHookCounter::counts.total(), 0);
}

}  // namespace

namespace {

// A level places one character template as the player and others as bots: the instance
// names the root's tag and layer.
TEST(TemplateInstance, SetsTheRootsTagAndLayer) {
    // Declared before the harness, so it is destroyed after it and the files outlast the engine
    // that loaded them.
    TempDir dir;
    dir.Write("templates/T.json", R"({"name": "T", "tag": "Enemy", "children": [{"name": "C"}]})");
    const auto scene = dir.Write("s.json", R"({"objects": [
        {"template": "templates/T.json", "name": "Player", "tag": "Player", "layer": 9},
        {"template": "templates/T.json", "name": "Bot"}]})");
    SceneHarness h(1, dir.path());
    ASSERT_TRUE(h.Load(scene.string()));
    EXPECT_EQ(h.Find("Player")->tag(), "Player");
    EXPECT_EQ(h.Find("Player")->layer(), 9);
    // The instance's tag reaches the root only: C names no tag in the template and stays Untagged,
    // while Bot, which gives no tag of its own, keeps the template's Enemy.
    EXPECT_EQ(h.Find("Player/C")->tag(), "Untagged");
    EXPECT_EQ(h.Find("Bot")->tag(), "Enemy");
}

}  // namespace

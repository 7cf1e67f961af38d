// Scenes that load: the hierarchy as written, every kind of field value, references across
// the scene and inside templates, shared assets, and template overrides.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/scene/JsonFile.h"
#include "platform/scene/Template.h"
#include "support/SceneHarness.h"
#include "unit/scene/JsonMatch.h"
#include "unit/scene/SceneTestTypes.h"

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class SceneLoad : public ::testing::Test {
protected:
    void SetUp() override { SceneHookCounter::counts = {}; }
    SceneHarness h;
};

TEST_F(SceneLoad, BuildsTheHierarchyAsWritten) {
    ASSERT_TRUE(h.Load("scene/Hierarchy.json"));
    const auto& roots = h.engine().roots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "Course");
    EXPECT_EQ(roots[1]->name(), "Sun");

    GameObject* course = h.Find("Course");
    ASSERT_EQ(course->children().size(), 3u);
    EXPECT_EQ(course->children()[0]->name(), "Start");
    EXPECT_EQ(course->children()[1]->name(), "Hidden");
    EXPECT_EQ(course->children()[2]->name(), "Finish");
    EXPECT_EQ(h.Find("Course/Hidden/Deep")->Path(), "Course/Hidden/Deep");

    EXPECT_EQ(course->tag(), "Level");
    EXPECT_EQ(h.Find("Sun")->tag(), "Untagged");
    EXPECT_EQ(course->layer(), 8);  // "Ground" in assets/layers.json
    EXPECT_EQ(h.Find("Course/Start")->layer(), 12);
    EXPECT_EQ(h.Find("Sun")->layer(), 0);

    // Poses are local to the parent: Start sits one unit ahead of a Course that is turned
    // to the right and scaled by 2.
    ExpectNear(course->transform().position(), {1, 2, 3});
    ExpectNear(h.Find("Course/Start")->transform().position(), {3, 2, 3});
    ExpectNear(h.Find("Course/Start")->transform().lossyScale(), {2, 2, 2});

    EXPECT_FALSE(h.Find("Course/Hidden")->activeSelf());
    EXPECT_TRUE(h.Find("Course/Hidden/Deep")->activeSelf());
    EXPECT_FALSE(h.Find("Course/Hidden/Deep")->activeInHierarchy());
    EXPECT_FALSE(h.Find<SceneHookCounter>("Course/Finish")->enabled());
    EXPECT_EQ(h.Find<SceneHookCounter>("Course/Hidden/Deep")->value, 4);
    EXPECT_EQ(h.Find<SceneTarget>("Course/Finish")->id, 6);

    // Awake for the three counters on active objects (the disabled one too), OnEnable for
    // the two enabled ones; the inactive branch sleeps.
    EXPECT_EQ(SceneHookCounter::counts.awake, 3);
    EXPECT_EQ(SceneHookCounter::counts.enable, 2);
}

TEST_F(SceneLoad, ReadsEveryKindOfFieldAndWritesItBack) {
    ASSERT_TRUE(h.Load("scene/AllFields.json"));
    auto* p = h.Find<SceneProbe>("Probe");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -42);
    EXPECT_EQ(p->mask, 0xffffffffu);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "wobble");
    EXPECT_EQ(p->mood, SceneMood::Angry);
    EXPECT_EQ(p->list, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p->bits, (std::vector<bool>{true, false, true}));
    // Fields a record's JSON leaves out keep the record's defaults.
    EXPECT_EQ(p->stats.hp, 99);
    EXPECT_FLOAT_EQ(p->stats.speed, 1.5f);
    ASSERT_EQ(p->statsList.size(), 2u);
    EXPECT_EQ(p->statsList[1].hp, 10);
    EXPECT_EQ(p->statsList[1].mood, SceneMood::Happy);

    GameObject* plain = h.Find("Targets/Plain");
    GameObject* special = h.Find("Targets/Special");
    EXPECT_EQ(p->object, plain);
    EXPECT_EQ(p->xform, &h.Find("Targets")->transform());
    EXPECT_EQ(p->target, plain->GetComponent<SceneTarget>());
    EXPECT_EQ(p->special, special->GetComponent<SceneSpecialTarget>());
    EXPECT_EQ(p->objects, (std::vector<GameObject*>{h.Find("Targets"), nullptr, special}));
    ASSERT_EQ(p->targets.size(), 2u);
    EXPECT_EQ(p->targets[0], special->GetComponent<SceneTarget>());

    // Writing every field back gives what the file says.
    const auto doc = ReadJsonFile(SceneHarness::FixturePath("scene/AllFields.json"), "AllFields");
    const auto& body = doc["objects"][0]["components"][0];
    const TypeInfo* type = p->type();
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() == "type") continue;
        const FieldInfo* f = type->FindField(it.key());
        ASSERT_NE(f, nullptr) << it.key();
        nlohmann::json out;
        f->write(static_cast<const Component*>(p), out);
        EXPECT_TRUE(JsonMatches(it.value(), out))
            << it.key() << ": file " << it.value().dump() << ", written " << out.dump();
    }
}

TEST_F(SceneLoad, ResolvesReferencesAcrossTheSceneInAnyOrder) {
    ASSERT_TRUE(h.Load("scene/Refs.json"));
    auto* p = h.Find<SceneProbe>("Wiring");
    GameObject* finish = h.Find("Course/Finish");
    ASSERT_NE(p, nullptr);
    // Course comes after Wiring in the file.
    EXPECT_EQ(p->object, finish);
    EXPECT_EQ(p->xform, &finish->transform());
    // A base type name takes the first component that is one: here the special target,
    // which comes before the plain one.
    auto* firstTarget = dynamic_cast<SceneTarget*>(finish->components()[0].get());
    EXPECT_EQ(p->target, firstTarget);
    EXPECT_EQ(p->target->id, 8);
    // Without a type, a component field takes the first component of its own type.
    EXPECT_EQ(p->special, finish->GetComponent<SceneSpecialTarget>());
    // Into template instances, by the instance's name.
    EXPECT_EQ(p->targets[1], h.Find<SceneTarget>("Bot1/Arm"));
    EXPECT_EQ(p->objects,
              (std::vector<GameObject*>{h.Find("Bot1/Arm"), h.Find("Bot2"), h.Find("Wiring")}));
}

TEST_F(SceneLoad, ReferencesInsideATemplateStayInsideEachInstance) {
    ASSERT_TRUE(h.Load("scene/Refs.json"));
    for (const std::string bot : {"Bot1", "Bot2"}) {
        SCOPED_TRACE(bot);
        GameObject* root = h.Find(bot);
        ASSERT_NE(root, nullptr);
        auto* p = root->GetComponent<SceneProbe>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(root->tag(), "Enemy");
        EXPECT_EQ(p->label, "bot");
        EXPECT_EQ(p->object, h.Find(bot + "/Arm"));
        EXPECT_EQ(p->xform, &root->transform());
        EXPECT_EQ(p->target, h.Find<SceneTarget>(bot + "/Arm/Hand"));
    }
    EXPECT_NE(h.Find("Bot1/Arm"), h.Find("Bot2/Arm"));
    // The instance's position places the template's root; its children keep their own.
    ExpectNear(h.Find("Bot1/Arm")->transform().position(), {-2, 1, 0});
    ExpectNear(h.Find("Bot2/Arm")->transform().position(), {2, 1, 0});
}

TEST_F(SceneLoad, SharedAssetIsOneInstanceForEveryoneAndEveryScene) {
    ASSERT_TRUE(h.Load("scene/SharedA.json"));
    auto* first = h.Find<SceneProbe>("First");
    auto* second = h.Find<SceneProbe>("Second");
    ASSERT_NE(first->shared, nullptr);
    EXPECT_EQ(first->shared, second->shared);
    EXPECT_EQ(first->shared->coins, 5);
    EXPECT_EQ(first->shared->title, "Shared");
    ASSERT_EQ(first->shared->rows.size(), 1u);
    EXPECT_EQ(first->shared->rows[0].mood, SceneMood::Happy);

    // A change through one holder is seen by the other, and by the next scene, which names
    // the same file from a template by another relative path.
    first->shared->coins += 10;
    EXPECT_EQ(second->shared->coins, 15);
    SceneShared* instance = first->shared;
    ASSERT_TRUE(h.Load("scene/SharedB.json"));
    EXPECT_EQ(h.Find<SceneProbe>("Later")->shared, instance);
    EXPECT_EQ(h.Find<SceneProbe>("Bot")->shared, instance);
    EXPECT_EQ(instance->coins, 15);

    std::string error;
    const auto path = SceneHarness::FixturePath("scene/data/shared.json").string();
    EXPECT_EQ(h.files().GetAsset<SceneShared>(path, error), instance) << error;
    EXPECT_EQ(h.files().AssetPath(instance), path);
}

TEST_F(SceneLoad, OverridesChangeTheInstanceAndTheOutermostFileWins) {
    ASSERT_TRUE(h.Load("scene/Overrides.json"));
    // H1: the scene's overrides, reaching through the holder into its nested bot.
    EXPECT_EQ(h.Find<SceneTarget>("H1")->id, 100);
    EXPECT_EQ(h.Find<SceneTarget>("H1/Inner/Arm")->id, 300);  // the scene beats the holder
    EXPECT_EQ(h.Find<SceneTarget>("H1/Inner/Arm/Hand")->id, 21);
    auto* probe = h.Find<SceneProbe>("H1/Inner");
    EXPECT_EQ(probe->label, "held");
    EXPECT_EQ(probe->count, 7);
    // An override's references are paths of the file it is written in: the scene here.
    EXPECT_EQ(probe->target, h.Find<SceneTarget>("Outside"));
    // Fields no override names keep the template's values, references included.
    EXPECT_EQ(probe->object, h.Find("H1/Inner/Arm"));
    auto* counter = h.Find<SceneHookCounter>("H1/Inner/Arm/Hand");
    EXPECT_FALSE(counter->enabled());
    EXPECT_EQ(counter->value, 4);
    ExpectNear(h.Find("H1/Inner")->transform().position(), {5, 0, 10});

    // H2: only the holder's own overrides.
    EXPECT_EQ(h.Find<SceneTarget>("H2")->id, 1);
    EXPECT_EQ(h.Find<SceneTarget>("H2/Inner/Arm")->id, 20);
    auto* plain = h.Find<SceneProbe>("H2/Inner");
    EXPECT_EQ(plain->label, "held");
    EXPECT_EQ(plain->count, 1);
    EXPECT_EQ(plain->target, h.Find<SceneTarget>("H2/Inner/Arm/Hand"));
    EXPECT_TRUE(h.Find<SceneHookCounter>("H2/Inner/Arm/Hand")->enabled());
}

}  // namespace

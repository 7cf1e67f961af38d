// Templates built on templates: an instance adds components and children by path, and
// overrides the fields of what it added; a field written {"sameAs": "Type"} follows another
// component's value, whichever file set that value.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Template.h"
#include "support/SceneHarness.h"
#include "unit/scene/SceneTestTypes.h"

namespace {

std::vector<std::string> ComponentTypes(const GameObject& go) {
    std::vector<std::string> types;
    for (const auto& c : go.components()) types.push_back(c->type()->name);
    return types;
}

class InheritedTemplate : public ::testing::Test {
protected:
    void SetUp() override { SceneHookCounter::counts = {}; }
    SceneHarness h;
};

TEST_F(InheritedTemplate, ATemplateOnATemplateAddsComponentsAndChildrenWhereItSays) {
    ASSERT_TRUE(h.Load("scene/Inherited.json"));
    // A2 is the armed bot as its file writes it: the bot, plus what the armed bot adds.
    GameObject* a2 = h.Find("A2");
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->tag(), "Enemy");  // the bot's, untouched
    // Added components come after the template's own, in the order written.
    EXPECT_EQ(ComponentTypes(*a2), (std::vector<std::string>{"SceneProbe", "SceneTarget"}));
    EXPECT_EQ(h.Find<SceneTarget>("A2")->id, 40);
    EXPECT_EQ(ComponentTypes(*h.Find("A2/Arm/Hand")),
              (std::vector<std::string>{"SceneSpecialTarget", "SceneHookCounter", "SceneProbe"}));
    // The added child sits under the arm, after the hand.
    GameObject* arm = h.Find("A2/Arm");
    ASSERT_EQ(arm->children().size(), 2u);
    EXPECT_EQ(arm->children()[1]->name(), "Shield");
    EXPECT_EQ(h.Find<SceneTarget>("A2/Arm/Shield")->id, 41);
    EXPECT_EQ(h.Find<SceneTarget>("A2/Arm")->id, 42);
    // References in added parts use the paths of the file that adds them: the armed bot's.
    EXPECT_EQ(h.Find<SceneProbe>("A2/Arm/Hand")->object, h.Find("A2/Arm/Shield"));
    // The bot's own references still point into this instance.
    EXPECT_EQ(h.Find<SceneProbe>("A2")->object, arm);
}

TEST_F(InheritedTemplate, ASceneAddsToAnInstanceAndOverridesWhatWasAdded) {
    ASSERT_TRUE(h.Load("scene/Inherited.json"));
    // Added to a child that the armed bot added itself.
    EXPECT_EQ(ComponentTypes(*h.Find("A1/Arm/Shield")),
              (std::vector<std::string>{"SceneTarget", "SceneHookCounter"}));
    EXPECT_EQ(h.Find<SceneHookCounter>("A1/Arm/Shield")->value, 3);
    // The scene's override beats the armed bot's value for the child it added...
    EXPECT_EQ(h.Find<SceneTarget>("A1/Arm/Shield")->id, 500);
    // ...and reaches the child the scene added, whose references are scene paths.
    auto* flag = h.Find<SceneProbe>("A1/Flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->count, 5);
    EXPECT_EQ(flag->target, h.Find<SceneTarget>("Outside"));
    EXPECT_EQ(flag->object, h.Find("A1/Arm/Shield"));
    // The other instance got none of it.
    EXPECT_EQ(h.Find("A2/Flag"), nullptr);
    EXPECT_EQ(ComponentTypes(*h.Find("A2/Arm/Shield")), (std::vector<std::string>{"SceneTarget"}));
    // Everything added woke up with the scene, once.
    EXPECT_EQ(SceneHookCounter::counts.awake, 3);  // two hands and one shield
}

TEST_F(InheritedTemplate, InstantiatingTheTemplateAtRunTimeBuildsTheSameParts) {
    ASSERT_TRUE(h.Load("scene/Inherited.json"));
    std::string error;
    const Template* armed = h.files().GetTemplate(
        SceneHarness::FixturePath("scene/templates/ArmedBot.json").string(), error);
    ASSERT_NE(armed, nullptr) << error;
    GameObject* a = Instantiate(*armed);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "ArmedBot");
    EXPECT_EQ(h.Find<SceneTarget>("ArmedBot/Arm/Shield")->id, 41);
    EXPECT_EQ(h.Find<SceneProbe>("ArmedBot/Arm/Hand")->object, h.Find("ArmedBot/Arm/Shield"));
}

TEST_F(InheritedTemplate, ASameAsFieldFollowsTheValueThatWinsAndAValueFurtherOutBeatsIt) {
    ASSERT_TRUE(h.Load("scene/SameAs.json"));
    std::vector<SceneProbe*> probes;
    h.Find("Plain")->GetComponents(probes);
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1]->offset, Vector3(26, 1, 16));
    EXPECT_EQ(probes[1]->label, "box");
    EXPECT_EQ(probes[1]->count, 2);

    struct Case {
        const char* object;
        int plain, special;
    };
    // Kept: the template's own value. Followed: the scene overrides the source, and the copy
    // follows. Pinned: the scene writes the copy's field itself, which beats the template's
    // sameAs.
    for (const Case& c : {Case{"Kept", 7, 7}, Case{"Followed", 8, 8}, Case{"Pinned", 7, 9}}) {
        SCOPED_TRACE(c.object);
        GameObject* go = h.Find(c.object);
        ASSERT_NE(go, nullptr);
        ASSERT_EQ(go->components().size(), 2u);
        EXPECT_EQ(static_cast<SceneTarget*>(go->components()[0].get())->id, c.plain);
        EXPECT_EQ(go->GetComponent<SceneSpecialTarget>()->id, c.special);
    }
}

}  // namespace

// Run-time state (bodies looked up at start, flags, counters, timers, current targets) is
// in the type tables so the inspector and tests can read it, but scene data may not set it:
// a scene, a template or an override that does is refused with one message naming the field.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneFiles.h"
#include "support/TempDir.h"

// A record with a counter the game keeps, and a component holding it, for the loader's own
// rules apart from any game type.
struct StateTestTally {
    // Registered below with WOBBLE_FIELD, so a scene may replace the 3; good.json sets it to 5.
    int limit = 3;
    // Registered with WOBBLE_STATE. Writing it is refused even when the value is the 0 it already
    // holds, as the tallies case below shows.
    int hits = 0;
};
// Offers state at three depths: armed on the component itself, hits in a record field, and hits in
// a record inside a list. The loader has to refuse it at each of them and give the right path.
class StateTestHolder : public Component {
public:
    StateTestTally tally;
    std::vector<StateTestTally> tallies;
    bool armed = false;
};
// The macro a member is listed with decides how the loader treats it. Both kinds get an entry in
// the type table, so state can still be found and written out.
WOBBLE_RECORD(StateTestTally) {
    WOBBLE_FIELD(limit);
    WOBBLE_STATE(hits);
}
WOBBLE_COMPONENT(StateTestHolder) {
    WOBBLE_FIELD(tally);
    WOBBLE_FIELD(tallies);
    WOBBLE_STATE(armed);
}

namespace {

// One row drives both parameterised tests. The value is pasted into the scene text as it stands,
// so it must be valid JSON by itself, and a string would need its own quotes.
struct RefusedField {
    const char* type;
    const char* field;
    // The value the scene tries to give it.
    const char* value;
};

// Type and field together become the test's name, so a pair may appear here just once.
const RefusedField kRefused[] = {
    {"PlayerController", "m_Rigid", "null"},
    {"PlayerController", "IsGrounded", "true"},
    {"PlayerController", "GrabPlayer", "null"},
    {"PlayerController", "CanInput", "false"},
    {"PlayerController", "MoveDirection", "[0, 0, 1]"},
    {"GameManager", "GameOver", "true"},
    {"GameManager", "numofPlayer", "4"},
    {"RagdollSystem", "Timer", "1.5"},
    {"CameraControl", "InputX", "0.5"},
    {"TouchPad", "Pressed", "true"},
    {"LevelSequence", "seq", "[2, 3]"},
    // Through the fields every level bot shares.
    {"MountainAi", "agent", "null"},
    {"TipToeAI", "jump", "true"},
};

// The type named is the one the scene wrote, even for a shared field: the agent row expects
// "MountainAi.agent".
std::string Message(const RefusedField& c) {
    return std::string(c.type) + "." + c.field + " is run-time state; scenes cannot set it";
}

// Loads with a new engine and a new SceneFiles on each call, so nothing read for one scene can
// affect the message of the next.
std::string LoadError(const TempDir& assets, const std::string& scene) {
    Engine engine;
    engine.SetSceneSource(std::make_unique<SceneFiles>(engine, assets.path()));
    std::string error;
    // EXPECT and not ASSERT, because gtest's fatal checks cannot be used in a function that
    // returns a value. After an unexpected load the caller still gets the string to compare.
    EXPECT_FALSE(engine.LoadSceneNow(scene, &error)) << "loaded " << scene;
    return error;
}

class RefusedFieldTest : public ::testing::TestWithParam<RefusedField> {};

TEST_P(RefusedFieldTest, ASceneThatSetsItIsRefusedWithTheFieldsPath) {
    const RefusedField& c = GetParam();
    TempDir assets;
    // The faulty component is the second one of the second object, so a path that lost count of
    // either would not match /objects/1/components/1.
    std::string scene =
        std::string(R"({"objects": [{"name": "A"}, {"name": "B", "components": [)") +
        R"({"type": "BoxCollider"}, {"type": ")" + c.type + R"(", ")" + c.field + R"(": )" +
        c.value + "}]}]}";
    assets.Write("bad.json", scene);
    // Compares the whole message, so an extra complaint, for instance about the kind of the value,
    // would fail too.
    EXPECT_EQ(LoadError(assets, "bad.json"),
              "bad.json: /objects/1/components/1/" + std::string(c.field) + ": " + Message(c));
}

TEST_P(RefusedFieldTest, ATemplateOrAnOverrideThatSetsItIsRefusedToo) {
    const RefusedField& c = GetParam();
    TempDir assets;
    assets.Write("templates/T.json", std::string(R"({"name": "T", "components": [{"type": ")") +
                                         c.type + R"(", ")" + c.field + R"(": )" + c.value + "}]}");
    // Has the same component but sets nothing on it, which leaves the override as the one place in
    // fromOverride.json where the field is written.
    assets.Write("templates/Clean.json",
                 std::string(R"({"name": "C", "components": [{"type": ")") + c.type + R"("}]})");
    assets.Write("fromTemplate.json", R"({"objects": [{"template": "templates/T.json"}]})");
    // The key ".#Type" picks the component of that type on the template's root object.
    assets.Write("fromOverride.json",
                 std::string(R"({"objects": [{"template": "templates/Clean.json", "overrides": )") +
                     R"({".#)" + c.type + R"(": {")" + c.field + R"(": )" + c.value + "}}}]}");

    const std::string inTemplate = LoadError(assets, "fromTemplate.json");
    // The fault is placed in the template's own file, with a path that starts at the template's
    // root. It is searched for, not compared, because the message may go on to say which scene
    // used the template.
    EXPECT_NE(inTemplate.find("templates/T.json: /components/0/" + std::string(c.field) + ": " +
                              Message(c)),
              std::string::npos)
        << inTemplate;
    const std::string inOverride = LoadError(assets, "fromOverride.json");
    // Here the scene is at fault, and the override's key is one step of the path, as in
    // /objects/0/overrides/.#GameManager/GameOver.
    EXPECT_NE(inOverride.find("fromOverride.json: /objects/0/overrides/.#" + std::string(c.type) +
                              "/" + c.field + ": " + Message(c)),
              std::string::npos)
        << inOverride;
}

INSTANTIATE_TEST_SUITE_P(SceneFiles, RefusedFieldTest, ::testing::ValuesIn(kRefused),
                         [](const auto& param) {
                             // gtest takes letters, digits and underscores in these names and
                             // needs them to be unique, so the two parts are joined as in
                             // GameManager_GameOver.
                             return std::string(param.param.type) + "_" + param.param.field;
                         });

TEST(RunTimeState, ARecordsStateIsRefusedWhereverTheRecordIsWritten) {
    struct Case {
        const char* components;
        const char* expect;
    };
    // The messages name the record that declares the field, StateTestTally, and not the component
    // that holds it. In the second case element 0 is good, so the path has to say tallies/1.
    const Case cases[] = {
        {R"({"type": "StateTestHolder", "tally": {"limit": 5, "hits": 2}})",
         "bad.json: /objects/0/components/0/tally/hits: StateTestTally.hits is run-time state; "
         "scenes cannot set it"},
        {R"({"type": "StateTestHolder", "tallies": [{"limit": 1}, {"hits": 0}]})",
         "bad.json: /objects/0/components/0/tallies/1/hits: StateTestTally.hits is run-time "
         "state; scenes cannot set it"},
        {R"({"type": "StateTestHolder", "armed": false})",
         "bad.json: /objects/0/components/0/armed: StateTestHolder.armed is run-time state; "
         "scenes cannot set it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        TempDir assets;
        assets.Write("bad.json", std::string(R"({"objects": [{"name": "A", "components": [)") +
                                     c.components + "]}]}");
        EXPECT_EQ(LoadError(assets, "bad.json"), c.expect);
    }
    // What a scene may set still loads, and the state keeps the value the code gave it.
    TempDir assets;
    assets.Write("good.json", R"({"objects": [{"name": "A", "components": [
        {"type": "StateTestHolder", "tally": {"limit": 5}, "tallies": [{"limit": 1}]}]}]})");
    Engine engine;
    engine.SetSceneSource(std::make_unique<SceneFiles>(engine, assets.path()));
    std::string error;
    // Must hold before the lines below look up object A and read through its component.
    ASSERT_TRUE(engine.LoadSceneNow("good.json", &error)) << error;
    auto* holder = engine.Find("A")->GetComponent<StateTestHolder>();
    EXPECT_EQ(holder->tally.limit, 5);
    EXPECT_EQ(holder->tally.hits, 0);
    // State is written like any field, for the inspector.
    holder->tally.hits = 7;
    nlohmann::json out;
    // Writes the whole tally through the holder's table entry, the same way the component's other
    // fields are written.
    TypeRegistry::Of<StateTestHolder>()->FindField("tally")->write(
        static_cast<const Component*>(holder), out);
    // An exact comparison: both keys must be there, with the 5 from the scene and the 7 set by
    // code.
    EXPECT_EQ(out, nlohmann::json::parse(R"({"limit": 5, "hits": 7})"));
}

TEST(RunTimeState, StaysInTheTableAndOutOfTheListOfFieldsAScenesMaySet) {
    const TypeInfo* pc = TypeRegistry::Find("PlayerController");
    ASSERT_NE(pc, nullptr);
    for (const char* field : {"m_Rigid", "IsGrounded", "GrabPlayer", "InDive", "hit"}) {
        SCOPED_TRACE(field);
        const FieldInfo* f = pc->FindField(field);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->state);
        // State keeps its write function, as without one the inspector would have no way to show
        // the value.
        EXPECT_TRUE(f->write);
    }
    for (const char* field : {"Speed", "jumpSpeed", "mask", "AI", "GrabPoint", "SlopeCurve"}) {
        SCOPED_TRACE(field);
        const FieldInfo* f = pc->FindField(field);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->state);
    }
    // The list an unknown field's message offers names what a scene may set, only.
    const std::string names = LoadContext::FieldNames(*pc);
    EXPECT_NE(names.find("jumpSpeed"), std::string::npos) << names;
    EXPECT_EQ(names.find("IsGrounded"), std::string::npos) << names;
    EXPECT_EQ(names.find("m_Rigid"), std::string::npos) << names;
}

// Refusal goes field by field: GameManager, whose GameOver is refused above, still takes GameStart
// and leveltype from a scene.
TEST(RunTimeState, AnAuthoredFieldOfTheSameComponentStillLoads) {
    TempDir assets;
    assets.Write("good.json", R"({"objects": [{"name": "A", "components": [
        {"type": "GameManager", "enabled": false, "leveltype": "TimeOut", "GameStart": true}]}]})");
    Engine engine;
    engine.SetSceneSource(std::make_unique<SceneFiles>(engine, assets.path()));
    std::string error;
    EXPECT_TRUE(engine.LoadSceneNow("good.json", &error)) << error;
}

}  // namespace

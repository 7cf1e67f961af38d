// Reading and writing field values of every kind: what is accepted, what is refused, and the
// message a refused value gets.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/SceneFiles.h"
#include "support/TempDir.h"
#include "unit/scene/JsonMatch.h"
#include "unit/scene/SceneTestTypes.h"

namespace {

// Reads one JSON value into one field of a fresh SceneProbe, through the read function that the
// type registry holds for that field. A row with an empty error text must read without a
// SceneError, and is then written back with the field's write function and compared by
// JsonMatches. A row with an error text must throw a SceneError whose message holds that text and
// the field's path. Two plain tests follow the table: one pins down the angle order of rotations,
// the other the words that type names are made of.
struct FieldCase {
    const char* field;
    const char* value;
    // Part of the message for a refused value; "" when the value is good.
    const char* error;
    // What a good value writes back, when that differs from `value`.
    const char* written = nullptr;
};

// The number rows sit on the edges of their types: 2147483648 is one past the largest int, and
// 4294967295 is the largest unsigned int, so one more is refused. `written` is filled in where
// reading normalises the value: mood 5 comes back as "Angry", and a stats record given just hp
// comes back with the defaults of the fields it left out. JsonMatches looks at the expected keys
// alone, so the statsList row can leave out speed and marks.
const FieldCase kFieldCases[] = {
    {"flag", "true", ""},
    {"flag", "1", "expected true or false, got number 1"},
    {"flag", "\"yes\"", "expected true or false"},
    {"count", "-42", ""},
    {"count", "2.5", "expected a whole number (int), got number 2.5"},
    {"count", "3.0", "expected a whole number"},
    {"count", "\"3\"", "expected a whole number"},
    {"count", "2147483648", "2147483648 is out of range for int"},
    {"count", "-2147483649", "out of range for int"},
    {"mask", "4294967295", ""},
    {"mask", "-1", "-1 is out of range for unsigned int"},
    {"mask", "4294967296", "out of range"},
    {"speed", "2", ""},
    {"speed", "-0.25", ""},
    {"speed", "1e39", "out of range for float"},
    {"speed", "\"fast\"", "expected a number, got string \"fast\""},
    {"speed", "null", "expected a number, got null"},
    {"precise", "1e300", ""},
    {"label", "\"hi there\"", ""},
    {"label", "5", "expected a string"},
    {"size", "[1, 2]", ""},
    {"size", "[1, 2, 3]", "an array of 2 numbers"},
    {"offset", "[1, -2, 3.5]", ""},
    {"offset", "[1, 2]", "expected Vector3, an array of 3 numbers, got array [1,2]"},
    {"offset", "{\"x\": 1, \"y\": 2, \"z\": 3}", "an array of 3 numbers"},
    {"offset", "[1, \"2\", 3]", "/offset/1: expected a number"},
    {"color", "[0, 0.5, 1, 1]", ""},
    {"turn", "[10, 20, 30]", ""},
    {"turn", "[0, 0, 0, 1]", "Euler degrees [pitch, yaw, roll]"},
    {"mood", "\"Angry\"", ""},
    {"mood", "5", "", "\"Angry\""},
    {"mood", "2", "SceneMood has no value 2 (one of Calm, Happy, Angry)"},
    {"mood", "\"Grumpy\"", "unknown SceneMood \"Grumpy\""},
    {"mood", "true", "expected a SceneMood name or value"},
    {"list", "[]", ""},
    {"list", "[1, 2, 3]", ""},
    {"list", "[1, 2.5]", "/list/1: expected a whole number"},
    {"list", "3", "expected an array (list of int)"},
    {"moods", "[\"Happy\", 0]", "", "[\"Happy\", \"Calm\"]"},
    {"bits", "[true, false, true]", ""},
    {"bits", "[true, 0]", "/bits/1: expected true or false"},
    {"points", "[[1, 2, 3], [4, 5, 6]]", ""},
    {"points", "[[1, 2, 3], [4, 5]]", "/points/1: expected Vector3"},
    {"stats", "{\"hp\": 3, \"speed\": 2, \"marks\": [1], \"mood\": \"Happy\"}", ""},
    {"stats", "{\"hp\": 3}", "", "{\"hp\": 3, \"speed\": 1.5, \"marks\": [], \"mood\": \"Calm\"}"},
    {"stats", "{\"hp\": 3, \"armour\": 1}",
     "/stats/armour: unknown field \"armour\" of SceneStats (fields: hp, speed, marks, mood)"},
    {"stats", "[1]", "expected SceneStats (an object of its fields)"},
    {"statsList", "[{\"hp\": 1}, {\"mood\": 1}]", "",
     "[{\"hp\": 1, \"mood\": \"Calm\"}, {\"hp\": 10, \"mood\": \"Happy\"}]"},
    {"statsList", "[{}, {\"hp\": \"x\"}]", "/statsList/1/hp: expected a whole number"},
    {"object", "null", ""},
    {"object", "\"Arm\"", "expected a reference {\"ref\": \"Path\"} or null"},
    {"object", "{\"ref\": 3}", "expected a reference"},
    {"object", "{\"ref\": \"A\", \"also\": 1}", "expected a reference"},
    {"object", "{\"ref\": \"A\"}", "is not a scene or template, so it has no objects"},
    {"targets", "[null]", ""},
    {"spawn", "null", ""},
    {"spawn", "\"templates/Bot.json\"", "expected a template {\"template\": "},
    {"spawn", "{\"template\": \"templates/Nope.json\"}", "templates/Nope.json: no such file"},
    {"shared", "null", ""},
    {"shared", "{\"path\": \"data/x.json\"}", "expected an asset {\"asset\": "},
    {"shared", "{\"asset\": \"data/none.json\"}", "data/none.json: no such file"},
};

class FieldTraitsTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTraitsTest, ReadsGoodValuesAndNamesTheFaultOfBadOnes) {
    const FieldCase& c = GetParam();
    // The folder stays empty, which is what makes the rows naming templates/Nope.json and
    // data/none.json fail with "no such file".
    TempDir assets;
    Engine engine;
    SceneFiles files(engine, assets.path());
    // The first string of the frame is the file name that messages carry, hence "unit.json: /" in
    // the path check below.
    LoadContext ctx(files, LoadContext::Frame{"unit.json", assets / "unit.json", "", nullptr, {}});
    const FieldInfo* field = TypeRegistry::Of<SceneProbe>()->FindField(c.field);
    ASSERT_NE(field, nullptr) << c.field;

    SceneProbe probe;
    Component* owner = &probe;
    // Parsing stands outside the try block, so a row that is not valid JSON fails the test instead
    // of passing for a refused value.
    const auto value = nlohmann::json::parse(c.value);
    std::string error;
    try {
        // Puts the field's name on the path while the read runs. A fault in the second element of
        // offset is then reported at /offset/1, not just at /1.
        LoadContext::Key k(ctx, c.field);
        field->read(owner, value, ctx);
    } catch (const SceneError& e) {
        error = e.what();
    }

    // An empty text marks a good value, so a row for a bad value has to quote some part of its
    // message.
    if (*c.error == '\0') {
        ASSERT_EQ(error, "") << c.field << " = " << c.value;
        nlohmann::json out;
        field->write(owner, out);
        // Without `written`, the value must come back as it was given.
        const auto expected = nlohmann::json::parse(c.written ? c.written : c.value);
        // The order of the arguments matters, since keys found only in the second are ignored. The
        // tolerance is 1e-4 times the larger of 1 and the expected number, so the 10 of turn may
        // come back off by 0.001 after its trip through a rotation.
        EXPECT_TRUE(JsonMatches(expected, out))
            << c.field << " = " << c.value << " wrote " << out.dump();
    } else {
        EXPECT_NE(error.find(c.error), std::string::npos) << "message: " << error;
        // Searched for anywhere, not just at the start: when a named file is missing, the message
        // opens with that file and names unit.json after it.
        EXPECT_NE(error.find("unit.json: /" + std::string(c.field)), std::string::npos)
            << "message: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// With no name generator, gtest numbers the cases from 0 in table order, so the message of a
// failing check has to name the field.
INSTANTIATE_TEST_SUITE_P(EveryKind, FieldTraitsTest, ::testing::ValuesIn(kFieldCases));

TEST(FieldTraits, RotationIsEulerDegreesPitchYawRoll) {
    TempDir assets;
    Engine engine;
    SceneFiles files(engine, assets.path());
    LoadContext ctx(files, LoadContext::Frame{"unit.json", {}, "", nullptr, {}});
    Quaternion q;
    // Calls the trait directly, with no field or key around it, because only the resulting
    // rotation is of interest here.
    FieldTraits<Quaternion>::Read(q, nlohmann::json::parse("[0, 90, 0]"), ctx);
    // A yaw of 90 turns forward (+z) to the right (+x).
    const Vector3 f = q * Math::kForward;
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);

    FieldTraits<Quaternion>::Read(q, nlohmann::json::parse("[10, 20, 30]"), ctx);
    const Quaternion expected = Math::Euler(10, 20, 30);
    // q and -q are the same rotation, and their dot products with the expected one are 1 and -1.
    // The absolute value accepts either sign.
    EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.0f, 1e-6f);
}

TEST(FieldTraits, FieldTableNamesEachKindInWords) {
    const TypeInfo* t = TypeRegistry::Of<SceneProbe>();
    ASSERT_NE(t, nullptr);
    // List names are put together from the element's name: targets is "list of " followed by the
    // very words that target has by itself.
    const std::pair<const char*, const char*> kinds[] = {
        {"flag", "bool"},
        {"count", "int"},
        {"speed", "float"},
        {"offset", "Vector3"},
        {"turn", "rotation"},
        {"mood", "SceneMood"},
        {"list", "list of int"},
        {"stats", "SceneStats"},
        {"object", "reference to GameObject"},
        {"target", "reference to SceneTarget"},
        {"spawn", "template"},
        {"shared", "asset SceneShared"},
        {"targets", "list of reference to SceneTarget"},
    };
    for (const auto& [field, name] : kinds) {
        const FieldInfo* f = t->FindField(field);
        // Stops at a field missing from the table, since the next line reads through the pointer.
        ASSERT_NE(f, nullptr) << field;
        EXPECT_EQ(f->typeName, name) << field;
    }
}

}  // namespace

// Hostile scene files: nesting a hundred thousand deep, numbers past a double, strings of
// megabytes, more objects and components than any level holds. Each stops the load with one
// short message that names the file and the place, and quotes only the start of any value.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"
#include "support/TempDir.h"
#include "unit/scene/SceneTestTypes.h"

namespace {

// The full size is reserved up front, so a hundred thousand appends don't regrow the string; n = 0
// gives an empty string, which ChildChain(1) relies on.
std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// `depth` objects, each the only child of the one before.
std::string ChildChain(size_t depth) {
    // `depth` must be at least 1, since depth - 1 is unsigned and would wrap at 0. A depth of 3
    // opens two objects with a children array, puts the bare {"name": "N"} innermost and closes
    // both again. Each level but the last costs two levels of JSON nesting, an object and an
    // array, so the text nests 2 * depth - 1 deep.
    return Repeat(R"({"name": "N", "children": [)", depth - 1) + R"({"name": "N"})" +
           Repeat("]}", depth - 1);
}

// One object with `n` probe components.
std::string ManyComponents(size_t n) {
    // The comma goes before every entry except the first, so the list stays valid JSON for any n,
    // including an empty array for 0.
    std::string list;
    for (size_t i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"type": "SceneProbe"})";
    return R"({"name": "Heavy", "components": [)" + list + "]}";
}

// One row of the table below. The scene and the other files are functions rather than strings, so
// texts of megabytes are built only while their own case runs and not when the table is
// initialised.
struct LimitCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as gtest demands.
    const char* name;
    // The scene, as bad.json.
    std::function<std::string()> scene;
    // Every part the message must hold.
    std::vector<const char*> expect;
    // Other files: templates the scene places.
    std::vector<std::pair<const char*, std::function<std::string()>>> files = {};
    // Limits lowered for the case, so it is cheap to reach.
    std::function<void(LoadLimits&)> lower = nullptr;
};

// Rows are filled by position, so a case that lowers limits but needs no other files still writes
// {} for `files`. Expected parts may stop short of a full value: 17 << 20 is 17825792, and the
// JSON around the name adds a few bytes, so only the leading 17825 is matched.
const LimitCase kLimitCases[] = {
    {"ChildrenNestedAHundredThousandDeep",
     [] { return R"({"objects": [)" + ChildChain(100000) + "]}"; },
     {"bad.json: /objects/0/children/0/children/0/", "more)...", "nested deeper than 256"}},
    {"FieldValueNestedAHundredThousandDeep",
     [] {
         // Every bracket is closed, so the text is valid JSON and depth alone is what must stop
         // it.
         return R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "list": )" +
                Repeat("[", 100000) + Repeat("]", 100000) + "}]}]}";
     },
     {"bad.json: /objects/0/components/0/list/0/0/0/", "nested deeper than 256"}},
    {"ValueDeepUnderTheLimitOfTheWrongType",
     [] {
         // Five enclosing levels and 200 brackets make 205, below the 256 allowed, so the value
         // gets as far as the field's own type check, whose message must then cut the brackets
         // short.
         return R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "count": )" +
                Repeat("[", 200) + Repeat("]", 200) + "}]}]}";
     },
     {"bad.json: /objects/0/components/0/count: expected a whole number", "[[[[[[[[[[", "..."}},
    {"ObjectsNestedDeeperThanTheTreeAllowsThroughTemplates",
     // 20 levels of the scene, then a template 120 deep: each file alone is well nested.
     [] {
         // The template's root takes the place below the 20 scene levels, so the deepest object is
         // at 20 + 120 = 140, past 128. Deep.json itself nests 2 * 120 - 1 = 239 levels of JSON,
         // still under 256, so only the sum over both files is too deep.
         return R"({"objects": [)" + Repeat(R"({"name": "N", "children": [)", 20) +
                R"({"template": "templates/Deep.json"})" + Repeat("]}", 20) + "]}";
     },
     {"templates/Deep.json: /children/0/children/0/", "objects nested deeper than 128",
      "(used by bad.json: /objects/0/children/0/"},
     {{"templates/Deep.json", [] { return ChildChain(120); }}}},
    {"NumberPastADouble",
     [] {
         // Well-formed JSON, but the largest double is about 1.8e308, so the number fails while
         // the text is parsed; that is why the message carries a line and column as well as a
         // path.
         return R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "speed": 1e400}]}]})";
     },
     {"bad.json: line 1, column ", "at /objects/0/components/0/speed",
      "number overflow parsing '1e400'"}},
    {"HugeNumberTokenIsQuotedShort",
     [] {
         return R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "speed": 1)" +
                std::string(100000, '0') + "}]}]}";
     },
     {"bad.json: line 1, column ", "at /objects/0/components/0/speed",
      "number overflow parsing '1000000000", "...'"}},
    {"UnterminatedHugeStringIsQuotedShort",
     [] { return R"({"objects": [{"name": ")" + std::string(50000, 'x'); },
     {"bad.json: line 1, column ", "at /objects/0/name", "syntax error", "xxx..."}},
    {"FileLargerThanTheLimit",
     [] { return R"({"objects": [{"name": ")" + std::string(17 << 20, 'x') + R"("}]})"; },
     {"bad.json: the file has 17825", "bytes (at most 16777216)"}},
    {"NameLongerThanTheLimit",
     [] { return R"({"objects": [{"name": ")" + std::string(100000, 'n') + R"("}]})"; },
     {"bad.json: /objects/0/name: a string of 100000 bytes (at most 65536): \"nnnnnnnn", "...\""}},
    {"KeyLongerThanTheLimit",
     [] { return R"({"objects": [{")" + std::string(100000, 'k') + R"(": 1}]})"; },
     {"bad.json: /objects/0/kkkkkkkk", "...: a key of 100000 bytes (at most 65536)"}},
    {"LongUnknownKeyIsQuotedShort",
     [] { return R"({"objects": [{"name": "A", ")" + std::string(5000, 'q') + R"(": 1}]})"; },
     {"bad.json: /objects/0/qqqqqq", "unknown key \"qqqq", "...\" in an object"}},
    {"LongNameWithASlashIsQuotedShort",
     [] { return R"({"objects": [{"name": "a/)" + std::string(5000, 'b') + R"("}]})"; },
     {"bad.json: /objects/0/name: \"a/bbbb", "...\" cannot be a name"}},
    {"LongStringOfTheWrongTypeIsQuotedShort",
     [] {
         // 5000 bytes is well under the 65536 allowed for a string, so the fault is the type of
         // the value and not its length.
         return R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "count": ")" +
                std::string(5000, 'c') + R"("}]}]})";
     },
     {"bad.json: /objects/0/components/0/count: expected a whole number", "string \"ccc", "..."}},
    {"LongUnknownComponentTypeIsQuotedShort",
     [] {
         return R"({"objects": [{"name": "A", "components": [{"type": ")" + std::string(5000, 'T') +
                R"("}]}]})";
     },
     {"bad.json: /objects/0/components/0/type: unknown component type \"TTTT", "...\""}},
    {"LongReferenceIsQuotedShort",
     [] {
         // The reference is well formed and of allowed length; it fails only because no object has
         // that path.
         return R"({"objects": [{"name": "A", "components": [{"type": "SceneProbe", "object": {"ref": ")" +
                std::string(5000, 'r') + R"("}}]}]})";
     },
     {"bad.json: /objects/0/components/0/object: no object \"rrrr", "...\" in the scene"}},
    {"MoreObjectsInAFileThanTheLimit",
     [] {
         // Eleven siblings, O0 to O10, against a lowered limit of 10: the first one too many has
         // index 10, the place the message must name.
         std::string list;
         for (int i = 0; i < 11; ++i)
             list += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + "\"}";
         return R"({"objects": [)" + list + "]}";
     },
     {"bad.json: /objects/10: more than 10 objects in this file"},
     {},
     [](LoadLimits& l) { l.objectsPerFile = 10; }},
    {"MoreComponentsOnOneObjectThanTheLimit",
     [] { return R"({"objects": [)" + ManyComponents(11) + "]}"; },
     {"bad.json: /objects/0/components/10: more than 10 components in this file"},
     {},
     [](LoadLimits& l) { l.componentsPerFile = 10; }},
    {"TemplatesThatTogetherBuildMoreThanALoadHolds",
     [] {
         // Four instances of 6 components make 24, past the load's 20, while three make only 18.
         // No single file holds more than 6, so it is the total across instances that must be
         // counted.
         std::string list;
         for (int i = 0; i < 4; ++i)
             list += std::string(i ? "," : "") +
                     R"({"template": "templates/Heavy.json", "name": "H)" + std::to_string(i) +
                     "\"}";
         return R"({"objects": [)" + list + "]}";
     },
     {"templates/Heavy.json: /components/", "more than 20 components in this load",
      "(used by bad.json: /objects/"},
     {{"templates/Heavy.json", [] { return ManyComponents(6); }}},
     [](LoadLimits& l) { l.componentsPerLoad = 20; }},
};

class LoadLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LoadLimitTest, StopsWithOneShortMessageThatNamesThePlace) {
    const LimitCase& c = GetParam();
    // Declared before the engine, so it is destroyed after it and the files outlast everything
    // that may read them.
    TempDir assets;
    assets.Write("bad.json", c.scene());
    // Paths are relative to the same folder as bad.json, which is how the scenes name their
    // templates.
    for (const auto& [path, text] : c.files) assets.Write(path, text());

    Engine engine;
    auto files = std::make_unique<SceneFiles>(engine, assets.path());
    LoadLimits limits;
    // Most cases leave `lower` empty, and calling an empty std::function throws.
    if (c.lower) c.lower(limits);
    // Limits have to be set before the move below, which hands the source to the engine and leaves
    // `files` null.
    files->SetLimits(limits);
    engine.SetSceneSource(std::move(files));
    Log::ClearHistory();
    std::string error;
    // EXPECT rather than ASSERT, so the checks on the message still run and print it if the load
    // wrongly succeeds.
    EXPECT_FALSE(engine.LoadSceneNow("bad.json", &error));

    // Each part is searched for on its own, so their order in the message is not checked.
    for (const char* part : c.expect)
        EXPECT_NE(error.find(part), std::string::npos) << "expected \"" << part << "\" in\n"
                                                       << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Short enough to read on one line of a terminal or two, whatever the file held.
    EXPECT_LE(error.size(), 320u) << error;
    // A refused scene must leave nothing behind, not even the objects that came before the fault.
    EXPECT_TRUE(engine.roots().empty());
}

INSTANTIATE_TEST_SUITE_P(SceneFiles, LoadLimitTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(LoadLimit, AFileJustUnderEveryLimitLoads) {
    // The limits refuse what is past them, not what reaches them.
    TempDir assets;
    std::string list;
    for (int i = 0; i < 10; ++i)
        list += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + "\"}";
    // The three kinds of root together reach each lowered limit exactly. The chain nests 2 + 199 =
    // 201 levels of JSON, which stays under the nesting limit this test leaves alone.
    assets.Write("edge.json", R"({"objects": [)" + list + "," + ChildChain(100) + "," +
                                  ManyComponents(9) + "]}");
    Engine engine;
    auto files = std::make_unique<SceneFiles>(engine, assets.path());
    LoadLimits limits;
    // Ten plain objects, the chain's 100 and the heavy one.
    limits.objectsPerFile = 10 + 100 + 1;
    limits.componentsPerFile = 9;
    limits.objectDepth = 100;
    files->SetLimits(limits);
    engine.SetSceneSource(std::move(files));
    std::string error;
    EXPECT_TRUE(engine.LoadSceneNow("edge.json", &error)) << error;
    // Roots only: ten plain objects, the top of the chain and the heavy one; the chain's other 99
    // are descendants.
    EXPECT_EQ(engine.roots().size(), 12u);
}

TEST(LoadLimit, AFaultTemplatesDeepNamesItsFirstUsersAndTheScene) {
    // T0 places T1 places ... T11, whose value is wrong: the message keeps the first users
    // and the scene, not a line per template.
    TempDir assets;
    constexpr int kChain = 12;
    // Writes T0 to T10, each placing the next; T11 is written separately because it ends the chain
    // with the faulty value.
    for (int i = 0; i + 1 < kChain; ++i)
        assets.Write("templates/T" + std::to_string(i) + ".json",
                     R"({"name": "T", "children": [{"template": "templates/T)" +
                         std::to_string(i + 1) + R"(.json"}]})");
    assets.Write("templates/T" + std::to_string(kChain - 1) + ".json",
                 R"({"name": "Last", "components": [{"type": "SceneProbe", "count": "x"}]})");
    assets.Write("bad.json", R"({"objects": [{"template": "templates/T0.json"}]})");
    Engine engine;
    engine.SetSceneSource(std::make_unique<SceneFiles>(engine, assets.path()));
    std::string error;
    EXPECT_FALSE(engine.LoadSceneNow("bad.json", &error));
    // Of the eleven templates that lead to T11, the two nearest, T10 and T9, are named; T8 to T0
    // collapse into "..." and the scene closes the list.
    for (const char* part :
         {"templates/T11.json: /components/0/count: expected a whole number",
          "(used by templates/T10.json: /children/0, from templates/T9.json: /children/0",
          ", from ..., from bad.json: /objects/0)"})
        EXPECT_NE(error.find(part), std::string::npos) << "expected \"" << part << "\" in\n"
                                                       << error;
    EXPECT_LE(error.size(), 320u) << error;
}

}  // namespace

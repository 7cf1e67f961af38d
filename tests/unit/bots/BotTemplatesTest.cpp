// Each bot character template is the character template with the bot's differences: tag and
// layer "Enemy", its controller set to AI, a navigation agent the size of the character's
// capsule and its brain, last on the root. Everything else (rig, colliders, sounds, tuning)
// must be the character's own, so a change to the character reaches every bot.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/scene/SceneFiles.h"
#include "platform/scene/Template.h"
#include "support/SceneHarness.h"

namespace {

// Every field of a component as its field table writes it: what the loader set, in a form
// two trees can be compared by.
nlohmann::json Fields(const Component& c) {
    nlohmann::json out = nlohmann::json::object();
    for (const TypeInfo* t = c.type(); t; t = t->base)
        for (const FieldInfo& f : t->fields) {
            // A reference writes the path it points at, the same in both trees.
            nlohmann::json value;
            f.write(static_cast<const void*>(&c), value);
            out[f.name] = value;
        }
    out["enabled"] = c.enabled();
    return out;
}

// The tree as {path: {tag, layer, active, pose, components: [{type, fields}]}}.
void Describe(const GameObject& go, const std::string& path, nlohmann::json& out) {
    nlohmann::json node;
    node["tag"] = go.tag();
    node["layer"] = go.layer();
    node["active"] = go.activeSelf();
    const Transform& tr = go.transform();
    node["pose"] = {tr.localPosition().x, tr.localPosition().y, tr.localPosition().z,
                    tr.localRotation().w, tr.localRotation().x, tr.localRotation().y,
                    tr.localRotation().z, tr.localScale().x,    tr.localScale().y,
                    tr.localScale().z};
    for (const auto& c : go.components())
        node["components"].push_back({{"type", c->type()->name}, {"fields", Fields(*c)}});
    out[path] = node;
    for (const auto& child : go.children()) Describe(*child, path + "/" + child->name(), out);
}

std::unique_ptr<GameObject> Build(SceneFiles& files, const std::string& path) {
    std::string error;
    const Template* t = files.GetTemplate(path, error);
    EXPECT_NE(t, nullptr) << error;
    std::unique_ptr<GameObject> root;
    if (t) {
        EXPECT_TRUE(files.BuildTree(*t, root, error)) << error;
    }
    return root;
}

struct BotKind {
    const char* file;
    const char* brain;
};

// One line per bot kind; a new kind's template is the character plus its brain.
const BotKind kBotKinds[] = {
    {"templates/MountainBot.json", "MountainAi"},
    {"templates/HexagonBot.json", "HexagonAi"},
    {"templates/TipToeBot.json", "TipToeAI"},
    {"templates/JumpClubBot.json", "JumpClubAi"},
    {"templates/RollOutBot.json", "RollOutAI"},
    {"templates/FootBallBot.json", "BallAi"},
};

class BotTemplate : public ::testing::TestWithParam<BotKind> {};

TEST_P(BotTemplate, IsTheCharacterWithTheBotsTagLayerAgentAndBrain) {
    SceneHarness h;
    const BotKind& kind = GetParam();
    std::unique_ptr<GameObject> character = Build(h.files(), "templates/Character.json");
    std::unique_ptr<GameObject> bot = Build(h.files(), kind.file);
    ASSERT_TRUE(character && bot);

    nlohmann::json expected, actual;
    Describe(*character, ".", expected);
    Describe(*bot, ".", actual);
    // The bot's differences, applied to the character by hand.
    nlohmann::json& root = expected["."];
    root["tag"] = "Enemy";
    root["layer"] = h.engine().layers().NameToLayer("Enemy");
    for (auto& c : root["components"])
        if (c["type"] == "PlayerController") c["fields"]["AI"] = true;
    const size_t added = root["components"].size();
    ASSERT_GE(actual["."]["components"].size(), added + 2);
    const nlohmann::json& agent = actual["."]["components"][added];
    EXPECT_EQ(agent["type"], "NavMeshAgent");
    EXPECT_FLOAT_EQ(agent["fields"]["radius"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(agent["fields"]["height"].get<float>(), 1.6f);
    EXPECT_EQ(actual["."]["components"][added + 1]["type"], kind.brain);
    root["components"].push_back(agent);
    root["components"].push_back(actual["."]["components"][added + 1]);

    EXPECT_EQ(actual, expected) << "the bot differs from the character beyond its own parts";
}

INSTANTIATE_TEST_SUITE_P(BotTemplates, BotTemplate, ::testing::ValuesIn(kBotKinds),
                         [](const auto& param) { return std::string(param.param.brain); });

}  // namespace

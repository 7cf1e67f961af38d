// The bot character templates are the character template with the bot's tag, layer, AI flag,
// navigation agent and brain added; tools/make_bot_templates.py writes them.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {
nlohmann::json Read(const std::string& relative) {
    std::ifstream in(std::string(WOBBLE_ASSET_DIR) + "/" + relative);
    return nlohmann::json::parse(in);
}
}  // namespace

TEST(BotTemplates, MountainBotIsTheCharacterWithABrain) {
    nlohmann::json character = Read("templates/Character.json");
    const nlohmann::json bot = Read("templates/MountainBot.json");
    character["tag"] = "Enemy";
    character["layer"] = "Enemy";
    for (auto& c : character["components"])
        if (c["type"] == "PlayerController") c["AI"] = true;
    character["components"].push_back({{"type", "NavMeshAgent"}, {"radius", 0.5}, {"height", 1.6}});
    character["components"].push_back({{"type", "MountainAi"}});
    EXPECT_EQ(bot, character) << "out of date: run tools/make_bot_templates.py";
}

// The shared game data: its records, the shipped asset, the checks readers rely on, and how
// a broken data file is reported.

#include "data/GameData.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneFiles.h"

namespace fs = std::filesystem;

namespace {

// Stands for any component that keeps the game data in a field (menus, shop buttons, the
// level selector, every character's controller).
class DataTestHolder : public Component {
public:
    // Filled in by the scene loader from an asset reference and never freed here. It starts null,
    // so a scene that leaves the field unset can be told apart from one that names a file.
    GameData* data = nullptr;
};

}  // namespace

// The scene text in ScenesShareItAcrossSceneLoads refers to this component as "DataTestHolder" and
// to its field as "data", so renaming either means changing that JSON too.
WOBBLE_COMPONENT(DataTestHolder) {
    WOBBLE_FIELD(data);
}

namespace {

const fs::path kShippedAssets = WOBBLE_ASSET_DIR;
const std::string kShippedData = "data/game_data.json";

// A scratch asset folder, removed again after the case.
class ScratchAssets {
public:
    // Must run inside a test body, because current_test_info() is null elsewhere. Suite, test name
    // and process id keep parallel test processes apart. Two objects alive in the same test would
    // get the same folder, and the second would empty the first, so they have to follow one
    // another.
    ScratchAssets() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("wobble_data_" + std::string(info->test_suite_name()) +
                                             "_" + info->name() + "_" + std::to_string(::getpid()));
        // Clears what an aborted run with the same process id may have left, so that a case sees
        // only the files it writes itself.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~ScratchAssets() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    // A copy would hold the same path, and whichever object died first would delete the folder
    // under the other.
    ScratchAssets(const ScratchAssets&) = delete;
    ScratchAssets& operator=(const ScratchAssets&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        const fs::path file = m_dir / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the loader can read the full text straight away. Binary mode writes the bytes as given,
        // with no line-ending conversion.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    const fs::path& dir() const { return m_dir; }

private:
    fs::path m_dir;
};

// Data that can drive a run of 4, built in code so each broken case below differs from it by
// exactly the fault it names.
GameData ValidData() {
    // Static because the skins keep raw pointers to it and the returned data outlives this call.
    // All twelve skins share it: validation asks for a material, not for a different one per skin.
    static Material material;
    GameData d;
    for (int i = 0; i < 12; ++i) {
        SkinDetail s;
        s.Price = i * 100;
        s.ui.texture = "skin_icon";
        // Skin 0 costs 0 and is the only one owned; the prices run on to 1100 for skin 11.
        s.isbuy = i == 0;
        s.mat = &material;
        d.skins.push_back(s);
    }
    for (int i = 0; i < GameData::kLevelCount; ++i) {
        LevelDetail l;
        l.name = "Level " + std::to_string(i);
        // The index has to equal the position in the list, which the "wrong level index" case
        // breaks.
        l.index = i;
        l.sprite.texture = "level_" + std::to_string(i);
        l.Description = "A level.";
        d.Levels.push_back(l);
    }
    d.CoinWin = 100;
    d.CoinLose = 20;
    d.type = {{"Rotator", 4.0f}, {"Enemy", 25.0f}};
    // The three lists are read in parallel, entry i for level i of the run, and they chain: of 20
    // players 16 go on, or 4 drop out, and either way level 1 starts with 16. Then 16 - 6 = 10, 10
    // - 4 = 6, and 6 - 5 leaves a single winner.
    d.PlayerNum = {20, 16, 10, 6};
    d.QualifingNum = {16, 10, 6, 1};
    d.ElimintedNum = {4, 6, 4, 5};
    return d;
}

TEST(GameDataRecords, HitTypeWithoutAuthoredValuesHasForceTenAndNoTag) {
    const HitType plain;
    EXPECT_EQ(plain.MaxForce, 10.0f);
    EXPECT_TRUE(plain.Tag.empty());

    // The same through the type table (how the loader makes a fresh row) and through a data
    // file whose row names only its tag.
    const TypeInfo* info = TypeRegistry::Of<HitType>();
    ASSERT_NE(info, nullptr);
    // The cast is unchecked; it is valid because info was looked up for HitType itself.
    const auto made = std::static_pointer_cast<HitType>(info->createRecord());
    EXPECT_EQ(made->MaxForce, 10.0f);
    EXPECT_TRUE(made->Tag.empty());

    ScratchAssets assets;
    // The second row is an empty object. It must still become a row of its own with both defaults,
    // not be skipped.
    assets.Write("data/rows.json", R"({"type": [{"Tag": "Wall"}, {}]})");
    Engine engine;
    SceneFiles files(engine, assets.dir());
    std::string error;
    const GameData* d = files.GetAsset<GameData>("data/rows.json", error);
    // Fatal on failure, since the lines below dereference d; the loader's message is printed with
    // it.
    ASSERT_NE(d, nullptr) << error;
    ASSERT_EQ(d->type.size(), 2u);
    EXPECT_EQ(d->type[0].Tag, "Wall");
    EXPECT_EQ(d->type[0].MaxForce, 10.0f);
    EXPECT_TRUE(d->type[1].Tag.empty());
    EXPECT_EQ(d->type[1].MaxForce, 10.0f);
}

TEST(GameDataRecords, PicturesAndMaterialsStartNeutral) {
    // A sprite or material written without values must draw the whole texture untinted.
    const Sprite sprite;
    EXPECT_EQ(sprite.rect, Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(sprite.color, Vector4(1.0f));
    const Material material;
    EXPECT_EQ(material.color, Vector4(1.0f));
    // Offset 0 and scale 1 leave texture coordinates as they are, just as a white colour leaves
    // the texture's own colours when multiplied.
    EXPECT_EQ(material.textureOffset, Vector2(0.0f));
    EXPECT_EQ(material.textureScale, Vector2(1.0f));
    // A static pointer shared by the whole process, so this holds only while no earlier test has
    // set it.
    EXPECT_EQ(GameData::instance, nullptr);
}

TEST(GameDataValidation, DataForAFullRunPasses) {
    // An empty string means that no fault was found; otherwise the text describes the fault.
    EXPECT_EQ(ValidateGameData(ValidData()), "");
    // Longer position lists than the run needs are fine: the extra entries are never read.
    GameData longer = ValidData();
    longer.PlayerNum.push_back(4);
    longer.QualifingNum.push_back(1);
    longer.ElimintedNum.push_back(3);
    EXPECT_EQ(ValidateGameData(longer), "");
    // A shorter run asks for fewer positions.
    GameData shortRun = ValidData();
    shortRun.PlayerNum.resize(2);
    shortRun.QualifingNum.resize(2);
    shortRun.ElimintedNum.resize(2);
    // The second argument is the length of the run. The same two-entry lists would be refused for
    // a run of 4.
    EXPECT_EQ(ValidateGameData(shortRun, 2), "");
}

// One row of the fault table: breakIt damages a fresh copy of ValidData(), which is then validated
// for a run of rowPlay levels.
struct BrokenCase {
    const char* what;
    std::function<void(GameData&)> breakIt;
    // It is 4 except in two cases, where the data stays intact and the requested length itself is
    // the problem: 5 is more than the lists hold, and 0 is no run at all.
    int rowPlay;
    // Compared in full, so any rewording in the validator has to be repeated in the table.
    std::string message;
};

TEST(GameDataValidation, EachFaultIsNamed) {
    // Many rows sit right at a limit: with 12 skins, selectedskin 12 is the first value past the
    // end, and a quota of 20 out of 20 is refused because it must be strictly below the player
    // count. In "player alone" the quotas no longer fit either, so the row also fixes that the
    // player count is checked before them.
    const std::vector<BrokenCase> cases = {
        {"no skins", [](GameData& d) { d.skins.clear(); }, 4,
         "skins must hold at least one skin, found none"},
        {"skin 0 not owned", [](GameData& d) { d.skins[0].isbuy = false; }, 4,
         "skin 0 must be owned from the start (isbuy true)"},
        {"negative price", [](GameData& d) { d.skins[5].Price = -50; }, 4,
         "skins[5].Price is -50, must be 0 or more"},
        {"skin without material", [](GameData& d) { d.skins[3].mat = nullptr; }, 4,
         "skins[3].mat names no material"},
        {"skin without picture", [](GameData& d) { d.skins[2].ui.texture.clear(); }, 4,
         "skins[2].ui names no texture"},
        {"selected skin past the end", [](GameData& d) { d.selectedskin = 12; }, 4,
         "selectedskin is 12, must be 0..11"},
        {"selected skin negative", [](GameData& d) { d.selectedskin = -1; }, 4,
         "selectedskin is -1, must be 0..11"},
        {"15 levels", [](GameData& d) { d.Levels.pop_back(); }, 4,
         "Levels must hold 16 entries, found 15"},
        {"17 levels", [](GameData& d) { d.Levels.push_back(d.Levels.back()); }, 4,
         "Levels must hold 16 entries, found 17"},
        {"wrong level index", [](GameData& d) { d.Levels[3].index = 5; }, 4,
         "Levels[3].index is 5, expected 3"},
        {"unnamed level", [](GameData& d) { d.Levels[9].name.clear(); }, 4,
         "Levels[9].name is empty"},
        {"level without picture", [](GameData& d) { d.Levels[0].sprite.texture.clear(); }, 4,
         "Levels[0].sprite names no texture"},
        {"current level out of range", [](GameData& d) { d.currentLevel = 16; }, 4,
         "currentLevel is 16, must be 0..15"},
        {"negative coins", [](GameData& d) { d.Coin = -1; }, 4, "Coin is -1, must be 0 or more"},
        {"negative crowns", [](GameData& d) { d.Crown = -2; }, 4, "Crown is -2, must be 0 or more"},
        {"negative loss reward", [](GameData& d) { d.CoinLose = -20; }, 4,
         "CoinLose is -20, must be 0 or more"},
        {"negative win reward", [](GameData& d) { d.CoinWin = -100; }, 4,
         "CoinWin is -100, must be 0 or more"},
        {"impact row without tag", [](GameData& d) { d.type[1].Tag.clear(); }, 4,
         "type[1].Tag is empty"},
        {"negative impact force", [](GameData& d) { d.type[0].MaxForce = -2.5f; }, 4,
         "type[0].MaxForce is -2.5, must be a finite speed of 0 or more"},
        {"repeated impact tag",
         [](GameData& d) {
             // ValidData() has two rows, so this one lands at index 2 and clashes with row 0,
             // which gives the indices in the message.
             d.type.push_back({"Rotator", 9.0f});
         },
         4, "type[2].Tag \"Rotator\" repeats type[0]; only the first row for a tag is used"},
        {"short PlayerNum", [](GameData& d) { d.PlayerNum.pop_back(); }, 4,
         "PlayerNum needs at least 4 entries (one per level of the run), found 3"},
        {"short QualifingNum", [](GameData& d) { d.QualifingNum.clear(); }, 4,
         "QualifingNum needs at least 4 entries (one per level of the run), found 0"},
        {"short ElimintedNum", [](GameData& d) { d.ElimintedNum.resize(1); }, 4,
         "ElimintedNum needs at least 4 entries (one per level of the run), found 1"},
        {"lists too short for a longer run", [](GameData&) {}, 5,
         "PlayerNum needs at least 5 entries (one per level of the run), found 4"},
        {"run without levels", [](GameData&) {}, 0,
         "a run must have at least 1 level, asked for 0"},
        {"player alone", [](GameData& d) { d.PlayerNum[3] = 1; }, 4,
         "PlayerNum[3] is 1, must be at least 2 (the player and one opponent)"},
        {"race quota above its player count", [](GameData& d) { d.QualifingNum[1] = 18; }, 4,
         "QualifingNum[1] is 18, must be below PlayerNum[1] (16)"},
        {"race quota equal to its player count", [](GameData& d) { d.QualifingNum[0] = 20; }, 4,
         "QualifingNum[0] is 20, must be below PlayerNum[0] (20)"},
        {"survival quota above its player count", [](GameData& d) { d.ElimintedNum[3] = 7; }, 4,
         "ElimintedNum[3] is 7, must be below PlayerNum[3] (6)"},
        {"zero quota", [](GameData& d) { d.ElimintedNum[2] = 0; }, 4,
         "ElimintedNum[2] is 0, must be at least 1 or the level is decided at once"},
    };
    for (const BrokenCase& c : cases) {
        // Every row fails on the same assertion line, so the label is what tells them apart.
        SCOPED_TRACE(c.what);
        // Built anew each round, so that the damage of one row does not carry over into the next.
        GameData d = ValidData();
        c.breakIt(d);
        EXPECT_EQ(ValidateGameData(d, c.rowPlay), c.message);
    }
}

TEST(GameDataValidation, ReportsTheFirstFaultOnly) {
    GameData d = ValidData();
    d.skins[0].isbuy = false;
    d.Levels.clear();
    d.PlayerNum.clear();
    // The data has three faults in three different lists. Getting the skin message pins the order:
    // skins are checked before Levels, and Levels or PlayerNum add nothing to the text.
    EXPECT_EQ(ValidateGameData(d), "skin 0 must be owned from the start (isbuy true)");
}

// --- The shipped asset ---------------------------------------------------------------

TEST(GameDataAsset, ShippedDataLoadsAndCanDriveARun) {
    Engine engine;
    // Takes the engine in its constructor, so it is declared after the engine and destroyed before
    // it.
    SceneFiles files(engine, kShippedAssets);
    std::string error;
    const GameData* d = files.GetAsset<GameData>(kShippedData, error);
    ASSERT_NE(d, nullptr) << error;
    EXPECT_EQ(ValidateGameData(*d), "");
    // First start: nothing earned, the free skin worn, level 0 last chosen.
    EXPECT_EQ(d->Coin, 0);
    EXPECT_EQ(d->Crown, 0);
    EXPECT_EQ(d->currentLevel, 0);
    EXPECT_EQ(d->selectedskin, 0);
    // Winning must pay more than losing, and losing must still pay something.
    EXPECT_GT(d->CoinWin, d->CoinLose);
    EXPECT_GT(d->CoinLose, 0);
}

TEST(GameDataAsset, OnePathIsOneInstance) {
    Engine engine;
    SceneFiles files(engine, kShippedAssets);
    std::string error;
    GameData* first = files.GetAsset<GameData>(kShippedData, error);
    ASSERT_NE(first, nullptr) << error;
    GameData* again = files.GetAsset<GameData>(kShippedData, error);
    // The dots reduce to data/game_data.json, and the next line reaches the same file by absolute
    // path. If the cache went by the raw text, each spelling would yield its own object, and coins
    // added to one would be absent from the others.
    GameData* spelledOtherwise = files.GetAsset<GameData>("data/../data/./game_data.json", error);
    GameData* absolute = files.GetAsset<GameData>((kShippedAssets / kShippedData).string(), error);
    EXPECT_EQ(again, first);
    EXPECT_EQ(spelledOtherwise, first);
    EXPECT_EQ(absolute, first);

    // Coins awarded through one reference are there through the other.
    first->Coin += 100;
    first->skins[3].isbuy = true;
    // Exactly 100 because the shipped file starts at 0 and this test loads it through a SceneFiles
    // of its own.
    EXPECT_EQ(again->Coin, 100);
    EXPECT_TRUE(again->skins[3].isbuy);
}

TEST(GameDataAsset, ScenesShareItAcrossSceneLoads) {
    // A reward screen and a shop in two scenes, both naming the shipped data file the way
    // the game's scenes do. The scenes sit in a scratch folder and load by absolute path.
    ScratchAssets scenes;
    // Each scene holds one object, named after its file, whose component refers to the data by a
    // path relative to the asset root and not to the scene's folder.
    for (const char* scene : {"Reward", "Shop"}) {
        scenes.Write(std::string(scene) + ".json",
                     std::string(R"({"objects": [{"name": ")") + scene +
                         R"(", "components": [{"type": "DataTestHolder", "data": {"asset": ")" +
                         kShippedData + "\"}}]}]}");
    }
    Engine engine;
    // The engine takes ownership, so one SceneFiles, rooted at the shipped assets, serves both
    // scene loads below.
    engine.SetSceneSource(std::make_unique<SceneFiles>(engine, kShippedAssets));
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow((scenes.dir() / "Reward.json").string(), &error)) << error;
    GameData* onReward = engine.Find("Reward")->GetComponent<DataTestHolder>()->data;
    ASSERT_NE(onReward, nullptr);
    onReward->Coin += onReward->CoinWin;
    onReward->Crown += 1;

    ASSERT_TRUE(engine.LoadSceneNow((scenes.dir() / "Shop.json").string(), &error)) << error;
    // The first scene's object is gone, and its holder with it, yet onReward must stay valid: the
    // data belongs to the asset cache and not to the scene that used it.
    ASSERT_EQ(engine.Find("Reward"), nullptr);
    const GameData* inShop = engine.Find("Shop")->GetComponent<DataTestHolder>()->data;
    // Pointer equality is the point here; a reloaded copy with equal values would have lost the
    // reward.
    EXPECT_EQ(inShop, onReward);
    // Coin started at 0 and one win was added, so the two are equal.
    EXPECT_EQ(inShop->Coin, inShop->CoinWin);
    EXPECT_EQ(inShop->Crown, 1);
}

TEST(GameDataAsset, EverySkinWearsItsOwnSharedMaterial) {
    Engine engine;
    SceneFiles files(engine, kShippedAssets);
    std::string error;
    const GameData* d = files.GetAsset<GameData>(kShippedData, error);
    ASSERT_NE(d, nullptr) << error;
    ASSERT_GE(d->skins.size(), 12u);

    std::set<const Material*> materials;
    // Red, green and blue go into a vector because std::set needs an ordering, which std::vector
    // supplies by comparing element by element.
    std::set<std::vector<float>> colours;
    for (size_t i = 0; i < d->skins.size(); ++i) {
        SCOPED_TRACE("skin " + std::to_string(i));
        const SkinDetail& s = d->skins[i];
        ASSERT_NE(s.mat, nullptr);
        // The material is the cached asset of its file, so a renderer that loads the file
        // itself gets the very same object.
        const std::string file = files.AssetPath(s.mat);
        // With a start position of 0, rfind can only match at the beginning, so a result of 0
        // means that the path has this prefix.
        EXPECT_EQ(file.rfind("materials/skin_", 0), 0u) << file;
        EXPECT_EQ(files.GetAsset<Material>(file, error), s.mat) << error;
        materials.insert(s.mat);
        colours.insert(std::vector<float>{s.mat->color.x, s.mat->color.y, s.mat->color.z});
        EXPECT_EQ(s.mat->color.w, 1.0f);
        // A scale of 0 would stretch a single point of the texture over the whole surface, and a
        // negative one would mirror it.
        EXPECT_GT(s.mat->textureScale.x, 0.0f);
        EXPECT_GT(s.mat->textureScale.y, 0.0f);
        // Only the free skin is owned at first start, and each later one costs more.
        EXPECT_EQ(s.isbuy, i == 0);
        // Skin 0 has no predecessor; without this branch i - 1 would wrap round to a huge unsigned
        // index.
        if (i == 0) {
            EXPECT_EQ(s.Price, 0);
        } else {
            EXPECT_GT(s.Price, d->skins[i - 1].Price);
        }
    }
    // Sets drop duplicates, so equal sizes mean that no two skins share a material. The colour
    // check is stricter: two separate files with the same colour pass this line and fail the next.
    EXPECT_EQ(materials.size(), d->skins.size());
    EXPECT_EQ(colours.size(), d->skins.size());
}

TEST(GameDataAsset, LevelsHaveDistinctNamesAndPictures) {
    Engine engine;
    SceneFiles files(engine, kShippedAssets);
    std::string error;
    const GameData* d = files.GetAsset<GameData>(kShippedData, error);
    ASSERT_NE(d, nullptr) << error;
    std::set<std::string> names, pictures;
    for (const LevelDetail& l : d->Levels) {
        names.insert(l.name);
        pictures.insert(l.sprite.texture);
        EXPECT_FALSE(l.Description.empty()) << l.name;
    }
    // As with the skins, a repeated name or picture would make its set smaller than the list.
    EXPECT_EQ(names.size(), d->Levels.size());
    EXPECT_EQ(pictures.size(), d->Levels.size());
}

TEST(GameDataAsset, ImpactTableKnocksOverOnObstaclesSoonerThanOnCharacters) {
    Engine engine;
    SceneFiles files(engine, kShippedAssets);
    std::string error;
    const GameData* d = files.GetAsset<GameData>(kShippedData, error);
    ASSERT_NE(d, nullptr) << error;
    // Returns the first row with the tag, in line with the validator's rule that later repeats are
    // not used. A missing tag is recorded as a failure and yields 0, so the remaining tags are
    // still compared. ADD_FAILURE is needed because FAIL contains a bare return, which does not
    // compile in a function that returns a value.
    auto force = [&](const std::string& tag) {
        for (const HitType& h : d->type)
            if (h.Tag == tag) return h.MaxForce;
        ADD_FAILURE() << "no impact row for tag " << tag;
        return 0.0f;
    };
    // Tags that level objects and characters carry.
    for (const char* tag : {"Rotator", "Bouncer", "Obstacle", "FootBall", "Wall", "Untagged"}) {
        SCOPED_TRACE(tag);
        // "Rotator" is itself in the list, so this comparison must allow equality; the ones
        // against the characters are strict.
        EXPECT_LE(force("Rotator"), force(tag));
        EXPECT_LT(force(tag), force("Player"));
        EXPECT_LT(force(tag), force("Enemy"));
    }
}

// --- Broken data files ---------------------------------------------------------------

struct BrokenFile {
    const char* what;
    // Files written into a scratch asset folder; the first is the one loaded.
    std::vector<std::pair<std::string, std::string>> files;
    // The message must start with this (file and JSON path of the fault) ...
    std::string startsWith;
    // ... and contain this (where the faulty file was used from, or what is wrong).
    std::string contains;
};

TEST(GameDataAsset, MalformedFileFailsNamingFileAndJsonPath) {
    const std::string data = "data/game_data.json";
    // A fault in the data file gives "file: /json/path: reason", with list positions counted from
    // 0, so the 2.5 in the second skin is /skins/1/Price. When a referenced material is at fault,
    // the message starts with that material's file and then names the place in the data file that
    // uses it.
    const std::vector<BrokenFile> cases = {
        {"text for a number", {{data, R"({"Coin": "lots"})"}}, data + ": /Coin: ", "string"},
        {"fraction for a price",
         {{data, R"({"skins": [{"Price": 100}, {"Price": 2.5}]})"}},
         data + ": /skins/1/Price: ",
         "whole number"},
        {"object for a list",
         {{data, R"({"Levels": {"name": "A"}})"}},
         data + ": /Levels: ",
         "array"},
        {"text for a force",
         {{data, R"({"type": [{"Tag": "Wall", "MaxForce": "high"}]})"}},
         data + ": /type/0/MaxForce: ",
         "number"},
        {"text in a count list",
         {{data, R"({"PlayerNum": [20, "16"]})"}},
         data + ": /PlayerNum/1: ",
         "whole number"},
        {"number for an owned flag",
         {{data, R"({"skins": [{"isbuy": 1}]})"}},
         data + ": /skins/0/isbuy: ",
         "true or false"},
        {"short colour in a sprite",
         {{data, R"({"Levels": [{"sprite": {"color": [1, 1, 1]}}]})"}},
         data + ": /Levels/0/sprite/color: ",
         "4"},
        {"misspelt field", {{data, R"({"Coins": 5})"}}, data + ": /Coins: ", "unknown field"},
        {"material inline instead of by file",
         {{data, R"({"skins": [{"mat": {"color": [1, 0, 0, 1]}}]})"}},
         data + ": /skins/0/mat: ",
         "asset"},
        {"missing material file",
         {{data, R"({"skins": [{"mat": {"asset": "materials/nowhere.json"}}]})"}},
         "materials/nowhere.json",
         data + ": /skins/0/mat"},
        {"broken material file",
         {{data, R"({"skins": [{"mat": {"asset": "materials/bad.json"}}]})"},
          {"materials/bad.json", R"({"color": [1, "red", 0, 1]})"}},
         "materials/bad.json: /color",
         data + ": /skins/0/mat"},
        {"not JSON at all", {{data, "{\"Coin\": 5,,}"}}, data + ": ", "line"},
        {"not an object", {{data, "[1, 2, 3]"}}, data + ": /: ", "GameData"},
    };
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.what);
        // Created inside the loop, so each case starts with an empty folder and a material written
        // for one case cannot be found by another.
        ScratchAssets assets;
        for (const auto& [file, text] : c.files) assets.Write(file, text);
        Engine engine;
        SceneFiles files(engine, assets.dir());
        std::string error;
        // A failed load returns null and puts the reason in error; no partly filled object is
        // handed out.
        EXPECT_EQ(files.GetAsset<GameData>(c.files.front().first, error), nullptr);
        EXPECT_EQ(error.rfind(c.startsWith, 0), 0u) << error;
        EXPECT_NE(error.find(c.contains), std::string::npos) << error;
    }
}

TEST(GameDataAsset, MissingDataFileIsReportedByName) {
    ScratchAssets assets;
    Engine engine;
    SceneFiles files(engine, assets.dir());
    std::string error;
    // The scratch folder is empty, so the file does not exist. That has to come back as null with
    // a message, the same way as a malformed file.
    EXPECT_EQ(files.GetAsset<GameData>("data/game_data.json", error), nullptr);
    EXPECT_NE(error.find("data/game_data.json"), std::string::npos) << error;
}

}  // namespace

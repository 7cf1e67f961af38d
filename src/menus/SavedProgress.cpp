#include "menus/SavedProgress.h"

#include <string>

#include "data/GameData.h"
#include "menus/GameSettings.h"
#include "platform/core/Log.h"
#include "platform/store/Prefs.h"

namespace SavedProgress {
namespace {

constexpr const char* kReadThisSession = "progress read";

std::string SkinKey(size_t i) {
    return "skindetail" + std::to_string(i);
}

void Read(GameData& data) {
    data.Coin = Prefs::GetInt("Coin");
    data.Crown = Prefs::GetInt("Crown");
    // Every screen indexes the skins with the selection: a store from a game data with more
    // skins, or edited by hand, would otherwise read past the list on every start.
    const int skin = Prefs::GetInt("Skin");
    if (skin >= 0 && skin < static_cast<int>(data.skins.size())) {
        data.selectedskin = skin;
    } else {
        data.selectedskin = 0;
        Log::Warn("SavedProgress: the saved skin " + std::to_string(skin) + " is outside the " +
                  std::to_string(data.skins.size()) + " skins; wearing skin 0");
    }
    // The selector steps on from the saved level and puts level + 2 into the run: a level
    // outside the sixteen would put the selector itself or a demo scene there.
    const int level = Prefs::GetInt("currentLevel");
    if (level >= 0 && level < GameData::kLevelCount) {
        data.currentLevel = level;
    } else {
        data.currentLevel = 0;
        Log::Warn("SavedProgress: the saved level " + std::to_string(level) + " is outside 0.." +
                  std::to_string(GameData::kLevelCount - 1) + "; starting from level 0");
    }
    // Skin 0 is the free one: owned as the game data says, whatever the store holds.
    for (size_t i = 1; i < data.skins.size(); ++i)
        data.skins[i].isbuy = Prefs::GetInt(SkinKey(i)) == 1;
}

}  // namespace

bool Available() {
    return GameSettings::HaveStore();
}

void Load(GameData& data) {
    if (!Available()) return;
    Prefs::FirstTimeThisSession(kReadThisSession);
    Read(data);
}

void LoadOnce(GameData& data) {
    if (Available() && Prefs::FirstTimeThisSession(kReadThisSession)) Read(data);
}

void Save(const GameData& data) {
    if (!Available()) return;
    Prefs::SetInt("Coin", data.Coin);
    Prefs::SetInt("Crown", data.Crown);
    Prefs::SetInt("Skin", data.selectedskin);
    Prefs::SetInt("currentLevel", data.currentLevel);
    for (size_t i = 0; i < data.skins.size(); ++i)
        Prefs::SetInt(SkinKey(i), data.skins[i].isbuy ? 1 : 0);
    // A failure is the store's to report, once a session.
    Prefs::Save();
}

void SaveLevel(const GameData& data) {
    if (!Available()) return;
    Prefs::SetInt("currentLevel", data.currentLevel);
    Prefs::Save();
}

}  // namespace SavedProgress

/*
 * Checks the shared game data before it is used and describes the first fault in a sentence that
 * names the offending entry. Each checker returns an empty string for good data, and
 * ValidateGameData runs them in a fixed order until one returns text. The checkers only read the
 * data, so a faulty table is reported and left as it was.
 */
#include "data/GameData.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/scene/Reflect.h"

GameData* GameData::instance = nullptr;

WOBBLE_RECORD(GameData) {
    WOBBLE_FIELD(skins);
    WOBBLE_FIELD(Levels);
    WOBBLE_FIELD(currentLevel);
    WOBBLE_FIELD(Coin);
    WOBBLE_FIELD(Crown);
    WOBBLE_FIELD(CoinLose);
    WOBBLE_FIELD(CoinWin);
    WOBBLE_FIELD(selectedskin);
    WOBBLE_FIELD(type);
    WOBBLE_FIELD(PlayerNum);
    WOBBLE_FIELD(QualifingNum);
    WOBBLE_FIELD(ElimintedNum);
}

namespace {

// Builds the path used in messages: list "Levels" and i = 3 give "Levels[3]".
std::string At(const char* list, std::size_t i) {
    return std::string(list) + "[" + std::to_string(i) + "]";
}

// %g drops trailing zeros, so 10.0f reads "10" where std::to_string would give "10.000000".
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string CheckNotNegative(const char* field, int value) {
    if (value >= 0) return "";
    return std::string(field) + " is " + std::to_string(value) + ", must be 0 or more";
}

std::string CheckSkins(const GameData& d) {
    // Must come first: the next line reads skins[0], and the range message below subtracts 1 from
    // an unsigned size, which would wrap for an empty list.
    if (d.skins.empty()) return "skins must hold at least one skin, found none";
    if (!d.skins[0].isbuy) return "skin 0 must be owned from the start (isbuy true)";
    for (std::size_t i = 0; i < d.skins.size(); ++i) {
        const SkinDetail& s = d.skins[i];
        if (s.Price < 0)
            return At("skins", i) + ".Price is " + std::to_string(s.Price) + ", must be 0 or more";
        if (s.mat == nullptr) return At("skins", i) + ".mat names no material";
        if (s.ui.texture.empty()) return At("skins", i) + ".ui names no texture";
    }
    // The sign is tested before the cast to the unsigned size type. With 5 skins, 0 to 4 pass.
    if (d.selectedskin < 0 || static_cast<std::size_t>(d.selectedskin) >= d.skins.size())
        return "selectedskin is " + std::to_string(d.selectedskin) + ", must be 0.." +
               std::to_string(d.skins.size() - 1);
    return "";
}

std::string CheckLevels(const GameData& d) {
    if (d.Levels.size() != static_cast<std::size_t>(GameData::kLevelCount))
        return "Levels must hold " + std::to_string(GameData::kLevelCount) + " entries, found " +
               std::to_string(d.Levels.size());
    for (std::size_t i = 0; i < d.Levels.size(); ++i) {
        const LevelDetail& l = d.Levels[i];
        // The index must equal the place in the list: entry 3 holding index 5 yields
        // "Levels[3].index is 5, expected 3".
        if (l.index != static_cast<int>(i))
            return At("Levels", i) + ".index is " + std::to_string(l.index) + ", expected " +
                   std::to_string(i);
        if (l.name.empty()) return At("Levels", i) + ".name is empty";
        if (l.sprite.texture.empty()) return At("Levels", i) + ".sprite names no texture";
    }
    if (d.currentLevel < 0 || d.currentLevel >= GameData::kLevelCount)
        return "currentLevel is " + std::to_string(d.currentLevel) + ", must be 0.." +
               std::to_string(GameData::kLevelCount - 1);
    return "";
}

std::string CheckProgressAndRewards(const GameData& d) {
    // Pairing each value with its field name lets one loop both test it and name it in the
    // message.
    for (const auto& [name, value] :
         {std::pair{"Coin", d.Coin}, std::pair{"Crown", d.Crown}, std::pair{"CoinLose", d.CoinLose},
          std::pair{"CoinWin", d.CoinWin}}) {
        if (std::string e = CheckNotNegative(name, value); !e.empty()) return e;
    }
    return "";
}

std::string CheckImpactTable(const GameData& d) {
    // An empty table passes, since no row is required.
    for (std::size_t i = 0; i < d.type.size(); ++i) {
        const HitType& h = d.type[i];
        if (h.Tag.empty()) return At("type", i) + ".Tag is empty";
        // Written to reject NaN as well.
        if (!(h.MaxForce >= 0.0f) || std::isinf(h.MaxForce))
            return At("type", i) + ".MaxForce is " + Number(h.MaxForce) +
                   ", must be a finite speed of 0 or more";
        // The ragdoll takes the first matching row, so a repeat would never be read: almost
        // certainly an editing slip.
        for (std::size_t j = 0; j < i; ++j) {
            // Compares with earlier rows only, so the later duplicate is the one reported: equal
            // tags in rows 0 and 2 blame type[2] and point to type[0].
            if (d.type[j].Tag == h.Tag)
                return At("type", i) + ".Tag \"" + h.Tag + "\" repeats " + At("type", j) +
                       "; only the first row for a tag is used";
        }
    }
    return "";
}

std::string CheckPositions(const GameData& d, int rowPlay) {
    // Rejected before the cast below, where -1 would turn into a huge unsigned count.
    if (rowPlay < 1)
        return "a run must have at least 1 level, asked for " + std::to_string(rowPlay);
    const std::size_t need = static_cast<std::size_t>(rowPlay);
    for (const auto& [name, list] :
         {std::pair{"PlayerNum", &d.PlayerNum}, std::pair{"QualifingNum", &d.QualifingNum},
          std::pair{"ElimintedNum", &d.ElimintedNum}}) {
        // Longer lists are accepted; only a list too short for the run fails here.
        if (list->size() < need)
            return std::string(name) + " needs at least " + std::to_string(need) +
                   " entries (one per level of the run), found " + std::to_string(list->size());
    }
    // Covers the whole list, so entries beyond the run's length must be valid as well.
    for (std::size_t p = 0; p < d.PlayerNum.size(); ++p) {
        const int players = d.PlayerNum[p];
        if (players < 2)
            return At("PlayerNum", p) + " is " + std::to_string(players) +
                   ", must be at least 2 (the player and one opponent)";
        for (const auto& [name, list] : {std::pair{"QualifingNum", &d.QualifingNum},
                                         std::pair{"ElimintedNum", &d.ElimintedNum}}) {
            // Beyond the run the quota lists may be shorter than PlayerNum. With a run of 4, six
            // player counts and four quotas, positions 4 and 5 have only their player count
            // checked.
            if (p >= list->size()) continue;
            const int quota = (*list)[p];
            if (quota < 1)
                return At(name, p) + " is " + std::to_string(quota) +
                       ", must be at least 1 or the level is decided at once";
            // With 8 players a quota of 7 passes and 8 fails.
            if (quota >= players)
                return At(name, p) + " is " + std::to_string(quota) + ", must be below " +
                       At("PlayerNum", p) + " (" + std::to_string(players) + ")";
        }
    }
    return "";
}

}  // namespace

// The order decides which message appears when several tables are wrong: a skin fault hides a
// level fault until it is corrected.
std::string ValidateGameData(const GameData& data, int rowPlay) {
    std::string fault = CheckSkins(data);
    if (fault.empty()) fault = CheckLevels(data);
    if (fault.empty()) fault = CheckProgressAndRewards(data);
    if (fault.empty()) fault = CheckImpactTable(data);
    if (fault.empty()) fault = CheckPositions(data, rowPlay);
    return fault;
}

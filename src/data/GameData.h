#pragma once
// The shared game data: the designer's tables (skins, levels, impact table, player counts and
// quotas per run position) and the player's progress while the app runs. It is one asset
// instance that every scene references by path, so coins awarded on the reward screen are
// already there when the shop opens. The authored values are the first-start state; the main
// menu loads the saved progress over them.

#include <string>
#include <vector>

#include "data/HitType.h"
#include "data/LevelDetail.h"
#include "data/SkinDetail.h"

struct GameData {
    // Level scenes in the game; level n is scene build index n + 2.
    static constexpr int kLevelCount = 16;

    // Every skin in shop order; the index is the skin's identity. Skin 0 is owned from the
    // start (its saved owned flag is never read back).
    std::vector<SkinDetail> skins;
    // The levels by number: entry n is level n, kLevelCount entries.
    std::vector<LevelDetail> Levels;
    // Number of the level the selector chose last, 0..15.
    int currentLevel = 0;
    // Coins owned, >= 0.
    int Coin = 0;
    // Crowns owned (one per won run, two with the doubled reward), >= 0.
    int Crown = 0;
    // Coins for a run that ended in a loss, >= 0.
    int CoinLose = 0;
    // Coins for a run that ended in a win, >= 0.
    int CoinWin = 0;
    // Index into `skins` of the skin the player wears.
    int selectedskin = 0;
    // Impact table: knock-down threshold per tag of the object hit; the first matching row
    // counts, tags without a row use the ragdoll's own fallback.
    std::vector<HitType> type;
    // Characters in the level (player included) at each position of the run (0 = first
    // level after the menu), >= 2.
    std::vector<int> PlayerNum;
    // Arrivals that end a race at each position; the player must be among them. 1 up to
    // PlayerNum - 1.
    std::vector<int> QualifingNum;
    // Opponents that must drop out before the player wins a survival level at each position.
    // 1 up to PlayerNum - 1.
    std::vector<int> ElimintedNum;

    // Declared for code that wants a global handle; the game passes the asset by reference
    // and never sets it.
    static GameData* instance;
};

// "" when the data can drive a run of `rowPlay` levels, otherwise one message naming the
// first fault found ("Levels must hold 16 entries, found 12"). Readers call it before they
// index the lists, so bad data is reported instead of read out of range.
std::string ValidateGameData(const GameData& data, int rowPlay = 4);

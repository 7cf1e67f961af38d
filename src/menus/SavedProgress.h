#pragma once
// The player's saved progress in the preferences store, read and written for every screen
// that needs it. The main menu reads it on each visit; the level selector and a level opened
// on their own (--scene, a test) read it once per session when no menu did, so what they
// write back or wear is the player's and not the game data's first-start values.
//
// Keys, all integers: "Coin", "Crown", "Skin" (the selected skin), "currentLevel" (the level
// the selector chose last, 0..15), and "skindetail<i>" (1 when skin i is owned) for every
// skin. Skin 0's flag is written but never read back: it is owned as the game data says.
// A key never written reads 0.

struct GameData;

namespace SavedProgress {

// Whether the current engine has a preferences store (tests and tools may run without one);
// every other call does nothing without one.
bool Available();
// Reads the saved progress into `data`. A saved "currentLevel" outside 0..15, or a saved
// "Skin" outside the game data's skins (a hand-edited or foreign store), reads as 0, with
// one log line each; the store itself keeps what it holds until the next save.
void Load(GameData& data);
// Load, unless the progress was already read in this session.
void LoadOnce(GameData& data);
// Writes every key and saves.
void Save(const GameData& data);
// Writes "currentLevel" alone and saves.
void SaveLevel(const GameData& data);

}  // namespace SavedProgress

#pragma once
// The run: the level scenes chosen so far, kept across scene loads. One lives in the main menu
// scene, so every visit of the menu starts a fresh run. The length of seq minus one is the
// position of the current level in the run (the index into the game data's per-position lists).

#include <vector>

#include "platform/core/Component.h"

class LevelSequence : public Component {
public:
    // The run in progress (null when none).
    static LevelSequence* manager;

    // Build indices of the levels chosen in this run, in the order chosen.
    std::vector<int> seq;
    // Levels the random choice draws from, 0..16: the scenes of levels 0 .. TotalLevel - 1,
    // build indices 2 .. TotalLevel + 1 (the menu and the selector come first). Values above
    // the game's sixteen levels draw from the sixteen, never from the demo scenes after them.
    int TotalLevel = 0;
    // Levels in a run, >= 1.
    int RowPlay = 4;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Start() override;

    // Appends and returns a random level's build index (2 .. TotalLevel + 1) not yet in seq,
    // or 0 when none is found.
    int GetNextLevel();
    // Loads the last level of seq (seq must not be empty).
    void PlayGame();
    // Loads the scene with build index i.
    void LoadLevel(int i);

    // The position of the current level in the run: seq's length minus one (-1 when empty).
    int Position() const { return static_cast<int>(seq.size()) - 1; }
};

// Keeps its own scene object alive across scene loads.
class DontDestroy : public Component {
public:
    void Start() override;
};

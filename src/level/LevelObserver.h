#pragma once
// A listener for what happens in levels and runs: the headless report, balancing tools and
// tests watch through it without the level code knowing them. At most one observer is set;
// the level code calls it at each event and never owns it. It outlives scene loads, so one
// observer follows a whole run through every scene.

class GameManager;
class GameObject;

class LevelObserver {
public:
    virtual ~LevelObserver() = default;
    // A level manager finished its start: type, quota and the characters taking part are set.
    virtual void LevelStarted(const GameManager& /*level*/) {}
    // The countdown released every character.
    virtual void PlayStarted(const GameManager& /*level*/) {}
    // A counted volume counted a character (player: the human player's character).
    virtual void Arrived(const GameManager& /*level*/, const GameObject& /*who*/, bool /*player*/) {
    }
    // The level's one decision.
    virtual void Decided(const GameManager& /*level*/, bool /*won*/) {}
    // The run ended with every level won (a lost level ends it through Decided).
    virtual void RunWon() {}
};

namespace LevelEvents {

// The observer the level code tells (null: nobody listens).
LevelObserver* Observer();
void SetObserver(LevelObserver* observer);

}  // namespace LevelEvents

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

    // What happens to one character during play. Both are told from physics events, inside
    // a step, where Time::GameTime() is the step's time; a listener that pairs them with what
    // it samples once a frame reads the frame's time (Engine::clock().time) instead.
    // A death volume put the character back at its spawn point; `checkPoint` is the one the
    // volume hands on (its route node to head for first).
    virtual void Respawned(const GameObject& /*who*/, int /*checkPoint*/) {}
    // An elimination volume took the character out of the level for good, uncounted.
    virtual void Eliminated(const GameObject& /*who*/) {}
    // A piece of floor gave way under the characters: a hexagon tile removed, a fake tile
    // dropped. Told once per removal, from the frame in which the tile goes.
    virtual void TileRemoved(const GameObject& /*tile*/) {}
    // A solid door of the door dash threw the character back (told from the contact).
    virtual void DoorBounced(const GameObject& /*who*/) {}
    // A football went into a goal: `team` scored (0 red, 1 blue); `by` is the character who
    // played the ball last, null when nobody did. Told from the physics step, like Respawned.
    virtual void GoalScored(int /*team*/, const GameObject* /*by*/) {}
};

namespace LevelEvents {

// The observer the level code tells (null: nobody listens).
LevelObserver* Observer();
void SetObserver(LevelObserver* observer);

}  // namespace LevelEvents

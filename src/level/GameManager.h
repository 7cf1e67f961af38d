#pragma once
// The level manager: one per level scene. It flies the camera along the preview path, starts
// the countdown, releases every character when the countdown ends, counts arrivals in the
// counted volumes against the level's quota, decides win or loss, shows the result window and
// continues the run (next selection or back to the main menu) after a fixed delay.
//
// Everything else in a level reaches it through GameManager::manager and reads GameStart
// (play is under way) and GameOver (the level is decided). The character code sits below the
// level and asks PlayState (character/PlayState.h) instead, which the manager answers.
//
// With a StartGrid beside it (level/StartGrid.h) a level draws which bots are let in and the
// player's spot; without one the first bots found are let in and the player stands where the
// scene put it. Return ends the level as a won one only with developer keys on
// (level/DevKeys.h).
//
// A level opened outside a run (a test, a screenshot, a course tried from the command line)
// plays as the first level of a run, and a win there goes back to the main menu. A level
// without a preview path or cart skips the flight and counts down at once.

#include <vector>

#include "character/PlayState.h"
#include "platform/core/Component.h"

class Camera;
class CameraControl;
class CountDowner;
class DollyCart;
class GameObject;
class PlayerController;
class SplinePath;
class Text;
class Transform;

// Kind of level; stored as int in scene data.
enum class LevelType : int {
    Qualified = 0,   // race: the player's arrival wins, the quota filling first loses
    Eliminated = 1,  // survival: the quota of eliminations wins, the player's arrival loses
    TimeOut = 2,     // decided by the level's own mechanics; arrivals only count
};

class GameManager : public Component, public PlayState {
public:
    // The level manager of the loaded level scene (null outside a level).
    static GameManager* manager;

    LevelType leveltype = LevelType::Qualified;
    // True from the start until the preview ends.
    bool inPreview = false;
    // Set when the preview ends and the countdown begins; stays true.
    bool inCountDown = false;
    // Play is under way: set by StartGame, cleared every frame once GameOver is set.
    bool GameStart = false;
    // A result has been decided; never cleared within the level.
    bool GameOver = false;
    // Characters taking part, the player included; replaced at start from the game data.
    int numofPlayer = 20;
    // The level's quota (arrivals that fill a race, eliminations that win survival); replaced
    // at start from the game data.
    int QE = 10;
    // Characters counted so far by TargetReach.
    int reach = 0;
    // The player's character.
    PlayerController* MainPlayer = nullptr;
    // The preview path and the cart that moves along it (its pose is the preview viewpoint).
    SplinePath* path = nullptr;
    DollyCart* PreveiwCam = nullptr;
    // The scene's rendering camera; its CameraControl is the follow camera.
    Camera* MainCamera = nullptr;
    // The start countdown; its object is inactive until the preview ends.
    CountDowner* counter = nullptr;
    // Optional: the preview camera keeps looking at it.
    Transform* LookAtTarget = nullptr;
    // Result windows and the live counter window with its caption and count labels.
    GameObject* LoseWin = nullptr;
    GameObject* WiningWin = nullptr;
    GameObject* QualifWindow = nullptr;
    Text* QualifyText = nullptr;
    Text* Qualification = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    // Called once by the countdown when it reaches zero.
    void StartGame();
    // A counted volume saw a character arrive: i is 1 for the player, 0 for a bot.
    void TargetReach(GameObject* obj, int i);
    // Decide the level; only the first decision of a level has an effect.
    void GameWin();
    void GameLose();
    // Continue the run after a win (also the Return key, when developer keys are on).
    void LevelSelect();
    // End the run and return to the main menu.
    void MainMenu();
    // Continue with a random unplayed level (for a window control).
    void ContinueNextLevel();

    // For the character code (the on-screen controls): play is under way (GameStart).
    bool Playing() const override { return GameStart; }

    // Every active character found at start, the player's included, in scene-search order.
    const std::vector<PlayerController*>& Players() const { return players; }
    // Characters whose objects were active once the start had run (those taking part).
    int ActivePlayers() const { return m_activeAtStart; }
    // The count the player's own counted arrival made (its place at the finish of a race),
    // 0 until it arrives; the result window and the HUD show it.
    int PlayerArrival() const { return m_playerArrival; }

private:
    // Lets the bots of this level in (the first ones found, or those its StartGrid draws)
    // and, with a StartGrid, draws the player's spot.
    void LetIn();

    std::vector<PlayerController*> players;
    // The bots a StartGrid let in, in the order drawn.
    std::vector<PlayerController*> m_letIn;
    CameraControl* PlayerCam = nullptr;
    int m_activeAtStart = 0;
    int m_playerArrival = 0;
};

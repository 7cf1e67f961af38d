/*
 * Runs a level as a chain of phases: Start sets up the characters and the quota, Update flies the
 * preview and then wakes the countdown, StartGame releases the characters, and TargetReach or the
 * quota test in Update decides the result. GameOver is the latch they share: the first GameWin or
 * GameLose sets it, later ones return, and a delayed LevelSelect or MainMenu then moves on. LetIn
 * must run after Start has read the player count, which it turns into a number of bots.
 */
#include "level/GameManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "character/CameraControl.h"
#include "character/PlayerController.h"
#include "data/GameData.h"
#include "level/CountDowner.h"
#include "level/DevKeys.h"
#include "level/LevelObserver.h"
#include "level/LevelSequence.h"
#include "level/PointPlus.h"
#include "level/StartGrid.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/path/DollyCart.h"
#include "platform/path/SplinePath.h"
#include "platform/render/Camera.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"

WOBBLE_ENUM(LevelType, {{"Qualified", LevelType::Qualified},
                        {"Eliminated", LevelType::Eliminated},
                        {"TimeOut", LevelType::TimeOut}});

WOBBLE_COMPONENT(GameManager) {
    WOBBLE_FIELD(leveltype);
    WOBBLE_STATE(inPreview);
    WOBBLE_STATE(inCountDown);
    WOBBLE_FIELD(GameStart);
    WOBBLE_STATE(GameOver);
    WOBBLE_STATE(numofPlayer);
    WOBBLE_STATE(QE);
    WOBBLE_STATE(reach);
    WOBBLE_FIELD(MainPlayer);
    WOBBLE_FIELD(path);
    WOBBLE_FIELD(PreveiwCam);
    WOBBLE_FIELD(MainCamera);
    WOBBLE_FIELD(counter);
    WOBBLE_FIELD(LookAtTarget);
    WOBBLE_FIELD(LoseWin);
    WOBBLE_FIELD(WiningWin);
    WOBBLE_FIELD(QualifWindow);
    WOBBLE_FIELD(QualifyText);
    WOBBLE_FIELD(Qualification);
    WOBBLE_METHOD(StartGame);
    WOBBLE_METHOD(GameWin);
    WOBBLE_METHOD(GameLose);
    WOBBLE_METHOD(LevelSelect);
    WOBBLE_METHOD(MainMenu);
    WOBBLE_METHOD(ContinueNextLevel);
}

GameManager* GameManager::manager = nullptr;

namespace {

// Writes "reach/QE" into the label without building a new string each frame.
void WriteCount(Text& label, int reach, int quota) {
    // Two 32-bit ints of at most 11 characters each, the slash and the terminator need 24 bytes,
    // so the text is never cut and n stays inside the buffer.
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%d/%d", reach, quota);
    if (n > 0) label.SetText(std::string_view(buf, static_cast<size_t>(n)));
}

}  // namespace

void GameManager::Awake() {
    manager = this;
    PlayState::Set(this);
}

void GameManager::OnEnable() {
    manager = this;
    PlayState::Set(this);
}

void GameManager::OnDestroy() {
    // Only its own registration is taken back, so destroying an old manager does not clear one
    // that has since replaced it.
    if (manager == this) manager = nullptr;
    PlayState::Clear(this);
}

void GameManager::Start() {
    if (MainCamera) PlayerCam = MainCamera->gameObject().GetComponent<CameraControl>();
    // The preview moves this camera's transform itself, so the follow camera stays off until the
    // flight ends.
    if (PlayerCam) PlayerCam->SetEnabled(false);
    if (PreveiwCam) PreveiwCam->SetEnabled(false);

    players.clear();
    Engine::Current().FindObjectsOfType(players);
    Log::Print(std::to_string(players.size()));

    for (PlayerController* pc : players) pc->CanInput = false;
    // Races and survival levels begin with every found character switched off, and LetIn switches
    // on the bots taking part; a TimeOut level leaves them as found.
    if (leveltype != LevelType::TimeOut) {
        for (PlayerController* pc : players) {
            pc->gameObject().SetActive(false);
            pc->CanInput = false;
        }
    }
    inPreview = true;

    // A level opened on its own (a test, a screenshot, a course tried out from the command
    // line) plays as the first level of a run.
    const LevelSequence* run = LevelSequence::manager;
    const int p = run && run->Position() >= 0 ? run->Position() : 0;
    if (MainPlayer && MainPlayer->data) {
        const GameData& d = *MainPlayer->data;
        const auto& quota = leveltype == LevelType::Eliminated ? d.ElimintedNum : d.QualifingNum;
        // One run position indexes both lists, so both must reach it; otherwise neither value is
        // replaced and the two are never mixed.
        if (p < static_cast<int>(d.PlayerNum.size()) && p < static_cast<int>(quota.size())) {
            numofPlayer = d.PlayerNum[p];
            QE = quota[p];
        } else {
            Log::Warn("GameManager: the game data has no player count or quota for run position " +
                      std::to_string(p) + "; the level keeps numofPlayer " +
                      std::to_string(numofPlayer) + " and QE " + std::to_string(QE));
        }
    }

    LetIn();
    if (MainPlayer) MainPlayer->gameObject().SetActive(true);

    // Counted only after LetIn and the player's activation, since both change which objects are
    // active.
    m_activeAtStart = 0;
    for (const PlayerController* pc : players)
        if (pc->gameObject().activeInHierarchy()) ++m_activeAtStart;
    if (LevelObserver* o = LevelEvents::Observer()) o->LevelStarted(*this);
}

void GameManager::LetIn() {
    StartGrid* grid = GetComponent<StartGrid>();
    if (leveltype == LevelType::TimeOut) {
        // Everyone plays; only the player's spot is drawn.
        if (grid) grid->Draw(players, MainPlayer, -1, PlayerCam, m_letIn);
        return;
    }
    // numofPlayer includes the player, so 20 asks for 19 bots, or fewer when fewer characters were
    // found.
    const int bots = std::min(numofPlayer - 1, static_cast<int>(players.size()));
    if (!grid) {
        for (int i = 0; i < bots; ++i)
            players[static_cast<size_t>(i)]->gameObject().SetActive(true);
        return;
    }
    // A numofPlayer of 0 would make bots -1, the value the TimeOut call passes to draw the
    // player's spot alone; the clamp keeps the two cases apart.
    grid->Draw(players, MainPlayer, std::max(bots, 0), PlayerCam, m_letIn);
    for (PlayerController* pc : m_letIn) pc->gameObject().SetActive(true);
}

void GameManager::Update() {
    // A developer key: ends the level as a won one (DevKeys.h says why a player has it off).
    if (Input::GetKeyDown(KeyCode::Return) && DevKeys::Enabled()) LevelSelect();

    if (inPreview) {
        if (PlayerCam) PlayerCam->SetEnabled(false);
        if (PreveiwCam) PreveiwCam->SetEnabled(true);
        if (PreveiwCam && MainCamera) {
            Transform& cam = MainCamera->transform();
            const Transform& cart = PreveiwCam->transform();
            cam.SetPosition(cart.position());
            if (LookAtTarget)
                cam.LookAt(LookAtTarget->position());
            else
                cam.SetRotation(cart.rotation());
        }
        // The cart may count its position in any of the path's units; the end is one world
        // unit before the path's end.
        bool ended = !PreveiwCam || !path;
        if (!ended) {
            const float at = path->FromPathNativeUnits(
                path->ToNativePathUnits(PreveiwCam->m_Position, PreveiwCam->m_PositionUnits),
                PositionUnits::Distance);
            // On a path 50 units long the flight ends once the cart reaches 49.
            ended = at >= path->PathLength() - 1.0f;
        }
        if (ended) {
            if (PlayerCam) PlayerCam->SetEnabled(true);
            if (PreveiwCam) PreveiwCam->SetEnabled(false);
            inPreview = false;
            inCountDown = true;
            if (counter) counter->gameObject().SetActive(true);
        }
    }

    // The quota is tested every frame, so GameWin or GameLose is called again and again once it is
    // full; their GameOver check makes only the first call count.
    switch (leveltype) {
        case LevelType::Eliminated:
            if (QualifWindow) QualifWindow->SetActive(true);
            if (Qualification) WriteCount(*Qualification, reach, QE);
            if (QualifyText) QualifyText->SetText("ELIMINATED");
            if (reach >= QE) GameWin();
            break;
        case LevelType::Qualified:
            if (Qualification) WriteCount(*Qualification, reach, QE);
            if (QualifyText) QualifyText->SetText("QUALIFIED");
            if (QualifWindow) QualifWindow->SetActive(true);
            if (reach >= QE) GameLose();
            break;
        case LevelType::TimeOut:
            break;
    }

    // Repeated every frame, so a countdown that runs out after the decision cannot keep play open:
    // the next update takes back what StartGame set.
    if (GameOver) {
        for (PlayerController* pc : players) pc->CanInput = false;
        GameStart = false;
    }
}

void GameManager::StartGame() {
    GameStart = true;
    if (counter) counter->gameObject().SetActive(false);
    for (PlayerController* pc : players) pc->CanInput = true;
    if (LevelObserver* o = LevelEvents::Observer()) o->PlayStarted(*this);
}

void GameManager::TargetReach(GameObject* obj, int i) {
    if (GameOver) return;
    ++reach;
    // reach already includes the player here: after two bots it is 3, the player's place.
    if (i != 0) m_playerArrival = reach;
    if (obj) {
        if (LevelObserver* o = LevelEvents::Observer()) o->Arrived(*this, *obj, i != 0);
        obj->SetActive(false);
    }
    // The player's own arrival is decided here, before Update tests the quota. With QE 10 and nine
    // bots in, a player arriving tenth fills the race's quota but still wins, because GameOver is
    // set by the time Update calls GameLose.
    if (i != 0) {
        if (leveltype == LevelType::Eliminated)
            GameLose();
        else if (leveltype == LevelType::Qualified)
            GameWin();
    }
}

void GameManager::GameWin() {
    if (GameOver) return;
    GameOver = true;
    if (WiningWin) WiningWin->SetActive(true);
    // The method is named by a string, so renaming LevelSelect means changing this too; the delay
    // leaves the result window up for three seconds.
    Invoke("LevelSelect", 3.0f);
    if (LevelObserver* o = LevelEvents::Observer()) o->Decided(*this, true);
}

void GameManager::GameLose() {
    if (GameOver) return;
    GameOver = true;
    if (LoseWin) LoseWin->SetActive(true);
    Invoke("MainMenu", 5.0f);
    if (PointPlus::manager) PointPlus::manager->IsWin = false;
    if (LevelObserver* o = LevelEvents::Observer()) o->Decided(*this, false);
}

void GameManager::LevelSelect() {
    LevelSequence* run = LevelSequence::manager;
    if (!run) {
        Log::Print("GameManager: no run in progress; back to the main menu");
        Engine::Current().LoadScene(0);
        return;
    }
    // Between the second and the third level of a run is where the game asks for an
    // interstitial; a precache one is not worth showing, so the service is asked for a better
    // one instead.
    if (run->seq.size() == 2) AdsManager::ShowOrCacheInterstitial();
    // seq includes the level just played: with RowPlay 4, lengths 1 to 3 go back to the selector
    // scene and 4 ends the run as won.
    if (static_cast<int>(run->seq.size()) < run->RowPlay) {
        Engine::Current().LoadScene(1);
        return;
    }
    // MainMenu destroys the run's object, so run must not be read past this call.
    MainMenu();
    if (PointPlus::manager) PointPlus::manager->IsWin = true;
    if (LevelObserver* o = LevelEvents::Observer()) o->RunWon();
}

// Leaves IsWin alone, since the result differs by caller: GameLose has set it false beforehand,
// LevelSelect sets it true afterwards.
void GameManager::MainMenu() {
    if (LevelSequence::manager) Destroy(&LevelSequence::manager->gameObject());
    if (PointPlus::manager) PointPlus::manager->ReturnfromGame = true;
    Engine::Current().LoadScene(0);
}

void GameManager::ContinueNextLevel() {
    const int next = LevelSequence::manager ? LevelSequence::manager->GetNextLevel() : 0;
    // GetNextLevel returns 0 when it finds no level, and 0 is also the main menu's scene, so the
    // one LoadScene below serves both cases.
    if (next == 0) {
        if (PointPlus::manager) {
            PointPlus::manager->ReturnfromGame = true;
            PointPlus::manager->IsWin = true;
        }
        if (LevelObserver* o = LevelEvents::Observer()) o->RunWon();
    }
    Engine::Current().LoadScene(next);
}

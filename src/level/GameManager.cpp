#include "level/GameManager.h"

#include <string>

#include "character/CameraControl.h"
#include "character/PlayerController.h"
#include "data/GameData.h"
#include "level/LevelSequence.h"
#include "level/PointPlus.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/path/DollyCart.h"
#include "platform/path/SplinePath.h"
#include "platform/render/Camera.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"

WOBBLE_ENUM(LevelType, {{"Qualified", LevelType::Qualified},
                        {"Eliminated", LevelType::Eliminated},
                        {"TimeOut", LevelType::TimeOut}});

WOBBLE_COMPONENT(GameManager) {
    t.Field("leveltype", &GameManager::leveltype);
    t.Field("inPreview", &GameManager::inPreview);
    t.Field("inCountDown", &GameManager::inCountDown);
    t.Field("GameStart", &GameManager::GameStart);
    t.Field("GameOver", &GameManager::GameOver);
    t.Field("numofPlayer", &GameManager::numofPlayer);
    t.Field("QE", &GameManager::QE);
    t.Field("reach", &GameManager::reach);
    t.Field("MainPlayer", &GameManager::MainPlayer);
    t.Field("path", &GameManager::path);
    t.Field("PreveiwCam", &GameManager::PreveiwCam);
    t.Field("MainCamera", &GameManager::MainCamera);
    t.Field("LookAtTarget", &GameManager::LookAtTarget);
    t.Field("LoseWin", &GameManager::LoseWin);
    t.Field("WiningWin", &GameManager::WiningWin);
    t.Field("QualifWindow", &GameManager::QualifWindow);
    t.Field("QualifyText", &GameManager::QualifyText);
    t.Field("Qualification", &GameManager::Qualification);
    t.Method("StartGame", &GameManager::StartGame);
    t.Method("GameWin", &GameManager::GameWin);
    t.Method("GameLose", &GameManager::GameLose);
    t.Method("LevelSelect", &GameManager::LevelSelect);
    t.Method("MainMenu", &GameManager::MainMenu);
    t.Method("ContinueNextLevel", &GameManager::ContinueNextLevel);
}

GameManager* GameManager::manager = nullptr;

void GameManager::Awake() {
    manager = this;
}

void GameManager::OnEnable() {
    manager = this;
}

void GameManager::OnDestroy() {
    if (manager == this) manager = nullptr;
}

// The preview, the countdown and the interstitial request between levels are still to come;
// until then a level starts in play at once.
void GameManager::Start() {
    if (MainCamera) PlayerCam = MainCamera->gameObject().GetComponent<CameraControl>();
    Engine::Current().FindObjectsOfType(players);
    Log::Print(std::to_string(players.size()));
    const LevelSequence* run = LevelSequence::manager;
    const int p = run ? run->Position() : 0;
    if (MainPlayer && MainPlayer->data && p >= 0 &&
        p < static_cast<int>(MainPlayer->data->PlayerNum.size())) {
        const GameData& d = *MainPlayer->data;
        numofPlayer = d.PlayerNum[p];
        const auto& quota = leveltype == LevelType::Eliminated ? d.ElimintedNum : d.QualifingNum;
        if (p < static_cast<int>(quota.size())) QE = quota[p];
    }
    StartGame();
}

void GameManager::Update() {
    if (Input::GetKeyDown(KeyCode::Return)) LevelSelect();
    if (leveltype != LevelType::TimeOut) {
        if (QualifWindow) QualifWindow->SetActive(true);
        if (Qualification) Qualification->SetText(std::to_string(reach) + "/" + std::to_string(QE));
        if (QualifyText)
            QualifyText->SetText(leveltype == LevelType::Eliminated ? "ELIMINATED" : "QUALIFIED");
        if (reach >= QE) {
            if (leveltype == LevelType::Eliminated)
                GameWin();
            else
                GameLose();
        }
    }
    if (GameOver) {
        for (PlayerController* pc : players) pc->CanInput = false;
        GameStart = false;
    }
}

void GameManager::StartGame() {
    GameStart = true;
    for (PlayerController* pc : players) pc->CanInput = true;
}

void GameManager::TargetReach(GameObject* obj, int i) {
    if (GameOver) return;
    ++reach;
    if (obj) obj->SetActive(false);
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
    Invoke("LevelSelect", 3.0f);
}

void GameManager::GameLose() {
    if (GameOver) return;
    GameOver = true;
    if (LoseWin) LoseWin->SetActive(true);
    Invoke("MainMenu", 5.0f);
    if (PointPlus::manager) PointPlus::manager->IsWin = false;
}

void GameManager::LevelSelect() {
    LevelSequence* run = LevelSequence::manager;
    if (run && static_cast<int>(run->seq.size()) < run->RowPlay) {
        Engine::Current().LoadScene(1);
        return;
    }
    MainMenu();
    if (PointPlus::manager) PointPlus::manager->IsWin = true;
}

void GameManager::MainMenu() {
    if (LevelSequence::manager) Destroy(&LevelSequence::manager->gameObject());
    if (PointPlus::manager) PointPlus::manager->ReturnfromGame = true;
    Engine::Current().LoadScene(0);
}

void GameManager::ContinueNextLevel() {
    int next = LevelSequence::manager ? LevelSequence::manager->GetNextLevel() : 0;
    if (next == 0 && PointPlus::manager) {
        PointPlus::manager->ReturnfromGame = true;
        PointPlus::manager->IsWin = true;
    }
    Engine::Current().LoadScene(next);
}

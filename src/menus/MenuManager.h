#pragma once
// The main menu: it restores the saved progress into the shared game data when the menu
// opens, dresses the showroom character in the selected skin, shows the coins and crowns,
// switches the menu's panels, loads scenes for its controls, and saves the progress for the
// screens that change it. It also makes sure the run's result carrier exists.
//
// The saved progress and its keys: menus/SavedProgress.h.

#include <vector>

#include "platform/core/Component.h"

class GameObject;
class SkinnedMeshRenderer;
class Text;
class Transform;
struct GameData;

class MenuManager : public Component {
public:
    // The menu's panels, switched by index.
    std::vector<GameObject*> MenuList;
    // Kept for menu data; nothing uses it.
    GameObject* Loading = nullptr;
    // The shared game data record. Required.
    GameData* data = nullptr;
    // The showroom character. Required.
    Transform* Player = nullptr;
    // The showroom character's mesh, dressed in the selected skin. Required.
    SkinnedMeshRenderer* Playermat = nullptr;
    Text* CoinText = nullptr;
    Text* CrownText = nullptr;
    // Kept for menu data; nothing uses it.
    GameObject* PauseMenu = nullptr;

    void Start() override;
    void Update() override;

    // Writes the saved progress; called after every change the player keeps.
    void SaveData();
    // Reads the saved progress into the game data (keys never written read 0).
    void LoadData();
    // Activates panel i of MenuList; the others stay as they are.
    void ActiveMenu(int i);
    void DisableAllMenu();
    // Puts the showroom character at local position (x, 0, 0).
    void ChangePos(float x);
    // Loads the scene with build index i (1, the level selector, starts a run).
    void LoadLevel(int i);
    // Opens the game's page in the app store: "market://details?id=" and the application's
    // identifier, through the platform (platform/links/Links.h: logged headless).
    void Favorite();
    // Shows an interstitial advertisement when one is ready, else asks for one to be cached.
    void showInterstitial();

private:
    // The store is there to read and write; says once why progress stays as it is if not.
    bool StoreReady();

    int m_shownCoin = -1;
    int m_shownCrown = -1;
    bool m_reportedNoStore = false;
};

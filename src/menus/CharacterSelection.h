#pragma once
// The skin shop, a panel of the main menu: one button per skin of the game data, the
// showroom character dressed in whichever skin is clicked, owned skins selected at once and
// a purchase pop-up for the others. A purchase spends the coins, marks the skin owned,
// selects it and saves the progress through the main menu.
//
// The buttons are made from `uiprefab` under `UIParent` when the shop first opens; entry i
// of `_data` stands for skin i. The selected skin changes only through SelectSkin, and each
// change is saved at once.

#include <vector>

#include "platform/core/Component.h"

class GameObject;
class Image;
class MenuManager;
class SkinData;
class SkinnedMeshRenderer;
class Template;
class Text;
class Transform;
struct GameData;

class CharacterSelection : public Component {
public:
    // The shared game data record. Required.
    GameData* data = nullptr;
    // The showroom character's mesh, dressed by the preview. Required.
    SkinnedMeshRenderer* player = nullptr;
    // Index into the game data's skins of the skin being previewed.
    int currentskin = 0;
    // The skin buttons in skin order (entry i is skin i); made at start.
    std::vector<SkinData*> _data;
    // One skin button: a Button and a SkinData on its root. Required.
    Template* uiprefab = nullptr;
    // Where the buttons are made (the scrolling grid's content). Required.
    Transform* UIParent = nullptr;
    // The purchase pop-up. Required.
    GameObject* PopUp = nullptr;
    // Shown and hidden together with PopUp (the shade behind it).
    GameObject* PopUpB = nullptr;
    // The skin's picture in the pop-up.
    Image* PopupUI = nullptr;
    // The skin's price in the pop-up.
    Text* PopupCoins = nullptr;
    // Saves the progress after a purchase or a selection. Required.
    MenuManager* menu = nullptr;

    void Start() override;

    // Previews skin i on the showroom character: selects it at once when owned, otherwise
    // opens the purchase pop-up. Clears every button's mark (the caller marks the clicked
    // one). An index outside the skins is logged and changes nothing.
    void ChangeSkin(int i);
    // Makes the previewed skin the selected one, buying it first when it is not owned (a
    // price equal to the coins owned can be paid); too few coins change nothing and leave
    // the pop-up open. Bound to the pop-up's buy control.
    void SelectSkin();
    // Closes the pop-up and goes back to the selected skin on the character and the buttons.
    // Bound to the pop-up's close control.
    void ResetSkin();
    // Closes the pop-up once the previewed skin is the selected one, so a purchase that went
    // through closes it and one that did not leaves it open. Bound after SelectSkin to the
    // pop-up's buy control.
    void CloseIfBought();

private:
    // Puts skin i's material on the showroom character (i already checked).
    void Dress(int i);
    void ShowPopUp(bool on);
    void ClearMarks();
};

/*
 * Builds the shop's buttons and keeps two indexes apart: currentskin, the skin being previewed,
 * and data->selectedskin, the one chosen and saved. ChangeSkin moves the first, and SelectSkin
 * brings the second up to it, at once for an owned skin or after payment for another. ResetSkin
 * goes the other way and returns the preview to the selected skin. CloseIfBought takes equal
 * indexes as the sign that a purchase went through.
 */
#include "menus/CharacterSelection.h"

#include <string>

#include "data/GameData.h"
#include "menus/MenuManager.h"
#include "menus/SkinData.h"
#include "menus/SkinGrid.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(CharacterSelection) {
    WOBBLE_FIELD(data);
    WOBBLE_FIELD(player);
    WOBBLE_FIELD(currentskin);
    WOBBLE_STATE(_data);
    WOBBLE_FIELD(uiprefab);
    WOBBLE_FIELD(UIParent);
    WOBBLE_FIELD(PopUp);
    WOBBLE_FIELD(PopUpB);
    WOBBLE_FIELD(PopupUI);
    WOBBLE_FIELD(PopupCoins);
    WOBBLE_FIELD(menu);
    WOBBLE_METHOD(ChangeSkin);
    WOBBLE_METHOD(SelectSkin);
    WOBBLE_METHOD(ResetSkin);
    WOBBLE_METHOD(CloseIfBought);
}

void CharacterSelection::Start() {
    if (!data || !uiprefab || !UIParent) {
        Log::Warn(gameObject().Path() +
                  ": CharacterSelection: needs data, uiprefab and UIParent; the shop stays empty");
        return;
    }
    _data.reserve(data->skins.size());
    for (size_t i = 0; i < data->skins.size(); ++i) {
        GameObject* button = Instantiate(*uiprefab, &UIParent->gameObject());
        SkinData* skin = button ? button->GetComponent<SkinData>() : nullptr;
        if (!skin) {
            Log::Warn(gameObject().Path() + ": CharacterSelection: uiprefab has no SkinData");
            return;
        }
        // Ties the button to its skin by index; the loop below finds the selected skin's button by
        // this number.
        skin->count = static_cast<int>(i);
        _data.push_back(skin);
    }
    for (SkinData* button : _data) {
        if (button->count != data->selectedskin) continue;
        ChangeSkin(data->selectedskin);
        // Set after ChangeSkin, which clears all marks on its way out; set before it, the mark
        // would be lost.
        button->isSelected = true;
    }
    // A skin far down the list is brought into view with its mark.
    if (auto* grid = UIParent->gameObject().GetComponent<SkinGrid>())
        grid->ScrollTo(data->selectedskin);
}

void CharacterSelection::ChangeSkin(int i) {
    if (!data) return;
    if (i < 0 || i >= static_cast<int>(data->skins.size())) {
        Log::Warn(gameObject().Path() + ": CharacterSelection: no skin " + std::to_string(i) +
                  " (the game data holds " + std::to_string(data->skins.size()) + ")");
        return;
    }
    currentskin = i;
    const SkinDetail& skin = data->skins[static_cast<size_t>(i)];
    if (skin.isbuy) {
        SelectSkin();
    } else {
        ShowPopUp(true);
        if (PopupUI) PopupUI->sprite = skin.ui;
        if (PopupCoins) PopupCoins->SetText(std::to_string(skin.Price));
    }
    Dress(currentskin);
    ClearMarks();
}

void CharacterSelection::SelectSkin() {
    // A skin already selected ends here, so the opening call from Start, or a click on the
    // selected skin, costs nothing and causes no save.
    if (!data || currentskin == data->selectedskin) return;
    if (currentskin < 0 || currentskin >= static_cast<int>(data->skins.size())) return;
    SkinDetail& skin = data->skins[static_cast<size_t>(currentskin)];
    if (!skin.isbuy) {
        // With 500 coins and a price of 500 the purchase goes on and leaves 0; with 499 it returns
        // before coins, ownership or selection have changed.
        if (data->Coin < skin.Price) return;
        data->Coin -= skin.Price;
        skin.isbuy = true;
    }
    data->selectedskin = currentskin;
    // Comes last so that one save covers the coins spent, the new ownership and the new selection.
    if (menu) menu->SaveData();
}

void CharacterSelection::ResetSkin() {
    ShowPopUp(false);
    if (!data) return;
    const int selected = data->selectedskin;
    if (selected >= 0 && selected < static_cast<int>(data->skins.size())) Dress(selected);
    ClearMarks();
    // Drops the refused preview; otherwise a later SelectSkin would still act on that skin.
    currentskin = selected;
    // Checked against _data on its own, because Start can stop early and leave fewer buttons than
    // skins.
    if (selected >= 0 && selected < static_cast<int>(_data.size()))
        _data[static_cast<size_t>(selected)]->isSelected = true;
}

void CharacterSelection::CloseIfBought() {
    if (data && currentskin == data->selectedskin) ResetSkin();
}

// Reads data and the index unchecked: both callers have already ruled out a null data and an index
// out of range.
void CharacterSelection::Dress(int i) {
    if (player) player->SetMaterial(data->skins[static_cast<size_t>(i)].mat);
}

void CharacterSelection::ShowPopUp(bool on) {
    if (PopUp) PopUp->SetActive(on);
    if (PopUpB) PopUpB->SetActive(on);
}

void CharacterSelection::ClearMarks() {
    for (SkinData* button : _data) button->isSelected = false;
}

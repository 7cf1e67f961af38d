/*
 * Keeps one shop button in step with the skin record at index count. Start finds the parent shop
 * and takes its game data; each Update then looks the record up again and corrects the price, lock
 * and clickability where they differ. detail always points at a record, m_blank if need be, so it
 * can be read without a null check.
 */
#include "menus/SkinData.h"

#include <string>

#include "data/GameData.h"
#include "menus/CharacterSelection.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

WOBBLE_COMPONENT(SkinData) {
    WOBBLE_FIELD(isSelected);
    WOBBLE_FIELD(SkinUI);
    WOBBLE_FIELD(lockUi);
    WOBBLE_FIELD(CoinText);
    WOBBLE_FIELD(count);
    WOBBLE_METHOD(click);
}

void SkinData::Start() {
    m_button = GetComponent<Button>();
    if (m_button) m_button->AddListener([this] { click(); });
    sel = GetComponentInParent<CharacterSelection>();
    if (!sel) {
        Log::Warn(gameObject().Path() + ": SkinData: no CharacterSelection among its parents");
        return;
    }
    data = sel->data;
    Refresh();
    if (SkinUI) SkinUI->sprite = detail->ui;
    if (CoinText) CoinText->SetText(std::to_string(detail->Price));
}

void SkinData::Update() {
    if (data) Refresh();
    const bool locked = !detail->isbuy;
    if (CoinText && CoinText->gameObject().activeSelf() != locked)
        CoinText->gameObject().SetActive(locked);
    if (lockUi && lockUi->activeSelf() != locked) lockUi->SetActive(locked);
    // The two flags should be opposites, so equal values mean the button is out of step.
    if (m_button && m_button->interactable == isSelected) m_button->SetInteractable(!isSelected);
}

void SkinData::click() {
    if (!sel) return;
    sel->ChangeSkin(count);
    isSelected = true;
}

void SkinData::Refresh() {
    const bool inRange = count >= 0 && count < static_cast<int>(data->skins.size());
    // With 5 skins, 0..4 find an entry; -1 or 5 gives the blank record.
    detail = inRange ? &data->skins[static_cast<size_t>(count)] : &m_blank;
}

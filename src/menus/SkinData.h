#pragma once
// One button of the skin shop. It shows its skin's picture, and the price and the lock while
// the skin is not owned (refreshed every frame, so a purchase shows without a message), and
// takes clicks only while its skin is not the one being previewed.

#include "data/SkinDetail.h"
#include "platform/core/Component.h"

class Button;
class CharacterSelection;
class GameObject;
class Image;
class Text;
struct GameData;

class SkinData : public Component {
public:
    // This button's skin is the one being previewed; the button is not clickable while set.
    bool isSelected = false;
    // The skin's picture on the button.
    Image* SkinUI = nullptr;
    // The lock symbol, shown while the skin is not owned.
    GameObject* lockUi = nullptr;
    // The price, shown (with its object) while the skin is not owned.
    Text* CoinText = nullptr;
    // Index into the game data's skins of the skin this button stands for; set by the shop.
    int count = 0;

    void Start() override;
    void Update() override;

    // The button's click listener: previews the skin in the shop and marks this button.
    void click();

    // The shop this button belongs to (the nearest one among its parents), after start.
    CharacterSelection* shop() const { return sel; }
    // The skin's record: a blank one until the button has looked its entry up.
    const SkinDetail& skin() const { return *detail; }

private:
    // Looks skin `count` up; the blank record when it is outside the skins.
    void Refresh();

    GameData* data = nullptr;
    CharacterSelection* sel = nullptr;
    SkinDetail m_blank;
    const SkinDetail* detail = &m_blank;
    Button* m_button = nullptr;
};

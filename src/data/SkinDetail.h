#pragma once
// One character skin as the shop sells it. A skin has no name of its own: its place in the
// game data's skin list is its identity everywhere (selection, shop buttons, save keys).

#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

struct SkinDetail {
    // Price in coins, >= 0.
    int Price = 0;
    // The skin's picture on its shop button and in the purchase pop-up.
    Sprite ui;
    // The player owns the skin; the saved progress overwrites it on entering the main menu,
    // except for skin 0, which stays owned as authored.
    bool isbuy = false;
    // The material a character's skinned mesh wears with this skin; a shared asset owned by
    // the asset cache, never freed here. Null only in a shop button's blank placeholder.
    Material* mat = nullptr;
};

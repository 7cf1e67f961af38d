/*
 * Applies the selected skin's material once, at Start, so a later change of selection is not
 * followed; a missing field or an index outside the list leaves the mesh's material as it was.
 */
#include "menus/SkinSpawn.h"

#include <string>

#include "data/GameData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(SkinSpawn) {
    WOBBLE_FIELD(skin);
    WOBBLE_FIELD(data);
}

void SkinSpawn::Start() {
    if (!skin || !data) return;
    const int count = static_cast<int>(data->skins.size());
    const int s = data->selectedskin;
    // With an empty skin list, even index 0 is refused.
    if (s < 0 || s >= count) {
        Log::Warn(gameObject().Path() + ": SkinSpawn: the selected skin " + std::to_string(s) +
                  " is outside the game data's " + std::to_string(count) + " skins");
        return;
    }
    skin->SetMaterial(data->skins[static_cast<size_t>(s)].mat);
}

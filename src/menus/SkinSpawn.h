#pragma once
// Dresses one skinned mesh in the selected skin when its scene starts (a showroom model;
// the characters' controllers dress themselves).

#include "platform/core/Component.h"

class SkinnedMeshRenderer;
struct GameData;

class SkinSpawn : public Component {
public:
    // The mesh to dress. Required.
    SkinnedMeshRenderer* skin = nullptr;
    // The shared game data record. Required.
    GameData* data = nullptr;

    void Start() override;
};

#pragma once
// The whole engine on a flat ground box, with the character template ready to instantiate:
// the start of every bench that runs characters through the game.

#include <cstdio>
#include <memory>
#include <string>

#include "app/GameEngine.h"
#include "platform/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneFiles.h"
#include "platform/scene/Template.h"

// Makes the engine into `engine` and returns the character template, or null (said on stderr
// under `bench`'s name) when the template does not load.
inline const Template* MakeCharacterEngine(std::unique_ptr<Engine>& engine, float fixedDeltaTime,
                                           float groundSize, const char* bench) {
    PlatformOptions options;
    options.fixedDeltaTime = fixedDeltaTime;
    engine = CreateGameEngine(options);
    GameObject* floor = engine->CreateObject("Ground");
    floor->SetLayer(LayerMask::NameToLayer("Ground"));
    floor->transform().SetPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = Vector3(groundSize, 1, groundSize);

    auto* files = dynamic_cast<SceneFiles*>(engine->sceneSource());
    std::string error;
    const Template* character =
        files ? files->GetTemplate("templates/Character.json", error) : nullptr;
    if (!character) std::fprintf(stderr, "%s: no character template: %s\n", bench, error.c_str());
    return character;
}

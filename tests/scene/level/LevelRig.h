#pragma once
// Shared rig of the level-flow scene tests: a harness on the level fixture's own asset folder
// (its build list is a menu, a selector, race copies and two self-deciding races), and quick
// access to the arena's manager, characters, windows and countdown.

#include <string>

#include "character/CameraControl.h"
#include "character/PlayerController.h"
#include "data/GameData.h"
#include "level/CountDowner.h"
#include "level/GameManager.h"
#include "level/LevelSequence.h"
#include "level/PointPlus.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "support/SceneHarness.h"

namespace levelrig {

inline std::filesystem::path AssetDir() {
    return SceneHarness::FixturePath("level/assets");
}

struct Rig {
    SceneHarness h{1, AssetDir()};

    ::testing::AssertionResult Load(const std::string& scene) {
        return h.Load((AssetDir() / "scenes" / scene).string());
    }
    GameManager* gm() const { return GameManager::manager; }
    GameObject* Obj(const std::string& path) const { return h.Find("Arena/" + path); }
    PlayerController* Character(const std::string& name) const {
        GameObject* go = Obj(name);
        return go ? go->GetComponent<PlayerController>() : nullptr;
    }
    // Puts a character into a volume of the arena; its trigger event comes with the next
    // physics step.
    void Into(const std::string& character, const std::string& volume) {
        Obj(character)->transform().SetPosition(Obj(volume)->transform().position() +
                                                Vector3(0, -0.5f, 0));
    }
    // Runs until play has begun (preview and countdown over).
    ::testing::AssertionResult UntilPlay() {
        return h.RunUntil([this] { return gm() && gm()->GameStart; }, 60 * 10);
    }
};

}  // namespace levelrig

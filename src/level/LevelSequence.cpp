#include "level/LevelSequence.h"

#include <algorithm>
#include <string>

#include "data/GameData.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(LevelSequence) {
    WOBBLE_STATE(seq);
    WOBBLE_FIELD(TotalLevel);
    WOBBLE_FIELD(RowPlay);
    WOBBLE_METHOD(GetNextLevel);
    WOBBLE_METHOD(PlayGame);
    WOBBLE_METHOD(LoadLevel);
}

WOBBLE_COMPONENT(DontDestroy) {}

LevelSequence* LevelSequence::manager = nullptr;

void LevelSequence::Awake() {
    // A run kept from an earlier visit of the menu that was left without ending it gives way
    // to the fresh, empty one.
    if (manager && manager != this) Destroy(manager);
    manager = this;
}

void LevelSequence::OnEnable() {
    manager = this;
}

void LevelSequence::OnDestroy() {
    if (manager == this) manager = nullptr;
}

void LevelSequence::Start() {
    DontDestroyOnLoad(&gameObject());
}

namespace {
// Build index of level 0: the menu is 0 and the selector 1.
constexpr int kFirstLevelScene = 2;
}  // namespace

int LevelSequence::GetNextLevel() {
    // TotalLevel counts levels, so the draw starts at the first level's scene: a draw from 1
    // would put the selector itself into the run.
    const int levels = std::min(TotalLevel, GameData::kLevelCount);
    if (static_cast<int>(seq.size()) >= levels) return 0;
    for (int attempt = 0; attempt <= levels; ++attempt) {
        const int n = Random::Range(kFirstLevelScene, kFirstLevelScene + levels);
        Log::Print(std::to_string(n));
        if (std::find(seq.begin(), seq.end(), n) == seq.end()) {
            seq.push_back(n);
            return n;
        }
    }
    return 0;
}

void LevelSequence::PlayGame() {
    if (seq.empty()) {
        Log::Warn("LevelSequence: PlayGame with no level chosen; staying in this scene");
        return;
    }
    LoadLevel(seq.back());
}

void LevelSequence::LoadLevel(int i) {
    Engine::Current().LoadScene(i);
}

void DontDestroy::Start() {
    DontDestroyOnLoad(&gameObject());
}

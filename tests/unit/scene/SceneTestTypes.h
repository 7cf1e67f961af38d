#pragma once
// Components and records the scene-file tests load: one field of every kind, reference
// targets with a base type, and a hook counter that shows whether any hook ran.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

class Template;

enum class SceneMood { Calm = 0, Happy = 1, Angry = 5 };

struct SceneHookCounts {
    int awake = 0, enable = 0, start = 0, disable = 0, destroy = 0, update = 0;
    int total() const { return awake + enable + start + disable + destroy + update; }
};

struct SceneStats {
    int hp = 10;
    float speed = 1.5f;
    std::vector<int> marks;
    SceneMood mood = SceneMood::Calm;
};

// Read from an asset file and shared by everyone who names that file.
struct SceneShared {
    int coins = 0;
    std::string title;
    std::vector<SceneStats> rows;
};

// Counts every hook of every instance, so a test can tell that nothing half-built woke up.
class SceneHookCounter : public Component {
public:
    inline static SceneHookCounts counts;

    void Awake() override { counts.awake++; }
    void OnEnable() override { counts.enable++; }
    void Start() override { counts.start++; }
    void OnDisable() override { counts.disable++; }
    void OnDestroy() override { counts.destroy++; }
    void Update() override {
        counts.update++;
        updates++;
    }

    int value = 0;
    int updates = 0;
};

class SceneTarget : public Component {
public:
    int id = 0;
};

class SceneSpecialTarget : public SceneTarget {
public:
    float power = 0.0f;
};

class SceneProbe : public Component {
public:
    bool flag = false;
    int count = 0;
    uint32_t mask = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string label;
    Vector2 size{0.0f};
    Vector3 offset{0.0f};
    Vector4 color{0.0f};
    Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
    SceneMood mood = SceneMood::Calm;
    std::vector<int> list;
    std::vector<Vector3> points;
    std::vector<SceneMood> moods;
    std::vector<bool> bits;
    SceneStats stats;
    std::vector<SceneStats> statsList;
    GameObject* object = nullptr;
    Transform* xform = nullptr;
    SceneTarget* target = nullptr;
    SceneSpecialTarget* special = nullptr;
    std::vector<GameObject*> objects;
    std::vector<SceneTarget*> targets;
    const Template* spawn = nullptr;
    SceneShared* shared = nullptr;
    SceneStats* statsAsset = nullptr;
};

/*
 * Describes the test enum, records and components to the scene reflection by name, so that scene,
 * template and asset JSON can set the fields listed here; a member left out, such as the updates
 * count of SceneHookCounter, has no field entry.
 */
#include "unit/scene/SceneTestTypes.h"

#include "platform/scene/Reflect.h"
#include "platform/scene/Template.h"

WOBBLE_ENUM(SceneMood,
            {{"Calm", SceneMood::Calm}, {"Happy", SceneMood::Happy}, {"Angry", SceneMood::Angry}});

WOBBLE_RECORD(SceneStats) {
    WOBBLE_FIELD(hp);
    WOBBLE_FIELD(speed);
    WOBBLE_FIELD(marks);
    WOBBLE_FIELD(mood);
}

WOBBLE_RECORD(SceneShared) {
    WOBBLE_FIELD(coins);
    WOBBLE_FIELD(title);
    WOBBLE_FIELD(rows);
}

WOBBLE_COMPONENT(SceneHookCounter) {
    WOBBLE_FIELD(value);
}

WOBBLE_COMPONENT(SceneTarget) {
    WOBBLE_FIELD(id);
}

WOBBLE_COMPONENT(SceneSpecialTarget) {
    // Naming the base lets a SceneTarget reference take a special target: in SceneLoadTest the
    // first component of Finish is one, and it fills the probe's target.
    t.Base<SceneTarget>();
    WOBBLE_FIELD(power);
}

WOBBLE_COMPONENT(SceneProbe) {
    WOBBLE_FIELD(flag);
    WOBBLE_FIELD(count);
    WOBBLE_FIELD(mask);
    WOBBLE_FIELD(speed);
    WOBBLE_FIELD(precise);
    WOBBLE_FIELD(label);
    WOBBLE_FIELD(size);
    WOBBLE_FIELD(offset);
    WOBBLE_FIELD(color);
    WOBBLE_FIELD(turn);
    WOBBLE_FIELD(mood);
    WOBBLE_FIELD(list);
    WOBBLE_FIELD(points);
    WOBBLE_FIELD(moods);
    WOBBLE_FIELD(bits);
    WOBBLE_FIELD(stats);
    WOBBLE_FIELD(statsList);
    WOBBLE_FIELD(object);
    WOBBLE_FIELD(xform);
    WOBBLE_FIELD(target);
    WOBBLE_FIELD(special);
    WOBBLE_FIELD(objects);
    WOBBLE_FIELD(targets);
    WOBBLE_FIELD(spawn);
    WOBBLE_FIELD(shared);
    WOBBLE_FIELD(statsAsset);
}

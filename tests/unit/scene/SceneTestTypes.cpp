#include "unit/scene/SceneTestTypes.h"

#include "platform/scene/Reflect.h"
#include "platform/scene/Template.h"

WOBBLE_ENUM(SceneMood,
            {{"Calm", SceneMood::Calm}, {"Happy", SceneMood::Happy}, {"Angry", SceneMood::Angry}});

WOBBLE_RECORD(SceneStats) {
    t.Field("hp", &SceneStats::hp);
    t.Field("speed", &SceneStats::speed);
    t.Field("marks", &SceneStats::marks);
    t.Field("mood", &SceneStats::mood);
}

WOBBLE_RECORD(SceneShared) {
    t.Field("coins", &SceneShared::coins);
    t.Field("title", &SceneShared::title);
    t.Field("rows", &SceneShared::rows);
}

WOBBLE_COMPONENT(SceneHookCounter) {
    t.Field("value", &SceneHookCounter::value);
}

WOBBLE_COMPONENT(SceneTarget) {
    t.Field("id", &SceneTarget::id);
}

WOBBLE_COMPONENT(SceneSpecialTarget) {
    t.Base<SceneTarget>();
    t.Field("power", &SceneSpecialTarget::power);
}

WOBBLE_COMPONENT(SceneProbe) {
    t.Field("flag", &SceneProbe::flag);
    t.Field("count", &SceneProbe::count);
    t.Field("mask", &SceneProbe::mask);
    t.Field("speed", &SceneProbe::speed);
    t.Field("precise", &SceneProbe::precise);
    t.Field("label", &SceneProbe::label);
    t.Field("size", &SceneProbe::size);
    t.Field("offset", &SceneProbe::offset);
    t.Field("color", &SceneProbe::color);
    t.Field("turn", &SceneProbe::turn);
    t.Field("mood", &SceneProbe::mood);
    t.Field("list", &SceneProbe::list);
    t.Field("points", &SceneProbe::points);
    t.Field("moods", &SceneProbe::moods);
    t.Field("bits", &SceneProbe::bits);
    t.Field("stats", &SceneProbe::stats);
    t.Field("statsList", &SceneProbe::statsList);
    t.Field("object", &SceneProbe::object);
    t.Field("xform", &SceneProbe::xform);
    t.Field("target", &SceneProbe::target);
    t.Field("special", &SceneProbe::special);
    t.Field("objects", &SceneProbe::objects);
    t.Field("targets", &SceneProbe::targets);
    t.Field("spawn", &SceneProbe::spawn);
    t.Field("shared", &SceneProbe::shared);
    t.Field("statsAsset", &SceneProbe::statsAsset);
}

#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(RenderSettings) {
    t.Field("skyTopColor", &RenderSettings::skyTopColor);
    t.Field("skyHorizonColor", &RenderSettings::skyHorizonColor);
    t.Field("skyBottomColor", &RenderSettings::skyBottomColor);
    t.Field("ambientColor", &RenderSettings::ambientColor);
    t.Field("ambientIntensity", &RenderSettings::ambientIntensity);
    t.Field("fog", &RenderSettings::fog);
    t.Field("fogColor", &RenderSettings::fogColor);
    t.Field("fogStart", &RenderSettings::fogStart);
    t.Field("fogEnd", &RenderSettings::fogEnd);
}

namespace {
// The enabled settings of the engine running now.
const std::vector<RenderSettings*>& Enabled() {
    return Engine::LiveOnCurrent<RenderSettings>();
}
}  // namespace

void RenderSettings::OnEnable() {
    gameObject().engine()->Live<RenderSettings>().push_back(this);
}

void RenderSettings::OnDisable() {
    std::erase(gameObject().engine()->Live<RenderSettings>(), this);
}

RenderSettings* RenderSettings::current() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

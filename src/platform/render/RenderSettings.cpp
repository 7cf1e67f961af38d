#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <vector>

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
std::vector<RenderSettings*>& Enabled() {
    static std::vector<RenderSettings*> settings;
    return settings;
}
}  // namespace

void RenderSettings::OnEnable() {
    Enabled().push_back(this);
}

void RenderSettings::OnDisable() {
    std::erase(Enabled(), this);
}

RenderSettings* RenderSettings::current() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

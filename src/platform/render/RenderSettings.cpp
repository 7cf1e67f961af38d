#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <vector>

#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(RenderSettings) {
    WOBBLE_FIELD(skyTopColor);
    WOBBLE_FIELD(skyHorizonColor);
    WOBBLE_FIELD(skyBottomColor);
    WOBBLE_FIELD(ambientColor);
    WOBBLE_FIELD(ambientIntensity);
    WOBBLE_FIELD(fog);
    WOBBLE_FIELD(fogColor);
    WOBBLE_FIELD(fogStart);
    WOBBLE_FIELD(fogEnd);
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

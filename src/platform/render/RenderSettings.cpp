/*
 * Describes the settings' fields to scene data and keeps each enabled instance in its engine's
 * live list, from which current() picks the one to draw with.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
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
    // The front is the one enabled longest; when it is disabled, the next in line takes over.
    return Enabled().empty() ? nullptr : Enabled().front();
}

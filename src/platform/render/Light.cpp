/*
 * Keeps the running engine's list of enabled lights and picks the one that shines. Enabling
 * appends and main() takes the front, so the order of enabling decides.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(Light) {
    WOBBLE_FIELD(color);
    WOBBLE_FIELD(intensity);
    WOBBLE_FIELD(shadows);
    WOBBLE_FIELD(shadowStrength);
}

namespace {
// The enabled lights of the engine running now.
const std::vector<Light*>& Enabled() {
    return Engine::LiveOnCurrent<Light>();
}
}  // namespace

void Light::OnEnable() {
    gameObject().engine()->Live<Light>().push_back(this);
}

void Light::OnDisable() {
    // Erasing keeps the others in order, so the next oldest takes over.
    std::erase(gameObject().engine()->Live<Light>(), this);
}

Vector3 Light::direction() const {
    return Math::Normalize(transform().forward());
}

Light* Light::main() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

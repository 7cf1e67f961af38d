#include "platform/render/Light.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(Light) {
    WOBBLE_FIELD(color);
    WOBBLE_FIELD(intensity);
    WOBBLE_FIELD(shadows);
    WOBBLE_FIELD(shadowStrength);
}

namespace {
std::vector<Light*>& Enabled() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

void Light::OnEnable() {
    Enabled().push_back(this);
}

void Light::OnDisable() {
    std::erase(Enabled(), this);
}

Vector3 Light::direction() const {
    return Math::Normalize(transform().forward());
}

Light* Light::main() {
    return Enabled().empty() ? nullptr : Enabled().front();
}

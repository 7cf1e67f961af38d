#include "platform/render/Renderer.h"

#include <algorithm>

namespace {
std::vector<Renderer*>& Enabled() {
    static std::vector<Renderer*> renderers;
    return renderers;
}
}  // namespace

void Renderer::OnEnable() {
    Enabled().push_back(this);
}

void Renderer::OnDisable() {
    std::erase(Enabled(), this);
}

const std::vector<Renderer*>& Renderer::enabledRenderers() {
    return Enabled();
}

Material& Renderer::DefaultMaterial() {
    static Material white;
    return white;
}

Material* Renderer::sharedMaterial() const {
    return materialAsset ? materialAsset : &DefaultMaterial();
}

Material* Renderer::material() {
    if (!m_instance) m_instance = sharedMaterial()->Instance();
    return m_instance.get();
}

void Renderer::SetMaterial(Material* shared) {
    materialAsset = shared;
    m_instance.reset();
}

const Material& Renderer::drawnMaterial() const {
    return m_instance ? *m_instance : *sharedMaterial();
}

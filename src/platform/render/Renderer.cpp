/*
 * Keeps the list of enabled renderers per engine and resolves which material each one draws with:
 * its private copy, the shared asset or plain white.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace {
// The enabled renderers of the engine running now.
const std::vector<Renderer*>& Enabled() {
    return Engine::LiveOnCurrent<Renderer>();
}
}  // namespace

void Renderer::OnEnable() {
    gameObject().engine()->Live<Renderer>().push_back(this);
}

void Renderer::OnDisable() {
    std::erase(gameObject().engine()->Live<Renderer>(), this);
}

const std::vector<Renderer*>& Renderer::enabledRenderers() {
    return Enabled();
}

Material& Renderer::DefaultMaterial() {
    // One object for the whole process, so a change to it would show on everything without a
    // material.
    static Material white;
    return white;
}

Material* Renderer::sharedMaterial() const {
    return materialAsset ? materialAsset : &DefaultMaterial();
}

Material* Renderer::material() {
    // Copies whatever is worn at this moment, the white default included.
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

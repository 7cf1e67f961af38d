#pragma once
// What mesh renderers and skinned mesh renderers share: the material they wear and their
// shadow flags.
//
// Materials are shared assets: `sharedMaterial()` is the one every object naming the same
// file wears, so changing it shows everywhere. `material()` gives this object its own copy
// the first time it is called (later changes to the shared one no longer reach it);
// SetMaterial puts a (shared) material on and drops the copy.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

template <class T>
class TypeBuilder;

class Renderer : public Component {
public:
    // The shared material from scene data ("material"); null wears plain white.
    Material* materialAsset = nullptr;
    bool castShadows = true;
    bool receiveShadows = true;

    void OnEnable() override;
    void OnDisable() override;

    // The shared material worn (plain white when none is set; do not change that one).
    Material* sharedMaterial() const;
    // This object's own copy of its material, made on first use.
    Material* material();
    void SetMaterial(Material* shared);
    bool hasInstance() const { return m_instance != nullptr; }
    // What draws: the copy if there is one, else the shared material.
    const Material& drawnMaterial() const;

    // A change of shape for the eye only, in world space, put on everything this renderer
    // draws (a soft body's squash): the transforms, and the colliders on them, never see it.
    void SetDrawDeform(const glm::mat4& worldDeform) {
        m_deform = worldDeform;
        m_deformed = true;
    }
    void ClearDrawDeform() { m_deformed = false; }
    bool drawDeformed() const { return m_deformed; }
    // A local-to-world matrix as drawn: with the deform, if any.
    glm::mat4 Drawn(const glm::mat4& world) const { return m_deformed ? m_deform * world : world; }

    // Enabled renderers of the running engine, in the order they were enabled.
    static const std::vector<Renderer*>& enabledRenderers();
    // The material of objects that name none.
    static Material& DefaultMaterial();

private:
    std::unique_ptr<Material> m_instance;
    glm::mat4 m_deform{1.0f};
    bool m_deformed = false;
};

// Registers Renderer's fields on a derived type's table. Spelled out rather than through
// WOBBLE_FIELD, which this header does not include; data calls the material asset
// "material".
template <class D>
void RendererFields(TypeBuilder<D>& t) {
    t.Field("material", &Renderer::materialAsset);
    t.Field("castShadows", &Renderer::castShadows);
    t.Field("receiveShadows", &Renderer::receiveShadows);
}

// Every type described in platform/render/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterRenderTypes() {
    WOBBLE_REGISTER(Camera);
    WOBBLE_REGISTER(Light);
    WOBBLE_REGISTER(Material);
    WOBBLE_REGISTER(MeshRenderer);
    WOBBLE_REGISTER(MeshShape);
    WOBBLE_REGISTER(ParticleSystem);
    WOBBLE_REGISTER(RenderSettings);
    WOBBLE_REGISTER(SkinnedMeshRenderer);
    WOBBLE_REGISTER(SkinnedPart);
    WOBBLE_REGISTER(Sprite);
    WOBBLE_REGISTER(TextureScroller);
}

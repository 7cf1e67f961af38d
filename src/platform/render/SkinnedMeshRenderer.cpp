#include "platform/render/SkinnedMeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"

WOBBLE_RECORD(SkinnedPart) {
    t.Field("bone", &SkinnedPart::bone);
    t.Field("shape", &SkinnedPart::shape);
    t.Field("size", &SkinnedPart::size);
    t.Field("radius", &SkinnedPart::radius);
    t.Field("height", &SkinnedPart::height);
    t.Field("offset", &SkinnedPart::offset);
    t.Field("rotation", &SkinnedPart::rotation);
}

WOBBLE_COMPONENT(SkinnedMeshRenderer) {
    RendererFields(t);
    t.Field("parts", &SkinnedMeshRenderer::parts);
}

glm::mat4 SkinnedMeshRenderer::PartMatrix(size_t index) const {
    const SkinnedPart& p = parts[index];
    const Transform& bone = p.bone ? *p.bone : transform();
    return bone.localToWorldMatrix() * glm::translate(glm::mat4(1.0f), p.offset) *
           glm::mat4_cast(p.rotation);
}

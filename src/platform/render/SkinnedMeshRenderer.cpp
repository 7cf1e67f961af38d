/*
 * Hands the fields of a part and of the renderer to the reflection macros, and works out where
 * each part stands in the world.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"

WOBBLE_RECORD(SkinnedPart) {
    WOBBLE_FIELD(bone);
    WOBBLE_FIELD(shape);
    WOBBLE_FIELD(size);
    WOBBLE_FIELD(radius);
    WOBBLE_FIELD(height);
    WOBBLE_FIELD(offset);
    WOBBLE_FIELD(rotation);
}

WOBBLE_COMPONENT(SkinnedMeshRenderer) {
    RendererFields(t);
    WOBBLE_FIELD(parts);
}

glm::mat4 SkinnedMeshRenderer::PartMatrix(size_t index) const {
    const SkinnedPart& p = parts[index];
    const Transform& bone = p.bone ? *p.bone : transform();
    // Read right to left: the rotation turns the part about its own origin, then the offset moves
    // it along the bone's axes.
    return bone.localToWorldMatrix() * glm::translate(glm::mat4(1.0f), p.offset) *
           glm::mat4_cast(p.rotation);
}

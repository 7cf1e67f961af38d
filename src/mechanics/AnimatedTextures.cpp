/*
 * Adds speed times the step to a running offset at each physics step and writes the sum over the
 * material's texture offset; without a material it warns at start and does nothing after.
 */
#include "mechanics/AnimatedTextures.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(AnimatedTextures) {
    WOBBLE_FIELD(speedX);
    WOBBLE_FIELD(speedY);
    WOBBLE_FIELD(mat);
}

void AnimatedTextures::Start() {
    if (!mat) {
        Log::Warn("AnimatedTextures on " + gameObject().Path() + ": no material (mat) to scroll");
        return;
    }
    // Scrolling goes on from the offset already set in the material.
    curX = mat->textureOffset.x;
    curY = mat->textureOffset.y;
}

void AnimatedTextures::FixedUpdate() {
    if (!mat) return;
    curX += speedX * Time::DeltaTime();
    curY += speedY * Time::DeltaTime();
    // Our materials have the one main texture.
    mat->textureOffset = Vector2(curX, curY);
}

#include "platform/render/TextureScroller.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(TextureScroller) {
    WOBBLE_FIELD(speed);
    WOBBLE_FIELD(shared);
}

void TextureScroller::Start() {
    m_renderer = GetComponent<Renderer>();
}

void TextureScroller::Update() {
    if (!m_renderer || m_renderer->destroyed()) return;
    // The plain default material belongs to everyone: scroll a copy of it instead.
    const bool own = !shared || !m_renderer->materialAsset;
    Material& m = own ? *m_renderer->material() : *m_renderer->sharedMaterial();
    const Vector2 o = m.textureOffset + speed * Time::DeltaTime();
    // Kept within one repeat, so hours of scrolling lose no float precision.
    m.textureOffset = o - glm::floor(o);
}

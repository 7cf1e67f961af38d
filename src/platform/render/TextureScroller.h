#pragma once
// Moves the texture of its object's renderer at a steady speed: belts, flowing water,
// marching stripes. It scrolls the object's own material copy, or with `shared` the shared
// material, so every object wearing it moves together (give such a material one scroller).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Renderer;

class TextureScroller : public Component {
public:
    // Texture units per second along u and v; any value.
    Vector2 speed{0.0f, 0.5f};
    bool shared = false;

    void Start() override;
    void Update() override;

private:
    Renderer* m_renderer = nullptr;
};

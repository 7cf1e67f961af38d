/*
 * Keeps a table of 32 layer names and a matrix of collision bits with one row per layer. Name
 * lookups scan the table, masks are built from those lookups, and the LayerMask functions forward
 * to the current engine's layers.
 */
#include "platform/core/Layers.h"

#include "platform/core/Engine.h"

Layers::Layers() {
    m_collides.fill(0xffffffffu);
    m_names[0] = "Default";
    m_names[1] = "TransparentFX";
    m_names[2] = "Ignore Raycast";
    m_names[4] = "Water";
    m_names[5] = "UI";
}

const std::string& Layers::Name(int layer) const {
    static const std::string kNone;
    return layer >= 0 && layer < kCount ? m_names[layer] : kNone;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) m_names[layer] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this an empty name would match layer 3.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (m_names[i] == name) return i;
    return -1;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

void Layers::SetCollide(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kCount || b >= kCount) return;
    if (collide) {
        // Both rows are written so the matrix stays symmetric and Collide gives the same answer
        // for either argument order.
        m_collides[a] |= 1u << b;
        m_collides[b] |= 1u << a;
    } else {
        m_collides[a] &= ~(1u << b);
        m_collides[b] &= ~(1u << a);
    }
}

namespace LayerMask {
int NameToLayer(std::string_view name) {
    return Engine::Current().layers().NameToLayer(name);
}
uint32_t GetMask(std::initializer_list<std::string_view> names) {
    return Engine::Current().layers().GetMask(names);
}
}  // namespace LayerMask

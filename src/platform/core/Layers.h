#pragma once
// The 32 object layers: their names and which pairs of layers collide. Scene data names
// layers; physics reads the collision table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class Layers {
public:
    static constexpr int kCount = 32;

    Layers();
    const std::string& Name(int layer) const;
    void SetName(int layer, std::string name);
    // The layer of a name, or -1.
    int NameToLayer(std::string_view name) const;
    // Mask of the named layers (unknown names add nothing).
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    bool Collide(int a, int b) const { return (m_collides[a] >> b) & 1u; }
    void SetCollide(int a, int b, bool collide);
    // Bits of the layers that `layer` collides with.
    uint32_t CollisionMask(int layer) const { return m_collides[layer]; }

private:
    std::array<std::string, kCount> m_names;
    std::array<uint32_t, kCount> m_collides;
};

namespace LayerMask {
// On the current engine's layers.
int NameToLayer(std::string_view name);
uint32_t GetMask(std::initializer_list<std::string_view> names);
}  // namespace LayerMask

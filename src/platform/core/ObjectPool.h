#pragma once
// Spare object trees kept for reuse instead of being freed and built again, so that what the
// game makes over and over during play (a puff of dust at every jump) costs no heap once a
// level runs. Spares are kept by the key of what they were made from (a template):
// Instantiate draws a spare before it builds one, whoever expects many instances puts fresh
// ones aside while the level loads (PoolInstances, platform/scene/Template.h), and the engine
// gives an ended instance back instead of freeing it when it can be put back as it was built:
//   - it is one object without children, active, every component enabled, under the name,
//     tag, layer and scale its key's instances are built with;
//   - every component's Recycle() puts the component back as built (Component.h); a type
//     that cannot says no, and the object is freed as before.
// Spares are detached: no lookup, hook, event, physics or state hash sees them. The engine
// empties the pool at every scene load and before its modules go.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

class ObjectPool {
public:
    ObjectPool();
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A spare made from `key`, detached and ready to enter the scene, or null.
    std::unique_ptr<GameObject> Take(const void* key);
    // Learns from a tree fresh from its builder what every tree of `key` looks like when it
    // is built (the first such tree counts); Put does the same.
    void Expect(const void* key, const GameObject& fresh);
    // Keeps a detached tree of `key`: fresh from its builder, or ended and renewed.
    void Put(const void* key, std::unique_ptr<GameObject> tree);
    // Whether an ended tree of `key` is still shaped as its key's trees are built (false for
    // a key the pool has not learnt).
    bool Fits(const void* key, const GameObject& tree) const;
    // Spares of `key` waiting.
    size_t spares(const void* key) const;
    // Frees every spare.
    void Clear();

private:
    struct Shelf {
        const void* key = nullptr;
        std::string name;
        std::string tag;
        int layer = 0;
        Vector3 scale{1.0f};
        size_t components = 0;
        std::vector<std::unique_ptr<GameObject>> spares;
    };
    Shelf& ShelfFor(const void* key, const GameObject& fresh);
    Shelf* Find(const void* key);
    const Shelf* Find(const void* key) const;

    std::vector<Shelf> m_shelves;
};

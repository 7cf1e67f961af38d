/*
 * Keeps detached object trees on shelves, one shelf per key, found by a linear search on the key's
 * address. The first tree seen for a key, through Expect or Put, fixes the shape recorded on its
 * shelf. Fits compares an ended tree with that record, Put stores trees and Take hands them out
 * again.
 */
#include "platform/core/ObjectPool.h"

namespace {
// Room kept on a new shelf, so the spares of a busy level never grow the list mid-play.
constexpr size_t kShelfRoom = 64;
}  // namespace

ObjectPool::ObjectPool() {
    m_shelves.reserve(8);
}

ObjectPool::~ObjectPool() = default;

ObjectPool::Shelf* ObjectPool::Find(const void* key) {
    for (Shelf& s : m_shelves)
        if (s.key == key) return &s;
    return nullptr;
}

const ObjectPool::Shelf* ObjectPool::Find(const void* key) const {
    for (const Shelf& s : m_shelves)
        if (s.key == key) return &s;
    return nullptr;
}

std::unique_ptr<GameObject> ObjectPool::Take(const void* key) {
    Shelf* s = Find(key);
    if (!s || s->spares.empty()) return nullptr;
    // The spare put back last leaves first, so the list shrinks at its end and nothing moves.
    std::unique_ptr<GameObject> tree = std::move(s->spares.back());
    s->spares.pop_back();
    return tree;
}

ObjectPool::Shelf& ObjectPool::ShelfFor(const void* key, const GameObject& fresh) {
    if (Shelf* s = Find(key)) return *s;
    // Adding a shelf can move the others, so a Shelf reference or pointer holds only until the
    // next new key.
    Shelf& made = m_shelves.emplace_back();
    made.key = key;
    made.name = fresh.name();
    made.tag = fresh.tag();
    made.layer = fresh.layer();
    made.scale = fresh.transform().localScale();
    made.components = fresh.components().size();
    made.spares.reserve(kShelfRoom);
    return made;
}

void ObjectPool::Expect(const void* key, const GameObject& fresh) {
    if (key) ShelfFor(key, fresh);
}

void ObjectPool::Put(const void* key, std::unique_ptr<GameObject> tree) {
    if (!key || !tree) return;
    // The shelf is looked up while tree still owns the object, since a new shelf reads its shape
    // from it.
    ShelfFor(key, *tree).spares.push_back(std::move(tree));
}

bool ObjectPool::Fits(const void* key, const GameObject& tree) const {
    const Shelf* s = Find(key);
    // An unknown key fails first, so s can be used below.
    if (!s || !tree.children().empty() || !tree.activeSelf()) return false;
    if (tree.components().size() != s->components) return false;
    for (const auto& c : tree.components())
        if (!c->enabled()) return false;
    return tree.name() == s->name && tree.tag() == s->tag && tree.layer() == s->layer &&
           tree.transform().localScale() == s->scale;
}

size_t ObjectPool::spares(const void* key) const {
    const Shelf* s = Find(key);
    return s ? s->spares.size() : 0;
}

void ObjectPool::Clear() {
    // Spares are detached: freeing them runs no hook and touches no engine.
    m_shelves.clear();
}

// What Bullet does when a proxy or a body leaves the world, without reading every pair and
// every body of the level to do it (PhysicsInternal.h: PairCache, DynamicsWorld). Each
// function leaves Bullet's lists exactly as Bullet's own would.

#include <algorithm>

#include "platform/physics/PhysicsInternal.h"

// ---------------------------------------------------------------------------------------
// PairCache

PairCache::PairCache() {
    // Two links per pair, for as many pairs as a busy level holds (ReservePairs).
    m_links.reserve(2 * 4096);
    m_places.reserve(256);
}

btCollisionObject* PairCache::OwnerOf(btBroadphaseProxy* proxy) {
    return static_cast<btCollisionObject*>(proxy->m_clientObject);
}

bool PairCache::Listed(btBroadphaseProxy* proxy) const {
    return m_unlisted == 0 && OwnerOf(proxy) != nullptr;
}

void PairCache::Attach(btBroadphaseProxy* proxy, btBroadphaseProxy* partner) {
    btCollisionObject* owner = OwnerOf(proxy);
    int link = m_freeLink;
    if (link >= 0) {
        m_freeLink = m_links[static_cast<size_t>(link)].next;
    } else {
        link = static_cast<int>(m_links.size());
        m_links.push_back({});
    }
    m_links[static_cast<size_t>(link)] = Link{partner, owner->getUserIndex3()};
    owner->setUserIndex3(link);
}

void PairCache::Detach(btBroadphaseProxy* proxy, btBroadphaseProxy* partner) {
    btCollisionObject* owner = OwnerOf(proxy);
    int prev = -1;
    for (int link = owner->getUserIndex3(); link >= 0;
         prev = link, link = m_links[static_cast<size_t>(link)].next) {
        Link& l = m_links[static_cast<size_t>(link)];
        if (l.partner != partner) continue;
        if (prev < 0)
            owner->setUserIndex3(l.next);
        else
            m_links[static_cast<size_t>(prev)].next = l.next;
        l = Link{nullptr, m_freeLink};
        m_freeLink = link;
        return;
    }
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() == before) return pair;
    if (!OwnerOf(proxy0) || !OwnerOf(proxy1)) {
        ++m_unlisted;
        return pair;
    }
    Attach(proxy0, proxy1);
    Attach(proxy1, proxy0);
    return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                       btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* data = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() == before) return data;
    if (!OwnerOf(proxy0) || !OwnerOf(proxy1)) {
        --m_unlisted;
        return data;
    }
    Detach(proxy0, proxy1);
    Detach(proxy1, proxy0);
    return data;
}

void PairCache::GatherPlaces(btBroadphaseProxy* proxy) {
    m_places.clear();
    const btBroadphasePair* first = getOverlappingPairArrayPtr();
    for (int link = OwnerOf(proxy)->getUserIndex3(); link >= 0;
         link = m_links[static_cast<size_t>(link)].next) {
        const btBroadphasePair* pair = findPair(proxy, m_links[static_cast<size_t>(link)].partner);
        if (pair) m_places.push_back(static_cast<int>(pair - first));
    }
    std::sort(m_places.begin(), m_places.end());
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                      btDispatcher* dispatcher) {
    if (!Listed(proxy)) {
        ++fullScans;
        pairsScanned += getNumOverlappingPairs();
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    if (OwnerOf(proxy)->getUserIndex3() < 0) return;
    // Bullet walks the list from the front and removes each pair of the proxy it meets; the
    // last pair of the list then takes the freed place and is looked at again. The proxy's
    // lowest place is therefore always the next to go, and when the pair moving into it is
    // the proxy's too (it was the proxy's highest place), that one goes from there next.
    GatherPlaces(proxy);
    size_t lo = 0, hi = m_places.size();
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    while (lo < hi) {
        const int place = m_places[lo];
        const int last = pairs.size() - 1;
        const btBroadphasePair& pair = pairs[place];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        if (hi - lo > 1 && m_places[hi - 1] == last)
            --hi;  // it now sits at `place`
        else
            ++lo;
    }
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (!Listed(proxy)) {
        ++fullScans;
        pairsScanned += getNumOverlappingPairs();
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    if (OwnerOf(proxy)->getUserIndex3() < 0) return;
    // In the order of the pair list, as Bullet's walk meets them.
    GatherPlaces(proxy);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (const int place : m_places) cleanOverlappingPair(pairs[place], dispatcher);
}

// ---------------------------------------------------------------------------------------
// DynamicsWorld

void DynamicsWorld::NotePlace(btRigidBody* body) {
    const int n = m_nonStaticRigidBodies.size();
    if (n > 0 && m_nonStaticRigidBodies[n - 1] == body) body->setUserIndex2(n - 1);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    NotePlace(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    NotePlace(body);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    // Bullet's own: the body found, the last body swapped into its place, the list shortened.
    int place = body->getUserIndex2();
    const int n = m_nonStaticRigidBodies.size();
    if (place < 0 || place >= n || m_nonStaticRigidBodies[place] != body) {
        ++bodySearches;
        place = m_nonStaticRigidBodies.findLinearSearch(body);
    }
    if (place < n) {
        m_nonStaticRigidBodies.swap(place, n - 1);
        m_nonStaticRigidBodies.pop_back();
        if (place < n - 1) m_nonStaticRigidBodies[place]->setUserIndex2(place);
    }
    body->setUserIndex2(-1);
    btCollisionWorld::removeCollisionObject(body);
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    auto* proxy = static_cast<btDbvtProxy*>(object->getBroadphaseHandle());
    if (!tree || !proxy || !proxy->leaf) return;
    // A new proxy enters the tree of moving proxies (set 0).
    int depth = 0;
    for (const btDbvtNode* n = proxy->leaf; n->parent; n = n->parent) ++depth;
    if (depth <= kDeepestLeaf) return;
    ++treeRebuilds;
    // Split top-down to groups of a few proxies: Bullet's default joins groups of 128
    // bottom-up, which costs far more than the split and gains a tree no better for it.
    tree->m_sets[0].optimizeTopDown(kBottomUpGroup);
}

/*
 * Keeps the scene tree: transforms that turn local values into world ones, and objects that own
 * their children and components. Writes to a transform go through Touch, which counts the change
 * and marks the kept world values below it stale; the next read derives them again, parents first.
 * Activity takes two passes: the flags of a whole subtree are stored, then the engine is told
 * about the objects whose state changed. Changing a parent uses both mechanisms, so the links must
 * be in place before poses and flags are refreshed.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/TreeEdits.h"

namespace {
// Starts at 1, so the 0 that m_id holds by default is never handed out.
uint64_t NextObjectId() {
    static uint64_t next = 1;
    return next++;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Transform

void Transform::Touch() {
    ++m_version;
    MarkStale();
}

void Transform::MarkStale() {
    // Both flags must be set to stop here. A read may have refreshed just one of them, for example
    // version() leaving the pose stale, and then children can still hold a fresh count that has to
    // be marked.
    if (m_poseStale && m_versionStale) return;  // and so is everything below
    m_poseStale = true;
    m_versionStale = true;
    for (const auto& child : m_owner.m_children) child->m_transform.MarkStale();
}

void Transform::RefreshPose() const {
    const GameObject* parentObject = m_owner.m_parent;
    // Refreshing the parent first keeps the rule MarkStale relies on: no fresh value sits below a
    // stale one. The recursion ends at the first ancestor that is already fresh, since everything
    // above that one is fresh too.
    if (parentObject && parentObject->m_transform.m_poseStale)
        parentObject->m_transform.RefreshPose();
    // The same walk from this transform up to the root, in the same order, as an uncached
    // read would make: the kept values are bit for bit what such a read returns.
    Vector3 p = m_localPosition;
    Quaternion q = m_localRotation;
    Vector3 s = m_localScale;
    for (const GameObject* a = parentObject; a; a = a->m_parent) {
        const Transform& t = a->m_transform;
        // Scale, then rotation, then offset. A child at x = 1 under an unrotated parent at x = 5
        // with scale 2 lands at 5 + 2 * 1 = 7.
        p = t.m_localPosition + t.m_localRotation * (t.m_localScale * p);
        q = t.m_localRotation * q;
        s *= t.m_localScale;
    }
    m_worldPosition = p;
    m_worldRotation = q;
    m_worldScale = s;
    m_poseStale = false;
}

void Transform::RefreshVersion() const {
    const GameObject* parentObject = m_owner.m_parent;
    if (!parentObject) {
        m_worldVersion = m_version;
    } else {
        const Transform& parent = parentObject->m_transform;
        if (parent.m_versionStale) parent.RefreshVersion();
        // Counts add up exactly (wrapping), in whatever order.
        m_worldVersion = m_version + parent.m_worldVersion;
    }
    m_versionStale = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    m_localPosition = p;
    Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Kept at unit length, because repeated products, as in Rotate, would otherwise drift and
    // start to scale the vectors they turn.
    m_localRotation = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
    m_localScale = s;
    Touch();
}

Transform* Transform::parent() const {
    return m_owner.m_parent ? &m_owner.m_parent->m_transform : nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return *t;
}

size_t Transform::childCount() const {
    return m_owner.m_children.size();
}
Transform& Transform::GetChild(size_t index) const {
    // Throws std::out_of_range when index is not below childCount().
    return m_owner.m_children.at(index)->m_transform;
}

// An empty path gives this transform itself, and a trailing slash is ignored. The first child with
// a matching name is taken without going back: with two children named "Arm" where the second
// alone has a "Hand", "Arm/Hand" gives null.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* go = &m_owner;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& c : go->m_children)
            if (c->m_name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        go = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(&go->m_transform);
}

uint32_t Transform::version() const {
    if (m_versionStale) RefreshVersion();
    return m_worldVersion;
}

Vector3 Transform::position() const {
    if (m_poseStale) RefreshPose();
    return m_worldPosition;
}

Quaternion Transform::rotation() const {
    if (m_poseStale) RefreshPose();
    return m_worldRotation;
}

Vector3 Transform::lossyScale() const {
    if (m_poseStale) RefreshPose();
    return m_worldScale;
}

void Transform::SetPosition(const Vector3& p) {
    if (const Transform* par = parent())
        SetLocalPosition(par->InverseTransformPoint(p));
    else
        SetLocalPosition(p);
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the local one is the parent's inverse times the world
    // one, in that order.
    if (const Transform* par = parent())
        SetLocalRotation(glm::inverse(par->rotation()) * q);
    else
        SetLocalRotation(q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::mat4 Transform::localToWorldMatrix() const {
    // The full product keeps the shear that a rotated child gets under a non-uniformly scaled
    // parent; lossyScale() multiplies axis by axis and cannot express it.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), m_localPosition) *
                      glm::mat4_cast(m_localRotation) * glm::scale(glm::mat4(1.0f), m_localScale);
    if (const Transform* par = parent()) return par->localToWorldMatrix() * local;
    return local;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = m_localPosition + m_localRotation * (m_localScale * local);
    if (const Transform* par = parent()) return par->TransformPoint(p);
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 p = world;
    // Undoes the ancestors first, from the root down, then this transform. With position 5 and
    // scale 2 on x, world 7 becomes (7 - 5) / 2 = 1. An axis with zero scale has no inverse and
    // gives 0.
    if (const Transform* par = parent()) p = par->InverseTransformPoint(world);
    const Vector3 s = m_localScale;
    const Vector3 unrot = glm::inverse(m_localRotation) * (p - m_localPosition);
    return Vector3(s.x != 0 ? unrot.x / s.x : 0.0f, s.y != 0 ? unrot.y / s.y : 0.0f,
                   s.z != 0 ? unrot.z / s.z : 0.0f);
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    const Quaternion r = Math::Euler(eulerDegrees);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(m_localRotation * r);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = glm::angleAxis(degrees * Math::kDeg2Rad, Math::Normalize(axis));
    SetPosition(point + q * (position() - point));
    // SetPosition leaves the world rotation alone, so it can still be read here.
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 d = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // was.
    if (Math::SqrMagnitude(d) < 1e-12f) return;
    SetRotation(Math::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = &m_owner;
    GameObject* np = newParent ? &newParent->m_owner : nullptr;
    if (np == go->m_parent) return;
    // Starts at the new parent itself, so parenting an object to itself is refused as well.
    for (GameObject* a = np; a; a = a->m_parent)
        if (a == go) return;  // would make a loop
    GameObject* oldParent = go->m_parent;
    Engine* engine = go->m_engine;
    // A detached root belongs to whoever built it; it joins the scene through Engine::Adopt.
    if (!oldParent && !engine) return;
    // Read while the old links still stand; after the move the same calls would go through the new
    // parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();

    // Holds ownership between the two lists. Erasing the entry without moving it out first would
    // destroy the object and its subtree.
    std::unique_ptr<GameObject> self;
    if (oldParent) {
        auto& list = oldParent->m_children;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == go) {
                self = std::move(*it);
                list.erase(it);
                break;
            }
    } else {
        self = engine->ReleaseRoot(go);
    }
    go->m_parent = np;
    if (np)
        np->m_children.push_back(std::move(self));
    else
        engine->AddRoot(std::move(self));

    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = np ? np->m_transform.lossyScale() : Vector3(1.0f);
        // Divides out the new parent's scale: world 4 under a parent of 2 gives local 2. Where the
        // parent's scale is 0, the world value is used as the local one.
        SetLocalScale(Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    // Needed even when no local value was written: the new parent alone changes the world values
    // and must be counted.
    Touch();
    // Comes last because it can fire activation hooks, which should find the links and the pose
    // complete.
    go->RefreshActive();
}

// A transform counts as a child of itself, since the walk starts at its own object.
bool Transform::IsChildOf(const Transform& other) const {
    for (const GameObject* a = &m_owner; a; a = a->m_parent)
        if (&a->m_transform == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    const GameObject* p = m_owner.m_parent;
    if (!p) return 0;
    for (size_t i = 0; i < p->m_children.size(); ++i)
        if (p->m_children[i].get() == &m_owner) return static_cast<int>(i);
    return 0;
}

// ---------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(std::string name)
    : m_name(std::move(name)), m_id(NextObjectId()), m_transform(*this) {}

GameObject::~GameObject() = default;

// Resets this object and its components; in the children only the stale marks change. Name, tag,
// layer, local pose and pool key are kept.
void GameObject::Renew() {
    m_destroyed = false;
    m_awakened = false;
    m_dontDestroy = false;
    m_activeInHierarchy = m_activeSelf;
    m_engine = nullptr;
    m_parent = nullptr;
    m_transform.MarkStale();
    m_id = NextObjectId();
    for (auto& c : m_components) {
        c->m_awakened = false;
        c->m_started = false;
        c->m_destroyed = false;
        c->m_enabledCalled = false;
    }
}

namespace {
uint64_t g_layerEdits = 0;
uint64_t g_treeEdits = 0;
}  // namespace

uint64_t TreeEdits::Count() {
    return g_treeEdits;
}

// One operation can count several times: SetFlagsBelow on an object with two leaf children adds 3.
// Compare counts for difference rather than reading them as a number of operations.
void TreeEdits::Note() {
    ++g_treeEdits;
}

uint64_t GameObject::LayerEdits() {
    return g_layerEdits;
}

void GameObject::SetLayer(int layer) {
    const int clamped = std::clamp(layer, 0, Layers::kCount - 1);
    // Compares after clamping, so a request that ends on the current layer is not counted; nor is
    // one on an object without an engine.
    if (clamped != m_layer && m_engine) ++g_layerEdits;
    m_layer = clamped;
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->m_parent = this;
    raw->m_transform.MarkStale();
    // Takes on this object's activity without firing hooks.
    raw->SetFlagsBelow(m_activeInHierarchy);
    m_children.push_back(std::move(child));
    return raw;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component, const TypeInfo* type,
                                       uint32_t hooks) {
    Component* raw = component.get();
    raw->m_gameObject = this;
    raw->m_type = type;
    raw->m_hooks = hooks;
    m_components.push_back(std::move(component));
    TreeEdits::Note();
    // Owner, type and hooks are set by now, so the engine receives a complete component. Without
    // an engine nothing is announced.
    if (m_engine) m_engine->ComponentAttached(raw);
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.isComponent || !type.createComponent) return nullptr;
    return AttachComponent(type.createComponent(), &type, type.hooks);
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : m_components)
        if (!c->m_destroyed && c->m_type && c->m_type->IsA(type)) return c.get();
    return nullptr;
}

// Stores flags and fires nothing. It visits the whole subtree, so grandchildren below an inactive
// child are brought up to date too.
void GameObject::SetFlagsBelow(bool parentActive) {
    TreeEdits::Note();
    m_activeInHierarchy = parentActive && m_activeSelf;
    for (auto& c : m_children) c->SetFlagsBelow(m_activeInHierarchy);
}

// Fires the activation hooks of every object of this subtree whose state just changed: the
// flags of the whole subtree are set first, so a hook sees a consistent hierarchy.
void GameObject::FireActivation(bool nowActive) {
    if (!m_activeSelf) return;  // stayed inactive, and so did everything below
    if (m_engine) {
        if (nowActive)
            m_engine->ObjectActivated(this);
        else
            m_engine->ObjectDeactivated(this);
    }
    // Index loop: a hook that adds a child may reallocate the list and would break an iterator.
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->FireActivation(nowActive);
}

void GameObject::RefreshActive() {
    const bool was = m_activeInHierarchy;
    SetFlagsBelow(m_parent ? m_parent->m_activeInHierarchy : true);
    if (was != m_activeInHierarchy) FireActivationForced(m_activeInHierarchy);
}

// Skips the m_activeSelf test for the top object. After SetActive(false) that flag is already
// false, and FireActivation would return before telling the engine anything.
void GameObject::FireActivationForced(bool nowActive) {
    if (m_engine) {
        if (nowActive)
            m_engine->ObjectActivated(this);
        else
            m_engine->ObjectDeactivated(this);
    }
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->FireActivation(nowActive);
}

void GameObject::SetActive(bool active) {
    // Below an inactive parent the change is just remembered: activeInHierarchy stays false and no
    // hook fires.
    if (active == m_activeSelf) return;
    m_activeSelf = active;
    RefreshActive();
}

void GameObject::SendMessage(std::string_view method, const MethodArg& arg) {
    if (!m_activeInHierarchy || m_destroyed) return;
    // Index loop: a receiver may add components while the message runs.
    for (size_t i = 0; i < m_components.size(); ++i) {
        // Fetched anew each round, as the list may have grown. Components added by a receiver come
        // later in the list and get the message too.
        Component* c = m_components[i].get();
        if (c->m_destroyed || !c->m_type) continue;
        if (const MethodInfo* m = c->m_type->FindMethod(method)) m->invoke(c, arg);
    }
}

std::string GameObject::Path() const {
    std::string p = m_name;
    for (const GameObject* a = m_parent; a; a = a->m_parent) p = a->m_name + "/" + p;
    return p;
}

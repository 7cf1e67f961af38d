// Field tables and the small lifecycle of the navigation components: each tells the module
// when it comes and goes.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/nav/NavInternal.h"
#include "platform/nav/NavMeshFootprint.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/OffMeshLink.h"
#include "platform/scene/Reflect.h"

WOBBLE_ENUM(NavMeshObstacleShape,
            {{"Box", NavMeshObstacleShape::Box}, {"Cylinder", NavMeshObstacleShape::Cylinder}});

WOBBLE_COMPONENT(NavMeshSurface) {
    WOBBLE_FIELD(agentRadius);
    WOBBLE_FIELD(agentHeight);
    WOBBLE_FIELD(maxClimb);
    WOBBLE_FIELD(maxSlope);
    WOBBLE_FIELD(cellSize);
    WOBBLE_FIELD(cellHeight);
    WOBBLE_FIELD(tileSize);
}

WOBBLE_COMPONENT(NavMeshSource) {
    WOBBLE_FIELD(includeChildren);
}

WOBBLE_COMPONENT(NavMeshObstacle) {
    WOBBLE_FIELD(shape);
    WOBBLE_FIELD(center);
    WOBBLE_FIELD(size);
    WOBBLE_FIELD(radius);
    WOBBLE_FIELD(height);
    WOBBLE_FIELD(carving);
}

// Made by the bake alone: nothing to author.
WOBBLE_COMPONENT(NavMeshFootprint) {}

WOBBLE_COMPONENT(OffMeshLink) {
    WOBBLE_FIELD(startTransform);
    WOBBLE_FIELD(endTransform);
    WOBBLE_FIELD(startPoint);
    WOBBLE_FIELD(endPoint);
    WOBBLE_FIELD(biDirectional);
    WOBBLE_FIELD(activated);
    WOBBLE_FIELD(radius);
}

namespace {

// Null when the object has no engine or the engine has no NavModule, so every callback below tests
// the result and quietly does nothing in that case.
NavModuleImpl* ImplOf(const Component& c) {
    Engine* e = c.gameObject().engine();
    NavModule* m = e ? e->Module<NavModule>() : nullptr;
    return m ? &m->impl() : nullptr;
}

// The finite test is there for infinity, which would pass v > 0; NaN fails either way.
bool Positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------

std::string NavMeshSurface::Validate() const {
    auto bad = [](const char* field, float value, const char* rule) {
        return std::string(field) + " is " + std::to_string(value) + "; it must be " + rule;
    };
    // Reports the first broken rule only; an empty string means the settings are usable. cellSize
    // and agentRadius must be checked before the border below divides one by the other.
    if (!Positive(cellSize)) return bad("cellSize", cellSize, "> 0");
    if (!Positive(cellHeight)) return bad("cellHeight", cellHeight, "> 0");
    if (!Positive(agentRadius)) return bad("agentRadius", agentRadius, "> 0");
    if (!Positive(agentHeight)) return bad("agentHeight", agentHeight, "> 0");
    // Zero is allowed here. The finite test can't be dropped, since NaN < 0 is false and would
    // slip through.
    if (!std::isfinite(maxClimb) || maxClimb < 0.0f) return bad("maxClimb", maxClimb, ">= 0");
    if (!std::isfinite(maxSlope) || maxSlope < 0.0f || maxSlope > 90.0f)
        return bad("maxSlope", maxSlope, "0 to 90 degrees");
    if (tileSize < 8 || tileSize > 128)
        return "tileSize is " + std::to_string(tileSize) + "; it must be 8 to 128 cells";
    // The border lies on both sides of a tile, hence twice in the sum: agentRadius 0.5 with
    // cellSize 0.2 gives ceil(2.5) + 3 = 6, so a tileSize of 64 spans 76 cells. At tileSize 128 a
    // border of 63 still fits (254) and 64 does not (256).
    const int border = static_cast<int>(std::ceil(agentRadius / cellSize)) + 3;
    if (tileSize + 2 * border > 255)
        return "tileSize " + std::to_string(tileSize) + " with a border of " +
               std::to_string(border) + " cells (agentRadius / cellSize + 3) exceeds 255 cells";
    return {};
}

void NavMeshSurface::OnEnable() {
    if (NavModuleImpl* m = ImplOf(*this)) m->AddSurface(this);
}
void NavMeshSurface::OnDisable() {
    if (NavModuleImpl* m = ImplOf(*this)) m->RemoveSurface(this);
}

void NavMeshObstacle::OnEnable() {
    if (NavModuleImpl* m = ImplOf(*this)) m->AddObstacle(this);
}
void NavMeshObstacle::OnDisable() {
    if (NavModuleImpl* m = ImplOf(*this)) m->RemoveObstacle(this);
}

// `out` must have room for nine floats, filled in this fixed order: shape, center, size, radius,
// height. All are written whichever shape is in use.
void NavMeshObstacle::ShapeParams(float* out) const {
    const float v[9] = {static_cast<float>(shape),
                        center.x,
                        center.y,
                        center.z,
                        size.x,
                        size.y,
                        size.z,
                        radius,
                        height};
    std::copy(v, v + 9, out);
}

// Only queues the change; the cuts are added or lifted when ApplyFootprints runs. An m_index of
// -1, a mark that belongs to no bake, is ignored by FootprintChanged.
void NavMeshFootprint::OnEnable() {
    if (NavModuleImpl* m = ImplOf(*this)) m->FootprintChanged(m_index, false);
}
void NavMeshFootprint::OnDisable() {
    if (NavModuleImpl* m = ImplOf(*this)) m->FootprintChanged(m_index, true);
}
// Clears the owner in the module's record, so that DropFootprints does not write through a dead
// pointer. The record and its cuts stay; the gone flag is raised by OnDisable, not here.
void NavMeshFootprint::OnDestroy() {
    if (NavModuleImpl* m = ImplOf(*this)) m->FootprintDestroyed(m_index);
    m_index = -1;
}

// The wish is stored even while the component is disabled, but the module is then told false;
// OnEnable passes the stored value on later.
void OffMeshLink::SetActivated(bool on) {
    activated = on;
    if (NavModuleImpl* m = ImplOf(*this)) m->LinkChanged(this, activated && isActiveAndEnabled());
}
void OffMeshLink::OnEnable() {
    if (NavModuleImpl* m = ImplOf(*this)) m->LinkChanged(this, activated);
}
// Leaves `activated` as it is, so enabling the component again restores the link's state.
void OffMeshLink::OnDisable() {
    if (NavModuleImpl* m = ImplOf(*this)) m->LinkChanged(this, false);
}
void OffMeshLink::OnDestroy() {
    if (NavModuleImpl* m = ImplOf(*this)) m->ForgetLink(this);
}

// A set startTransform wins and startPoint is then ignored. Otherwise startPoint is local to this
// object and moves, turns and scales with it.
Vector3 OffMeshLink::startPosition() const {
    return startTransform ? startTransform->position() : transform().TransformPoint(startPoint);
}
Vector3 OffMeshLink::endPosition() const {
    return endTransform ? endTransform->position() : transform().TransformPoint(endPoint);
}

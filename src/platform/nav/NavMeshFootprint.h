#pragma once
// The bake's mark on an object whose colliders went into the navigation mesh: while the
// object is deactivated, and for good once it is destroyed, the mesh loses the ground those
// colliders gave (NavMeshSource's header says what shape the cut takes). The bake adds one
// to every such object (and reuses one already there); scenes need not add it.

#include "platform/core/Component.h"

class NavMeshFootprint : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavModuleImpl;
    // The object's entry in the module's list of baked footprints, -1 while it has none
    // (before the bake, after a scene's mesh was dropped).
    int m_index = -1;
};

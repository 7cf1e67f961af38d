#include "mechanics/HexagonSet.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(HexagonSet) {
    WOBBLE_FIELD(i);
}

void HexagonSet::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player") && !other.CompareTag("Enemy")) return;
    // The hexagon bot lives in bots/, beside mechanics/ in the layer graph, so the volume
    // reaches it through its method table: the bot's Reset on the collider's own object
    // (not its parents). The human player carries none and is left alone.
    for (const auto& c : other.gameObject().components()) {
        if (c->destroyed() || !c->type() || c->type()->name != "HexagonAi") continue;
        if (const MethodInfo* reset = c->type()->FindMethod("Reset")) reset->invoke(c.get(), i);
        return;
    }
}

#pragma once
// The elimination volume: a bot that enters leaves the level without being counted; the
// player entering it loses the level at once.

#include "platform/core/Component.h"

class ElimintedTrigger : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

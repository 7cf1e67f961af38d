#pragma once
// A cue volume on the far side of a jump: a race bot that enters it is done with the
// off-mesh link it was crossing and stops asking to jump.

#include "platform/core/Component.h"

class JumpEnd : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

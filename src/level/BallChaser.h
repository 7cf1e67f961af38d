#pragma once
// A football bot's brain as the match sees it. The match is a level mechanic and mechanics
// sit beside the bots, not above them, so the match cannot name the football bot: it hands
// each brain the balls in play through this small interface, which the bot implements. Scene
// data names the brain as usual ({"ref": "Bot01#BallAi"}); the field's type is this one.

#include "platform/core/Component.h"

class Transform;

class BallChaser : public Component {
public:
    // Hands the brain ball `index` (0 or 1) of the match; other indices change nothing.
    virtual void SetBall(int index, Transform* ball) = 0;
    // A ball is going away: the brain drops every entry that names it and no longer reads it.
    virtual void ForgetBall(const Transform* ball) = 0;
};

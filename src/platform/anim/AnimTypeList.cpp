// Every type described in platform/anim/ that scene data can name, registered at engine
// creation: one line per component, record or enumeration (a new type adds its line).

#include "platform/scene/TypeList.h"

void RegisterAnimTypes() {
    WOBBLE_REGISTER(AnimProperty);
    WOBBLE_REGISTER(AnimationClip);
    WOBBLE_REGISTER(AnimationCurve);
    WOBBLE_REGISTER(AnimationKey);
    WOBBLE_REGISTER(Animator);
    WOBBLE_REGISTER(AnimatorCondition);
    WOBBLE_REGISTER(AnimatorController);
    WOBBLE_REGISTER(AnimatorLayer);
    WOBBLE_REGISTER(AnimatorParameter);
    WOBBLE_REGISTER(AnimatorParameterType);
    WOBBLE_REGISTER(AnimatorState);
    WOBBLE_REGISTER(AnimatorTransition);
    WOBBLE_REGISTER(BlendChild);
    WOBBLE_REGISTER(ConditionMode);
    WOBBLE_REGISTER(CurveInterpolation);
    WOBBLE_REGISTER(HumanBone);
    WOBBLE_REGISTER(Skeleton);
    WOBBLE_REGISTER(SkeletonBone);
    WOBBLE_REGISTER(StateLoop);
}

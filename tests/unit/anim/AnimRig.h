#pragma once
// The fixture character (tests/fixtures/anim/Rig.json): a humanoid rig with an Animator
// whose controller moves, jumps, falls, gets up and has a masked grab layer, in a harness
// that carries the animation module.

#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimationModule.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "support/SceneHarness.h"

struct AnimRig {
    SceneHarness h;
    Animator* anim = nullptr;

    AnimRig() {
        AddAnimationModules(h.engine());
        const auto loaded = h.Load("anim/Rig.json");
        EXPECT_TRUE(loaded);
        anim = h.Find<Animator>("Character");
    }
    Transform& Bone(const std::string& path) const {
        GameObject* go = h.Find("Character/" + path);
        EXPECT_NE(go, nullptr) << path;
        return go->transform();
    }
    // Degrees between a bone's local rotation and Euler [pitch, yaw, roll].
    float Off(const std::string& path, Vector3 euler) const {
        return Math::Angle(Bone(path).localRotation(), Math::Euler(euler));
    }
    float SpineOff(float pitch) const { return Off("Hips/Spine", {pitch, 0, 0}); }
};

#pragma once
// The animator: plays an AnimatorController on the objects below its own. Game code sets
// parameters, plays or cross-fades states by name, weights layers and looks up humanoid
// bones; the animation module evaluates every enabled animator once a frame, after Update
// and the routines and before LateUpdate, so LateUpdate sees this frame's pose.
//
// Names that are not in the controller are ignored with one log line per name: a typo in
// level data must not stop a level. A disabled animator writes nothing, so whatever moved
// the bones meanwhile (the ragdoll) keeps them where it left them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/Skeleton.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Transform;
class GameObject;

class Animator : public Component {
public:
    // --- Scene fields -------------------------------------------------------------------
    AnimatorController* controller = nullptr;
    // Humanoid bone map; bones it leaves out are found by their own names.
    Skeleton* skeleton = nullptr;
    // Playback rate of every state, a multiplier (1 normal, 0 holds).
    float speed = 1.0f;

    void Awake() override;
    void OnDestroy() override;

    // A controller made in code (the caller keeps it alive); rebinds at once.
    void SetController(AnimatorController* c);
    void SetSkeleton(Skeleton* s);

    // --- Parameters ---------------------------------------------------------------------
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // --- States -------------------------------------------------------------------------
    // Plays a state from `normalizedTime` (0 = its start) at once, ending any cross-fade on
    // its layer. layer -1: the first layer that has the state.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    // Fades from the layer's current pose into the state over `fixedSeconds`.
    void CrossFade(std::string_view state, float fixedSeconds, int layer = -1);
    // The state a layer is in (during a cross-fade, the one it fades from); "" for none.
    const std::string& GetCurrentStateName(int layer) const;
    // The state a layer fades to, "" when it is not fading.
    const std::string& GetNextStateName(int layer) const;
    bool IsInState(int layer, std::string_view state) const;
    bool IsInTransition(int layer) const;
    // Normalised time of the layer's current state (1 = one pass).
    float GetNormalizedTime(int layer) const;

    int layerCount() const { return static_cast<int>(m_layers.size()); }
    int GetLayerIndex(std::string_view name) const;
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // The object that plays a humanoid bone, or null.
    Transform* GetBoneTransform(HumanBone bone);

    // --- Used by the animation module ---------------------------------------------------
    // Advances time by `dt` seconds, runs transitions, blends and writes the pose.
    void Evaluate(float dt);

private:
    struct Channel {
        Transform* target = nullptr;
        AnimProperty property = AnimProperty::Rotation;
        // The value before any clip touched it: what a channel shows where no playing state
        // drives it.
        Vector4 rest;
    };
    struct LayerState {
        int current = -1;
        float time = 0.0f;  // normalised
        int next = -1;
        float nextTime = 0.0f;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        float weight = 1.0f;
    };

    bool Bind();
    void BindBones();
    int ParameterIndex(std::string_view name, AnimatorParameterType type) const;
    static constexpr int kNoLayer = -1000000;
    void Complain(std::string_view what, std::string_view name, int layer = kNoLayer) const;
    void StartFade(int layer, int state, float seconds);
    void Advance(int layer, float dt);
    void RunTransitions(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    float StateLength(const AnimatorState& s) const;
    void SampleState(const AnimatorState& s, float normalizedTime, std::vector<Vector4>& out);
    void SampleClip(int clipSlot, float seconds, std::vector<Vector4>& out) const;
    void Mix(std::vector<Vector4>& into, const std::vector<Vector4>& from, float w) const;
    void WritePose();

    AnimatorController* m_bound = nullptr;
    bool m_bindTried = false;
    std::vector<Channel> m_channels;
    std::vector<int> m_curveChannel;
    // layer * channels + channel: 1 where the layer's mask lets it drive the channel.
    std::vector<float> m_layerMask;
    std::vector<Vector4> m_pose, m_a, m_b, m_scratch;
    std::vector<float> m_params;
    std::vector<LayerState> m_layers;
    Transform* m_bones[kHumanBoneCount] = {};
    bool m_bonesBound = false;
    // Names already complained about, so a bad name costs one log line, not one a frame.
    struct Complaint {
        std::string what, name;
        int layer;
    };
    mutable std::vector<Complaint> m_complaints;
};

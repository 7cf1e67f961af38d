#pragma once
// An animator controller: the parameters game code sets, and per layer the states, which
// clip (or 1D blend of clips) each plays, and the transitions between them. A shared asset
// ({"asset": "anims/character.json"}) or built in code with ControllerBuilder; read-only
// once made, shared by every animator that uses it. Names are plain text: a dotted state
// name such as "GetUp.GetUpFromBelly" is one name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

enum class AnimatorParameterType { Float, Bool, Trigger };
// Greater / Less compare a float with `threshold`; True / False test a bool; Trigger
// consumes a set trigger.
enum class ConditionMode { Greater, Less, True, False, Trigger };
// Whether a state loops: as its clip says, or always, or never.
enum class StateLoop { Clip, Loop, Once };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    // The starting value of a float parameter.
    float defaultFloat = 0.0f;
    // The starting value of a bool parameter.
    bool defaultBool = false;
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::True;
    float threshold = 0.0f;
    // Index into the controller's parameters, set when the controller is made.
    int parameterIndex = -1;
};

struct BlendChild {
    AnimationClip* clip = nullptr;
    // Or a clip made in code, by its name in the ClipLibrary.
    std::string clipName;
    // The parameter value at which this clip plays alone; children sorted by it.
    float threshold = 0.0f;
    int clipSlot = -1;
};

struct AnimatorState {
    std::string name;
    // A clip, or a 1D blend tree (`blendParameter` + `blend`), or neither: an empty state
    // that drives nothing (an idle upper layer).
    AnimationClip* clip = nullptr;
    // Or a clip made in code, by its name in the ClipLibrary.
    std::string clipName;
    std::string blendParameter;
    std::vector<BlendChild> blend;
    // Playback rate, a multiplier (1 normal, 0 holds, < 0 not allowed).
    float speed = 1.0f;
    StateLoop loop = StateLoop::Clip;

    int clipSlot = -1;
    int blendParameterIndex = -1;
    // Whether the state loops, resolved from `loop` and the clip.
    bool loops = false;
};

struct AnimatorTransition {
    // A state name, or "Any": from whatever state the layer is in (never into the state it
    // is in or fading to).
    std::string from;
    std::string to;
    // All must hold.
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    // Normalised time of `from` (1 = one pass of its clip) at which the transition may go;
    // for a looping state below 1, the point within each pass.
    float exitTime = 1.0f;
    // Seconds of cross-fade, >= 0 (0 cuts).
    float duration = 0.0f;

    int fromIndex = -1;  // -1 for "Any"
    int toIndex = -1;
};

struct AnimatorLayer {
    std::string name;
    // Starting weight, 0 to 1 (layer 0 always counts fully).
    float weight = 1.0f;
    // Path prefixes of the objects this layer may drive ("Hips/Spine/Chest/RightUpperArm"
    // covers the arm and everything below it); empty: all.
    std::vector<std::string> mask;
    // Empty: the first state.
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    int defaultIndex = 0;
    // Whether `path` lies under this layer's mask.
    bool Covers(std::string_view path) const;
    int FindState(std::string_view name) const;
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // Every distinct clip the states play, and where each clip's curves start in a flat
    // per-animator table of curve bindings.
    std::vector<const AnimationClip*> clips;
    std::vector<int> clipCurveOffset;
    int curveSlots = 0;
    // Clips made in code, kept alive with the controller.
    std::vector<std::shared_ptr<const AnimationClip>> ownedClips;

    int FindParameter(std::string_view name) const;
};

// Checks a controller and resolves its names to indices; "" when it is sound, else what is
// wrong, with the JSON path of the fault in `path`.
std::string CompileController(AnimatorController& controller, std::vector<std::string>& path);

// Controllers made in code:
//   auto ctl = ControllerBuilder()
//                  .Float("HorizontalSpeed")
//                  .Layer("Base")
//                  .BlendState("Move", "HorizontalSpeed", {{idle, 0}, {run, 1}})
//                  .State("Jump", jump)
//                  .Transition("Jump", "Move", 0.1f, {}, 0.9f)
//                  .Build();
class ControllerBuilder {
public:
    struct Child {
        std::shared_ptr<AnimationClip> clip;
        float threshold;
    };

    ControllerBuilder& Float(std::string name, float value = 0.0f);
    ControllerBuilder& Bool(std::string name, bool value = false);
    ControllerBuilder& Trigger(std::string name);
    // Starts a layer; the states and transitions that follow belong to it.
    ControllerBuilder& Layer(std::string name, float weight = 1.0f,
                             std::vector<std::string> mask = {});
    ControllerBuilder& State(std::string name, std::shared_ptr<AnimationClip> clip,
                             float speed = 1.0f, StateLoop loop = StateLoop::Clip);
    ControllerBuilder& BlendState(std::string name, std::string parameter,
                                  std::vector<Child> children, float speed = 1.0f);
    ControllerBuilder& DefaultState(std::string name);
    // `exitTime` < 0: no exit time.
    ControllerBuilder& Transition(std::string from, std::string to, float duration,
                                  std::vector<AnimatorCondition> conditions = {},
                                  float exitTime = -1.0f);
    // The finished controller; null (with the fault in `error`, or logged) when unsound.
    std::shared_ptr<AnimatorController> Build(std::string* error = nullptr);

    static AnimatorCondition Greater(std::string parameter, float threshold);
    static AnimatorCondition Less(std::string parameter, float threshold);
    static AnimatorCondition IsTrue(std::string parameter);
    static AnimatorCondition IsFalse(std::string parameter);
    static AnimatorCondition Triggered(std::string parameter);

private:
    AnimatorLayer& CurrentLayer();

    AnimatorController m_controller;
};

/*
 * Turns a controller description, read through the records below or assembled with the builder,
 * into one whose names are resolved to indices, and stops at the first thing wrong with it. Both
 * routes end in CompileController, so a loaded controller and one made in code obey the same
 * rules. The compiler edits the controller in place: it fills in clip pointers, sorts blend
 * children, and gives each distinct clip a slot in tables shared by all layers. Parameters are
 * checked first because blends and conditions look them up, and a layer's states come before its
 * default state and transitions, which refer to them. A fault travels back as plain text, with its
 * location held separately as path segments, so each route can report it in its own way.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/core/Log.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/Reflect.h"

void FailAtPath(LoadContext& ctx, const std::vector<std::string>& path, const std::string& what);

// A new parameter type needs a pair here, a case in TypeName and a matching mode in Condition.
WOBBLE_ENUM(AnimatorParameterType, {{"Float", AnimatorParameterType::Float},
                                    {"Bool", AnimatorParameterType::Bool},
                                    {"Trigger", AnimatorParameterType::Trigger}});
// Each mode suits exactly one parameter type; ControllerCompiler::Condition enforces the pairing.
WOBBLE_ENUM(ConditionMode, {{"Greater", ConditionMode::Greater},
                            {"Less", ConditionMode::Less},
                            {"True", ConditionMode::True},
                            {"False", ConditionMode::False},
                            {"Trigger", ConditionMode::Trigger}});
WOBBLE_ENUM(StateLoop,
            {{"Clip", StateLoop::Clip}, {"Loop", StateLoop::Loop}, {"Once", StateLoop::Once}});

namespace {

// Joins the compiler to the loader: a fault's text and path segments are handed to FailAtPath, and
// a sound controller leaves the context untouched.
void CheckController(AnimatorController& c, LoadContext& ctx) {
    std::vector<std::string> path;
    const std::string fault = CompileController(c, path);
    if (!fault.empty()) FailAtPath(ctx, path, fault);
}

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    // Reached only when the value is none of the enumerators. Leaving out a default case lets
    // compilers warn when a new enumerator has no name here.
    return "?";
}

// Lists the states a name could have meant, for fault messages: states Idle and Run give "Idle",
// "Run", each in quotes, and a layer without states gives the bare word none.
std::string StateNames(const AnimatorLayer& layer) {
    std::string list;
    for (const auto& s : layer.states) list += (list.empty() ? "\"" : ", \"") + s.name + "\"";
    return list.empty() ? "none" : list;
}

// Resolves a clip named from the library; "" when it is fine.
std::string ResolveNamed(AnimationClip*& clip, const std::string& clipName) {
    // Without a name there is nothing to look up, and a clip set directly stays as it is.
    if (clipName.empty()) return "";
    const AnimationClip* named = ClipLibrary::Find(clipName);
    // A clip equal to the named one passes, so compiling a controller again, after the first pass
    // stored the library's clip here, is not taken for a conflict. This test runs before the one
    // for unknown names, so a directly set clip combined with an unknown name is reported as a
    // conflict.
    if (clip && clip != named) return "a clip by file or by \"clipName\", not both";
    // The library hands out const clips while the field is a plain pointer shared with directly
    // set clips, hence the cast.
    clip = const_cast<AnimationClip*>(named);
    if (!clip)
        return "no clip made in code is called \"" + clipName +
               "\" (known: " + ClipLibrary::Names() + ")";
    return "";
}

// Finds the clip's slot or appends one, comparing by pointer, so a clip used by several states or
// layers takes a single slot. A new clip's curves start where the previous clip's end: clips with
// 3 and 5 curves get offsets 0 and 3 and leave curveSlots at 8. The clip must not be null, since
// its curve count is read.
int ClipSlot(AnimatorController& c, const AnimationClip* clip) {
    for (size_t i = 0; i < c.clips.size(); ++i)
        if (c.clips[i] == clip) return static_cast<int>(i);
    c.clips.push_back(clip);
    c.clipCurveOffset.push_back(c.curveSlots);
    c.curveSlots += static_cast<int>(clip->curves.size());
    return static_cast<int>(c.clips.size()) - 1;
}

}  // namespace

WOBBLE_RECORD(AnimatorParameter) {
    WOBBLE_FIELD(name);
    WOBBLE_FIELD(type);
    WOBBLE_FIELD(defaultFloat);
    WOBBLE_FIELD(defaultBool);
}

// The parameter's index is not a field here because Condition derives it from the name; the slots
// and indices of the records below are likewise left to the compiler.
WOBBLE_RECORD(AnimatorCondition) {
    WOBBLE_FIELD(parameter);
    WOBBLE_FIELD(mode);
    WOBBLE_FIELD(threshold);
}

WOBBLE_RECORD(BlendChild) {
    WOBBLE_FIELD(clip);
    WOBBLE_FIELD(clipName);
    WOBBLE_FIELD(threshold);
}

WOBBLE_RECORD(AnimatorState) {
    WOBBLE_FIELD(name);
    WOBBLE_FIELD(clip);
    WOBBLE_FIELD(clipName);
    WOBBLE_FIELD(blendParameter);
    WOBBLE_FIELD(blend);
    WOBBLE_FIELD(speed);
    WOBBLE_FIELD(loop);
}

WOBBLE_RECORD(AnimatorTransition) {
    WOBBLE_FIELD(from);
    WOBBLE_FIELD(to);
    WOBBLE_FIELD(conditions);
    WOBBLE_FIELD(hasExitTime);
    WOBBLE_FIELD(exitTime);
    WOBBLE_FIELD(duration);
}

WOBBLE_RECORD(AnimatorLayer) {
    WOBBLE_FIELD(name);
    WOBBLE_FIELD(weight);
    WOBBLE_FIELD(mask);
    WOBBLE_FIELD(defaultState);
    WOBBLE_FIELD(states);
    WOBBLE_FIELD(transitions);
}

WOBBLE_RECORD(AnimatorController) {
    WOBBLE_FIELD(parameters);
    WOBBLE_FIELD(layers);
    // Attaches the compile step to the record, which is what fills in the indices, slots and loop
    // flags that no field above supplies.
    t.Check(&CheckController);
}

// Matches whole path segments, not raw text: the prefix "Hips/Spine" covers "Hips/Spine" and
// "Hips/Spine/Chest" but not "Hips/Spine2", because the character after the prefix must be a
// slash. An empty mask, or an empty prefix within it, covers everything.
bool AnimatorLayer::Covers(std::string_view path) const {
    if (mask.empty()) return true;
    for (const auto& prefix : mask) {
        if (prefix.empty()) return true;
        // The length test has to come first: with it, and with equal lengths accepted before the
        // slash is looked at, the index prefix.size() stays inside the path.
        if (path.size() >= prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
            (path.size() == prefix.size() || path[prefix.size()] == '/'))
            return true;
    }
    return false;
}

// Returns the first match, or -1. The compiler's duplicate check relies on getting the first one.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// Returns the first match, or -1, which the compiler uses to spot a parameter declared twice.
int AnimatorController::FindParameter(std::string_view paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

namespace {

// Path segments are all text, so a list position goes in as its decimal digits.
std::string Index(size_t i) {
    return std::to_string(i);
}

// One pass over a controller, phase by phase: parameters, then per layer its states, its
// default state and its transitions. Each step hands back "" or the first fault, whose
// JSON path it leaves in `path`; the order of the steps is the order faults are reported
// and clips are given slots. Steps know where they are by index and spell the path out
// only for a fault, so a sound controller compiles without building one.
class ControllerCompiler {
public:
    ControllerCompiler(AnimatorController& controller, std::vector<std::string>& faultPath)
        : c(controller), path(faultPath) {}

    std::string Run() {
        // Results of an earlier compile are dropped, so slots and offsets are counted from zero
        // and compiling again does not append to the old tables.
        path.clear();
        c.clips.clear();
        c.clipCurveOffset.clear();
        c.curveSlots = 0;
        if (std::string f = Parameters(); !f.empty()) return f;
        if (c.layers.empty()) return Fault({"layers"}, "a controller needs at least one layer");
        for (size_t l = 0; l < c.layers.size(); ++l)
            if (std::string f = Layer(l); !f.empty()) return f;
        return "";
    }

private:
    // Names every parameter once.
    std::string Parameters() {
        for (size_t p = 0; p < c.parameters.size(); ++p) {
            const std::string& name = c.parameters[p].name;
            if (name.empty())
                return Fault({"parameters", Index(p), "name"}, "a parameter needs a name");
            // The lookup returns the first parameter of that name, so a different index means an
            // earlier one has it. With "Speed" at 0 and 2, the check at 2 gets 0 and faults the
            // later declaration.
            if (c.FindParameter(name) != static_cast<int>(p))
                return Fault({"parameters", Index(p), "name"},
                             "parameter \"" + name + "\" is declared twice");
        }
        return "";
    }

    // Layer `l`: its weight, then its states, its default state and its transitions.
    std::string Layer(size_t l) {
        AnimatorLayer& layer = c.layers[l];
        // Written as a negated range so that NaN, for which every comparison is false, is refused
        // too.
        if (!(layer.weight >= 0.0f && layer.weight <= 1.0f))
            return Fault({"layers", Index(l), "weight"}, "a layer weight lies within 0 to 1");
        // Must precede DefaultState, which falls back to index 0 and so needs at least one state.
        if (layer.states.empty())
            return Fault({"layers", Index(l), "states"},
                         "layer \"" + layer.name + "\" has no states");
        for (size_t s = 0; s < layer.states.size(); ++s)
            if (std::string f = State(l, s); !f.empty()) return f;
        if (std::string f = DefaultState(l); !f.empty()) return f;
        for (size_t t = 0; t < layer.transitions.size(); ++t)
            if (std::string f = Transition(l, t); !f.empty()) return f;
        return "";
    }

    // State `s` of layer `l`: its name, speed and what it plays, and whether it loops.
    std::string State(size_t l, size_t s) {
        const AnimatorLayer& layer = c.layers[l];
        AnimatorState& st = c.layers[l].states[s];
        if (st.name.empty())
            return Fault({"layers", Index(l), "states", Index(s), "name"}, "a state needs a name");
        // The same first-match test as for parameters. Names need to be unique only within a
        // layer; another layer may reuse them.
        if (layer.FindState(st.name) != static_cast<int>(s))
            return Fault({"layers", Index(l), "states", Index(s), "name"},
                         "state \"" + st.name + "\" appears twice in layer \"" + layer.name + "\"");
        // The negated comparison catches negative speeds and NaN, and isfinite catches infinity.
        if (!(st.speed >= 0.0f) || !std::isfinite(st.speed))
            return Fault({"layers", Index(l), "states", Index(s), "speed"},
                         "a state's speed is 0 or more");
        // Resolved before the clip-or-blend test, so a clip given by its library name also counts
        // as a clip there.
        if (std::string f = ResolveNamed(st.clip, st.clipName); !f.empty())
            return Fault({"layers", Index(l), "states", Index(s), "clipName"}, f);
        if (st.clip && !st.blend.empty())
            return Fault({"layers", Index(l), "states", Index(s)},
                         "a state plays a clip or a blend, not both");
        // A state with neither clip nor blend is legal and keeps slot -1.
        st.clipSlot = st.clip ? ClipSlot(c, st.clip) : -1;
        st.blendParameterIndex = -1;
        if (!st.blend.empty()) {
            if (std::string f = Blend(l, s); !f.empty()) return f;
        } else if (!st.blendParameter.empty()) {
            return Fault({"layers", Index(l), "states", Index(s), "blend"},
                         "a blend by \"" + st.blendParameter + "\" needs clips to blend");
        }
        // A blend has been sorted by now, so its lowest threshold speaks for the whole state. With
        // children at 1 (not looping) and 0 (looping) and the loop setting Clip, the child at 0
        // comes first and the state loops. An empty state has no clip to ask and loops only when
        // set to Loop.
        const AnimationClip* first =
            st.clip ? st.clip : (st.blend.empty() ? nullptr : st.blend[0].clip);
        st.loops =
            st.loop == StateLoop::Loop || (st.loop == StateLoop::Clip && first && first->loop);
        return "";
    }

    // The 1D blend of state `s` of layer `l`: a Float parameter and children with clips,
    // sorted by distinct thresholds.
    std::string Blend(size_t l, size_t s) {
        AnimatorState& st = c.layers[l].states[s];
        const int pi = c.FindParameter(st.blendParameter);
        // A missing parameter is tested first, since -1 cannot index the list. A blend with no
        // parameter name also ends here, because Parameters has refused unnamed parameters.
        if (pi < 0 || c.parameters[pi].type != AnimatorParameterType::Float)
            return Fault({"layers", Index(l), "states", Index(s), "blendParameter"},
                         pi < 0 ? "no parameter \"" + st.blendParameter + "\" to blend by"
                                : "blend parameter \"" + st.blendParameter + "\" is a " +
                                      TypeName(c.parameters[pi].type) + ", not a Float");
        st.blendParameterIndex = pi;
        // Children are checked before the sort, while their indices still match the order they
        // were written in, so a fault's path points at the right entry.
        for (size_t b = 0; b < st.blend.size(); ++b) {
            if (std::string f = ResolveNamed(st.blend[b].clip, st.blend[b].clipName); !f.empty())
                return Fault(
                    {"layers", Index(l), "states", Index(s), "blend", Index(b), "clipName"}, f);
            if (!st.blend[b].clip)
                return Fault({"layers", Index(l), "states", Index(s), "blend", Index(b), "clip"},
                             "a blend child needs a clip");
        }
        // Sorting brings equal thresholds together, so comparing neighbours is enough: 1, 0, 1
        // becomes 0, 1, 1 and the last pair is caught. The fault names the whole blend rather than
        // a child, as positions may have moved.
        std::stable_sort(
            st.blend.begin(), st.blend.end(),
            [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
        for (size_t b = 1; b < st.blend.size(); ++b)
            if (st.blend[b].threshold == st.blend[b - 1].threshold)
                return Fault({"layers", Index(l), "states", Index(s), "blend"},
                             "two blend children share the threshold " +
                                 std::to_string(st.blend[b].threshold));
        // Slots are given only after every check of the blend has passed, and in sorted order.
        for (auto& child : st.blend) child.clipSlot = ClipSlot(c, child.clip);
        return "";
    }

    // The state layer `l` starts in: the named one, or the first.
    std::string DefaultState(size_t l) {
        AnimatorLayer& layer = c.layers[l];
        if (layer.defaultState.empty()) {
            // Index 0 exists, because Layer has already refused a layer without states.
            layer.defaultIndex = 0;
            return "";
        }
        layer.defaultIndex = layer.FindState(layer.defaultState);
        if (layer.defaultIndex < 0)
            return Fault({"layers", Index(l), "defaultState"},
                         "no state \"" + layer.defaultState + "\" in layer \"" + layer.name +
                             "\" (states: " + StateNames(layer) + ")");
        return "";
    }

    // Transition `t` of layer `l`: its two ends, its timing, and then its conditions.
    std::string Transition(size_t l, size_t t) {
        const AnimatorLayer& layer = c.layers[l];
        AnimatorTransition& tr = c.layers[l].transitions[t];
        // Tested before the state names, so "Any" here means every state even if one of them is
        // called that.
        if (tr.from == "Any") {
            tr.fromIndex = -1;
        } else {
            tr.fromIndex = layer.FindState(tr.from);
            // A failed lookup gives -1, the same value that stands for "Any". Without this fault a
            // misspelt source would become a transition out of every state.
            if (tr.fromIndex < 0)
                return Fault({"layers", Index(l), "transitions", Index(t), "from"},
                             "no state \"" + tr.from + "\" in layer \"" + layer.name +
                                 "\" (states: " + StateNames(layer) + ", or \"Any\")");
        }
        tr.toIndex = layer.FindState(tr.to);
        if (tr.toIndex < 0)
            return Fault({"layers", Index(l), "transitions", Index(t), "to"},
                         "no state \"" + tr.to + "\" in layer \"" + layer.name +
                             "\" (states: " + StateNames(layer) + ")");
        // Zero is allowed and means a cut; negative, NaN and infinite durations are refused.
        if (!(tr.duration >= 0.0f) || !std::isfinite(tr.duration))
            return Fault({"layers", Index(l), "transitions", Index(t), "duration"},
                         "a cross-fade lasts 0 seconds or more");
        // Checked only when the exit time is in use; an unused value is left alone.
        if (tr.hasExitTime && !(tr.exitTime >= 0.0f))
            return Fault({"layers", Index(l), "transitions", Index(t), "exitTime"},
                         "an exit time is 0 or more");
        if (tr.conditions.empty() && !tr.hasExitTime)
            return Fault({"layers", Index(l), "transitions", Index(t)},
                         "a transition without conditions needs an exit time, or it would fire "
                         "every frame");
        for (size_t k = 0; k < tr.conditions.size(); ++k)
            if (std::string f = Condition(l, t, k); !f.empty()) return f;
        return "";
    }

    // Condition `k` of transition `t` of layer `l` names a parameter of the kind its mode
    // tests.
    std::string Condition(size_t l, size_t t, size_t k) {
        AnimatorCondition& cond = c.layers[l].transitions[t].conditions[k];
        const int pi = c.FindParameter(cond.parameter);
        if (pi < 0)
            return Fault(
                {"layers", Index(l), "transitions", Index(t), "conditions", Index(k), "parameter"},
                "no parameter \"" + cond.parameter + "\"");
        const AnimatorParameterType type = c.parameters[pi].type;
        // Greater and Less need a Float, True and False a Bool, and Trigger a Trigger. Greater on
        // a Bool, for instance, is a fault on the condition's mode, not on its parameter.
        const bool fits =
            ((cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less) &&
             type == AnimatorParameterType::Float) ||
            ((cond.mode == ConditionMode::True || cond.mode == ConditionMode::False) &&
             type == AnimatorParameterType::Bool) ||
            (cond.mode == ConditionMode::Trigger && type == AnimatorParameterType::Trigger);
        if (!fits)
            return Fault(
                {"layers", Index(l), "transitions", Index(t), "conditions", Index(k), "mode"},
                "parameter \"" + cond.parameter + "\" is a " + TypeName(type) +
                    ", which this condition cannot test");
        // Stored only once the type fits, so in a controller that compiled this index is valid and
        // its parameter is of the kind the mode tests.
        cond.parameterIndex = pi;
        return "";
    }

    // Leaves the fault's JSON path in `path` and hands back what is wrong.
    std::string Fault(std::initializer_list<std::string> at, std::string what) {
        // Replaces the whole path rather than extending it. The caller that finds a fault gives
        // the full location, such as layers, 0, states, 2, name, and the steps above it pass the
        // text on without touching the path.
        path.assign(at);
        return what;
    }

    // Both are references to the caller's objects, so the compiler must not outlive them;
    // CompileController uses it as a temporary.
    AnimatorController& c;
    std::vector<std::string>& path;
};

}  // namespace

// Works in place and does not roll back: after a fault the controller is only partly resolved,
// with some indices and slots set and others not, so it should be used only when the result is
// empty.
std::string CompileController(AnimatorController& c, std::vector<std::string>& path) {
    return ControllerCompiler(c, path).Run();
}

// ---------------------------------------------------------------------------------------
// ControllerBuilder

ControllerBuilder& ControllerBuilder::Float(std::string name, float value) {
    // Nothing is checked while building; an empty or repeated name is reported by Build.
    m_controller.parameters.push_back(
        {std::move(name), AnimatorParameterType::Float, value, false});
    return *this;
}

ControllerBuilder& ControllerBuilder::Bool(std::string name, bool value) {
    m_controller.parameters.push_back({std::move(name), AnimatorParameterType::Bool, 0.0f, value});
    return *this;
}

ControllerBuilder& ControllerBuilder::Trigger(std::string name) {
    m_controller.parameters.push_back(
        {std::move(name), AnimatorParameterType::Trigger, 0.0f, false});
    return *this;
}

ControllerBuilder& ControllerBuilder::Layer(std::string name, float weight,
                                            std::vector<std::string> mask) {
    AnimatorLayer& l = m_controller.layers.emplace_back();
    l.name = std::move(name);
    l.weight = weight;
    l.mask = std::move(mask);
    return *this;
}

// States, transitions and a default state added before any Layer call go into an implicit layer
// named "Base". The reference is good only until another layer is added, as the list may then
// move.
AnimatorLayer& ControllerBuilder::CurrentLayer() {
    if (m_controller.layers.empty()) Layer("Base");
    return m_controller.layers.back();
}

ControllerBuilder& ControllerBuilder::State(std::string name, std::shared_ptr<AnimationClip> clip,
                                            float speed, StateLoop loop) {
    AnimatorState& s = CurrentLayer().states.emplace_back();
    s.name = std::move(name);
    // The state keeps a raw pointer, taken before the shared pointer is moved into ownedClips
    // below, which keeps the clip alive. A null clip makes an empty state that drives nothing.
    s.clip = clip.get();
    s.speed = speed;
    s.loop = loop;
    if (clip) m_controller.ownedClips.push_back(std::move(clip));
    return *this;
}

// Children may come in any order, since compiling sorts them by threshold. A child with a null
// clip is still added, so that Build reports it instead of silently dropping it.
ControllerBuilder& ControllerBuilder::BlendState(std::string name, std::string parameter,
                                                 std::vector<Child> children, float speed) {
    AnimatorState& s = CurrentLayer().states.emplace_back();
    s.name = std::move(name);
    s.blendParameter = std::move(parameter);
    s.speed = speed;
    for (auto& child : children) {
        // The raw pointer is read before the next line moves the shared one away. The slot stays
        // -1 until Blend assigns it.
        s.blend.push_back({child.clip.get(), "", child.threshold, -1});
        if (child.clip) m_controller.ownedClips.push_back(std::move(child.clip));
    }
    return *this;
}

ControllerBuilder& ControllerBuilder::DefaultState(std::string name) {
    CurrentLayer().defaultState = std::move(name);
    return *this;
}

// Names are stored unresolved, so a transition may mention states that are added to the layer
// later.
ControllerBuilder& ControllerBuilder::Transition(std::string from, std::string to, float duration,
                                                 std::vector<AnimatorCondition> conditions,
                                                 float exitTime) {
    AnimatorTransition& t = CurrentLayer().transitions.emplace_back();
    t.from = std::move(from);
    t.to = std::move(to);
    t.duration = duration;
    t.conditions = std::move(conditions);
    // The sign of the argument decides whether there is an exit time: 0.9 gives true and 0.9,
    // while the default -1 gives false and stores 1, the field's own default.
    t.hasExitTime = exitTime >= 0.0f;
    t.exitTime = exitTime >= 0.0f ? exitTime : 1.0f;
    return *this;
}

// Compiles a copy, so the builder keeps its unresolved description and can be extended and built
// again. The copy shares ownership of the clips through ownedClips, so its raw clip pointers stay
// valid after the builder is gone.
std::shared_ptr<AnimatorController> ControllerBuilder::Build(std::string* error) {
    auto c = std::make_shared<AnimatorController>(m_controller);
    std::vector<std::string> path;
    const std::string fault = CompileController(*c, path);
    if (fault.empty()) return c;
    std::string where;
    // Joins the segments with slashes, so a nameless second state in the first layer is reported
    // at /layers/0/states/1/name. A fault in the controller as a whole would leave this part
    // empty.
    for (const auto& s : path) where += "/" + s;
    const std::string msg = "animator controller: " + where + ": " + fault;
    // The caller's string is written only on failure and then replaces the log line; on success it
    // keeps whatever it held.
    if (error)
        *error = msg;
    else
        Log::Warn(msg);
    return nullptr;
}

// The index stays -1 until Build resolves the name, so a condition can be made before its
// parameter is declared. The same holds for the helpers below.
AnimatorCondition ControllerBuilder::Greater(std::string parameter, float threshold) {
    return {std::move(parameter), ConditionMode::Greater, threshold, -1};
}
AnimatorCondition ControllerBuilder::Less(std::string parameter, float threshold) {
    return {std::move(parameter), ConditionMode::Less, threshold, -1};
}
AnimatorCondition ControllerBuilder::IsTrue(std::string parameter) {
    return {std::move(parameter), ConditionMode::True, 0.0f, -1};
}
AnimatorCondition ControllerBuilder::IsFalse(std::string parameter) {
    return {std::move(parameter), ConditionMode::False, 0.0f, -1};
}
AnimatorCondition ControllerBuilder::Triggered(std::string parameter) {
    return {std::move(parameter), ConditionMode::Trigger, 0.0f, -1};
}

/*
 * Ties an animator controller to the objects below the animator and keeps the playback state that
 * game code changes. Bind resolves each clip curve to a channel, one property of one Transform,
 * and sets up parameter values and layer states in the controller's own order, so its indices work
 * on both. Binding is lazy: Awake, the parameter calls, Play, CrossFade and SetLayerWeight bind
 * when `controller` is no longer the one bound. Bones are resolved separately, on the first
 * request. Faults in names or data are logged once per animator and the call then does nothing.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationModule.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

WOBBLE_COMPONENT(Animator) {
    WOBBLE_FIELD(controller);
    WOBBLE_FIELD(skeleton);
    WOBBLE_FIELD(speed);
}

namespace {

// Gives the name getters something lasting to refer to when there is no state.
const std::string kNoName;

// Returns the property in the layout of a curve's compiled values, so object state and sampled
// curves can be mixed component by component.
Vector4 ReadChannel(const Transform& t, AnimProperty p) {
    switch (p) {
        case AnimProperty::Position:
            return Vector4(t.localPosition(), 0.0f);
        case AnimProperty::Rotation: {
            const Quaternion& q = t.localRotation();
            return {q.x, q.y, q.z, q.w};
        }
        case AnimProperty::Scale:
            return Vector4(t.localScale(), 0.0f);
        case AnimProperty::Active:
            // Reads the object's own flag, not whether its parents are active too.
            return {t.gameObject().activeSelf() ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
    }
    return Vector4(0.0f);
}

// Depth first, children in order, and the first match wins; `go` itself is not tested.
GameObject* FindByName(GameObject& go, std::string_view name) {
    for (const auto& c : go.children()) {
        if (c->name() == name) return c.get();
        if (GameObject* found = FindByName(*c, name)) return found;
    }
    return nullptr;
}

}  // namespace

// Joining the module is what gets this animator evaluated each frame. Without a module it still
// binds, so parameters and states can be set.
void Animator::Awake() {
    if (auto* module = Engine::Current().Module<AnimationModule>())
        module->Add(this);
    else
        Log::Warn("Animator on " + gameObject().Path() +
                  ": the engine has no animation module, so nothing will animate");
    // Game code may have played a state before the object first woke; keep it.
    if (m_bound != controller || !m_bindTried) Bind();
}

void Animator::OnDestroy() {
    // The engine may already be gone when the object is destroyed, hence the lookup that tolerates
    // null. Leaving the module matters because it holds plain pointers.
    if (Engine* e = Engine::CurrentOrNull())
        if (auto* module = e->Module<AnimationModule>()) module->Remove(this);
}

void Animator::SetController(AnimatorController* c) {
    controller = c;
    // Binds even when `c` is the controller already in use, which puts parameters, states and
    // layer weights back to their defaults.
    Bind();
}

void Animator::SetSkeleton(Skeleton* s) {
    skeleton = s;
    // The bones are looked up again at the next GetBoneTransform, not here.
    m_bonesBound = false;
}

void Animator::Complain(std::string_view what, std::string_view name, int layer) const {
    // Compared piece by piece: game code may repeat a bad name every frame, and that must
    // not cost an allocation each time.
    for (const auto& c : m_complaints)
        if (c.layer == layer && c.what == what && c.name == name) return;
    // Remembered for the animator's lifetime; Bind does not clear the list, so changing
    // controllers does not repeat old messages.
    m_complaints.push_back({std::string(what), std::string(name), layer});
    std::string line = "Animator on " + gameObject().Path() + ": " + std::string(what);
    if (!name.empty()) line += "\"" + std::string(name) + "\"";
    // With a name this reads: no state "Run" on layer 1. Without one the number follows directly:
    // no layer 3.
    if (layer != kNoLayer) line += (name.empty() ? " " : " on layer ") + std::to_string(layer);
    Log::Warn(line);
}

bool Animator::Bind() {
    // Both are set before the null check, so an animator without a controller counts as bound to
    // nothing and is not bound again on every call.
    m_bindTried = true;
    m_bound = controller;
    m_channels.clear();
    m_curveChannel.clear();
    m_layerMask.clear();
    m_params.clear();
    m_layers.clear();
    if (!m_bound) return false;
    const AnimatorController& c = *m_bound;

    std::vector<std::string> channelPaths;
    // -1 marks a curve that drives nothing; it stays for curves whose object is missing.
    m_curveChannel.assign(static_cast<size_t>(c.curveSlots), -1);
    for (size_t slot = 0; slot < c.clips.size(); ++slot) {
        const AnimationClip& clip = *c.clips[slot];
        for (size_t i = 0; i < clip.curves.size(); ++i) {
            const AnimationCurve& curve = clip.curves[i];
            Transform* target = curve.path.empty() ? &transform() : transform().Find(curve.path);
            if (!target) {
                Complain("clip \"" + clip.name + "\" animates a missing object ", curve.path);
                // Just this curve is dropped; the clip's other curves still bind.
                continue;
            }
            int ch = -1;
            // Clips that animate the same property of the same object share a channel, so two
            // clips turning "Hips" meet in one value that can be blended. The search is linear,
            // but it runs at bind time and not every frame.
            for (size_t k = 0; k < m_channels.size(); ++k)
                if (m_channels[k].target == target && m_channels[k].property == curve.property)
                    ch = static_cast<int>(k);
            if (ch < 0) {
                ch = static_cast<int>(m_channels.size());
                // The third member is the object's value at this moment. A later Bind takes it
                // from whatever pose the object has then.
                m_channels.push_back(
                    {target, curve.property, ReadChannel(*target, curve.property)});
                channelPaths.push_back(curve.path);
            }
            // Curves of all clips lie in one flat array: a clip with offset 5 keeps its curve 2 at
            // index 7.
            m_curveChannel[static_cast<size_t>(c.clipCurveOffset[slot]) + i] = ch;
        }
    }
    const size_t n = m_channels.size();
    // One row per layer, one column per channel: with 3 channels, layer 1 and channel 2 meet at 1
    // * 3 + 2 = 5.
    m_layerMask.assign(c.layers.size() * n, 0.0f);
    for (size_t l = 0; l < c.layers.size(); ++l)
        for (size_t ch = 0; ch < n; ++ch)
            m_layerMask[l * n + ch] = c.layers[l].Covers(channelPaths[ch]) ? 1.0f : 0.0f;
    // All four buffers need exactly one entry per channel, so they are resized together whenever
    // the channels change.
    m_pose.assign(n, Vector4(0.0f));
    m_a = m_pose;
    m_b = m_pose;
    m_scratch = m_pose;

    // All three parameter types share one float array: floats as they are, bools as 1 or 0, and
    // triggers starting unset at 0.
    for (const auto& p : c.parameters)
        m_params.push_back(p.type == AnimatorParameterType::Float                   ? p.defaultFloat
                           : p.type == AnimatorParameterType::Bool && p.defaultBool ? 1.0f
                                                                                    : 0.0f);
    // Every layer restarts in its default state with the controller's weight, so weights set
    // before a rebind are lost.
    for (const auto& layer : c.layers) {
        LayerState ls;
        ls.current = layer.defaultIndex;
        ls.weight = layer.weight;
        m_layers.push_back(ls);
    }
    return true;
}

// A skeleton's mapping takes precedence. A mapped path that is missing leaves the bone null
// without trying the name; unmapped bones are searched for by name. Nulls are cached too, so an
// object added later is not found until SetSkeleton asks for a new search.
void Animator::BindBones() {
    m_bonesBound = true;
    for (int b = 0; b < kHumanBoneCount; ++b) {
        m_bones[b] = nullptr;
        const auto bone = static_cast<HumanBone>(b);
        const SkeletonBone* mapped = nullptr;
        if (skeleton)
            for (const auto& sb : skeleton->bones)
                if (sb.bone == bone) mapped = &sb;
        if (mapped) {
            m_bones[b] = transform().Find(mapped->path);
            if (!m_bones[b])
                Complain("the skeleton maps a bone to a missing object ", mapped->path);
        } else if (GameObject* go = FindByName(gameObject(), HumanBoneName(bone))) {
            m_bones[b] = &go->transform();
        }
    }
}

Transform* Animator::GetBoneTransform(HumanBone bone) {
    const int b = static_cast<int>(bone);
    // The range check keeps a value cast from outside the enumeration from indexing past m_bones.
    if (b < 0 || b >= kHumanBoneCount) return nullptr;
    if (!m_bonesBound) BindBones();
    return m_bones[b];
}

// --- Parameters -------------------------------------------------------------------------

int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type) const {
    // Getters are const but may be the first call to need the binding, hence the cast.
    if (m_bound != controller || !m_bindTried) const_cast<Animator*>(this)->Bind();
    if (!m_bound) {
        Complain("no controller, so no parameter ", name);
        return -1;
    }
    const int i = m_bound->FindParameter(name);
    if (i < 0) {
        Complain("no parameter ", name);
        return -1;
    }
    // The type must match exactly: SetBool on a trigger is reported and ignored, although both are
    // stored as 0 or 1.
    if (m_bound->parameters[static_cast<size_t>(i)].type != type) {
        Complain(type == AnimatorParameterType::Float  ? "not a Float parameter: "
                 : type == AnimatorParameterType::Bool ? "not a Bool parameter: "
                                                       : "not a Trigger parameter: ",
                 name);
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = ParameterIndex(name, AnimatorParameterType::Float);
    if (i >= 0) m_params[static_cast<size_t>(i)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Float);
    // An unknown or mistyped name reads as 0, the same as a parameter that really is 0; the log
    // entry tells them apart.
    return i >= 0 ? m_params[static_cast<size_t>(i)] : 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = ParameterIndex(name, AnimatorParameterType::Bool);
    if (i >= 0) m_params[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Bool);
    return i >= 0 && m_params[static_cast<size_t>(i)] != 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    const int i = ParameterIndex(name, AnimatorParameterType::Trigger);
    // A set trigger is a flag, not a count: setting it twice before it is cleared is the same as
    // once.
    if (i >= 0) m_params[static_cast<size_t>(i)] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
    const int i = ParameterIndex(name, AnimatorParameterType::Trigger);
    if (i >= 0) m_params[static_cast<size_t>(i)] = 0.0f;
}

// --- States -----------------------------------------------------------------------------

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (m_bound != controller || !m_bindTried) Bind();
    if (!m_bound) {
        Complain("no controller, so no state ", state);
        return;
    }
    // A negative `layer` searches all layers from the first and stops at the first one that has
    // the state; otherwise just the given layer is tried.
    for (size_t l = 0; l < m_layers.size(); ++l) {
        if (layer >= 0 && static_cast<size_t>(layer) != l) continue;
        const int s = m_bound->layers[l].FindState(state);
        if (s < 0) continue;
        LayerState& ls = m_layers[l];
        ls.current = s;
        ls.time = normalizedTime;
        // Cancels a fade in progress, so the new state takes over at once.
        ls.next = -1;
        return;
    }
    Complain("no state ", state, layer >= 0 ? layer : kNoLayer);
}

void Animator::CrossFade(std::string_view state, float fixedSeconds, int layer) {
    if (m_bound != controller || !m_bindTried) Bind();
    if (!m_bound) {
        Complain("no controller, so no state ", state);
        return;
    }
    for (size_t l = 0; l < m_layers.size(); ++l) {
        if (layer >= 0 && static_cast<size_t>(layer) != l) continue;
        const int s = m_bound->layers[l].FindState(state);
        if (s < 0) continue;
        // Layer choice works as in Play; what differs is that the current state goes on while the
        // new one fades in.
        StartFade(static_cast<int>(l), s, fixedSeconds);
        return;
    }
    Complain("no state ", state, layer >= 0 ? layer : kNoLayer);
}

void Animator::StartFade(int layer, int state, float seconds) {
    LayerState& ls = m_layers[static_cast<size_t>(layer)];
    // Zero, negative and NaN durations all switch at once, so a stored fadeDuration is above zero.
    if (!(seconds > 0.0f)) {
        ls.current = state;
        ls.time = 0.0f;
        ls.next = -1;
        return;
    }
    // A fade interrupted past its middle starts the new one from where it was heading.
    if (ls.next >= 0 && ls.fadeElapsed * 2.0f > ls.fadeDuration) {
        // A 0.4 s fade interrupted at 0.3 s passes the test (0.6 > 0.4) and its target becomes the
        // current state at the time it had reached. At 0.1 s it fails (0.2), so the old state
        // stays and the half-arrived one is dropped.
        ls.current = ls.next;
        ls.time = ls.nextTime;
    }
    ls.next = state;
    ls.nextTime = 0.0f;
    ls.fadeElapsed = 0.0f;
    ls.fadeDuration = seconds;
}

// During a fade this is still the state being left. The reference points into the controller, so
// copy the name if it must outlive that.
const std::string& Animator::GetCurrentStateName(int layer) const {
    if (!m_bound || layer < 0 || static_cast<size_t>(layer) >= m_layers.size()) return kNoName;
    const LayerState& ls = m_layers[static_cast<size_t>(layer)];
    return ls.current >= 0 ? m_bound->layers[static_cast<size_t>(layer)]
                                 .states[static_cast<size_t>(ls.current)]
                                 .name
                           : kNoName;
}

const std::string& Animator::GetNextStateName(int layer) const {
    if (!m_bound || layer < 0 || static_cast<size_t>(layer) >= m_layers.size()) return kNoName;
    const LayerState& ls = m_layers[static_cast<size_t>(layer)];
    return ls.next >= 0 ? m_bound->layers[static_cast<size_t>(layer)]
                              .states[static_cast<size_t>(ls.next)]
                              .name
                        : kNoName;
}

bool Animator::IsInState(int layer, std::string_view state) const {
    const std::string& name = GetCurrentStateName(layer);
    // The empty check makes a layer without a state match nothing, not even an empty name.
    return !name.empty() && name == state;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < m_layers.size() &&
           m_layers[static_cast<size_t>(layer)].next >= 0;
}

float Animator::GetNormalizedTime(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= m_layers.size()) return 0.0f;
    // Belongs to the current state; the incoming state's time during a fade is kept apart in
    // nextTime.
    return m_layers[static_cast<size_t>(layer)].time;
}

int Animator::GetLayerIndex(std::string_view name) const {
    // Does not bind, so before the first Bind every name gives -1.
    if (!m_bound) return -1;
    for (size_t l = 0; l < m_bound->layers.size(); ++l)
        if (m_bound->layers[l].name == name) return static_cast<int>(l);
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Binding comes first because it resets the weights; a later bind would overwrite the one set
    // here.
    if (m_bound != controller || !m_bindTried) Bind();
    if (layer < 0 || static_cast<size_t>(layer) >= m_layers.size()) {
        Complain("no layer", "", layer);
        return;
    }
    // Kept within 0 to 1, so 1.5 is stored as 1.
    m_layers[static_cast<size_t>(layer)].weight = Math::Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= m_layers.size()) return 0.0f;
    return m_layers[static_cast<size_t>(layer)].weight;
}

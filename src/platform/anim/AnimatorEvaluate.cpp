// The Animator's frame: advancing time, transitions, sampling and blending, and writing
// the pose. Buffers are sized when the animator binds, so none of this allocates.

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

namespace {

// Channels store a rotation as x, y, z, w, while the quaternion constructor takes w first.
Quaternion AsQuat(const Vector4& v) {
    return Quaternion(v.w, v.x, v.y, v.z);
}

// Blends one channel from `a` towards `b`. Weights at or beyond the ends return an input
// untouched, so no rounding creeps in. Rotations are slerped, an on/off value switches at the
// halfway point, and the rest is linear: from 2 to 6 at 0.25 gives 3.
Vector4 MixChannel(AnimProperty p, const Vector4& a, const Vector4& b, float w) {
    if (w >= 1.0f) return b;
    if (w <= 0.0f) return a;
    switch (p) {
        case AnimProperty::Rotation: {
            const Quaternion q = glm::slerp(AsQuat(a), AsQuat(b), w);
            return {q.x, q.y, q.z, q.w};
        }
        case AnimProperty::Active:
            return w >= 0.5f ? b : a;
        default:
            return a + (b - a) * w;
    }
}

// The part of a normalised time within its current pass: 2.25 gives 0.25.
float Fraction(float x) {
    return x - std::floor(x);
}

}  // namespace

// --- Evaluation -------------------------------------------------------------------------

float Animator::StateLength(const AnimatorState& s) const {
    // Seconds one pass of the state takes, which Advance divides by. For a blend it follows the
    // parameter: lengths 1.0 and 0.6 at thresholds 0 and 2, with the parameter at 0.5, give a
    // weight of 0.25 and a length of 0.9.
    if (s.clip) return s.clip->length;
    // An empty state counts as one second long, so its time still advances and exit times work.
    // This test also protects the front() and back() calls below.
    if (s.blend.empty()) return 1.0f;
    const float p = m_params[static_cast<size_t>(s.blendParameterIndex)];
    if (p <= s.blend.front().threshold) return s.blend.front().clip->length;
    if (p >= s.blend.back().threshold) return s.blend.back().clip->length;
    for (size_t i = 0; i + 1 < s.blend.size(); ++i)
        if (p < s.blend[i + 1].threshold) {
            const float w =
                (p - s.blend[i].threshold) / (s.blend[i + 1].threshold - s.blend[i].threshold);
            return Math::Lerp(s.blend[i].clip->length, s.blend[i + 1].clip->length, w);
        }
    return s.blend.back().clip->length;
}

// Times are counted in passes, not seconds, and are not wrapped. With dt 0.1, a state speed of 2
// and a clip of 0.5 seconds, the time grows by 0.4.
void Animator::Advance(int layer, float dt) {
    LayerState& ls = m_layers[static_cast<size_t>(layer)];
    const AnimatorLayer& def = m_bound->layers[static_cast<size_t>(layer)];
    const float step = dt * speed;
    if (ls.current >= 0) {
        const AnimatorState& s = def.states[static_cast<size_t>(ls.current)];
        ls.time += step * s.speed / StateLength(s);
    }
    if (ls.next >= 0) {
        const AnimatorState& s = def.states[static_cast<size_t>(ls.next)];
        ls.nextTime += step * s.speed / StateLength(s);
        // The fade runs on the animator's speed alone; a state's own speed does not shorten or
        // stretch it.
        ls.fadeElapsed += step;
        if (ls.fadeElapsed >= ls.fadeDuration) {
            ls.current = ls.next;
            // The incoming state has been playing during the fade, so its time is carried over;
            // starting from 0 would make it jump.
            ls.time = ls.nextTime;
            ls.next = -1;
        }
    }
}

// Only reads the parameters. Triggers are cleared by the caller once every condition holds, so a
// trigger is not lost when another condition fails. An empty list holds.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const float v = m_params[static_cast<size_t>(c.parameterIndex)];
        switch (c.mode) {
            case ConditionMode::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case ConditionMode::Less:
                if (!(v < c.threshold)) return false;
                break;
            case ConditionMode::True:
            case ConditionMode::Trigger:
                if (v == 0.0f) return false;
                break;
            case ConditionMode::False:
                if (v != 0.0f) return false;
                break;
        }
    }
    return true;
}

// Takes at most one transition per call, the first in list order that qualifies, so the order in
// the controller is the priority.
void Animator::RunTransitions(int layer) {
    LayerState& ls = m_layers[static_cast<size_t>(layer)];
    const AnimatorLayer& def = m_bound->layers[static_cast<size_t>(layer)];
    for (const auto& t : def.transitions) {
        if (t.fromIndex < 0) {
            // An "Any" transition may interrupt a running fade, whereas one with a named source
            // waits until the fade is over.
            if (t.toIndex == ls.current || t.toIndex == ls.next) continue;
        } else if (ls.next >= 0 || t.fromIndex != ls.current) {
            continue;
        }
        if (t.hasExitTime) {
            if (ls.current < 0) continue;
            const AnimatorState& s = def.states[static_cast<size_t>(ls.current)];
            // A looping state with an exit time below 1 tests the position within the pass: at
            // 0.9, a time of 3.95 qualifies and 4.2 does not. Otherwise the total counts, so an
            // exit time of 2 waits for two full passes.
            const bool reached = s.loops && t.exitTime < 1.0f ? Fraction(ls.time) >= t.exitTime
                                                              : ls.time >= t.exitTime;
            if (!reached) continue;
        }
        if (!ConditionsHold(t)) continue;
        // Evaluate runs the layers in order, so a trigger used up here is already unset for the
        // layers after this one.
        for (const auto& c : t.conditions)
            if (c.mode == ConditionMode::Trigger)
                m_params[static_cast<size_t>(c.parameterIndex)] = 0.0f;
        StartFade(layer, t.toIndex, t.duration);
        return;
    }
}

void Animator::SampleClip(int clipSlot, float seconds, std::vector<Vector4>& out) const {
    const AnimationClip& clip = *m_bound->clips[static_cast<size_t>(clipSlot)];
    const int offset = m_bound->clipCurveOffset[static_cast<size_t>(clipSlot)];
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        // The clip's curves occupy consecutive entries from its offset: with offset 3, curve 2
        // reads entry 5. A negative channel is skipped, and channels the clip does not drive keep
        // what `out` held.
        const int ch = m_curveChannel[static_cast<size_t>(offset) + i];
        if (ch >= 0) out[static_cast<size_t>(ch)] = clip.curves[i].Sample(seconds);
    }
}

void Animator::SampleState(const AnimatorState& s, float normalizedTime,
                           std::vector<Vector4>& out) {
    // A state that does not loop stays at its end once its time passes 1.
    const float phase = s.loops ? Fraction(normalizedTime) : Math::Clamp01(normalizedTime);
    if (s.clip) {
        SampleClip(s.clipSlot, phase * s.clip->length, out);
        return;
    }
    if (s.blend.empty()) return;
    const float p = m_params[static_cast<size_t>(s.blendParameterIndex)];
    size_t a = 0, b = 0;
    float w = 0.0f;
    if (p <= s.blend.front().threshold) {
        a = b = 0;
    } else if (p >= s.blend.back().threshold) {
        a = b = s.blend.size() - 1;
    } else {
        for (size_t i = 0; i + 1 < s.blend.size(); ++i)
            if (p < s.blend[i + 1].threshold) {
                a = i;
                b = i + 1;
                w = (p - s.blend[i].threshold) / (s.blend[i + 1].threshold - s.blend[i].threshold);
                break;
            }
    }
    const BlendChild& ca = s.blend[a];
    if (a == b || w <= 0.0f) {
        SampleClip(ca.clipSlot, phase * ca.clip->length, out);
        return;
    }
    const BlendChild& cb = s.blend[b];
    // The second child starts from the same underlying values as the first, so a channel driven by
    // just one child blends against those values. The copy must be made before the first sample
    // overwrites `out`.
    m_scratch = out;
    SampleClip(ca.clipSlot, phase * ca.clip->length, out);
    // Both children use the same phase, which keeps clips of different lengths in step: at phase
    // 0.5, lengths of 1.0 and 0.6 are sampled at 0.5 and 0.3 seconds.
    SampleClip(cb.clipSlot, phase * cb.clip->length, m_scratch);
    Mix(out, m_scratch, w);
}

void Animator::Mix(std::vector<Vector4>& into, const std::vector<Vector4>& from, float w) const {
    for (size_t ch = 0; ch < m_channels.size(); ++ch)
        into[ch] = MixChannel(m_channels[ch].property, into[ch], from[ch], w);
}

void Animator::Evaluate(float dt) {
    // Must come first: the channel, mask and curve tables used below belong to one particular
    // controller.
    if (m_bound != controller || !m_bindTried) Bind();
    if (!m_bound) return;
    const size_t n = m_channels.size();
    for (size_t l = 0; l < m_layers.size(); ++l) {
        Advance(static_cast<int>(l), dt);
        RunTransitions(static_cast<int>(l));
    }
    // Starting from rest each frame means that a channel no layer drives any more returns to its
    // rest value.
    for (size_t ch = 0; ch < n; ++ch) m_pose[ch] = m_channels[ch].rest;
    for (size_t l = 0; l < m_layers.size(); ++l) {
        const LayerState& ls = m_layers[l];
        const AnimatorLayer& def = m_bound->layers[l];
        // The base layer always counts fully: it is the pose the others lie over.
        const float weight = l == 0 ? 1.0f : ls.weight;
        // A silent layer is skipped only here; its time has advanced and its transitions have run
        // above, so it is up to date when its weight rises.
        if (weight <= 0.0f) continue;
        // Each layer samples over the pose built so far. Channels its state leaves alone then
        // equal that pose, and mixing them in changes nothing.
        m_a = m_pose;
        if (ls.current >= 0) SampleState(def.states[static_cast<size_t>(ls.current)], ls.time, m_a);
        if (ls.next >= 0) {
            m_b = m_pose;
            SampleState(def.states[static_cast<size_t>(ls.next)], ls.nextTime, m_b);
            Mix(m_a, m_b, Math::Clamp01(ls.fadeElapsed / ls.fadeDuration));
        }
        // The mask holds one row of n channels per layer: with 10 channels, layer 2 starts at
        // entry 20.
        const float* mask = m_layerMask.data() + l * n;
        for (size_t ch = 0; ch < n; ++ch) {
            const float w = weight * mask[ch];
            if (w > 0.0f) m_pose[ch] = MixChannel(m_channels[ch].property, m_pose[ch], m_a[ch], w);
        }
    }
    WritePose();
}

void Animator::WritePose() {
    // Each value is compared before it is set, so objects whose pose has not changed get no setter
    // call.
    for (size_t ch = 0; ch < m_channels.size(); ++ch) {
        Transform& t = *m_channels[ch].target;
        const Vector4& v = m_pose[ch];
        switch (m_channels[ch].property) {
            case AnimProperty::Position: {
                const Vector3 p(v);
                if (t.localPosition() != p) t.SetLocalPosition(p);
                break;
            }
            case AnimProperty::Rotation: {
                const Quaternion q = AsQuat(v);
                if (t.localRotation() != q) t.SetLocalRotation(q);
                break;
            }
            case AnimProperty::Scale: {
                const Vector3 s(v);
                if (t.localScale() != s) t.SetLocalScale(s);
                break;
            }
            case AnimProperty::Active: {
                const bool on = v.x >= 0.5f;
                if (t.gameObject().activeSelf() != on) t.gameObject().SetActive(on);
                break;
            }
        }
    }
}

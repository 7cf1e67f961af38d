/*
 * Supplies the parts that sounds are built from. Osc, Noise, OnePole and PluckEnv keep state and
 * move on one sample per call, while Pluck, Tail and Glide depend only on the time passed in.
 * Phase is counted in turns, 1.0 being a full cycle.
 */
#include "platform/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace synth {

namespace {
const float* MakeSineTable() {
    // The extra entry closes the cycle, so the point after the last step needs no wrapping.
    static float table[kSineTable + 1];
    for (int i = 0; i <= kSineTable; ++i)
        table[i] = static_cast<float>(std::sin(kTwoPi * i / kSineTable));
    return table;
}
}  // namespace

// Filled during static initialization, so synthesis must not run from another file's static
// initializer.
const float* const kSineValues = MakeSineTable();

double NoteHz(double midi) {
    // Note 69 is 440 Hz and 12 notes double it: note 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

int Frames(double seconds) {
    return std::max(1, static_cast<int>(std::lround(seconds * kRate)));
}

float Noise::Next() {
    // These shifts turn zero into zero, so the state must never be 0.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // The top 24 bits fit a float exactly and give -1 up to just under 1.
    return static_cast<float>(m_state >> 8) / static_cast<float>(1 << 23) - 1.0f;
}

double Osc::Step(double hz) {
    const double p = m_phase;
    m_phase += hz / kRate;
    m_phase -= std::floor(m_phase);
    return p;
}

float Osc::Sine(double hz) {
    return synth::Sine(Step(hz));
}

float Osc::Triangle(double hz) {
    const double p = Step(hz);
    // Odd harmonics at 1/n^2, alternating: a triangle without the sharp corners.
    return 0.81f * (synth::Sine(p) - synth::Sine(3 * p) / 9.0f + synth::Sine(5 * p) / 25.0f);
}

float Osc::SoftSquare(double hz) {
    const double p = Step(hz);
    return 0.9f * (synth::Sine(p) + synth::Sine(3 * p) / 3.0f + synth::Sine(5 * p) / 5.0f);
}

float OnePole::Lowpass(float x, double cutoffHz) {
    if (cutoffHz != m_cutoff) {
        m_cutoff = cutoffHz;
        m_a = static_cast<float>(1.0 - std::exp(-kTwoPi * std::max(cutoffHz, 1.0) / kRate));
    }
    // Moves a fraction m_a of the way to the input, so a low cutoff follows slowly.
    m_z += m_a * (x - m_z);
    return m_z;
}

PluckEnv::PluckEnv(double attack, double decay)
    : m_attackFrames(std::max(1, static_cast<int>(attack * kRate))),
      m_factor(std::exp(-1.0 / (decay * kRate))) {}

float PluckEnv::Next() {
    // The attack climbs from 0 and stops short of 1; the first decay sample supplies the peak.
    if (m_n < m_attackFrames) return static_cast<float>(m_n++) / static_cast<float>(m_attackFrames);
    const float v = static_cast<float>(m_value);
    m_value *= m_factor;
    return v;
}

float Pluck(double t, double attack, double decay) {
    if (t < 0.0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

float Tail(double t, double length, double fade) {
    const double left = length - t;
    if (left <= 0.0) return 0.0f;
    return left >= fade ? 1.0f : static_cast<float>(left / fade);
}

double Glide(double t, double a, double b, double time) {
    if (t >= time) return b;
    // The ratio needs a and b to be nonzero and of the same sign.
    return a * std::pow(b / a, t / time);
}

void Normalize(std::vector<float>& samples, float peak) {
    float m = 0.0f;
    for (float s : samples) m = std::max(m, std::fabs(s));
    // Silence is left alone, as scaling it would divide by zero.
    if (m <= 0.0f) return;
    const float k = peak / m;
    for (float& s : samples) s *= k;
}

std::unique_ptr<AudioClip> MakeClip(std::string_view name, int channels,
                                    std::vector<float> samples) {
    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    clip->channels = channels;
    clip->samples = std::move(samples);
    return clip;
}

}  // namespace synth

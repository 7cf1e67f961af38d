#pragma once
// Small building blocks for making the game's sounds: oscillators, noise, filters,
// envelopes and note tables. Everything is deterministic (noise included, from its seed).
// Platform-internal, used by SoundBank.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace synth {

inline constexpr double kRate = AudioClip::kFrequency;
inline constexpr double kTwoPi = 6.283185307179586;

// sin(2 pi cycles), from a table: the music makes millions of these.
inline constexpr int kSineTable = 4096;
extern const float* const kSineValues;  // kSineTable + 1 entries
inline float Sine(double cycles) {
    const double f = cycles - static_cast<double>(static_cast<long long>(cycles)) + 1.0;
    const double x = (f - static_cast<double>(static_cast<long long>(f))) * kSineTable;
    const int i = static_cast<int>(x);
    const float frac = static_cast<float>(x - i);
    return kSineValues[i] + (kSineValues[i + 1] - kSineValues[i]) * frac;
}
// Frequency of a MIDI note (69 = A4 = 440 Hz).
double NoteHz(double midi);
int Frames(double seconds);

// White noise in [-1, 1).
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    float Next();

private:
    uint32_t m_state;
};

// An oscillator whose frequency may change every sample (sweeps, vibrato).
class Osc {
public:
    float Sine(double hz);
    // Softened shapes: a few harmonics only, so high notes do not fizz.
    float Triangle(double hz);
    float SoftSquare(double hz);
    double phase() const { return m_phase; }

private:
    double Step(double hz);
    double m_phase = 0.0;
};

// One-pole low-pass; the high-pass is what the low-pass takes away.
class OnePole {
public:
    float Lowpass(float x, double cutoffHz);
    float Highpass(float x, double cutoffHz) { return x - Lowpass(x, cutoffHz); }

private:
    float m_z = 0.0f;
    // The coefficient of the last cutoff: most filters keep theirs, and exp is not cheap.
    double m_cutoff = -1.0;
    float m_a = 0.0f;
};

// Pluck() one sample at a time, by multiplication: for long notes in the music.
class PluckEnv {
public:
    PluckEnv(double attack, double decay);
    float Next();

private:
    int m_attackFrames;
    int m_n = 0;
    double m_value = 1.0;
    double m_factor;
};

// 0 -> 1 over `attack` seconds, then exp(-(t - attack) / decay).
float Pluck(double t, double attack, double decay);
// Linear fade to 0 over the last `fade` seconds of `length`.
float Tail(double t, double length, double fade);
// Exponential glide from a to b over `time` seconds (then b).
double Glide(double t, double a, double b, double time);

// Scales so the loudest sample is `peak`.
void Normalize(std::vector<float>& samples, float peak);
std::unique_ptr<AudioClip> MakeClip(std::string_view name, int channels,
                                    std::vector<float> samples);

}  // namespace synth

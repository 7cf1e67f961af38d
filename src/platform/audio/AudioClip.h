#pragma once
// A sound: float samples at 48 kHz, mono or stereo. Clips are shared by name: the engine's
// audio module holds one of each ("jump", "music_level", ...), and every source and field
// that names it points at that one.
//
// In scene data a clip field names the clip: "JumpSound": {"clip": "jump"} (or null). An
// unknown name stops the load with the list of the clips there are.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene/FieldTraits.h"

struct AudioClip {
    static constexpr int kFrequency = 48000;

    std::string name;
    // 1 (mono) or 2 (stereo, interleaved left, right).
    int channels = 1;
    // Samples, each -1..1; channels * frames() of them.
    std::vector<float> samples;
    // A clip not made yet (the music of a run that plays nothing, AudioModule): no samples,
    // and this many frames once made, so its length and how long it plays stay right.
    int pendingFrames = 0;

    bool pending() const { return samples.empty() && pendingFrames > 0; }
    // Sample frames (one sample per channel each).
    int frames() const {
        if (pending()) return pendingFrames;
        return channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    }
    // Seconds.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(kFrequency); }
};

template <>
struct FieldTraits<AudioClip*> {
    static std::string Name() { return "audio clip"; }
    static void Read(AudioClip*& out, const nlohmann::json& j, LoadContext& ctx);
    static void Write(AudioClip* const& v, nlohmann::json& out);
};

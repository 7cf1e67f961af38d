#pragma once
// An engine with audio on the null device, and clips whose rendered level is easy to read:
// a constant clip of value v renders v times the gains, sample for sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

inline std::unique_ptr<AudioClip> ConstantClip(std::string name, float value, float seconds,
                                               int channels = 1) {
    auto c = std::make_unique<AudioClip>();
    c->name = std::move(name);
    c->channels = channels;
    c->samples.assign(static_cast<size_t>(channels * std::lround(seconds * AudioClip::kFrequency)),
                      value);
    return c;
}

// Loudest sample (either channel) of out[from ..] in frames.
inline float Peak(const std::vector<float>& out, int fromFrame = 0) {
    float m = 0.0f;
    for (size_t i = static_cast<size_t>(2 * fromFrame); i < out.size(); ++i)
        m = std::max(m, std::fabs(out[i]));
    return m;
}

class AudioTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        engine = std::make_unique<Engine>();
        AddAudioModules(*engine, false);
        audio = AudioModule::Of(*engine);
        ASSERT_NE(audio, nullptr);
        ASSERT_NE(audio->nullDevice(), nullptr);
        audio->AddClip(ConstantClip("tone", 0.5f, 0.1f));
        audio->AddClip(ConstantClip("quarter", 0.25f, 0.1f));
        tone = audio->clip("tone");
        quarter = audio->clip("quarter");
    }

    AudioSource* MakeSource(const char* name, AudioClip* clip, GameObject* parent = nullptr) {
        GameObject* go = engine->CreateObject(name, parent);
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        return s;
    }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Frame(kDt);
    }

    // The next `frames` frames, mixed by hand.
    std::vector<float> Render(int frames) {
        std::vector<float> out;
        audio->nullDevice()->Render(out, frames);
        return out;
    }

    std::unique_ptr<Engine> engine;
    AudioModule* audio = nullptr;
    AudioClip* tone = nullptr;
    AudioClip* quarter = nullptr;
};

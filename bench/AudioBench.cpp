// What the game's sounds cost: making each synthesised clip (they are made on first use,
// so a scene that names a clip pays for it while loading), and mixing a busy moment (what the
// sound card's thread does every ~11 ms).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundBank.h"

namespace {

void BM_SynthesiseClip(benchmark::State& state, std::string name) {
    for (auto _ : state) {
        auto clip = SoundBank::Make(name);
        benchmark::DoNotOptimize(clip->samples.data());
    }
}

void BM_SynthesiseWholeBank(benchmark::State& state) {
    for (auto _ : state)
        for (std::string_view name : SoundBank::Names()) {
            auto clip = SoundBank::Make(name);
            benchmark::DoNotOptimize(clip->samples.data());
        }
}
BENCHMARK(BM_SynthesiseWholeBank)->Unit(benchmark::kMillisecond);

// One device buffer (512 frames) with every voice busy: one looping music track, the rest
// one-shots at odd pitches.
void BM_MixFullVoices(benchmark::State& state) {
    const auto music = SoundBank::Make("music_level");
    const auto step = SoundBank::Make("splash");
    AudioMixer mixer;
    AudioMixer::PlayRequest r;
    r.clip = music.get();
    r.loop = true;
    r.group = AudioGroup::Music;
    mixer.Play(r);
    r.clip = step.get();
    r.loop = true;  // keeps every voice busy for the whole run
    r.group = AudioGroup::SFX;
    for (int i = 1; i < mixer.voiceCount(); ++i) {
        r.pitch = 0.7f + 0.01f * static_cast<float>(i);
        mixer.Play(r);
    }
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        mixer.Render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_MixFullVoices)->Unit(benchmark::kMicrosecond);

[[maybe_unused]] const bool kRegistered = [] {
    for (std::string_view name : SoundBank::Names())
        benchmark::RegisterBenchmark(("BM_SynthesiseClip/" + std::string(name)).c_str(),
                                     BM_SynthesiseClip, std::string(name))
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

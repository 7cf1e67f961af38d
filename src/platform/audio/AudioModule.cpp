/*
 * Connects the game's mixer to a sound device, hands out clips by name, and reads and writes the
 * clip and mixer fields of scene data. With an open SDL device, samples are pulled on the device's
 * thread; otherwise a null device moves the mixer along from OnLateUpdate, so sounds still end on
 * time. clip() makes a clip on first request and keeps it in m_clips, where fields and voices
 * point at it. Under the null device a clip may hold only its length until MakePendingClips fills
 * it in before a render.
 */
#include "platform/audio/AudioModule.h"

#include <cmath>

#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/SoundCache.h"
#include "platform/core/Log.h"
#include "platform/scene/LoadContext.h"
#include "platform/scene/SceneFiles.h"

void NullAudioDevice::Render(std::vector<float>& out, int frames) {
    out.resize(static_cast<size_t>(2 * std::max(frames, 0)));
    if (frames <= 0) return;
    // Has to run before the mixer renders: it fills in pending clips, which would otherwise come
    // out silent.
    if (m_beforeRender) m_beforeRender();
    m_mixer.Render(out.data(), frames);
}

void NullAudioDevice::Pass(double seconds) {
    if (!m_autoAdvance || !(seconds > 0.0)) return;
    // The part of a frame left over goes into the next call, or short steps would lose time. Steps
    // of 480.48 frames advance 480, 480 and then 481.
    const double exact = seconds * AudioMixer::kFrequency + m_carry;
    const double whole = std::floor(exact);
    m_carry = exact - whole;
    m_mixer.Advance(static_cast<int>(whole));
}

AudioModule::AudioModule(Engine& engine, bool realDevice, std::filesystem::path soundFolder)
    : m_engine(engine), m_soundFolder(std::move(soundFolder)) {
    if (realDevice) {
        auto device = std::make_unique<SdlAudioDevice>(m_mixer);
        std::string error;
        if (device->Open(error)) {
            m_sdl = std::move(device);
        } else {
            Log::Warn("Audio: no sound device (" + error + "); playing silently");
        }
    }
    // The null device exists only when no SDL device opened, so the rest of the code tells the two
    // cases apart by which pointer is set.
    if (!m_sdl) m_null = std::make_unique<NullAudioDevice>(m_mixer, [this] { MakePendingClips(); });
}

AudioModule::~AudioModule() {
    // The device's thread reads the mixer and the clips: it stops first.
    m_sdl.reset();
}

AudioModule* AudioModule::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->Module<AudioModule>() : nullptr;
}

AudioClip* AudioModule::clip(std::string_view name) {
    if (auto it = m_clips.find(name); it != m_clips.end()) return it->second.get();
    if (!SoundBank::Knows(name)) return nullptr;
    std::shared_ptr<AudioClip> made;
    int channels = 0, frames = 0;
    if (!m_sdl && SoundBank::Shape(name, channels, frames)) {
        // Nothing hears the null device: made when something renders it, if ever.
        made = std::make_shared<AudioClip>();
        made->name = std::string(name);
        made->channels = channels;
        made->pendingFrames = frames;
        m_anyPending = true;
    } else {
        made = SoundCache::Get(name, m_soundFolder);
        if (!made) return nullptr;
    }
    AudioClip* raw = made.get();
    m_clips.emplace(std::string(name), std::move(made));
    return raw;
}

void AudioModule::MakePendingClips() {
    if (!m_anyPending) return;
    // Cleared before the loop, so a clip that fails is not tried again until clip() defers another
    // one. Until then it stays pending and plays as silence of its length.
    m_anyPending = false;
    for (auto& [name, c] : m_clips) {
        if (!c->pending()) continue;
        const std::shared_ptr<AudioClip> made = SoundCache::Get(name, m_soundFolder);
        // The clip keeps its place: scene fields and voices point at it.
        if (made && made->channels == c->channels && made->frames() == c->pendingFrames)
            c->samples = made->samples;
        else
            Log::Warn("Audio: clip \"" + name + "\" did not come out as long as promised");
    }
}

bool AudioModule::AddClip(std::unique_ptr<AudioClip> c) {
    // Asking clip() also catches names of the sound bank that nothing has used yet, at the price
    // of making that clip.
    if (!c || clip(c->name)) return false;
    std::string name = c->name;
    m_clips.emplace(std::move(name), std::shared_ptr<AudioClip>(std::move(c)));
    return true;
}

std::vector<std::string> AudioModule::clipNames() const {
    std::vector<std::string> names;
    for (std::string_view n : SoundBank::Names()) names.emplace_back(n);
    for (const auto& [n, c] : m_clips)
        if (!SoundBank::Knows(n)) names.push_back(n);
    return names;
}

void AudioModule::OnLateUpdate(float /*dt*/) {
    // Unscaled time keeps sounds at their real length when game time is slowed or stopped.
    if (m_null) m_null->Pass(m_engine.clock().unscaledDeltaTime);
}

void AddAudioModules(Engine& engine, bool realDevice, const std::filesystem::path& soundFolder) {
    // With a module already in place the call changes nothing, whatever its arguments.
    if (!engine.Module<AudioModule>())
        engine.AddModule(std::make_unique<AudioModule>(engine, realDevice, soundFolder));
}

// ---------------------------------------------------------------------------------------
// Scene data: {"clip": "jump"} and {"mixer": "main"}

namespace {

AudioModule& AudioOf(LoadContext& ctx, std::string_view what) {
    AudioModule* audio = AudioModule::Of(ctx.files().engine());
    // Fail must not return: audio is null here and the next step dereferences it.
    if (!audio) ctx.Fail(std::string(what) + " needs the engine's audio, and this engine has none");
    return *audio;
}

}  // namespace

void FieldTraits<AudioClip*>::Read(AudioClip*& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_object() || !j.contains("clip") || !j["clip"].is_string())
        ctx.Fail("expected an audio clip {\"clip\": \"name\"} or null, got " +
                 LoadContext::Describe(j));
    ctx.CheckKeys(j, {"clip"}, "an audio clip");
    const std::string name = j["clip"].get<std::string>();
    AudioModule& audio = AudioOf(ctx, "an audio clip");
    // The field only borrows the pointer; m_clips keeps the clip alive.
    out = audio.clip(name);
    if (!out) {
        std::string known;
        for (const std::string& n : audio.clipNames()) known += (known.empty() ? "" : ", ") + n;
        ctx.Fail("no audio clip \"" + name + "\" (there are: " + known + ")");
    }
}

// Writes just the name, which Read looks up again to reach the clip.
void FieldTraits<AudioClip*>::Write(AudioClip* const& v, nlohmann::json& out) {
    if (v)
        out = {{"clip", v->name}};
    else
        out = nullptr;
}

void FieldTraits<AudioMixer*>::Read(AudioMixer*& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_object() || !j.contains("mixer") || !j["mixer"].is_string())
        ctx.Fail("expected the audio mixer {\"mixer\": \"main\"} or null, got " +
                 LoadContext::Describe(j));
    ctx.CheckKeys(j, {"mixer"}, "an audio mixer");
    if (j["mixer"].get<std::string>() != "main")
        ctx.Fail("no audio mixer " + j["mixer"].dump() + " (the game has one, \"main\")");
    // Points into the AudioModule, so the field is valid only as long as that module lives.
    out = &AudioOf(ctx, "the audio mixer").mixer();
}

void FieldTraits<AudioMixer*>::Write(AudioMixer* const& v, nlohmann::json& out) {
    if (v)
        out = {{"mixer", "main"}};
    else
        out = nullptr;
}

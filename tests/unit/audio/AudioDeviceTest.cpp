// The sound card path through SDL, with SDL's silent "dummy" driver standing in for a card:
// the device's own thread pulls from the mixer, so sounds end without any frame running.
// And when no card opens, the game carries on with the null device.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "unit/audio/AudioFixture.h"

namespace {

// Sets SDL_AUDIODRIVER for one test.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) m_old = old;
        m_had = std::getenv("SDL_AUDIODRIVER") != nullptr;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (m_had)
            setenv("SDL_AUDIODRIVER", m_old.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::string m_old;
    bool m_had = false;
};

}  // namespace

TEST(AudioDeviceTest, TheDevicesThreadPlaysSoundsToTheirEnd) {
    AudioDriver driver("dummy");
    Engine engine;
    AddAudioModules(engine, true);
    AudioModule* audio = AudioModule::Of(engine);
    ASSERT_TRUE(audio->playsOnDevice()) << "SDL's dummy driver opens anywhere";
    EXPECT_EQ(audio->nullDevice(), nullptr);
    audio->AddClip(ConstantClip("blip", 0.3f, 0.05f));
    GameObject* go = engine.CreateObject("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = audio->clip("blip");
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // No frames run: only the device's thread can end it. The wait is a safety limit.
    for (int i = 0; i < 500 && s->isPlaying(); ++i) SDL_Delay(10);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio->mixer().playCount(), 1u);
}

TEST(AudioDeviceTest, WithoutACardTheGameRunsOnTheNullDevice) {
    AudioDriver driver("no-such-driver");
    Log::SetEcho(false);
    Log::ClearHistory();
    Engine engine;
    AddAudioModules(engine, true);
    Log::SetEcho(true);
    AudioModule* audio = AudioModule::Of(engine);
    EXPECT_FALSE(audio->playsOnDevice());
    ASSERT_NE(audio->nullDevice(), nullptr);
    ASSERT_FALSE(Log::History().empty());
    EXPECT_NE(Log::History().back().find("Audio: no sound device"), std::string::npos);
}

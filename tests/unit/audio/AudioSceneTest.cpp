// Sources, clips and the mixer in scene files: how they are written, and the messages a
// broken one gives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneFiles.h"
#include "support/TempDir.h"

namespace {

// Stands for the menu's volume sliders: a mixer and some clips from scene data.
class AudioSceneUser : public Component {
public:
    AudioMixer* mixer = nullptr;
    std::vector<AudioClip*> clips;
    // The scene sets this to an explicit null, which has to load without an error.
    AudioClip* none = nullptr;
};

}  // namespace

// Scene data refers to these names: "AudioSceneUser" as the type and mixer, clips and none as its
// keys.
WOBBLE_COMPONENT(AudioSceneUser) {
    WOBBLE_FIELD(mixer);
    WOBBLE_FIELD(clips);
    WOBBLE_FIELD(none);
}

namespace {

class AudioSceneTest : public ::testing::Test {
protected:
    // Replaces any earlier engine, so a test can call it once per case and start from an empty
    // scene. Without audio the scene source is still there, but nothing can supply clips or a
    // mixer.
    void Make(bool withAudio) {
        engine = std::make_unique<Engine>();
        engine->SetSceneSource(std::make_unique<SceneFiles>(*engine, dir.path()));
        if (withAudio) AddAudioModules(*engine, false);
    }
    // The text goes through a real file in the folder that SceneFiles reads, so parsing and error
    // paths are those of a normal load. On failure the message ends up in error.
    bool Load(const std::string& scene, std::string& error) {
        dir.Write("scene.json", scene);
        return engine->LoadSceneNow("scene.json", &error);
    }

    TempDir dir;
    // Declared after dir and therefore destroyed before it, so the scene folder outlives the
    // engine that reads from it.
    std::unique_ptr<Engine> engine;
};

// "Music" leaves out playOnAwake and "Quiet" leaves out outputGroup, so the test below sees the
// defaults for both.
const char* kGood = R"({"objects": [
  {"name": "Music", "components": [{"type": "AudioSource", "clip": {"clip": "music_menu"},
    "volume": 0.7, "loop": true, "outputGroup": "Music"}]},
  {"name": "Quiet", "components": [{"type": "AudioSource", "clip": {"clip": "coin"},
    "playOnAwake": false, "pitch": 1.5}]},
  {"name": "Menu", "components": [{"type": "AudioSceneUser", "mixer": {"mixer": "main"},
    "clips": [{"clip": "footstep1"}, {"clip": "footstep2"}], "none": null}]}
]})";

}  // namespace

TEST_F(AudioSceneTest, SourcesClipsAndTheMixerLoadFromSceneData) {
    Make(true);
    std::string error;
    ASSERT_TRUE(Load(kGood, error)) << error;
    AudioModule* audio = AudioModule::Of(*engine);
    auto* music = engine->Find("Music")->GetComponent<AudioSource>();
    // Compares pointers: the field refers to the module's own clip, not to a copy with the same
    // name.
    EXPECT_EQ(music->clip, audio->clip("music_menu"));
    EXPECT_EQ(music->outputGroup, AudioGroup::Music);
    EXPECT_FLOAT_EQ(music->volume, 0.7f);
    EXPECT_TRUE(music->isPlaying()) << "plays on awake by default";
    auto* quiet = engine->Find("Quiet")->GetComponent<AudioSource>();
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_EQ(quiet->outputGroup, AudioGroup::SFX);

    auto* user = engine->Find("Menu")->GetComponent<AudioSceneUser>();
    EXPECT_EQ(user->mixer, &audio->mixer());
    ASSERT_EQ(user->clips.size(), 2u);
    EXPECT_EQ(user->clips[1], audio->clip("footstep2"));
    EXPECT_EQ(user->none, nullptr);
    EXPECT_TRUE(user->mixer->SetFloat("musicVol", -10.0f));

    const auto log = audio->mixer().PlayLog();
    // Only "Music" has started. "Quiet" turns playOnAwake off, so it must leave no entry, and no
    // frame has to run before the log is filled.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_STREQ(log[0].object, "Music");
    EXPECT_EQ(log[0].clip->name, "music_menu");

    // Written back the way it is read.
    nlohmann::json j;
    // Writing gives the same one-key object that loading expects, so a saved scene can be loaded
    // again.
    FieldTraits<AudioClip*>::Write(music->clip, j);
    EXPECT_EQ(j, nlohmann::json({{"clip", "music_menu"}}));
    FieldTraits<AudioMixer*>::Write(user->mixer, j);
    EXPECT_EQ(j, nlohmann::json({{"mixer", "main"}}));
}

TEST_F(AudioSceneTest, BrokenAudioFieldsNameTheFault) {
    struct Bad {
        const char* what;
        const char* components;
        // Pieces that must all occur in the message; the text around them is free to change.
        std::vector<const char*> expect;
    };
    // The path in each message leads to the faulty value itself. In the list case it ends in
    // clips/1, because entry 0 is a good clip and the number 3 comes second.
    const Bad cases[] = {
        {"unknown clip",
         R"([{"type": "AudioSource", "clip": {"clip": "jmup"}}])",
         {"scene.json: /objects/0/components/0/clip: no audio clip \"jmup\"", "jump, falling"}},
        {"bare name",
         R"([{"type": "AudioSource", "clip": "jump"}])",
         {"/objects/0/components/0/clip: expected an audio clip {\"clip\": \"name\"}"}},
        {"extra key",
         R"([{"type": "AudioSource", "clip": {"clip": "jump", "volume": 1}}])",
         {"/objects/0/components/0/clip", "volume"}},
        {"clip in a list",
         R"([{"type": "AudioSceneUser", "clips": [{"clip": "coin"}, {"clip": 3}]}])",
         {"/objects/0/components/0/clips/1: expected an audio clip"}},
        {"other mixer",
         R"([{"type": "AudioSceneUser", "mixer": {"mixer": "effects"}}])",
         {"/objects/0/components/0/mixer: no audio mixer \"effects\" (the game has one, "
          "\"main\")"}},
        {"unknown group",
         R"([{"type": "AudioSource", "outputGroup": "Voice"}])",
         {"/objects/0/components/0/outputGroup", "Master, Music, SFX"}},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        Make(true);
        std::string error;
        // A row holds only the components array; the rest of a scene with one object "A" is
        // wrapped around it, which is why the paths start with /objects/0.
        EXPECT_FALSE(
            Load(std::string(R"({"objects": [{"name": "A", "components": )") + c.components + "}]}",
                 error));
        for (const char* part : c.expect) EXPECT_NE(error.find(part), std::string::npos) << error;
        // Object "A" is well formed apart from its component, yet a failed load must not leave it
        // behind.
        EXPECT_TRUE(engine->roots().empty()) << "nothing half-loaded";
    }
}

TEST_F(AudioSceneTest, ClipFieldsNeedAnEngineWithAudio) {
    // The same scene loads when audio is present, so the missing module is the only cause of
    // failure. The message names the first clip field in the file.
    Make(false);
    std::string error;
    EXPECT_FALSE(Load(kGood, error));
    EXPECT_NE(error.find("/objects/0/components/0/clip: an audio clip needs the engine's audio"),
              std::string::npos)
        << error;
}

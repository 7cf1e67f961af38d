// The sound cache: a clip is made once, then comes from memory and, in a later process, from
// the data folder; a file it cannot trust (another synthesis version, a wrong size, a damaged
// sample, not a clip at all) is made again and written anew; a folder that cannot be written
// costs the saving only. With the null device no sound is made until something renders it,
// and its length is right all the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/SoundCache.h"
#include "platform/core/Engine.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Short and cheap to make.
constexpr const char* kClip = "ui_click";

// Reads through the stream buffer in binary mode, so whitespace and line ends arrive unchanged. A
// file that does not open gives an empty vector, not an error.
std::vector<char> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next read. Truncating matters for the cases that shorten it: no tail of the old file
// stays behind.
void WriteAll(const fs::path& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Plays the part of a later process: with the memory forgotten, the clip can only come from the
// folder or be made. The source starts as Unknown, so a Get that fails to report one matches none
// of the expected values.
SoundCache::Source FreshGet(const fs::path& folder, std::shared_ptr<AudioClip>* out = nullptr) {
    SoundCache::ForgetMemory();
    SoundCache::Source from = SoundCache::Source::Unknown;
    auto clip = SoundCache::Get(kClip, folder, &from);
    if (out) *out = clip;
    return from;
}

}  // namespace

TEST(SoundCacheTest, AClipIsMadeOnceThenComesFromMemoryAndInALaterProcessFromDisk) {
    TempDir dir;
    // Only a path at this point: the folder does not exist yet, and the first Get has to create it
    // to save the clip.
    const fs::path folder = dir / "sounds";
    std::shared_ptr<AudioClip> made;
    EXPECT_EQ(FreshGet(folder, &made), SoundCache::Source::Made);
    ASSERT_TRUE(made);
    EXPECT_TRUE(fs::exists(SoundCache::FileOf(folder, kClip)));

    // Calls Get directly, since FreshGet would forget the memory that this step is about.
    SoundCache::Source from = SoundCache::Source::Unknown;
    EXPECT_EQ(SoundCache::Get(kClip, folder, &from), made) << "the same clip, shared";
    EXPECT_EQ(from, SoundCache::Source::Memory);

    std::shared_ptr<AudioClip> read;
    EXPECT_EQ(FreshGet(folder, &read), SoundCache::Source::Disk);
    ASSERT_TRUE(read);
    // Compared with a direct synthesis that bypasses the cache, so an error made in saving cannot
    // hide behind the same error in reading.
    const auto fresh = SoundBank::Make(kClip);
    EXPECT_EQ(read->channels, fresh->channels);
    EXPECT_TRUE(read->samples == fresh->samples) << "read back sample for sample";

    // An unknown name must give null and also leave no file behind.
    EXPECT_EQ(SoundCache::Get("thunder", folder), nullptr);
    EXPECT_FALSE(fs::exists(SoundCache::FileOf(folder, "thunder")));
}

TEST(SoundCacheTest, AFileItCannotTrustIsMadeAgainAndWrittenAnew) {
    struct Case {
        const char* name;
        std::function<void(std::vector<char>&)> spoil;
    };
    const size_t keyAt = 12;  // after the magic and the key's length
    // The version case finds the first character after " v" in the key and swaps it for another
    // digit, 9 to 8 and anything else to 9, so it always changes while the length stays the same.
    // The flipped bit lies in the last sample and also keeps the size, so only a check of the
    // content can find it. A cut to 10 bytes ends before the key starts at 12. The coin file is
    // well formed and wrong only in whose it is; memory is forgotten first so that coin is made
    // and its file written.
    const Case cases[] = {
        {"made by another synthesis version",
         [&](std::vector<char>& b) {
             const std::string key = SoundCache::KeyOf(kClip);
             const size_t v = key.find(" v") + 2;
             b[keyAt + v] = static_cast<char>(b[keyAt + v] == '9' ? '8' : '9');
         }},
        {"one sample changed", [](std::vector<char>& b) { b[b.size() - 3] ^= 0x40; }},
        {"cut short by a sample", [](std::vector<char>& b) { b.resize(b.size() - 4); }},
        {"one byte too long", [](std::vector<char>& b) { b.push_back(0); }},
        {"cut inside its header", [](std::vector<char>& b) { b.resize(10); }},
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"not a clip at all",
         [](std::vector<char>& b) {
             const std::string text = "{\"prefs\": 1}";
             b.assign(text.begin(), text.end());
         }},
        {"another clip's file under this name",
         [](std::vector<char>& b) {
             SoundCache::ForgetMemory();
             TempDir other;
             SoundCache::Get("coin", other.path());
             b = ReadAll(SoundCache::FileOf(other.path(), "coin"));
         }},
    };
    const auto fresh = SoundBank::Make(kClip);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no case sees a file that an earlier one spoiled or
        // rewrote.
        TempDir dir;
        const fs::path file = SoundCache::FileOf(dir.path(), kClip);
        ASSERT_EQ(FreshGet(dir.path()), SoundCache::Source::Made);
        std::vector<char> bytes = ReadAll(file);
        // Makes sure there is enough file to spoil: several cases index from the front or count
        // back from the end without checking the size.
        ASSERT_GT(bytes.size(), 64u);
        c.spoil(bytes);
        WriteAll(file, bytes);

        std::shared_ptr<AudioClip> clip;
        // Made means the spoiled file was refused, as accepting it would report Disk. The next
        // FreshGet then reports Disk only if a good file has taken its place.
        EXPECT_EQ(FreshGet(dir.path(), &clip), SoundCache::Source::Made) << "not trusted";
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->samples == fresh->samples);
        EXPECT_EQ(FreshGet(dir.path()), SoundCache::Source::Disk) << "and written anew";
    }
}

TEST(SoundCacheTest, AFolderThatCannotBeWrittenCostsTheSavingOnlyAndTheSoundStillPlays) {
    TempDir dir;
    // A file where the folder should be: nothing can be made under it, whoever runs this.
    const fs::path blocked = dir.Write("data", "not a folder") / "sounds";
    // The memory is shared by the whole process, so a "jump" left by an earlier test could
    // otherwise hide the failed save.
    SoundCache::ForgetMemory();
    Engine engine;
    AddAudioModules(engine, false, blocked);
    AudioModule* audio = AudioModule::Of(engine);
    ASSERT_NE(audio, nullptr);
    AudioClip* jump = audio->clip("jump");
    ASSERT_NE(jump, nullptr);
    // The length is asked for before anything has been rendered.
    EXPECT_GT(jump->frames(), 0);

    auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = jump;
    audio->nullDevice()->SetAutoAdvance(false);
    source->Play();
    std::vector<float> out;
    // No engine frame is run, so this call is what pulls the sound and forces it to be made.
    audio->nullDevice()->Render(out, 2400);
    EXPECT_FALSE(jump->pending()) << "made for the render";
    EXPECT_FALSE(fs::exists(blocked));
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);
}

TEST(SoundCacheTest, WithTheNullDeviceASoundIsMadeOnlyWhenRenderedAndItsLengthIsRightMeanwhile) {
    // A clip already made by an earlier test in this process must not stand in for one that has
    // yet to be made.
    SoundCache::ForgetMemory();
    Engine engine;
    AddAudioModules(engine, false);
    AudioModule* audio = AudioModule::Of(engine);
    for (std::string_view name : SoundBank::Names()) {
        SCOPED_TRACE(std::string(name));
        AudioClip* clip = audio->clip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->pending());
        EXPECT_TRUE(clip->samples.empty()) << "not made";
        // Made by the bank directly, which gives the true length to compare with and leaves the
        // clip under test alone.
        const auto made = SoundBank::Make(name);
        EXPECT_EQ(clip->channels, made->channels);
        // Cannot be worked out from samples, which is still empty, so a pending clip has to know
        // its frame count some other way.
        EXPECT_EQ(clip->frames(), made->frames());
        EXPECT_FLOAT_EQ(clip->length(), made->length());
    }

    AudioClip* music = audio->clip("music_level");
    auto* source = engine.CreateObject("Radio")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = music;
    source->loop = true;
    audio->nullDevice()->SetAutoAdvance(false);
    source->Play();
    std::vector<float> out;
    audio->nullDevice()->Render(out, 4800);
    EXPECT_FALSE(music->pending()) << "made for the render";
    // The whole loop must be there after the render, equal to a full synthesis, and not just the
    // 4800 frames asked for.
    EXPECT_TRUE(music->samples == SoundBank::Make("music_level")->samples);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f);
}

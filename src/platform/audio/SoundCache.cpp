/*
 * Hands out shared clips by name, trying a process-wide map first, then a file, then synthesis by
 * the bank. Get drives this: on a map miss it calls Read, and if that gives null it makes the clip
 * and passes it to Write; either way the result enters the map. Read and Write must agree on one
 * byte layout, and both compute the key and checksum afresh. One mutex guards the map.
 */
#include "platform/audio/SoundCache.h"

#include <unistd.h>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/audio/SoundBank.h"

namespace fs = std::filesystem;

namespace SoundCache {

namespace {

constexpr char kMagic[8] = {'W', 'B', 'S', 'O', 'U', 'N', 'D', '1'};
// Magic, key length, key, channels, frames, checksum, then the samples.
constexpr size_t kFixedHeader = sizeof kMagic + 4 + 4 + 4 + 8;

struct Memory {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
};

Memory& TheMemory() {
    static Memory memory;
    return memory;
}

// Bytes go in the machine's own order and T sets the width, so callers cast to the exact type that
// Take reads back.
template <class T>
void Put(std::vector<char>& out, T v) {
    const size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

template <class T>
T Take(const std::vector<char>& in, size_t& at) {
    T v{};
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return v;
}

// The clip in `file` if it is whole and made by this version; null otherwise.
std::unique_ptr<AudioClip> Read(const fs::path& file, std::string_view name) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff size = in.tellg();
    const std::string key = KeyOf(name);
    // The fixed fields take 28 bytes, so with a 50-byte key anything under 78 is refused, as is
    // the -1 of a failed tellg. This keeps the header reads below inside the buffer.
    if (size < static_cast<std::streamoff>(kFixedHeader + key.size())) return nullptr;
    std::vector<char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return nullptr;

    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return nullptr;
    size_t at = sizeof kMagic;
    const auto keyLength = Take<uint32_t>(bytes, at);
    if (keyLength != key.size() || std::memcmp(bytes.data() + at, key.data(), key.size()) != 0)
        return nullptr;
    at += key.size();
    const auto channels = Take<uint32_t>(bytes, at);
    const auto frames = Take<uint32_t>(bytes, at);
    const auto checksum = Take<uint64_t>(bytes, at);
    if (channels != 1 && channels != 2) return nullptr;
    const uint64_t count = static_cast<uint64_t>(channels) * frames;
    // The samples must fill the rest exactly: 2 channels of 100 frames need 800 bytes. The 64-bit
    // product cannot overflow, as channels is at most 2 here.
    if (frames == 0 || at + count * sizeof(float) != bytes.size()) return nullptr;
    int knownChannels = 0, knownFrames = 0;
    // The checksum covers samples only: 1 channel of 200 frames relabelled as 2 of 100 would pass
    // both it and the size test. The bank's shape, when it has one, tells them apart.
    if (SoundBank::Shape(name, knownChannels, knownFrames) &&
        (static_cast<int>(channels) != knownChannels || static_cast<int>(frames) != knownFrames))
        return nullptr;

    auto clip = std::make_unique<AudioClip>();
    clip->name = std::string(name);
    clip->channels = static_cast<int>(channels);
    clip->samples.resize(static_cast<size_t>(count));
    std::memcpy(clip->samples.data(), bytes.data() + at,
                static_cast<size_t>(count) * sizeof(float));
    if (Checksum(*clip) != checksum) return nullptr;
    return clip;
}

// Best effort: a folder that cannot be written leaves the clip in memory only.
void Write(const fs::path& folder, const AudioClip& clip) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return;
    const std::string key = KeyOf(clip.name);
    std::vector<char> bytes;
    bytes.reserve(kFixedHeader + key.size() + clip.samples.size() * sizeof(float));
    bytes.insert(bytes.end(), std::begin(kMagic), std::end(kMagic));
    Put(bytes, static_cast<uint32_t>(key.size()));
    bytes.insert(bytes.end(), key.begin(), key.end());
    Put(bytes, static_cast<uint32_t>(clip.channels));
    Put(bytes, static_cast<uint32_t>(clip.frames()));
    Put(bytes, Checksum(clip));
    const size_t at = bytes.size();
    bytes.resize(at + clip.samples.size() * sizeof(float));
    std::memcpy(bytes.data() + at, clip.samples.data(), clip.samples.size() * sizeof(float));

    static std::atomic<unsigned> counter{0};
    const fs::path file = FileOf(folder, clip.name);
    fs::path temp = file;
    // Process id and counter keep concurrent writers off each other's temporary file; the shared
    // folder keeps the rename within one directory.
    temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show only now; the test must follow it,
        // or a truncated file could be renamed into place.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
}

}  // namespace

fs::path FolderIn(const fs::path& dataDir) {
    return dataDir / "sounds";
}

void Warm(const fs::path& folder) {
    for (std::string_view name : SoundBank::Names()) Get(name, folder);
}

// The version is in the key, not the path, so a clip from a newer synthesis replaces the old file
// instead of joining it.
fs::path FileOf(const fs::path& folder, std::string_view name) {
    return folder / (std::string(name) + ".clip");
}

std::string KeyOf(std::string_view name) {
    return "wobble sound synthesis v" + std::to_string(SoundBank::kVersion) + ", " +
           std::to_string(AudioClip::kFrequency) + " Hz, " + std::string(name);
}

uint64_t Checksum(const AudioClip& clip) {
    uint64_t h = 14695981039346656037ull;
    const auto* p = reinterpret_cast<const unsigned char*>(clip.samples.data());
    const size_t n = clip.samples.size() * sizeof(float);
    size_t i = 0;
    // Three mono samples are 12 bytes: one step of eight here, then four single bytes below.
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::shared_ptr<AudioClip> Get(std::string_view name, const fs::path& folder, Source* from) {
    if (from) *from = Source::Unknown;
    if (!SoundBank::Knows(name)) return nullptr;
    Memory& memory = TheMemory();
    // Held through disk reads and synthesis, so threads asking for one name share one clip, made
    // once. The mutex is not recursive: nothing called under it may call Get.
    std::lock_guard lock(memory.mutex);
    if (auto it = memory.clips.find(name); it != memory.clips.end()) {
        if (from) *from = Source::Memory;
        return it->second;
    }
    std::shared_ptr<AudioClip> clip;
    if (!folder.empty()) clip = Read(FileOf(folder, name), name);
    if (clip) {
        if (from) *from = Source::Disk;
    } else {
        std::shared_ptr<AudioClip> made = SoundBank::Make(name);
        if (!made) return nullptr;
        if (!folder.empty()) Write(folder, *made);
        clip = std::move(made);
        if (from) *from = Source::Made;
    }
    memory.clips.emplace(std::string(name), clip);
    return clip;
}

void ForgetMemory() {
    Memory& memory = TheMemory();
    std::lock_guard lock(memory.mutex);
    memory.clips.clear();
}

}  // namespace SoundCache

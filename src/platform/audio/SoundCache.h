#pragma once
// The game's sounds are made once per process and kept: in memory for every engine and scene
// load after the first, and on disk in a folder under the player's data folder
// (<data>/sounds), so the next start reads them instead of making them again.
//
// A file on disk holds one clip under a version key (the synthesis version
// SoundBank::kVersion, the sample rate and the clip's name) with its size and a checksum of
// its samples. A file whose key, size, shape or checksum does not match is not trusted: the
// clip is made afresh and the file written again. A folder that cannot be written costs the
// saving only; the clip plays all the same.
//
// Files are written to a temporary name and renamed into place, so runs that share a data
// folder never read a half-written clip.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace SoundCache {

// Where the last Get found its clip.
enum class Source { Memory, Disk, Made, Unknown };

// The bank's clip of that name, shared: from memory, else from `folder` (empty: no disk),
// else made by the bank (and then saved to `folder`). Null for a name the bank does not know.
// Shared by every engine of the process: nobody changes it after this.
std::shared_ptr<AudioClip> Get(std::string_view name, const std::filesystem::path& folder,
                               Source* from = nullptr);

// Where a data folder keeps the sounds.
std::filesystem::path FolderIn(const std::filesystem::path& dataDir);

// Gets every clip of the bank into memory (from `folder` or made): a run with a sound card
// does this before it counts its heap, so whether the sounds were on disk already changes
// nothing it reports.
void Warm(const std::filesystem::path& folder);

// The file a clip is kept in, and the key it must carry.
std::filesystem::path FileOf(const std::filesystem::path& folder, std::string_view name);
std::string KeyOf(std::string_view name);
// 64-bit FNV-1a over the samples' bytes, eight at a time.
uint64_t Checksum(const AudioClip& clip);

// Forgets every clip held in memory (engines keep the ones they hold); for tests of the disk.
void ForgetMemory();

}  // namespace SoundCache

#pragma once
// Where the game keeps what it writes for the player: preferences now, later whatever
// else outlives a run.

#include <cstdint>
#include <filesystem>
#include <optional>

// The --data-dir option when given, else $XDG_DATA_HOME/wobble, else
// $HOME/.local/share/wobble, else ./wobble-data. The folder is created if missing; when
// that fails the path is still returned and the store, unable to open there, falls back to
// memory and logs why.
std::filesystem::path UserDataDir(const std::optional<std::filesystem::path>& overrideDir);

// The preferences file inside a data folder.
std::filesystem::path PrefsFile(const std::filesystem::path& dataDir);

// A hash of everything the game reads from a data folder: the saved preferences as the
// store would read them (see PrefsStore::ContentHash). Read without changing anything, and
// the same for the same saved values, whatever the file's bytes.
uint64_t DataFolderStateHash(const std::filesystem::path& dataDir);

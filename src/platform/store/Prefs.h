#pragma once
// The game's way into the player's saved preferences: whole numbers by text key (a missing
// key reads 0). The store file opens on first use, in the data folder the engine was made
// with, so runs that never touch progress never touch the disk. Changes reach the disk on
// Save, all of them or none.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

class PrefsStore;

class PrefsService : public EngineService {
public:
    explicit PrefsService(std::filesystem::path dataDir);
    ~PrefsService() override;
    // The store, opened on first use (never null: an unusable file leaves a fresh store or
    // one that lives in memory, and says so in the log).
    PrefsStore& store();
    const std::filesystem::path& dataDir() const { return m_dataDir; }
    // Closes the store and keeps the player's data in `dataDir` from now on, as if the game
    // had started there (its store opens on next use, the session's once-only work is due
    // again): a soak starts each run from a folder of its own this way.
    void UseDataDir(std::filesystem::path dataDir);
    // True the first time it is asked with `what` on this engine, false ever after: for work
    // the game does once per session with its saved data, such as reading the progress in.
    bool FirstTimeThisSession(std::string_view what);

private:
    std::filesystem::path m_dataDir;
    std::unique_ptr<PrefsStore> m_store;
    std::set<std::string, std::less<>> m_done;
};

namespace Prefs {

// On the current engine's store.
int GetInt(std::string_view key);
bool HasKey(std::string_view key);
void SetInt(std::string_view key, int value);
void DeleteKey(std::string_view key);
// True when every change since the last save reached the disk. A failure is logged once
// per session by the store itself; callers need not repeat it.
bool Save();
// On the current engine's store module (see PrefsService::FirstTimeThisSession).
bool FirstTimeThisSession(std::string_view what);

}  // namespace Prefs

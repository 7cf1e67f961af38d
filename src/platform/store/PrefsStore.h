#pragma once
// The player's preferences on disk: whole numbers by text key, kept in one SQLite file.
// Everything is read at open; changes wait in memory until Save so a menu can fiddle with
// a slider without touching the disk each frame. A save is all or nothing: a crash or a
// pulled plug mid-save leaves the previous save intact.
//
// Losing preferences must never stop the game from starting, so Open always succeeds: a
// store it cannot read is moved aside to "<file>.corrupt-<n>" for a bug report and the
// game starts from defaults; when not even a fresh file can be made, the store lives in
// memory for this run. A store that another copy of the game holds locked (mid-save, or
// still being made) is not broken: it is left where it is, the values it lets us read are
// used (defaults when it lets us read none, and then nothing is saved over it this run).
// Each of these says so in one log line.
//
// One store per file per process, used from one thread.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

class PrefsStore {
public:
    static std::unique_ptr<PrefsStore> Open(const std::filesystem::path& file);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // 0 when the key was never set, so a fresh install reads as all defaults.
    int GetInt(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last successful save in one transaction. On failure
    // (disk full, another process holding the file, a memory-only store) it returns false
    // and keeps the changes, so a later Save can try again. Only the first failure of a
    // store is logged: a menu that saves on every visit must not fill the log.
    bool Save();

    const std::filesystem::path& Path() const { return path_; }
    // True when nothing will reach the disk this run; the settings menu can warn about it.
    bool InMemoryOnly() const { return db_ == nullptr; }

    // Tests set this to stop a process in the middle of a save. It runs after each change
    // is written and before the transaction commits.
    static void (*testHookMidSave)();

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };

    explicit PrefsStore(std::filesystem::path file);
    // Empty on success, else why the transaction was rolled back.
    std::string WritePending();

    std::filesystem::path path_;
    std::unique_ptr<sqlite3, DbCloser> db_;
    std::map<std::string, int, std::less<>> values_;
    // Changes not yet saved, applied after the wipe when clearAll_ is set; nullopt deletes.
    std::map<std::string, std::optional<int>, std::less<>> pending_;
    bool clearAll_ = false;
    bool reportedSaveFailure_ = false;
};

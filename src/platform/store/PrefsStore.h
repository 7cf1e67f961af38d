#pragma once
// The player's preferences on disk: whole numbers by text key, kept in one SQLite file.
// Everything is read at open; changes wait in memory until Save so a menu can fiddle with
// a slider without touching the disk each frame. A save is all or nothing: a crash or a
// pulled plug mid-save leaves the previous save intact.
//
// Losing preferences must never stop the game from starting, and one bad value must never
// cost the player the rest, so Open always succeeds and keeps what it can:
// - rows are read one by one: a row that is not a whole number in range (text, a real, NULL,
//   2^40) is logged by key and reads as 0; the other rows stay, and so does the file;
// - a store of an older layout is migrated forward in one transaction;
// - a store written by a newer game (a higher version number in the file) is read but never
//   written, moved or replaced: this run plays with its values in memory;
// - a store it cannot read at all is moved aside to "<file>.corrupt-<n>" for a bug report
//   and the last good copy ("<file>.good", refreshed once per session after a clean open
//   or the first save) takes its place; without one the game starts from defaults;
// - a new store is made under a temporary name and renamed into place, so a failed first
//   start (a full disk) leaves no file behind; when not even that works the store lives in
//   memory for this run.
// A store that another copy of the game holds locked (mid-save, or still being made) is not
// broken: it is left where it is, the values it lets us read are used (defaults when it lets
// us read none, and then nothing is saved over it this run). Each of these says so in the log.
//
// With WOBBLE_SAVE_TRACE naming a file, every save appends "begin" with the whole state it
// writes and "done" once it is on disk, and every open appends what it read: the kill tests
// compare the store after a kill -9 with what the game said it saved.
//
// One store per file per process, used from one thread.

#include <cstdint>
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
    // True when the file was written by a newer version of the game and is left untouched.
    bool FromNewerGame() const { return fromNewerGame_; }

    // Where the last good copy of `file` is kept.
    static std::filesystem::path GoodCopyPath(const std::filesystem::path& file);
    // A hash of what Open would read from `file` (its rows, and its version when it is not
    // this game's; the good copy's when the file cannot be read), reading without changing
    // anything: equal hashes mean the game starts from the same saved values. A missing
    // store and an empty one hash alike; so do the same values saved in any order.
    static uint64_t ContentHash(const std::filesystem::path& file);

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
    bool fromNewerGame_ = false;
    // The good copy is refreshed at most once per store (per session of the game).
    bool goodCopyKept_ = false;
    // WOBBLE_SAVE_TRACE's file, or -1.
    int traceFd_ = -1;

    void KeepGoodCopyOnce();
    void Trace(std::string_view what, const std::map<std::string, int, std::less<>>& values) const;
};

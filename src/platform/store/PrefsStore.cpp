#include "platform/store/PrefsStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

void (*PrefsStore::testHookMidSave)() = nullptr;

static void StoreLog(const std::string& line) {
    Log::Warn(line);
}

namespace {

// Bump when the table changes; a file with any other version is not ours to read.
constexpr int kSchemaVersion = 1;
// Long enough to wait out another instance's save, short enough not to freeze a menu.
constexpr int kBusyTimeoutMs = 1000;
constexpr const char* kMemoryOnly = "keeping preferences in memory only, changes will not be saved";

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;
using Db = std::unique_ptr<sqlite3, void (*)(sqlite3*)>;

void CloseDb(sqlite3* db) {
    sqlite3_close_v2(db);
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// SQLite's message alone ("unable to open database file") hides the reason the player can
// act on, such as a permission problem, so the system error is added when there is one.
std::string Describe(sqlite3* db, int rc) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    if (db && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR)) {
        if (int err = sqlite3_system_errno(db); err != 0) {
            message += ": " + std::generic_category().message(err);
        }
    }
    return message;
}

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Stmt Prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Stmt(raw);
}

// Whether some connection, in this process or another, holds the file's write lock. Asks
// the lock itself rather than starting a transaction: a transaction would make SQLite read
// the file and replay or discard a journal left beside it, which is evidence of a broken
// save when nobody holds the lock.
bool BeingWritten(const fs::path& file) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw, CloseDb);
    if (rc != SQLITE_OK) return false;
    sqlite3_file* handle = nullptr;
    if (sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK ||
        !handle || !handle->pMethods) {
        return false;
    }
    int reserved = 0;
    return handle->pMethods->xCheckReservedLock(handle, &reserved) == SQLITE_OK && reserved != 0;
}

// A key as the log shows it: quoted, and cut short when someone stored a novel in it.
std::string KeyText(std::string_view key) {
    constexpr size_t kShown = 48;
    if (key.size() <= kShown) return "'" + std::string(key) + "'";
    return "'" + std::string(key.substr(0, kShown)) + "...' (" + std::to_string(key.size()) +
           " bytes)";
}

// Past this many, bad rows are counted rather than named one by one.
constexpr int kBadRowsNamed = 16;

// Reads the prefs table row by row into `values`. A row the game cannot use (no key, or a
// value that is not a whole number in int's range) is left out, so its key reads as 0, and
// described in `bad`; every other row is kept. False when the table cannot be read at all
// (`rc` says why).
bool ReadRows(sqlite3* db, std::map<std::string, int, std::less<>>& values,
              std::vector<std::string>& bad, int& badCount, int& rc) {
    Stmt rows = Prepare(db, "SELECT key, value FROM prefs ORDER BY rowid", rc);
    if (rc != SQLITE_OK) return false;
    auto note = [&](std::string line) {
        if (++badCount <= kBadRowsNamed) bad.push_back(std::move(line));
    };
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        if (sqlite3_column_type(row, 0) == SQLITE_NULL) {
            note("a row without a key is skipped");
            continue;
        }
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        const std::string name(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        const int type = sqlite3_column_type(row, 1);
        const sqlite3_int64 value = sqlite3_column_int64(row, 1);
        std::string held;
        if (type == SQLITE_NULL) {
            held = "nothing (NULL)";
        } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            held = type == SQLITE_TEXT ? "text" : "binary data";
        } else if (type == SQLITE_FLOAT) {
            held = "a real number (" + std::to_string(sqlite3_column_double(row, 1)) + ")";
        } else if (value < INT_MIN || value > INT_MAX) {
            held = std::to_string(value) + ", beyond the whole numbers the game keeps";
        }
        if (!held.empty()) {
            values.erase(name);
            note("key " + KeyText(name) + " holds " + held + "; it reads as 0");
            continue;
        }
        values.insert_or_assign(name, static_cast<int>(value));
    }
    if (rc != SQLITE_DONE) return false;
    rc = SQLITE_OK;
    return true;
}

enum class Outcome {
    kOpen,      // db is ours to read and write
    kNewer,     // written by a newer game: values read, db closed, the file left as it is
    kBusy,      // another process holds it; values are what it let us read
    kUnusable,  // cannot be read at all; `problem` says why
};

struct Loaded {
    Outcome outcome = Outcome::kUnusable;
    Db db{nullptr, CloseDb};
    std::map<std::string, int, std::less<>> values;
    std::string problem;               // kUnusable, kBusy: why; kNewer: the versions
    std::vector<std::string> badRows;  // rows that read as 0, described
    int badCount = 0;
    int migratedFrom = -1;         // the version it was migrated from, when it was
    std::string migrationProblem;  // why an older store could not be migrated
};

// The version number SQLite keeps at byte 60 of the file's header ("PRAGMA user_version"),
// read without SQLite so a newer game's store is known before anything could touch it.
// nullopt when the file has no SQLite header.
std::optional<int> HeaderVersion(const fs::path& file) {
    unsigned char header[100];
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return std::nullopt;
    const size_t got = std::fread(header, 1, sizeof header, in);
    std::fclose(in);
    if (got < sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0) {
        return std::nullopt;
    }
    const uint32_t word = (uint32_t{header[60]} << 24) | (uint32_t{header[61]} << 16) |
                          (uint32_t{header[62]} << 8) | uint32_t{header[63]};
    return static_cast<int>(word);
}

// Brings a store of an older version up to this one, in one transaction: a crash or a full
// disk halfway leaves the old store as it was. Empty on success, else why not.
std::string Migrate(sqlite3* db, int from) {
    // Version 0: the table without types, constraints or a version number, or no table at
    // all (a database made but never filled). Only the rows the game reads are carried
    // over: the others read as 0 anyway, and the open that migrates names each of them.
    static constexpr const char* kFromZero =
        "CREATE TABLE IF NOT EXISTS prefs(key, value);"
        "CREATE TABLE prefs_next(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
        "INSERT OR REPLACE INTO prefs_next(key, value) SELECT key, value FROM prefs"
        "  WHERE key IS NOT NULL AND typeof(value) = 'integer'"
        "    AND value BETWEEN -2147483648 AND 2147483647 ORDER BY rowid;"
        "DROP TABLE prefs;"
        "ALTER TABLE prefs_next RENAME TO prefs;";
    const std::string steps = std::string("BEGIN IMMEDIATE;") + (from == 0 ? kFromZero : "") +
                              "PRAGMA user_version = " + std::to_string(kSchemaVersion) +
                              ";COMMIT;";
    const int rc = sqlite3_exec(db, steps.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {};
    std::string problem = Describe(db, rc);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return problem;
}

// Whether the database holds tables other than prefs: then it is somebody else's file.
bool HasForeignTables(sqlite3* db) {
    int rc = SQLITE_OK;
    Stmt stmt = Prepare(db,
                        "SELECT count(*) FROM sqlite_master WHERE type = 'table'"
                        " AND name <> 'prefs' AND name NOT LIKE 'sqlite_%'",
                        rc);
    return rc != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_ROW ||
           sqlite3_column_int(stmt.get(), 0) != 0;
}

// Opens and reads an existing store file. With `verifyOnly` (the good copy) nothing is
// written: no migration, and anything but a sound store of this version is unusable.
Loaded LoadExisting(const fs::path& file, bool verifyOnly = false) {
    Loaded out;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) {
        out.problem = "a folder is in its place";
        return out;
    }
    if (!fs::is_regular_file(status)) {
        out.problem = "not a regular file";
        return out;
    }
    // SQLite happily treats an empty file as an empty database, but we never leave one
    // behind: it is a save that died before its first page was written (by an older build),
    // unless another copy of the game is making the store right now.
    if (fs::file_size(file, ec) == 0 && !ec) {
        if (BeingWritten(file)) {
            out.outcome = Outcome::kBusy;
            out.problem = "it is being written";
        } else {
            out.problem = "the file is empty";
        }
        return out;
    }

    const std::optional<int> headerVersion = HeaderVersion(file);
    const bool newer = headerVersion && *headerVersion > kSchemaVersion;
    // A newer game's store is opened read-only: not even a journal is replayed into it.
    const int flags = newer || verifyOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Db db(raw, CloseDb);
    auto fail = [&](int code) {
        out.outcome = IsBusy(code) ? Outcome::kBusy : Outcome::kUnusable;
        out.problem = Describe(db.get(), code);
        return std::move(out);
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);

    // A truncated file can still have a readable first page; the check walks every page.
    {
        Stmt check = Prepare(db.get(), "PRAGMA quick_check", rc);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        const std::string verdict = text ? text : "";
        if (verdict != "ok") {
            out.problem = "integrity check failed: " + verdict;
            return out;
        }
    }
    int found = 0;
    {
        Stmt version = Prepare(db.get(), "PRAGMA user_version", rc);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(version.get());
        if (rc != SQLITE_ROW) return fail(rc);
        found = sqlite3_column_int(version.get(), 0);
    }
    if (found > kSchemaVersion) {
        if (verifyOnly) {
            out.problem = "it is of a newer version";
            return out;
        }
        // Whatever of it reads as ours is played with; the rest reads as defaults.
        out.outcome = Outcome::kNewer;
        out.problem = "version " + std::to_string(found) + ", this game knows up to " +
                      std::to_string(kSchemaVersion);
        if (!ReadRows(db.get(), out.values, out.badRows, out.badCount, rc)) out.values.clear();
        return out;
    }
    if (found < 0 || (verifyOnly && found != kSchemaVersion)) {
        out.problem = "unknown schema version " + std::to_string(found) + " (expected " +
                      std::to_string(kSchemaVersion) + ")";
        return out;
    }
    if (found < kSchemaVersion && HasForeignTables(db.get())) {
        out.problem = "not a preferences store (schema version " + std::to_string(found) +
                      " with tables of another program)";
        return out;
    }
    if (!ReadRows(db.get(), out.values, out.badRows, out.badCount, rc)) {
        if (found < kSchemaVersion && rc == SQLITE_ERROR && !HasForeignTables(db.get())) {
            // An older store that never got its table: nothing to read, the migration makes it.
            out.values.clear();
        } else {
            return fail(rc);
        }
    }
    if (found < kSchemaVersion) {
        out.migratedFrom = found;
        out.migrationProblem = Migrate(db.get(), found);
        // Then its values are played with in memory; the old store stays as it was for the
        // next start to try again.
        if (!out.migrationProblem.empty()) db.reset();
    }
    out.outcome = Outcome::kOpen;
    out.db = std::move(db);
    return out;
}

// "<file><suffix><pid>": a temporary name of this process beside `file`.
fs::path TempBeside(const fs::path& file, const char* suffix) {
    fs::path temp = file;
    temp += std::string(suffix) + std::to_string(getpid());
    return temp;
}

void RemoveWithJournal(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    fs::path journal = file;
    journal += "-journal";
    fs::remove(journal, ec);
}

// Temporary files of a game that was killed while it made a store or a good copy: they
// carry the process id, and a process that is gone will never finish them.
void RemoveStaleTemporaries(const fs::path& file) {
    std::error_code ec;
    const std::string base = file.filename().string();
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    for (const std::string& prefix : {base + ".new-", base + ".good.new-"}) {
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with(prefix)) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid <= 0 || pid == getpid()) continue;
            if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
                fs::remove(entry.path(), ec);
            }
        }
    }
}

// Makes sure a rename just done survives a power cut.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    static_cast<void>(fsync(fd));
    ::close(fd);
}

struct Created {
    Db db{nullptr, CloseDb};
    std::string problem;
    bool lostRace = false;  // another copy of the game made the store first
};

bool RenameNoReplace(const fs::path& from, const fs::path& to, std::error_code& ec);

// Makes an empty store of this version under a temporary name and renames it into place,
// so the file appears whole or not at all: a full disk on first start leaves nothing that a
// later start would take for a broken store.
Created CreateFresh(const fs::path& file) {
    Created out;
    const fs::path temp = TempBeside(file, ".new-");
    RemoveWithJournal(temp);
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw, CloseDb);
    if (rc == SQLITE_OK) {
        const std::string schema =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL,"
            "                                 value INTEGER NOT NULL);"
            "PRAGMA user_version = " +
            std::to_string(kSchemaVersion) + ";COMMIT;";
        rc = sqlite3_exec(db.get(), schema.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        out.problem = Describe(db.get(), rc);
        db.reset();
        RemoveWithJournal(temp);
        return out;
    }
    // Closed before the rename: SQLite names a connection's journal after the path it was
    // opened with, and a journal under the temporary name would be lost to the real file.
    rc = sqlite3_close(db.release());
    std::error_code ec;
    if (rc != SQLITE_OK) {
        out.problem = sqlite3_errstr(rc);
    } else if (!RenameNoReplace(temp, file, ec)) {
        if (ec == std::errc::file_exists) {
            out.lostRace = true;
        } else {
            out.problem = ec.message();
        }
    }
    if (!out.problem.empty() || out.lostRace) {
        RemoveWithJournal(temp);
        return out;
    }
    SyncFolder(file.parent_path().empty() ? fs::path(".") : file.parent_path());
    raw = nullptr;
    rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    out.db = Db(raw, CloseDb);
    if (rc != SQLITE_OK) {
        out.problem = Describe(out.db.get(), rc);
        out.db.reset();
        return out;
    }
    sqlite3_busy_timeout(out.db.get(), kBusyTimeoutMs);
    return out;
}

// Copies the database `from` (open, sound) into `to` through a temporary file and a rename,
// so `to` is always a whole store: an old one or the new one.
bool CopyStore(sqlite3* from, const fs::path& to) {
    const fs::path temp = TempBeside(to, ".new-");
    RemoveWithJournal(temp);
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw, CloseDb);
    // The copy is checked before it is ever used, so it needs neither a journal nor syncs:
    // keeping it costs a session no waiting on the disk.
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db.get(), "PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF", nullptr,
                          nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(db.get(), "main", from, "main");
        if (!backup) {
            rc = sqlite3_errcode(db.get());
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : (rc == SQLITE_OK ? SQLITE_ERROR : rc);
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_close(db.release());
    std::error_code ec;
    if (rc != SQLITE_OK || (fs::rename(temp, to, ec), ec)) {
        db.reset();
        RemoveWithJournal(temp);
        return false;
    }
    return true;
}

// Renames without ever replacing what is already at `to`: an earlier corrupt copy may be
// the only evidence of a bug.
bool RenameNoReplace(const fs::path& from, const fs::path& to, std::error_code& ec) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        ec.clear();
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        ec.assign(errno, std::generic_category());
        return false;
    }
    // The file system cannot refuse a replace by itself; check first and accept the race.
#endif
    if (fs::exists(fs::symlink_status(to, ec))) {
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    fs::rename(from, to, ec);
    return !ec;
}

// Moves the file to the first free "<file>.corrupt-<n>". Its journal goes along: left
// behind, SQLite could replay it into the fresh store, and the copy is only useful whole.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& problem) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        if (!RenameNoReplace(file, aside, ec)) {
            if (ec == std::errc::file_exists) continue;
            problem = ec.message();
            return std::nullopt;
        }
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            fs::path companion = file;
            companion += suffix;
            if (!fs::exists(fs::symlink_status(companion, ec))) continue;
            fs::path companionAside = aside;
            companionAside += suffix;
            if (!RenameNoReplace(companion, companionAside, ec)) fs::remove(companion, ec);
        }
        return aside;
    }
    problem = "too many earlier corrupt copies";
    return std::nullopt;
}

}  // namespace

void PrefsStore::DbCloser::operator()(sqlite3* db) const {
    CloseDb(db);
}

PrefsStore::PrefsStore(fs::path file) : path_(std::move(file)) {}
PrefsStore::~PrefsStore() {
    if (traceFd_ >= 0) ::close(traceFd_);
}

fs::path PrefsStore::GoodCopyPath(const fs::path& file) {
    fs::path good = file;
    good += ".good";
    return good;
}

namespace {

// Puts the good copy of `file` in its place (the file itself was moved aside). Empty when the
// store at `file` then opens, else why the copy was no help.
std::string RestoreGoodCopy(const fs::path& file, Loaded& loaded) {
    const fs::path good = PrefsStore::GoodCopyPath(file);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(good, ec))) return "there is no good copy";
    Loaded copy = LoadExisting(good, /*verifyOnly=*/true);
    if (copy.outcome != Outcome::kOpen || !copy.db) return "the good copy is unusable too";
    if (!CopyStore(copy.db.get(), file)) return "the good copy could not be put in its place";
    loaded = LoadExisting(file);
    if (loaded.outcome == Outcome::kOpen && loaded.db) return {};
    // Never expected: the copy was sound a moment ago. Leave nothing half-restored.
    RemoveWithJournal(file);
    return "the restored copy did not open";
}

std::string DescribeBadRows(const fs::path& file, const Loaded& loaded, size_t i) {
    return "prefs: " + Quoted(file) + ": " + loaded.badRows[i];
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file) {
    std::unique_ptr<PrefsStore> store(new PrefsStore(file));
    if (const char* trace = std::getenv("WOBBLE_SAVE_TRACE"); trace && *trace) {
        store->traceFd_ = ::open(trace, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    }
    RemoveStaleTemporaries(file);
    std::error_code ec;
    Loaded loaded;
    bool exists = fs::exists(fs::symlink_status(file, ec));
    std::string restoredNote;
    if (exists) {
        loaded = LoadExisting(file);
        if (loaded.outcome == Outcome::kUnusable) {
            std::string moveProblem;
            const std::optional<fs::path> aside = MoveAside(file, moveProblem);
            if (!aside) {
                // Nothing can be put in its place, but the good copy's values can still be
                // played with.
                Loaded good = LoadExisting(GoodCopyPath(file), /*verifyOnly=*/true);
                const bool fromGood = good.outcome == Outcome::kOpen && good.db;
                if (fromGood) store->values_ = std::move(good.values);
                StoreLog("prefs: " + Quoted(file) + " is unusable (" + loaded.problem +
                         ") and could not be moved aside (" + moveProblem + "); " +
                         (fromGood ? "playing with the last good copy's values, " : "") +
                         kMemoryOnly);
                store->Trace("open", store->values_);
                return store;
            }
            const std::string problem = loaded.problem;
            const std::string whyNot = RestoreGoodCopy(file, loaded);
            if (whyNot.empty()) {
                StoreLog("prefs: " + Quoted(file) + " is unusable (" + problem + "); moved it to " +
                         Quoted(*aside) + " and restored the last good copy " +
                         Quoted(GoodCopyPath(file)));
            } else {
                StoreLog("prefs: " + Quoted(file) + " is unusable (" + problem + "); moved it to " +
                         Quoted(*aside) + " and starting from defaults (" + whyNot + ")");
                exists = false;
            }
        }
    }
    if (exists) {
        store->values_ = std::move(loaded.values);
        for (size_t i = 0; i < loaded.badRows.size() && loaded.outcome != Outcome::kNewer; ++i) {
            StoreLog(DescribeBadRows(file, loaded, i));
        }
        if (loaded.outcome != Outcome::kNewer && loaded.badCount > kBadRowsNamed) {
            StoreLog("prefs: " + Quoted(file) + ": " +
                     std::to_string(loaded.badCount - kBadRowsNamed) +
                     " more rows read as 0 for the same reason");
        }
        switch (loaded.outcome) {
            case Outcome::kNewer:
                store->fromNewerGame_ = true;
                StoreLog("prefs: " + Quoted(file) +
                         " was written by a newer version of the game (" + loaded.problem +
                         "); playing with its " + std::to_string(store->values_.size()) +
                         " values in memory and leaving the file as it is");
                break;
            case Outcome::kBusy:
                StoreLog("prefs: " + Quoted(file) + " is held by another process (" +
                         loaded.problem + "); " + kMemoryOnly);
                break;
            case Outcome::kOpen:
                if (!loaded.db) {
                    StoreLog("prefs: " + Quoted(file) + " is of schema version " +
                             std::to_string(loaded.migratedFrom) + " and could not be migrated (" +
                             loaded.migrationProblem + "); " + kMemoryOnly);
                } else if (sqlite3_db_readonly(loaded.db.get(), "main") == 1) {
                    StoreLog("prefs: " + Quoted(file) + " is read-only; " + kMemoryOnly);
                } else {
                    if (loaded.migratedFrom >= 0) {
                        StoreLog("prefs: " + Quoted(file) + " migrated from schema version " +
                                 std::to_string(loaded.migratedFrom) + " to " +
                                 std::to_string(kSchemaVersion) + ", " +
                                 std::to_string(store->values_.size()) + " values kept");
                    }
                    store->db_.reset(loaded.db.release());
                    store->KeepGoodCopyOnce();
                }
                break;
            case Outcome::kUnusable:
                break;
        }
        store->Trace("open", store->values_);
        return store;
    }
    Created created = CreateFresh(file);
    if (created.lostRace) {
        // Another copy of the game made it a moment ago: it is a store like any other.
        store.reset();
        return Open(file);
    }
    if (!created.db) {
        StoreLog("prefs: cannot create " + Quoted(file) + " (" + created.problem + "); " +
                 kMemoryOnly);
        store->Trace("open", store->values_);
        return store;
    }
    store->db_.reset(created.db.release());
    store->Trace("open", store->values_);
    return store;
}

void PrefsStore::KeepGoodCopyOnce() {
    if (goodCopyKept_ || !db_) return;
    goodCopyKept_ = true;
    // A failure costs nothing now: the store itself is sound, and the copy is tried again
    // next session.
    CopyStore(db_.get(), GoodCopyPath(path_));
}

void PrefsStore::Trace(std::string_view what,
                       const std::map<std::string, int, std::less<>>& values) const {
    if (traceFd_ < 0) return;
    std::string line(what);
    for (const auto& [key, value] : values) line += " " + key + "=" + std::to_string(value);
    line += "\n";
    // One write, so a kill leaves whole lines.
    static_cast<void>(::write(traceFd_, line.data(), line.size()));
}

uint64_t PrefsStore::ContentHash(const fs::path& file) {
    // FNV-1a over what the game would read: a text of the file's version and rows.
    uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&hash](std::string_view text) {
        for (const char c : text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ull;
        }
    };
    auto addFile = [&](const fs::path& path) {
        std::error_code ec;
        // A missing store and an empty one of this version read the same: no saved values.
        if (!fs::exists(fs::symlink_status(path, ec))) return true;
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        Db db(raw, CloseDb);
        if (rc != SQLITE_OK || fs::file_size(path, ec) == 0) return false;
        int step = SQLITE_OK;
        Stmt version = Prepare(db.get(), "PRAGMA user_version", step);
        if (step != SQLITE_OK || sqlite3_step(version.get()) != SQLITE_ROW) return false;
        if (const int found = sqlite3_column_int(version.get(), 0); found != kSchemaVersion) {
            add("version " + std::to_string(found) + ";");
        }
        Stmt rows =
            Prepare(db.get(), "SELECT key, typeof(value), value FROM prefs ORDER BY key", step);
        if (step != SQLITE_OK) return false;
        while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
            for (int column = 0; column < 3; ++column) {
                const auto* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), column));
                add(text ? std::string_view(
                               text, static_cast<size_t>(sqlite3_column_bytes(rows.get(), column)))
                         : std::string_view("NULL"));
                add(column < 2 ? "\x1f" : "\x1e");
            }
        }
        return step == SQLITE_DONE;
    };
    if (!addFile(file)) {
        // Then the game would start from its good copy.
        hash = 0xcbf29ce484222325ull;
        add("unreadable;");
        if (!addFile(GoodCopyPath(file))) add("good copy unreadable;");
    }
    return hash;
}

int PrefsStore::GetInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PrefsStore::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
    pending_.insert_or_assign(std::string(key), value);
}

void PrefsStore::DeleteKey(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

void PrefsStore::DeleteAll() {
    values_.clear();
    pending_.clear();
    clearAll_ = true;
}

bool PrefsStore::Save() {
    // The open already said the store is memory-only; repeating it on every save is noise.
    if (!db_) return false;
    if (pending_.empty() && !clearAll_) return true;
    Trace("begin", values_);
    const std::string problem = WritePending();
    if (!problem.empty()) {
        if (!std::exchange(reportedSaveFailure_, true)) {
            const size_t changes = pending_.size() + (clearAll_ ? 1 : 0);
            StoreLog("prefs: saving " + Quoted(path_) + " failed (" + problem + "); keeping " +
                     std::to_string(changes) +
                     " unsaved changes for the next save (later failures are not logged)");
        }
        return false;
    }
    pending_.clear();
    clearAll_ = false;
    Trace("done", {});
    KeepGoodCopyOnce();
    return true;
}

std::string PrefsStore::WritePending() {
    sqlite3* db = db_.get();
    // IMMEDIATE takes the write lock up front, so a busy file fails here and not halfway.
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Describe(db, rc);

    std::string problem;
    {
        Stmt put = Prepare(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", rc);
        Stmt erase;
        if (rc == SQLITE_OK) erase = Prepare(db, "DELETE FROM prefs WHERE key = ?1", rc);
        if (rc == SQLITE_OK && clearAll_) {
            rc = sqlite3_exec(db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK && testHookMidSave) testHookMidSave();
        }
        for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
            const auto& [key, value] = *it;
            sqlite3_stmt* stmt = value ? put.get() : erase.get();
            sqlite3_reset(stmt);
            rc = sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (rc == SQLITE_OK && value) rc = sqlite3_bind_int(stmt, 2, *value);
            if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
                if (testHookMidSave) testHookMidSave();
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) problem = Describe(db, rc);
    }
    // A failed COMMIT (say, the disk filled up) leaves the transaction open; close it so the
    // next save starts clean. The statements above are finalized by now.
    if (!problem.empty() && !sqlite3_get_autocommit(db)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return problem;
}

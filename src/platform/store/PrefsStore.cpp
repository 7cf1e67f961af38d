#include "platform/store/PrefsStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

void (*PrefsStore::testHookMidSave)() = nullptr;

static void StoreLog(const std::string& line) {
    Log::Print(line);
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

struct Loaded {
    Db db{nullptr, CloseDb};
    std::map<std::string, int, std::less<>> values;
    std::string problem;  // why the file cannot be used; empty when db is set
    bool busy = false;    // the file may be fine, another process just holds it
};

Loaded LoadExisting(const fs::path& file) {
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
    // behind: it is a save that died before its first page was written, unless another
    // copy of the game is making the store right now.
    if (fs::file_size(file, ec) == 0 && !ec) {
        if (BeingWritten(file)) {
            out.busy = true;
            out.problem = "it is being written";
        } else {
            out.problem = "the file is empty";
        }
        return out;
    }

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw, CloseDb);
    auto fail = [&](int code) {
        out.busy = IsBusy(code);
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
    {
        Stmt version = Prepare(db.get(), "PRAGMA user_version", rc);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(version.get());
        if (rc != SQLITE_ROW) return fail(rc);
        const int found = sqlite3_column_int(version.get(), 0);
        if (found != kSchemaVersion) {
            out.problem = "unknown schema version " + std::to_string(found) + " (expected " +
                          std::to_string(kSchemaVersion) + ")";
            return out;
        }
    }
    {
        Stmt rows = Prepare(db.get(), "SELECT key, value FROM prefs", rc);
        if (rc != SQLITE_OK) return fail(rc);
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
            const int keyBytes = sqlite3_column_bytes(rows.get(), 0);
            if (!key) {
                out.problem = "a row has no key";
                return out;
            }
            const std::string name(key, static_cast<size_t>(keyBytes));
            const sqlite3_int64 value = sqlite3_column_int64(rows.get(), 1);
            if (sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER || value < INT_MIN ||
                value > INT_MAX) {
                out.problem = "key '" + name + "' does not hold a whole number in range";
                return out;
            }
            out.values.emplace(name, static_cast<int>(value));
        }
        if (rc != SQLITE_DONE) return fail(rc);
    }
    out.db = std::move(db);
    return out;
}

struct Created {
    Db db{nullptr, CloseDb};
    std::string problem;
};

Created CreateFresh(const fs::path& file) {
    Created out;
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw, CloseDb);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
        // One transaction, so a crash here leaves an empty file rather than a table
        // without its version.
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
        return out;
    }
    out.db = std::move(db);
    return out;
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
PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::Open(const fs::path& file) {
    std::unique_ptr<PrefsStore> store(new PrefsStore(file));
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec))) {
        Loaded loaded = LoadExisting(file);
        if (loaded.db) {
            store->values_ = std::move(loaded.values);
            if (sqlite3_db_readonly(loaded.db.get(), "main") == 1) {
                StoreLog("prefs: " + Quoted(file) + " is read-only; " + kMemoryOnly);
            } else {
                store->db_.reset(loaded.db.release());
            }
            return store;
        }
        if (loaded.busy) {
            StoreLog("prefs: " + Quoted(file) + " is held by another process (" + loaded.problem +
                     "); " + kMemoryOnly);
            return store;
        }
        std::string moveProblem;
        const std::optional<fs::path> aside = MoveAside(file, moveProblem);
        if (!aside) {
            StoreLog("prefs: " + Quoted(file) + " is unusable (" + loaded.problem +
                     ") and could not be moved aside (" + moveProblem + "); " + kMemoryOnly);
            return store;
        }
        StoreLog("prefs: " + Quoted(file) + " is unusable (" + loaded.problem + "); moved it to " +
                 Quoted(*aside) + " and starting from defaults");
    }
    Created created = CreateFresh(file);
    if (!created.db) {
        StoreLog("prefs: cannot create " + Quoted(file) + " (" + created.problem + "); " +
                 kMemoryOnly);
        return store;
    }
    store->db_.reset(created.db.release());
    return store;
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

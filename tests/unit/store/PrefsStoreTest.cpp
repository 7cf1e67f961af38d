/*
 * Checks PrefsStore against real SQLite files, then UserDataDir, which chooses the folder such a
 * file lives in. Expected contents are Values maps, and helpers such as Mismatch, Apply and
 * CheckMemoryOnly return text that is empty on success, so the same check serves an assertion here
 * and the report of a forked child. What the store prints to stderr is part of what is tested, so
 * log lines are captured, counted and searched. Trouble comes from forked processes,
 * PrefsStore::testHookMidSave, second SQLite connections, damaged files, file permissions and a
 * replaced SQLite file layer. The hook is set in forked children, so the test process itself keeps
 * running without it.
 */
#include "platform/store/DataDir.h"
#include "platform/store/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <grp.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, int>;

// Progress as a player has it, the rows a bad one sits among.
const Values kProgress = {{"Coin", 250}, {"Crown", 3}, {"skindetail1", 1}, {"currentLevel", 7}};

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string, not as an error, so a test that cares about the difference has to check existence as
// well.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the file or replaces all it held. The stream closes on return, so the bytes are there
// for whoever opens the file next; a failed write is not reported.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The size of the result is the number of log lines: "a\nb\n" gives 2, since the final newline
// adds no empty entry, and "" gives 0. A blank line in the middle would count.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Captures just what opening prints and replaces whatever `log` held. Later output of the store
// goes to the real stderr again. googletest allows one stderr capture at a time, so a caller must
// not have one running.
std::unique_ptr<PrefsStore> OpenCapturingLog(const fs::path& file, std::string& log) {
    testing::internal::CaptureStderr();
    auto store = PrefsStore::Open(file);
    log = testing::internal::GetCapturedStderr();
    return store;
}

// Empty when the store reads exactly `expected` over `keys`, else what differs.
std::string Mismatch(const PrefsStore& store, const Values& expected,
                     const std::set<std::string>& keys) {
    std::string out;
    // Looks at the keys it is handed and no others. A stray key in the store goes unnoticed unless
    // it is in `keys`, so callers add the names that must be absent.
    for (const std::string& key : keys) {
        const auto it = expected.find(key);
        const bool want = it != expected.end();
        // A key that is not expected has to fail HasKey and read 0 as well. With expected {a=1}
        // and keys {a, b}, b must give has=0 value=0.
        const int wantValue = want ? it->second : 0;
        if (store.HasKey(key) != want || store.GetInt(key) != wantValue) {
            out += "'" + key + "' has=" + std::to_string(store.HasKey(key)) +
                   " value=" + std::to_string(store.GetInt(key)) +
                   " wanted has=" + std::to_string(want) + " value=" + std::to_string(wantValue) +
                   "; ";
        }
    }
    return out;
}

// Gives the names in one map. To catch leftovers as well, pass Mismatch a wider set, as the
// three-argument overload below builds.
std::set<std::string> KeysOf(const Values& values) {
    std::set<std::string> keys;
    for (const auto& [key, value] : values) keys.insert(key);
    return keys;
}

// Adds to what the file already holds, so tests that need exactly `values` remove the file first.
// The save can also leave a good copy beside the file, which tests that want none have to delete.
bool WriteValues(const fs::path& file, const Values& values) {
    auto store = PrefsStore::Open(file);
    for (const auto& [key, value] : values) store->SetInt(key, value);
    return store->Save();
}

// A folder of its own for each test, removed afterwards even where a test took away
// permissions.
class PrefsStoreTest : public testing::Test {
protected:
    // mkdtemp replaces the X characters inside the buffer it is given, so the pattern must be a
    // writable string and dir_ is taken from it afterwards. A failed assertion here keeps the test
    // body from running.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "wobble-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Has to come before the removal: entries of a folder without write or search permission
        // cannot be deleted by an ordinary user. The error_code overload keeps a failed clean-up
        // from throwing.
        GiveBackPermissions(dir_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path File() const { return dir_ / "prefs.sqlite"; }
    // Aside(1) is "prefs.sqlite.corrupt-1" in the same folder. `+=` extends the file name, where
    // `/` would name something inside the file.
    fs::path Aside(int n) const {
        fs::path aside = File();
        aside += ".corrupt-" + std::to_string(n);
        return aside;
    }

    // Tests with several cases remove and recreate this folder between them, so the path stays the
    // same while the folder behind it changes.
    fs::path dir_;

private:
    static void GiveBackPermissions(const fs::path& path) {
        std::error_code ec;
        // permissions() follows links, so touching one could change a file outside the test
        // folder.
        if (fs::is_symlink(fs::symlink_status(path, ec))) return;
        // The folder gets its bits back before it is listed, because one without read and search
        // permission cannot be walked. `add` leaves the other bits as they were.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        if (!fs::is_directory(path, ec)) return;
        // If the folder cannot be opened even now, the iterator starts at its end and the loop
        // does nothing.
        for (const auto& entry : fs::directory_iterator(path, ec)) GiveBackPermissions(entry);
    }
};

// ---------------------------------------------------------------------------------------
// Values and keys

TEST_F(PrefsStoreTest, MissingKeyReadsZeroButAStoredZeroIsAKey) {
    auto store = PrefsStore::Open(File());
    EXPECT_FALSE(store->InMemoryOnly());
    EXPECT_EQ(store->Path(), File());
    EXPECT_EQ(store->GetInt("never-set"), 0);
    EXPECT_FALSE(store->HasKey("never-set"));

    // GetInt gives 0 for a missing key and for a stored 0 alike, so HasKey has to tell them apart.
    // The check after reopening rules out a save that drops zeros.
    store->SetInt("volume", 0);
    EXPECT_TRUE(store->HasKey("volume"));
    ASSERT_TRUE(store->Save());
    EXPECT_TRUE(PrefsStore::Open(File())->HasKey("volume"));
}

TEST_F(PrefsStoreTest, ChangesShowAtOnceButReachTheDiskOnlyOnSave) {
    auto store = PrefsStore::Open(File());
    store->SetInt("fov", 90);
    EXPECT_EQ(store->GetInt("fov"), 90);
    // A second store on the same file sees what is on disk, not the first store's pending change.
    // It stands in for the next launch.
    EXPECT_FALSE(PrefsStore::Open(File())->HasKey("fov"));

    ASSERT_TRUE(store->Save());
    EXPECT_EQ(PrefsStore::Open(File())->GetInt("fov"), 90);
}

// One step of an edit script: Set, Del, Wipe and SaveNow build steps and Apply plays them in
// order. Kinds that need no key or value leave them empty and 0, and Apply ignores them.
struct Op {
    enum Kind { kSet, kDelete, kDeleteAll, kSave } kind;
    std::string key;
    int value = 0;
};
Op Set(std::string key, int value) {
    return {Op::kSet, std::move(key), value};
}
Op Del(std::string key) {
    return {Op::kDelete, std::move(key)};
}
Op Wipe() {
    return {Op::kDeleteAll, {}};
}
Op SaveNow() {
    return {Op::kSave, {}};
}

// Empty on success, else which save failed.
std::string Apply(PrefsStore& store, const std::vector<Op>& ops) {
    // Uses nothing but the store's public calls, so a script goes through the same path as game
    // code.
    for (size_t i = 0; i < ops.size(); ++i) {
        const Op& op = ops[i];
        switch (op.kind) {
            case Op::kSet:
                store.SetInt(op.key, op.value);
                break;
            case Op::kDelete:
                store.DeleteKey(op.key);
                break;
            case Op::kDeleteAll:
                store.DeleteAll();
                break;
            case Op::kSave:
                // Stops at the first failed save, since later steps would run from an unexpected
                // state. Steps count from 0: if the save in {Wipe(), SaveNow(), Set("e", 5)}
                // fails, the text is "save at step 1 failed".
                if (!store.Save()) return "save at step " + std::to_string(i) + " failed";
                break;
        }
    }
    return {};
}

// Joins the names from before, after and the steps between, so that keys which should be gone are
// checked too. For {Set("d", 4), Del("d")} neither map has d; it gets into the set through the
// steps.
std::set<std::string> KeysOf(const Values& a, const Values& b, const std::vector<Op>& ops) {
    std::set<std::string> keys = KeysOf(a);
    keys.merge(KeysOf(b));
    for (const Op& op : ops) {
        // Wipe and SaveNow carry an empty key, which is no name to look up.
        if (!op.key.empty()) keys.insert(op.key);
    }
    return keys;
}

TEST_F(PrefsStoreTest, EditsSurviveReopenInTheOrderTheyWereMade) {
    const Values saved = {{"a", 1}, {"b", 2}, {"c", 3}};
    struct Case {
        const char* name;
        std::vector<Op> ops;
        Values expected;
    };
    const Case cases[] = {
        {"nothing", {}, saved},
        {"overwrite", {Set("b", 20)}, {{"a", 1}, {"b", 20}, {"c", 3}}},
        {"overwrite twice", {Set("b", 20), Set("b", 21)}, {{"a", 1}, {"b", 21}, {"c", 3}}},
        {"add", {Set("d", 4)}, {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}},
        {"delete", {Del("b")}, {{"a", 1}, {"c", 3}}},
        {"delete a missing key", {Del("zz")}, saved},
        {"delete then set again", {Del("b"), Set("b", 5)}, {{"a", 1}, {"b", 5}, {"c", 3}}},
        {"set then delete", {Set("d", 4), Del("d")}, saved},
        {"delete all", {Wipe()}, {}},
        {"delete all then set", {Wipe(), Set("a", 7)}, {{"a", 7}}},
        {"set then delete all", {Set("d", 4), Wipe()}, {}},
        {"delete all twice across saves", {Wipe(), SaveNow(), Set("e", 5), Wipe()}, {}},
        {"delete after an earlier save", {Set("a", 9), SaveNow(), Del("a")}, {{"b", 2}, {"c", 3}}},
    };
    // Each case starts from `saved` on disk. Where two steps touch one key the later must win, so
    // a store that grouped its deletes and sets by kind could get "delete then set again" or "set
    // then delete" wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // WriteValues adds to an existing file, so without this the keys of the last case, such as
        // d, would still be there.
        fs::remove(File(), ec);
        ASSERT_TRUE(WriteValues(File(), saved));
        const std::set<std::string> keys = KeysOf(saved, c.expected, c.ops);

        auto store = PrefsStore::Open(File());
        ASSERT_EQ(Apply(*store, c.ops), "");
        // The same expectation is checked three times: against the pending changes, after the save
        // has written them, and through a new store that has nothing but the file.
        EXPECT_EQ(Mismatch(*store, c.expected, keys), "") << "before save";
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(Mismatch(*store, c.expected, keys), "") << "after save";
        EXPECT_EQ(Mismatch(*PrefsStore::Open(File()), c.expected, keys), "") << "reopened";
    }
}

TEST_F(PrefsStoreTest, EveryIntValueRoundTrips) {
    // The ends of the int range and their neighbours show up a lost sign or an off-by-one limit.
    // The low 16 bits of 65536 and of INT_MIN + 65536 are all zero, so both would read 0 if the
    // value passed through 16 bits.
    const Values values = {{"min", INT_MIN},
                           {"min+1", INT_MIN + 1},
                           {"minus one", -1},
                           {"zero", 0},
                           {"one", 1},
                           {"max-1", INT_MAX - 1},
                           {"max", INT_MAX},
                           {"2^16", 65536},
                           {"-2^31+2^16", INT_MIN + 65536}};
    ASSERT_TRUE(WriteValues(File(), values));
    EXPECT_EQ(Mismatch(*PrefsStore::Open(File()), values, KeysOf(values)), "");
}

TEST_F(PrefsStoreTest, KeysThatLookLikeSqlOrAreNotAsciiRoundTrip) {
    // Some entries matter as pairs. The key with a NUL inside is built with its length, 10, and
    // would fall together with "nul" if it were bound as a C string; "a", "a " and "A" would merge
    // if names were trimmed or compared without case.
    const std::vector<std::string> keys = {
        "it's",
        "\"double\"",
        "a;b",
        "'; DROP TABLE prefs; --",
        "x') ; DELETE FROM prefs; --",
        "?1",
        "%s%n",
        "back\\slash",
        "ключ",
        "日本語のキー",
        "emoji 🎉",
        "",
        " ",
        "a",
        "a ",
        "A",
        std::string("nul\0inside", 10),
        "nul",
        "line\nbreak",
        std::string(5000, 'k'),
    };
    Values values;
    // Each key gets a number of its own, position + 100, so the 20 keys hold 100 to 119. Two keys
    // that ended up in one row would then show as a wrong value.
    for (size_t i = 0; i < keys.size(); ++i) values[keys[i]] = static_cast<int>(i) + 100;
    // Not in `keys`, so the deletions below must leave it standing. It would be lost if one of the
    // SQL-like names were run as SQL.
    values["sentinel"] = -42;
    // A key listed twice would overwrite its own entry in the map and quietly test less. With 20
    // names and the sentinel the size must be 21.
    ASSERT_EQ(values.size(), keys.size() + 1) << "keys in the table must be distinct";

    ASSERT_TRUE(WriteValues(File(), values));
    auto reopened = PrefsStore::Open(File());
    EXPECT_EQ(Mismatch(*reopened, values, KeysOf(values)), "");

    // Deleting goes through the same binding; only the named key may go.
    for (const std::string& key : keys) reopened->DeleteKey(key);
    ASSERT_TRUE(reopened->Save());
    // Looks at all the names again, so a delete that missed its key shows up as well as one that
    // took the sentinel.
    EXPECT_EQ(Mismatch(*PrefsStore::Open(File()), {{"sentinel", -42}}, KeysOf(values)), "");
}

// ---------------------------------------------------------------------------------------
// Several processes

struct ChildOutcome {
    // Stays -1 when the child could not be started or reaped. RunInChild's own codes are 0 for no
    // finding, 2 for a message from `body` and 77 when root could not be dropped; a hook that
    // calls _exit brings its own code.
    int exitCode = -1;    // or 128 + signal
    std::string failure;  // what the child found wrong
    std::string log;      // the child's stderr
};

// kUnprivileged changes nothing when the tests already run as an ordinary user.
enum class RunAs { kSelf, kUnprivileged };

// Runs `body` in a forked child, which reports through its exit code and the message
// `body` returns (empty means all went well). kUnprivileged drops root first, so tests
// about permissions mean something in a root container too.
ChildOutcome RunInChild(const std::function<std::string()>& body, RunAs as = RunAs::kSelf) {
    // Fallback ids for a system whose user database has no "nobody" entry. The lookup happens
    // before the fork, so the child has the numbers at hand when it gives up root.
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* nobody = getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    ChildOutcome outcome;
    int pipeFds[2];
    // The log goes to a file and not to a second pipe: the parent drains just one pipe, and a
    // child with much to print could block on the other. The file disappears when it is closed.
    FILE* log = std::tmpfile();
    if (!log || pipe(pipeFds) != 0) {
        outcome.failure = "could not set up the child";
        return outcome;
    }
    // Output still in stdio buffers would be copied into the child with the rest of memory and
    // could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        // Redirects the descriptor itself, so it catches stderr output whichever library prints
        // it.
        dup2(fileno(log), STDERR_FILENO);
        int code = 0;
        std::string failure;
        // The order matters: groups first, then group id, then user id. Once the user id is no
        // longer root, the process may not change the other two.
        if (as == RunAs::kUnprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
            failure = "cannot drop root";
            code = 77;
        }
        if (code == 0) {
            // An exception that left this block would travel up into the child's copy of the test
            // runner, which would then carry on as a second test process.
            try {
                failure = body();
            } catch (const std::exception& e) {
                failure = std::string("exception: ") + e.what();
            }
            if (!failure.empty()) code = 2;
        }
        // `failure` is empty when all went well, and the parent then reads nothing before end of
        // file.
        const ssize_t written = write(pipeFds[1], failure.data(), failure.size());
        static_cast<void>(written);
        // _exit skips exit handlers, static destructors and the fixture's TearDown, which would
        // delete the folder the parent is still using. The objects made by `body` are already
        // destroyed, because it has returned.
        _exit(code);
    }
    // While the parent holds its own copy of the write end, the read loop below would not see end
    // of file and would wait forever.
    close(pipeFds[1]);
    char buffer[512];
    // Reads until the child has closed its end, and does so before waitpid: a child with a message
    // larger than the pipe holds could not exit until somebody read it.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        outcome.failure.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    // After a failed fork pid is -1, and waitpid(-1) would wait for any child at all, hence the
    // test for a positive pid.
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        // A normal exit gives its own code. Death by signal gives 128 plus the number, so a
        // segmentation fault, signal 11, shows as 139.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // The child wrote through a descriptor that shares its file position with this one, so the
    // position now stands at the end of the log.
    std::rewind(log);
    for (int ch; (ch = std::fgetc(log)) != EOF;) outcome.log.push_back(static_cast<char>(ch));
    std::fclose(log);
    return outcome;
}

// Prints the child's message and its log when the code is not 0. The argument appears several
// times in the expansion, so pass a variable and not the call that runs the child.
#define EXPECT_CHILD_OK(outcome)                                                     \
    EXPECT_EQ((outcome).exitCode, 0) << "child found: " << (outcome).failure << "\n" \
                                     << "child log:\n"                               \
                                     << (outcome).log

// Belongs directly in a test body, before EXPECT_CHILD_OK: GTEST_SKIP returns from the enclosing
// function, and the other macro would report code 77 as a failure.
#define SKIP_IF_CANNOT_DROP_ROOT(outcome) \
    if ((outcome).exitCode == 77) GTEST_SKIP() << (outcome).failure

TEST_F(PrefsStoreTest, AnotherProcessSeesWhatOneSaved) {
    const Values fromChild = {{"sensitivity", 7}, {"invert-y", 1}, {"volume", -3}};
    // The child makes its own store after the fork. No SQLite connection is carried across, which
    // SQLite does not allow.
    const ChildOutcome wrote = RunInChild(
        [&]() -> std::string { return WriteValues(File(), fromChild) ? "" : "save failed"; });
    EXPECT_CHILD_OK(wrote);
    EXPECT_EQ(Mismatch(*PrefsStore::Open(File()), fromChild, KeysOf(fromChild)), "");

    // And the other way round, with the parent's store still open while the child reads.
    auto parent = PrefsStore::Open(File());
    parent->SetInt("sensitivity", 8);
    parent->DeleteKey("volume");
    ASSERT_TRUE(parent->Save());
    const Values fromParent = {{"sensitivity", 8}, {"invert-y", 1}};
    // The child checks the keys of `fromChild`, not of `fromParent`, so that the deleted "volume"
    // is looked for as well.
    const ChildOutcome read = RunInChild(
        [&] { return Mismatch(*PrefsStore::Open(File()), fromParent, KeysOf(fromChild)); });
    EXPECT_CHILD_OK(read);
}

// The default 0 means no crash, since the counter is already 1 at the first call. A child sets
// this in its own memory; the parent's copies stay 0, so every new child counts from the start.
int gCrashAfterWrites = 0;
int gWritesSoFar = 0;
// Ends the process on the spot, with no rollback and no destructors, and leaves the files as a
// killed game would. Code 1 differs from the 2 that RunInChild uses for a finding, so the test can
// tell a planned crash from a failed check.
void CrashOnNthWrite() {
    if (++gWritesSoFar == gCrashAfterWrites) _exit(1);
}

TEST_F(PrefsStoreTest, CrashAnywhereInASaveKeepsEveryOldValue) {
    const Values before = {{"a", 1}, {"b", 2}, {"c", 3}};
    struct Case {
        const char* name;
        std::vector<Op> ops;
        Values after;
    };
    const Case cases[] = {
        {"edits",
         {Set("a", 10), Set("b", 20), Del("c"), Set("d", 40)},
         {{"a", 10}, {"b", 20}, {"d", 40}}},
        {"delete all then set", {Wipe(), Set("e", 5), Set("f", 6)}, {{"e", 5}, {"f", 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<std::string> keys = KeysOf(before, c.after, c.ops);
        int crashes = 0;
        // Crash after the first write, then the second, ... until the save gets through.
        for (int crashAt = 1; crashAt < 50; ++crashAt) {
            SCOPED_TRACE("crash after write " + std::to_string(crashAt));
            std::error_code ec;
            // Every crash point starts from the same old values. An earlier round may have left a
            // half-finished save, or "later", in the file.
            fs::remove(File(), ec);
            ASSERT_TRUE(WriteValues(File(), before));

            const ChildOutcome child = RunInChild([&] {
                auto store = PrefsStore::Open(File());
                std::string failure = Apply(*store, c.ops);
                // The hook is armed after the store is open and the edits are made, so what it
                // counts belongs to the one save below.
                gCrashAfterWrites = crashAt;
                PrefsStore::testHookMidSave = CrashOnNthWrite;
                if (!store->Save()) failure += "save failed";
                return failure;
            });
            std::string log;
            // Opening is where an interrupted save has to be undone. It must happen silently and
            // leave no file moved aside.
            auto reopened = OpenCapturingLog(File(), log);
            EXPECT_EQ(log, "") << "an interrupted save must not look like corruption";
            EXPECT_FALSE(fs::exists(Aside(1)));

            // The child died inside the save, so all old values must be back, with no mixture of
            // old and new. A round that crashed leads to the next, which dies one write later.
            if (child.exitCode == 1) {
                ++crashes;
                EXPECT_EQ(Mismatch(*reopened, before, keys), "");
                continue;
            }
            // If a save reaches the hook n times, rounds 1 to n crash and round n + 1 gets here.
            // The new values must then be complete.
            EXPECT_CHILD_OK(child);
            EXPECT_EQ(Mismatch(*reopened, c.after, keys), "");
            // The store that lived through the crashes still takes saves.
            reopened->SetInt("later", 1);
            EXPECT_TRUE(reopened->Save());
            EXPECT_TRUE(PrefsStore::Open(File())->HasKey("later"));
            // This save had fewer writes than crashAt, so a larger number would only repeat the
            // round.
            break;
        }
        // Guards the test itself: with fewer than two crashes there was no point at which some
        // writes of the save were done and others were not.
        EXPECT_GE(crashes, 2) << "the crashes should have landed between writes of one save";
    }
}

// The child's ends of two pipes, one to report on and one to wait at. They stay -1 in the parent,
// which does not install the hook.
int gReadyFd = -1;
int gGoFd = -1;
// Tells the parent the write lock is held, then waits until the parent closes its end.
// Only the first write parks; the parent has stopped listening by the later ones.
void HoldTheSaveOpen() {
    static bool parked = false;
    // exchange hands back the old value: false on the first call, which goes on to park, and true
    // afterwards, which returns at once.
    if (std::exchange(parked, true)) return;
    char signal = 'r';
    const ssize_t sent = write(gReadyFd, &signal, 1);
    // No byte is sent the other way. The read returns 0 when the parent closes the write end, and
    // that is the signal to go on.
    const ssize_t got = read(gGoFd, &signal, 1);
    static_cast<void>(sent);
    static_cast<void>(got);
}

// Lets a child parked in HoldTheSaveOpen finish and reaps it, also when an assertion
// leaves the test early, so a failure never hangs the run.
class ParkedChild {
public:
    // Takes over both the child and the descriptor: the caller must neither close `goFd` nor wait
    // for `pid` itself.
    ParkedChild(pid_t pid, int goFd) : pid_(pid), goFd_(goFd) {}
    ~ParkedChild() { Release(); }
    ParkedChild(const ParkedChild&) = delete;
    ParkedChild& operator=(const ParkedChild&) = delete;

    // The child's exit code, or -1 when it did not exit normally.
    int Release() {
        // Closing has to come before waitpid. The child sleeps until this pipe ends, so waiting
        // first would leave both processes waiting for each other.
        if (goFd_ >= 0) close(goFd_);
        goFd_ = -1;
        // Skipped when the fork failed and on a second call. The destructor calls Release again
        // after a test has done so, and gets the remembered code without another wait.
        if (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) {
                exitCode_ = WEXITSTATUS(status);
            }
            pid_ = -1;
        }
        return exitCode_;
    }

private:
    pid_t pid_;
    int goFd_;
    int exitCode_ = -1;
};

TEST_F(PrefsStoreTest, SaveBlockedByAnotherProcessKeepsChangesForTheNextTry) {
    // Makes the file and its table beforehand, so both processes save into a finished store and
    // meet at the write lock, not at its creation.
    ASSERT_TRUE(WriteValues(File(), {{"shared", 0}}));
    int ready[2];
    int go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);

    // Forked by hand rather than through RunInChild: the parent has to act while the
    // child sits inside its save, holding the write lock.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        // The child must drop its own copy of the write end, or its read in HoldTheSaveOpen would
        // not end when the parent closes the other copy.
        close(go[1]);
        gReadyFd = ready[1];
        gGoFd = go[0];
        auto store = PrefsStore::Open(File());
        store->SetInt("shared", 1);
        store->SetInt("child", 1);
        PrefsStore::testHookMidSave = HoldTheSaveOpen;
        // _exit keeps the child out of the rest of the test and of TearDown. 0 says the save went
        // through and 2 that it did not.
        _exit(store->Save() ? 0 : 2);
    }
    // With the parent's copy closed, a child that dies early makes the read below return 0, so the
    // test fails and does not hang.
    close(ready[1]);
    close(go[0]);
    // Built before the assertions that follow, so that an early return from any of them still lets
    // the child go and reaps it.
    ParkedChild child(pid, go[1]);
    ASSERT_GT(pid, 0);
    char signal = 0;
    // Blocks until the child is inside its save. From here to Release the child holds the lock
    // that the parent's save has to run into.
    const ssize_t got = read(ready[0], &signal, 1);
    close(ready[0]);
    ASSERT_EQ(got, 1) << "the child never reached the middle of its save";

    auto store = PrefsStore::Open(File());
    // Both processes change "shared" and each adds a key of its own, so the final contents show
    // whose write came last and whether either lost the other's key.
    store->SetInt("shared", 2);
    store->SetInt("parent", 2);
    testing::internal::CaptureStderr();
    const bool saved = store->Save();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_EQ(store->GetInt("parent"), 2) << "a failed save must not drop the change";
    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 1u) << log;
    EXPECT_TRUE(Contains(lines[0], File().string())) << lines[0];

    // Once this returns, the child's save is finished and its lock is gone, so the next Save has
    // nothing in its way.
    EXPECT_EQ(child.Release(), 0) << "the child's own save should go through";
    ASSERT_TRUE(store->Save());
    // The parent saved last, so "shared" is 2 and not the child's 1. "child" survives although the
    // parent did not set it, so a save must write its changes and not replace the whole table.
    const Values expected = {{"shared", 2}, {"child", 1}, {"parent", 2}};
    EXPECT_EQ(Mismatch(*PrefsStore::Open(File()), expected, KeysOf(expected)), "");
}

// ---------------------------------------------------------------------------------------
// Broken stores

void WriteRealStore(const fs::path& file) {
    // The corrupt-store test later asks for "binding.player-one.action-1", one of the names
    // written here, to see that nothing of a broken file reaches the fresh store.
    auto store = PrefsStore::Open(file);
    // Enough rows for the table to span several pages, so truncation cuts into it.
    for (int i = 0; i < 2000; ++i) {
        store->SetInt("binding.player-one.action-" + std::to_string(i), i);
    }
    store->Save();
}

// SQLite keeps its page size in bytes 16 and 17 of the file, high byte first: 0x10 0x00 is 4096.
// 65536 does not fit in 16 bits and is stored as 1. `db` must have at least 18 bytes; the casts
// keep bytes above 0x7f from turning negative.
size_t PageSize(const std::string& db) {
    const size_t size =
        (static_cast<unsigned char>(db[16]) << 8) | static_cast<unsigned char>(db[17]);
    return size == 1 ? 65536 : size;
}

// The standard fixes the sequence of mt19937, so one seed gives the same bytes on every run and a
// failure can be repeated. Different seeds give tests files they can tell apart.
std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

struct CorruptCase {
    // Also becomes part of the googletest name, so it may hold letters and digits but no spaces.
    const char* name;
    // Receives the path where the store belongs and leaves the damage there. Makers that go
    // through PrefsStore can leave a good copy beside it too, which the tests using this table
    // remove.
    std::function<void(const fs::path&)> make;
    const char* reason;  // part of the log line
};

const CorruptCase kCorruptCases[] = {
    {"RandomBytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 1)); },
     "not a database"},
    {"SqliteMagicThenGarbage",
     [](const fs::path& f) {
         // The explicit length 16 takes in the terminating NUL, which is part of SQLite's magic.
         // With 8176 bytes of noise the file has 8192, as many as the case above.
         WriteBytes(f, std::string("SQLite format 3", 16) + RandomBytes(8176, 2));
     },
     "not a database"},
    {"TruncatedToHalf",
     [](const fs::path& f) {
         WriteRealStore(f);
         // The header and the schema at the front stay whole, while pages of the table are missing
         // from the end.
         fs::resize_file(f, fs::file_size(f) / 2);
     },
     "malformed"},
    {"TruncatedToFirstPage",
     [](const fs::path& f) {
         WriteRealStore(f);
         // Keeps exactly the first page, so the file ends on a page boundary with a whole header
         // and none of the pages after it.
         fs::resize_file(f, PageSize(ReadBytes(f)));
     },
     "malformed"},
    {"TruncatedInsideTheHeader",
     [](const fs::path& f) {
         WriteRealStore(f);
         // The SQLite header is 100 bytes long, so 40 leave the magic and the page size but cut
         // the header off before its end.
         fs::resize_file(f, 40);
     },
     "malformed"},
    {"EmptyFile", [](const fs::path& f) { WriteBytes(f, ""); }, "empty"},
    {"FolderInItsPlace",
     [](const fs::path& f) {
         fs::create_directory(f);
         WriteBytes(f / "inside.txt", "keep me");
     },
     "folder"},
    {"ForeignTables",
     // A sound database whose table is called something else: same-length names keep
     // every record and the schema text valid.
     [](const fs::path& f) {
         // The temporary store is closed at once and leaves a new store without rows, which is
         // then edited as plain bytes.
         PrefsStore::Open(f);
         std::string bytes = ReadBytes(f);
         size_t renamed = 0;
         // Searching from the start each time still ends, because "users" does not contain
         // "prefs".
         for (size_t at; (at = bytes.find("prefs")) != std::string::npos; ++renamed) {
             bytes.replace(at, 5, "users");
         }
         // SQLite records the table's name in its own columns and again in the CREATE text, so
         // fewer than two hits would mean that the file is not what this case expects.
         ASSERT_GE(renamed, 2u);
         WriteBytes(f, bytes);
     },
     "no such table: prefs"},
    {"NegativeSchemaVersion",
     // No game ever wrote one (a newer game's higher number is another matter).
     [](const fs::path& f) {
         PrefsStore::Open(f);
         std::string bytes = ReadBytes(f);
         // SQLite keeps user_version in bytes 60 to 63. Four bytes of 0xff are -1 as a signed
         // 32-bit number, which the log line must name.
         for (int at = 60; at < 64; ++at) bytes[at] = '\xff';  // user_version, big-endian
         WriteBytes(f, bytes);
     },
     "schema version -1"},
};

// googletest finds this by its name and argument type and uses it in failure messages; without it
// the struct would be printed as raw bytes.
void PrintTo(const CorruptCase& c, std::ostream* out) {
    *out << c.name;
}

class PrefsStoreCorruptTest : public PrefsStoreTest,
                              public testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsStoreCorruptTest, IsMovedAsideAndAFreshStoreWorks) {
    const CorruptCase& c = GetParam();
    c.make(File());
    // Without a good copy to fall back on.
    fs::remove(PrefsStore::GoodCopyPath(File()));
    // Noted before the store is opened, because by then the folder or file has been moved. The
    // bytes are kept for the same reason.
    const bool folder = fs::is_directory(File());
    const std::string original = folder ? "" : ReadBytes(File());

    std::string log;
    auto store = OpenCapturingLog(File(), log);

    const std::vector<std::string> lines = Lines(log);
    // A single line has to carry everything: the file, where it went, why, and what the player
    // starts with.
    ASSERT_EQ(lines.size(), 1u) << log;
    EXPECT_TRUE(Contains(lines[0], "'" + File().string() + "'")) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "'" + Aside(1).string() + "'")) << lines[0];
    EXPECT_TRUE(Contains(lines[0], c.reason)) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "starting from defaults")) << lines[0];

    if (folder) {
        EXPECT_EQ(ReadBytes(Aside(1) / "inside.txt"), "keep me");
    } else {
        EXPECT_EQ(ReadBytes(Aside(1)), original) << "the moved copy must be untouched";
    }

    EXPECT_FALSE(store->InMemoryOnly());
    // The truncated cases still hold readable pieces of a real store. None of that may show up in
    // the fresh one.
    EXPECT_FALSE(store->HasKey("binding.player-one.action-1"));
    store->SetInt("fresh", 5);
    ASSERT_TRUE(store->Save());
    auto reopened = OpenCapturingLog(File(), log);
    EXPECT_EQ(log, "");
    EXPECT_EQ(reopened->GetInt("fresh"), 5);
    // A second file moved aside would mean that the replacement store had itself been taken for a
    // broken one.
    EXPECT_FALSE(fs::exists(Aside(2)));
}

// The generator uses the case's name and not its index, so a test is called
// Files/PrefsStoreCorruptTest.IsMovedAsideAndAFreshStoreWorks/EmptyFile and can be picked by that
// name.
INSTANTIATE_TEST_SUITE_P(Files, PrefsStoreCorruptTest, testing::ValuesIn(kCorruptCases),
                         [](const testing::TestParamInfo<CorruptCase>& param) {
                             return std::string(param.param.name);
                         });

// A second connection to the store file, as another copy of the game would hold it, with
// a lock taken by `begin` ("BEGIN IMMEDIATE": writing, others may read; "BEGIN EXCLUSIVE":
// committing, others may not even read). The lock goes with the object.
class OtherConnection {
public:
    OtherConnection(const fs::path& file, const char* begin) {
        // `begin` runs only if the file could be opened. SQLITE_OPEN_CREATE is there for the case
        // where the other program is first: the file comes into being empty, with the lock on it.
        ok_ = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK &&
              sqlite3_exec(db_, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Closing rolls back the transaction that `begin` left open, and that frees the lock. A null
    // handle is accepted, so a failed open needs no special care.
    ~OtherConnection() { sqlite3_close_v2(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    // Check this right after construction. Without the lock, the tests would compare against an
    // ordinary, free store.
    bool ok() const { return ok_; }
    // sqlite3_open_v2 hands out a handle with the error text even when it fails, except when it
    // has no memory for one.
    std::string error() const { return db_ ? sqlite3_errmsg(db_) : "no connection"; }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

TEST_F(PrefsStoreTest, AStoreLockedByAnotherProgramIsNeverTakenForACorruptOne) {
    const Values saved = {{"Coin", 250}, {"currentLevel", 7}};
    const struct {
        const char* name;
        const char* begin;
        bool existing;  // the store was saved before; else the other program is creating it
        bool readable;  // the values can be read while the lock is held
    } cases[] = {
        {"saving (write lock)", "BEGIN IMMEDIATE", true, true},
        {"committing (exclusive lock)", "BEGIN EXCLUSIVE", true, false},
        {"creating it (empty file, write lock)", "BEGIN IMMEDIATE", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // The "creating it" case has to begin without a file, not with the one saved by the cases
        // before.
        fs::remove(File(), ec);
        if (c.existing) {
            ASSERT_TRUE(WriteValues(File(), saved));
        }
        // With no file yet this is "", and the comparison further down then asks that the file the
        // other connection made is still empty.
        const std::string before = ReadBytes(File());
        std::string log;
        {
            // The inner scope is the lifetime of the lock. The checks after it run with the file
            // free again.
            OtherConnection other(File(), c.begin);
            ASSERT_TRUE(other.ok()) << other.error();
            auto store = OpenCapturingLog(File(), log);
            EXPECT_FALSE(fs::exists(Aside(1))) << "a busy store is not a corrupt one";
            // Under BEGIN IMMEDIATE SQLite still lets others read, so the saved values must
            // appear. In the other two cases there is nothing to read yet or no right to read it,
            // and the store has to offer defaults.
            const Values expected = c.readable ? saved : Values{};
            EXPECT_EQ(Mismatch(*store, expected, KeysOf(saved)), "");
            if (c.readable) {
                EXPECT_EQ(log, "");
            } else {
                // One line, naming the file and why the saved values are not there.
                const std::vector<std::string> lines = Lines(log);
                ASSERT_EQ(lines.size(), 1u) << log;
                EXPECT_TRUE(Contains(lines[0], "'" + File().string() + "'")) << lines[0];
                EXPECT_TRUE(Contains(lines[0], "another process")) << lines[0];
                EXPECT_TRUE(store->InMemoryOnly()) << "defaults must never be saved over it";
            }
        }
        // Once the other program lets go, the file is as it left it and, when it had been
        // saved, opens cleanly. (The half-made store stays empty: its maker never finished.)
        EXPECT_TRUE(ReadBytes(File()) == before) << "the locked file was changed";
        if (c.existing) {
            auto later = OpenCapturingLog(File(), log);
            EXPECT_EQ(log, "");
            EXPECT_EQ(Mismatch(*later, saved, KeysOf(saved)), "");
        }
        EXPECT_FALSE(fs::exists(Aside(1)));
    }
}

TEST_F(PrefsStoreTest, OnlyTheFirstFailedSaveOfAStoreIsLogged) {
    ASSERT_TRUE(WriteValues(File(), {{"Coin", 1}}));
    auto store = PrefsStore::Open(File());
    std::string log;
    {
        OtherConnection other(File(), "BEGIN IMMEDIATE");
        ASSERT_TRUE(other.ok()) << other.error();
        testing::internal::CaptureStderr();
        // Tries twice, with 2 and then 3 coins. Both saves must fail, and together they may print
        // one line.
        for (int coins = 2; coins <= 3; ++coins) {
            store->SetInt("Coin", coins);
            EXPECT_FALSE(store->Save());
        }
        log = testing::internal::GetCapturedStderr();
    }
    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 1u) << log;
    EXPECT_TRUE(Contains(lines[0], File().string())) << lines[0];
    // The changes kept for the next try get through once the lock is gone.
    EXPECT_TRUE(store->Save());
    // The value is 3, the latest of the two refused changes, so the second one replaced the first
    // while waiting.
    EXPECT_EQ(PrefsStore::Open(File())->GetInt("Coin"), 3);
}

TEST_F(PrefsStoreTest, LaterCorruptionsNeverOverwriteAnEarlierCopy) {
    const std::string first = RandomBytes(4096, 10);
    const std::string second = RandomBytes(4096, 11);
    const std::string third = RandomBytes(4096, 12);

    WriteBytes(File(), first);
    // Opening moves the garbage aside and puts a fresh store in its place. The change is not saved
    // and goes with the temporary store.
    PrefsStore::Open(File())->SetInt("x", 1);
    WriteBytes(File(), second);
    PrefsStore::Open(File());
    // The copies are compared byte by byte, so the second corruption can neither have replaced the
    // first nor been swapped with it.
    EXPECT_EQ(ReadBytes(Aside(1)), first);
    EXPECT_EQ(ReadBytes(Aside(2)), second);

    // The first free number is taken, even below a higher one.
    fs::remove(Aside(1));
    // Now number 1 is free and number 2 is taken, so the third broken store must land on 1 and
    // leave 2 alone.
    WriteBytes(File(), third);
    PrefsStore::Open(File());
    EXPECT_EQ(ReadBytes(Aside(1)), third);
    EXPECT_EQ(ReadBytes(Aside(2)), second);
    EXPECT_FALSE(fs::exists(Aside(3)));
}

TEST_F(PrefsStoreTest, JournalOfACorruptStoreGoesWithIt) {
    // An empty store is refused before SQLite sees it, so SQLite has not replayed or
    // discarded the journal yet.
    fs::path journal = File();
    journal += "-journal";
    fs::path journalAside = Aside(1);
    journalAside += "-journal";
    WriteBytes(File(), "");
    WriteBytes(journal, "journal of the broken store");

    auto store = PrefsStore::Open(File());
    // The journal moves under the same suffix as its store. Left at its old name, SQLite would
    // take it for the journal of the fresh store and could roll it back into that one.
    EXPECT_EQ(ReadBytes(journalAside), "journal of the broken store");
    EXPECT_FALSE(fs::exists(journal));
    store->SetInt("fresh", 1);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(PrefsStore::Open(File())->GetInt("fresh"), 1);
}

TEST_F(PrefsStoreTest, UnreadableFileIsMovedAside) {
    ASSERT_TRUE(WriteValues(File(), {{"kept", 1}}));
    // The good copy would bring the value back (see the good copy cases).
    ASSERT_TRUE(fs::remove(PrefsStore::GoodCopyPath(File())));
    // The folder is opened up so that the unprivileged child may rename and create files in it.
    // That leaves the permissions of the file as the one obstacle.
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(File(), fs::perms::none);

    // Root can read a file whatever its permission bits say, so the check has to run in a child
    // that has given root up.
    const ChildOutcome child = RunInChild(
        [&]() -> std::string {
            auto store = PrefsStore::Open(File());
            if (store->InMemoryOnly()) return "fresh store is memory-only";
            if (store->HasKey("kept")) return "read a file it should not be able to read";
            store->SetInt("fresh", 1);
            return store->Save() ? "" : "fresh store does not save";
        },
        RunAs::kUnprivileged);
    SKIP_IF_CANNOT_DROP_ROOT(child);
    EXPECT_CHILD_OK(child);
    const std::vector<std::string> lines = Lines(child.log);
    ASSERT_EQ(lines.size(), 1u) << child.log;
    EXPECT_TRUE(Contains(lines[0], Aside(1).string())) << lines[0];
    // The first letter is left out so that both "Permission denied" and "permission denied" match.
    EXPECT_TRUE(Contains(lines[0], "ermission denied")) << lines[0];
    EXPECT_TRUE(fs::exists(Aside(1)));
}

// ---------------------------------------------------------------------------------------
// Nowhere to write

TEST_F(PrefsStoreTest, StoreThatCannotBeCreatedLivesInMemory) {
    WriteBytes(dir_ / "a-file", "not a folder");
    // Two ways for the parent folder to be unusable: it does not exist, or an ordinary file has
    // its name. The store is not expected to create folders.
    const fs::path places[] = {dir_ / "missing" / "prefs.sqlite", dir_ / "a-file" / "prefs.sqlite"};
    for (const fs::path& place : places) {
        SCOPED_TRACE(place.string());
        std::string log;
        // The capture covers opening, the change and the failed save, so the single line allowed
        // below is the total for all three.
        testing::internal::CaptureStderr();
        auto store = PrefsStore::Open(place);
        store->SetInt("volume", 3);
        const bool saved = store->Save();
        log = testing::internal::GetCapturedStderr();

        EXPECT_TRUE(store->InMemoryOnly());
        EXPECT_EQ(store->GetInt("volume"), 3);
        EXPECT_FALSE(saved);
        const std::vector<std::string> lines = Lines(log);
        ASSERT_EQ(lines.size(), 1u) << log;
        EXPECT_TRUE(Contains(lines[0], place.string())) << lines[0];
        EXPECT_TRUE(Contains(lines[0], "memory only")) << lines[0];
        // exists() counts a path below an ordinary file as missing and does not throw, so the
        // check works for both places.
        EXPECT_FALSE(fs::exists(place));
    }
}

// Shared by the read-only cases: the store must keep working for this run, refuse to save
// and say why exactly once.
std::string CheckMemoryOnly(const fs::path& file, const Values& expected) {
    // Returns the first problem as text, so it can be the body of a child process. The log is left
    // to the caller, which reads it from the ChildOutcome.
    auto store = PrefsStore::Open(file);
    if (!store->InMemoryOnly()) return "store claims it can save";
    if (std::string m = Mismatch(*store, expected, KeysOf(expected)); !m.empty()) return m;
    // Changes a key even when `expected` already has it: the read-only store saved with volume 8
    // must now show 3 in memory and still refuse to save.
    store->SetInt("volume", 3);
    if (store->GetInt("volume") != 3) return "change not visible";
    if (store->Save()) return "save claimed success";
    return "";
}

TEST_F(PrefsStoreTest, ReadOnlyFolderKeepsPreferencesInMemory) {
    // Everyone may list and enter the folder and nobody may write to it, so neither the store nor
    // a journal can be created there.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    const ChildOutcome child =
        RunInChild([&] { return CheckMemoryOnly(File(), {}); }, RunAs::kUnprivileged);
    SKIP_IF_CANNOT_DROP_ROOT(child);
    EXPECT_CHILD_OK(child);
    const std::vector<std::string> lines = Lines(child.log);
    ASSERT_EQ(lines.size(), 1u) << child.log;
    EXPECT_TRUE(Contains(lines[0], File().string())) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "memory only")) << lines[0];
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(PrefsStoreTest, CorruptStoreInReadOnlyFolderIsLeftWhereItIs) {
    const std::string garbage = RandomBytes(4096, 30);
    WriteBytes(File(), garbage);
    // The file itself can be read by everyone, so the refusal comes from its contents, "not a
    // database", and not from its permissions.
    fs::permissions(File(), fs::perms::all);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    const ChildOutcome child =
        RunInChild([&] { return CheckMemoryOnly(File(), {}); }, RunAs::kUnprivileged);
    SKIP_IF_CANNOT_DROP_ROOT(child);
    EXPECT_CHILD_OK(child);
    const std::vector<std::string> lines = Lines(child.log);
    ASSERT_EQ(lines.size(), 1u) << child.log;
    EXPECT_TRUE(Contains(lines[0], File().string())) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "not a database")) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "memory only")) << lines[0];
    // With no way to rename inside the folder, the broken file must still be in its place with the
    // same bytes.
    EXPECT_EQ(ReadBytes(File()), garbage);
    EXPECT_FALSE(fs::exists(Aside(1)));
}

TEST_F(PrefsStoreTest, CorruptStoreInReadOnlyFolderPlaysWithTheGoodCopysValues) {
    // The first save also takes the good copy. It must exist before the store is overwritten
    // below, since it is then the one source left for these values.
    ASSERT_TRUE(WriteValues(File(), kProgress));
    ASSERT_TRUE(fs::exists(PrefsStore::GoodCopyPath(File())));
    const std::string garbage = RandomBytes(4096, 31);
    // Damages the store alone; the good copy beside it keeps kProgress. The folder is closed to
    // writing after that, so the copy can be read but not put in the store's place.
    WriteBytes(File(), garbage);
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    const ChildOutcome child =
        RunInChild([&] { return CheckMemoryOnly(File(), kProgress); }, RunAs::kUnprivileged);
    SKIP_IF_CANNOT_DROP_ROOT(child);
    EXPECT_CHILD_OK(child);
    const std::vector<std::string> lines = Lines(child.log);
    ASSERT_EQ(lines.size(), 1u) << child.log;
    EXPECT_TRUE(Contains(lines[0], "last good copy's values")) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "memory only")) << lines[0];
    EXPECT_EQ(ReadBytes(File()), garbage);
}

TEST_F(PrefsStoreTest, ReadOnlyStoreFileStillLoadsItsValues) {
    const Values saved = {{"fov", 100}, {"volume", 8}};
    ASSERT_TRUE(WriteValues(File(), saved));
    // The folder allows writing, so it is the file's own permissions that make the store
    // read-only. A sound file must then be used where it is, not moved aside.
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ChildOutcome child =
        RunInChild([&] { return CheckMemoryOnly(File(), saved); }, RunAs::kUnprivileged);
    SKIP_IF_CANNOT_DROP_ROOT(child);
    EXPECT_CHILD_OK(child);
    const std::vector<std::string> lines = Lines(child.log);
    ASSERT_EQ(lines.size(), 1u) << child.log;
    EXPECT_TRUE(Contains(lines[0], "read-only")) << lines[0];
    EXPECT_FALSE(fs::exists(Aside(1)));
    // Read again by the test process to show that the change to "volume" stayed in the child's
    // memory.
    EXPECT_EQ(Mismatch(*PrefsStore::Open(File()), saved, KeysOf(saved)), "");
}

// ---------------------------------------------------------------------------------------
// Keeping what can be kept

// Runs SQL on a store file with a connection of its own, outside the game's store.
void RunSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // The flags also create a missing file, which is how tests build old stores from nothing. An
    // ASSERT here returns from this helper and not from the test that called it.
    ASSERT_EQ(
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // Copied before the buffer is freed. The connection is closed before the result is checked
    // too, as a failing ASSERT would leave the function and keep the file open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

int UserVersion(const fs::path& file) {
    sqlite3* db = nullptr;
    // Returned when the file cannot be opened or queried. It matches no version number the tests
    // expect, so such a failure is not mistaken for one.
    int version = -100;
    // Read-only, so asking about a missing file does not create it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            version = sqlite3_column_int(stmt, 0);
        }
        // Has to come before the close: sqlite3_close refuses while a statement is alive. A null
        // statement, left when the query could not be prepared, is accepted.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return version;
}

TEST_F(PrefsStoreTest, ABadRowReadsAsZeroAloneAndTheRestIsKept) {
    const struct {
        const char* name;
        const char* value;  // SQL for the bad row's value
        const char* said;   // in its log line
    } cases[] = {
        {"text", "'lots'", "holds text"},
        {"a real number", "1.5", "a real number"},
        {"2^40", "1099511627776", "1099511627776"},
        {"-2^40", "-1099511627776", "-1099511627776"},
        {"just past int", "2147483648", "2147483648"},
        {"binary data", "x'00ff'", "binary data"},
    };
    // The numbers are picked to show a silent cut to int: the low 32 bits of 2^40 are all zero, so
    // it would pass for 0, and 2147483648 is INT_MAX + 1 and would become INT_MIN.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Clears the whole folder and not just the store, so that neither a good copy nor a file
        // moved aside carries over from the case before.
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_);
        ASSERT_TRUE(WriteValues(File(), kProgress));
        // PrefsStore takes nothing but int, so the bad value has to be put in by plain SQL.
        RunSql(File(),
               std::string("INSERT INTO prefs(key, value) VALUES('Skin', ") + c.value + ")");

        std::string log;
        auto store = OpenCapturingLog(File(), log);
        const std::vector<std::string> lines = Lines(log);
        ASSERT_EQ(lines.size(), 1u) << log;
        EXPECT_TRUE(Contains(lines[0], "'" + File().string() + "'")) << lines[0];
        EXPECT_TRUE(Contains(lines[0], "key 'Skin'")) << lines[0];
        EXPECT_TRUE(Contains(lines[0], c.said)) << lines[0];
        EXPECT_EQ(Mismatch(*store, kProgress, KeysOf(kProgress)), "");
        // Both answers matter: a bad row counts as absent, not as a key whose value happens to be
        // 0.
        EXPECT_FALSE(store->HasKey("Skin"));
        EXPECT_EQ(store->GetInt("Skin"), 0);
        EXPECT_FALSE(store->InMemoryOnly()) << "a bad row is no reason to stop saving";
        EXPECT_FALSE(fs::exists(Aside(1))) << "the file is kept";

        // Saving over the bad key mends it.
        store->SetInt("Skin", 2);
        store->SetInt("Coin", 300);
        ASSERT_TRUE(store->Save());
        auto reopened = OpenCapturingLog(File(), log);
        // A silent reopening shows that the bad row was replaced and not kept next to the new one.
        EXPECT_EQ(log, "");
        EXPECT_EQ(reopened->GetInt("Skin"), 2);
        EXPECT_EQ(reopened->GetInt("Coin"), 300);
        EXPECT_EQ(reopened->GetInt("Crown"), 3);
    }
}

TEST_F(PrefsStoreTest, ManyBadRowsAreNamedUpToALimitThenCounted) {
    ASSERT_TRUE(WriteValues(File(), kProgress));
    std::string rows;
    for (int i = 0; i < 40; ++i) {
        rows += "INSERT INTO prefs(key, value) VALUES('bad" + std::to_string(i) + "', 'x');";
    }
    RunSql(File(), rows);
    std::string log;
    auto store = OpenCapturingLog(File(), log);
    const std::vector<std::string> lines = Lines(log);
    // Forty bad rows give 17 lines: 16 that name a row each and a last one for the 24 others.
    ASSERT_EQ(lines.size(), 17u) << log;
    EXPECT_TRUE(Contains(lines.back(), "24 more rows")) << lines.back();
    EXPECT_EQ(Mismatch(*store, kProgress, KeysOf(kProgress)), "");
}

struct OlderCase {
    const char* name;
    const char* sql;  // makes the older store (user_version 0)
    Values kept;
    // The migration adds one line of its own, so the log is expected to have badRows + 1.
    int badRows;  // log lines about rows that read as 0
};

// The first stores had the table without types, constraints or a version number.
const OlderCase kOlderCases[] = {
    {"untyped table",
     "CREATE TABLE prefs(key, value);"
     "INSERT INTO prefs VALUES('Coin', 120), ('Crown', 2), ('skindetail3', 1);",
     {{"Coin", 120}, {"Crown", 2}, {"skindetail3", 1}},
     0},
    {"untyped table with bad rows",
     "CREATE TABLE prefs(key, value);"
     "INSERT INTO prefs VALUES('Coin', 120), ('Skin', NULL), (NULL, 5), ('Crown', 'two'),"
     "                        ('currentLevel', 4);",
     {{"Coin", 120}, {"currentLevel", 4}},
     3},
    {"a key saved twice (the later row wins)",
     "CREATE TABLE prefs(key, value);"
     "INSERT INTO prefs VALUES('Coin', 10), ('Coin', 20);",
     {{"Coin", 20}},
     0},
    {"a database with no table yet",
     "PRAGMA user_version = 0; CREATE TABLE t(x); DROP TABLE t;",
     {},
     0},
};

TEST_F(PrefsStoreTest, AnOlderStoreIsMigratedForwardKeepingItsValues) {
    for (const OlderCase& c : kOlderCases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_);
        // Creates the file itself, without PrefsStore. The case with no table makes one and drops
        // it again so that the file is a real database; a file of zero bytes would count as
        // broken.
        RunSql(File(), c.sql);
        ASSERT_EQ(UserVersion(File()), 0);

        std::string log;
        auto store = OpenCapturingLog(File(), log);
        const std::vector<std::string> lines = Lines(log);
        // In "untyped table with bad rows" the NULL value, the NULL key and the text 'two' give 3
        // lines, and the migration makes 4. The key saved twice is resolved without a line.
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.badRows) + 1) << log;
        EXPECT_TRUE(Contains(lines.back(), "migrated from schema version 0 to 1")) << log;
        EXPECT_FALSE(store->InMemoryOnly());
        std::set<std::string> keys = KeysOf(c.kept);
        // Adds the names that some case leaves out or holds as a bad row, so that they are checked
        // for being absent.
        keys.insert({"Coin", "Crown", "Skin", "currentLevel"});
        EXPECT_EQ(Mismatch(*store, c.kept, keys), "");
        EXPECT_FALSE(fs::exists(Aside(1)));
        // The number is read from the file by a separate connection, so the migration must have
        // reached the disk when the store was opened, before any Save.
        EXPECT_EQ(UserVersion(File()), 1);

        // Now a store like any other: it saves, and opens again without a word.
        store->SetInt("Skin", 1);
        ASSERT_TRUE(store->Save());
        auto reopened = OpenCapturingLog(File(), log);
        EXPECT_EQ(log, "");
        Values after = c.kept;
        after["Skin"] = 1;
        EXPECT_EQ(Mismatch(*reopened, after, keys), "");
    }
}

TEST_F(PrefsStoreTest, AnOlderStoreOfAnotherProgramIsNotTakenForOurs) {
    // SQL that sets no version leaves it at 0, the same number the first stores have. The table's
    // name has to tell this file from an old store.
    RunSql(File(), "CREATE TABLE users(name, age); INSERT INTO users VALUES('x', 1);");
    std::string log;
    auto store = OpenCapturingLog(File(), log);
    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 1u) << log;
    EXPECT_TRUE(Contains(lines[0], "not a preferences store")) << lines[0];
    EXPECT_TRUE(fs::exists(Aside(1)));
    EXPECT_FALSE(store->InMemoryOnly());
}

struct NewerCase {
    const char* name;
    const char* sql;  // run on a store of this version before the version goes up
    int version;
    Values readable;  // what this game can still read from it
};

const NewerCase kNewerCases[] = {
    {"the same table, a higher number", "", 2, kProgress},
    {"the highest number there is", "", 2147483647, kProgress},
    {"a row this game cannot read", "INSERT INTO prefs VALUES('Skin', 'sapphire');", 5, kProgress},
    {"a table of another shape",
     "DROP TABLE prefs; CREATE TABLE prefs(name TEXT, amount REAL, profile INTEGER);"
     "INSERT INTO prefs VALUES('Coin', 1.5, 0);",
     3,
     {}},
};

// Names alone, without going into subfolders. Comparing two such sets shows added, removed and
// renamed files at once.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST_F(PrefsStoreTest, AStoreOfANewerGameIsPlayedWithButNeverTouched) {
    for (const NewerCase& c : kNewerCases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_);
        ASSERT_TRUE(WriteValues(File(), kProgress));
        // Without a good copy to begin with, one taken while opening the newer store would show up
        // as a new name in the folder.
        fs::remove(PrefsStore::GoodCopyPath(File()));
        RunSql(File(),
               std::string(c.sql) + "PRAGMA user_version = " + std::to_string(c.version) + ";");
        // Taken after the SQL has run, so it holds the newer store as the game will find it.
        const std::string before = ReadBytes(File());
        const std::set<std::string> filesBefore = FilesIn(dir_);

        std::string log;
        {
            auto store = OpenCapturingLog(File(), log);
            EXPECT_TRUE(store->FromNewerGame());
            EXPECT_TRUE(store->InMemoryOnly());
            EXPECT_EQ(Mismatch(*store, c.readable, KeysOf(kProgress)), "");
            // Played with: changes show, and are never written.
            store->SetInt("Coin", 999);
            store->DeleteAll();
            store->SetInt("Crown", 1);
            EXPECT_EQ(store->GetInt("Crown"), 1);
            testing::internal::CaptureStderr();
            EXPECT_FALSE(store->Save());
            // Nothing is printed for the refused save. The line about the newer game was printed
            // on opening and already covers it.
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the open said it all";
        }
        const std::vector<std::string> lines = Lines(log);
        // One line even for the store with the 'sapphire' row: rows this game cannot read are not
        // listed one by one when the whole store is newer.
        ASSERT_EQ(lines.size(), 1u) << log;
        EXPECT_TRUE(Contains(lines[0], "'" + File().string() + "'")) << lines[0];
        EXPECT_TRUE(Contains(lines[0], "newer version of the game")) << lines[0];
        EXPECT_TRUE(Contains(lines[0], "version " + std::to_string(c.version))) << lines[0];
        EXPECT_TRUE(ReadBytes(File()) == before) << "the newer store was changed";
        EXPECT_EQ(FilesIn(dir_), filesBefore) << "nothing moved aside, copied or added";
    }
}

// A file system that fills up: the default SQLite file layer, with every write after the
// first `writesAllowed` failing as a full disk would. Installed as the default for its
// lifetime, so the store under test uses it without knowing.
class FullDisk {
public:
    explicit FullDisk(int writesAllowed) {
        // The counter and the saved layer are static, shared by all objects of the class, so one
        // FullDisk at a time.
        s_allowed = writesAllowed;
        s_real = sqlite3_vfs_find(nullptr);
        // Copies the real layer and replaces just the opening of files, so deleting, looking up
        // and the rest still go to the real functions.
        s_vfs = *s_real;
        s_vfs.zName = "full-disk";
        // SQLite allocates this many bytes for each open file. They hold the File header first and
        // the real layer's object behind it: with a header of 16 bytes and 120 for the real one,
        // 136.
        s_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        s_vfs.xOpen = Open;
        s_vfs.pNext = nullptr;
        // The second argument makes it the default, so connections that name no layer get it.
        sqlite3_vfs_register(&s_vfs, 1);
    }
    // Connections opened meanwhile keep the layer; from now on their writes go through.
    ~FullDisk() {
        // Lifting the limit comes first, because a store that is still open goes on writing
        // through this class after the object is gone.
        s_allowed = INT_MAX;
        sqlite3_vfs_unregister(&s_vfs);
        // Registering the real layer again with 1 makes it the default once more, so connections
        // opened later bypass this class.
        sqlite3_vfs_register(s_real, 1);
    }
    // The disk is full from now on.
    void Fill() { s_allowed = 0; }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    // `base` must stay the first member: SQLite knows just an sqlite3_file pointer, and F casts
    // that pointer to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static File* F(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* R(sqlite3_file* f) { return F(f)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        File* f = F(file);
        // The real layer's object starts directly behind the header, in the room that szOsFile
        // asked for.
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->base.pMethods = nullptr;
        // Gets the real layer and the real object, not the wrapper, because the real functions
        // expect their own structures.
        const int rc = s_real->xOpen(s_real, name, f->real, flags, outFlags);
        // SQLite calls xClose on a file whose pMethods is set, even if opening failed, and on no
        // other. Following the real layer's choice keeps the closes matched to what it opened.
        if (f->real->pMethods) f->base.pMethods = &kMethods;
        return rc;
    }
    static int Close(sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); }
    static int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        return R(f)->pMethods->xRead(R(f), buffer, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        // The budget is tested before it is lowered: with 2 allowed, two writes find 2 and 1 and
        // go through, and the third finds 0 and fails, as do those after it. All files draw on the
        // same count, the journal as well as the database.
        if (s_allowed-- <= 0) return SQLITE_FULL;
        return R(f)->pMethods->xWrite(R(f), buffer, amount, offset);
    }
    // Shortening a file costs nothing from the budget, as on a real full disk, so SQLite can still
    // clean up after a failed write.
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        return R(f)->pMethods->xTruncate(R(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return R(f)->pMethods->xFileSize(R(f), size);
    }
    static int Lock(sqlite3_file* f, int level) { return R(f)->pMethods->xLock(R(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return R(f)->pMethods->xUnlock(R(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return R(f)->pMethods->xCheckReservedLock(R(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return R(f)->pMethods->xFileControl(R(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) {
        return R(f)->pMethods->xDeviceCharacteristics(R(f));
    }

    // Version 1: no shared memory, no memory mapping, as in the store's rollback journal mode.
    static constexpr sqlite3_io_methods kMethods = {1,
                                                    Close,
                                                    Read,
                                                    Write,
                                                    Truncate,
                                                    Sync,
                                                    FileSize,
                                                    Lock,
                                                    Unlock,
                                                    CheckReservedLock,
                                                    FileControl,
                                                    SectorSize,
                                                    DeviceCharacteristics};

    // Stays set after the object is destroyed, since files opened through the class still need it.
    // That is also why s_vfs is static: open connections keep a pointer to it.
    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs s_vfs{};
    static inline int s_allowed = 0;
};

TEST_F(PrefsStoreTest, AFirstStartOnAFullDiskLeavesNoFileBehind) {
    int failures = 0;
    // Each round lets one more write through, so the disk fills at every point of the creation in
    // turn until it fits. No clean-up is needed between rounds, because a failed start has to
    // leave the folder empty.
    for (int allowed = 0; allowed < 100; ++allowed) {
        SCOPED_TRACE("the disk fills after " + std::to_string(allowed) + " writes");
        std::string log;
        // Declared outside the block so that the store outlives the full disk and can be tried
        // again once there is room.
        std::unique_ptr<PrefsStore> store;
        {
            FullDisk disk(allowed);
            store = OpenCapturingLog(File(), log);
        }
        // The creation fitted, so the budget has reached the number of writes it needs and the
        // loop ends. The 5 coins saved here are read back after it.
        if (!store->InMemoryOnly()) {
            EXPECT_EQ(log, "");
            store->SetInt("Coin", 5);
            EXPECT_TRUE(store->Save());
            break;
        }
        ++failures;
        const std::vector<std::string> lines = Lines(log);
        ASSERT_EQ(lines.size(), 1u) << log;
        EXPECT_TRUE(Contains(lines[0], "cannot create")) << lines[0];
        EXPECT_TRUE(Contains(lines[0], "memory only")) << lines[0];
        // Covers the journal as well as the store: either one left behind would meet the next
        // start.
        EXPECT_EQ(FilesIn(dir_), std::set<std::string>{}) << "a failed start left files";
    }
    EXPECT_GE(failures, 2) << "the disk should have filled inside the creation";
    // Once there is room again, the next start makes the store as if nothing happened.
    std::string log;
    EXPECT_EQ(OpenCapturingLog(File(), log)->GetInt("Coin"), 5);
    EXPECT_EQ(log, "");
}

TEST_F(PrefsStoreTest, ASaveOnAFullDiskKeepsTheStoreAndItsChanges) {
    ASSERT_TRUE(WriteValues(File(), kProgress));
    std::unique_ptr<PrefsStore> store;
    {
        // Starts with room for everything, so that opening succeeds and the save is the first
        // thing to run out of space.
        FullDisk disk(INT_MAX);
        store = PrefsStore::Open(File());
        store->SetInt("Coin", 1000);
        disk.Fill();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store->Save());
        EXPECT_TRUE(Contains(testing::internal::GetCapturedStderr(), "failed"));
    }
    // A second store reads the file while the first still holds its change: the failed save must
    // have left all the old values on disk.
    EXPECT_EQ(Mismatch(*PrefsStore::Open(File()), kProgress, KeysOf(kProgress)), "");
    EXPECT_TRUE(store->Save()) << "the change waited for room";
    EXPECT_EQ(PrefsStore::Open(File())->GetInt("Coin"), 1000);
}

class PrefsStoreGoodCopyTest : public PrefsStoreTest,
                               public testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsStoreGoodCopyTest, TakesThePlaceOfAStoreThatCannotBeRead) {
    const CorruptCase& c = GetParam();
    // The copy is made from a store in another place, because the makers in the table can write a
    // good copy of their own, holding their own values.
    const fs::path elsewhere = dir_ / "elsewhere.sqlite";
    ASSERT_TRUE(WriteValues(elsewhere, kProgress));
    c.make(File());
    const fs::path good = PrefsStore::GoodCopyPath(File());
    // copy_file throws when the target exists, so a good copy left by the maker has to go first.
    // If there is none, this does nothing.
    fs::remove(good);
    fs::copy_file(elsewhere, good);

    std::string log;
    auto store = OpenCapturingLog(File(), log);
    const std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 1u) << log;
    EXPECT_TRUE(Contains(lines[0], c.reason)) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "'" + Aside(1).string() + "'")) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "restored the last good copy")) << lines[0];
    EXPECT_EQ(Mismatch(*store, kProgress, KeysOf(kProgress)), "");
    // The restored copy becomes an ordinary store at the usual path, so the session can save,
    // unlike in the read-only folder.
    EXPECT_FALSE(store->InMemoryOnly());
    EXPECT_TRUE(fs::exists(good)) << "the copy stays for the next time";

    store->SetInt("Coin", 260);
    ASSERT_TRUE(store->Save());
    auto reopened = OpenCapturingLog(File(), log);
    EXPECT_EQ(log, "");
    EXPECT_EQ(reopened->GetInt("Coin"), 260);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsStoreGoodCopyTest, testing::ValuesIn(kCorruptCases),
                         [](const testing::TestParamInfo<CorruptCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(PrefsStoreTest, ABrokenGoodCopyIsNoHelpAndDefaultsFollow) {
    const fs::path good = PrefsStore::GoodCopyPath(File());
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"random bytes", [&] { WriteBytes(good, RandomBytes(4096, 40)); }},
        {"a newer game's store",
         [&] {
             ASSERT_TRUE(WriteValues(dir_ / "newer.sqlite", kProgress));
             // One more than the version 1 that this game writes, so the copy is sound but newer.
             // It must be refused like a broken one.
             RunSql(dir_ / "newer.sqlite", "PRAGMA user_version = 2;");
             fs::copy_file(dir_ / "newer.sqlite", good, fs::copy_options::overwrite_existing);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(dir_, ec);
        fs::create_directories(dir_);
        // Runs after the folder has been emptied, since what it makes has to be there when the
        // store is opened.
        c.make();
        const std::string goodBytes = ReadBytes(good);
        // The store itself is broken too, which is what sends the opening to the good copy in the
        // first place.
        WriteBytes(File(), RandomBytes(4096, 41));
        std::string log;
        auto store = OpenCapturingLog(File(), log);
        const std::vector<std::string> lines = Lines(log);
        ASSERT_EQ(lines.size(), 1u) << log;
        EXPECT_TRUE(Contains(lines[0], "starting from defaults")) << lines[0];
        EXPECT_TRUE(Contains(lines[0], "good copy is unusable")) << lines[0];
        EXPECT_FALSE(store->HasKey("Coin"));
        EXPECT_FALSE(store->InMemoryOnly());
        EXPECT_TRUE(ReadBytes(good) == goodBytes) << "a copy that could not be used is left be";
    }
}

TEST_F(PrefsStoreTest, TheGoodCopyIsRefreshedOncePerSession) {
    const fs::path good = PrefsStore::GoodCopyPath(File());
    {
        auto first = PrefsStore::Open(File());
        EXPECT_FALSE(fs::exists(good)) << "an empty new store needs no copy";
        first->SetInt("Coin", 1);
        ASSERT_TRUE(first->Save());
        EXPECT_EQ(PrefsStore::Open(good)->GetInt("Coin"), 1) << "taken after the first save";
        // Deleting the copy makes a refresh visible: if a later save of this session took it
        // again, the file would be back.
        fs::remove(good);
        first->SetInt("Coin", 2);
        ASSERT_TRUE(first->Save());
        EXPECT_FALSE(fs::exists(good)) << "later saves of the session leave it be";
    }
    // The next session takes it as soon as the store opens clean.
    auto second = PrefsStore::Open(File());
    ASSERT_TRUE(fs::exists(good));
    // The copy holds 2, the last value saved by the session before, so it was taken when the store
    // was opened.
    EXPECT_EQ(PrefsStore::Open(good)->GetInt("Coin"), 2);
    second->SetInt("Coin", 3);
    ASSERT_TRUE(second->Save());
    // Still 2 although the store now holds 3: this session took its copy on opening, and its saves
    // leave that copy alone.
    EXPECT_EQ(PrefsStore::Open(good)->GetInt("Coin"), 2);
}

TEST_F(PrefsStoreTest, ContentHashFollowsTheValuesNotTheBytes) {
    const fs::path file = File();
    const uint64_t missing = PrefsStore::ContentHash(file);
    EXPECT_EQ(PrefsStore::ContentHash(file), missing) << "stable";
    EXPECT_FALSE(fs::exists(file)) << "hashing creates nothing";
    // The file now exists with a table and no rows, and must hash like no file at all.
    PrefsStore::Open(file);
    EXPECT_EQ(PrefsStore::ContentHash(file), missing) << "a new store holds no values either";

    ASSERT_TRUE(WriteValues(file, kProgress));
    const std::string bytes = ReadBytes(file);
    const uint64_t saved = PrefsStore::ContentHash(file);
    EXPECT_NE(saved, missing);
    EXPECT_TRUE(ReadBytes(file) == bytes) << "hashing changes nothing";

    // The same values written in another order, another way: other bytes, the same hash.
    const fs::path other = dir_ / "other" / "prefs.sqlite";
    fs::create_directories(other.parent_path());
    {
        auto store = PrefsStore::Open(other);
        store->SetInt("Coin", 1);
        ASSERT_TRUE(store->Save());
        // The first save and the wipe give this file a different past, and the values then go in
        // from the last key to the first. The rows end up as in kProgress, the bytes should not.
        store->DeleteAll();
        for (auto it = kProgress.rbegin(); it != kProgress.rend(); ++it) {
            store->SetInt(it->first, it->second);
        }
        ASSERT_TRUE(store->Save());
    }
    // Checks the premise: if the two files were identical, equal hashes would prove nothing.
    EXPECT_FALSE(ReadBytes(other) == bytes);
    EXPECT_EQ(PrefsStore::ContentHash(other), saved);

    // One value more, or one changed, is another state.
    auto store = PrefsStore::Open(file);
    // The smallest possible change, from 250 to 251, has to give another hash.
    store->SetInt("Coin", 251);
    ASSERT_TRUE(store->Save());
    EXPECT_NE(PrefsStore::ContentHash(file), saved);
    RunSql(file, "UPDATE prefs SET value = 'text' WHERE key = 'Crown'");
    EXPECT_NE(PrefsStore::ContentHash(file), saved);
}

// ---------------------------------------------------------------------------------------
// Data folder

class ScopedEnv {
public:
    // Keeps the pointer and not a copy of the name, so `name` must outlive the object; the tests
    // pass string literals. No value means that the variable is removed, which is not the same as
    // setting it to "".
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied at once, because the text that getenv points to may change with the setenv below.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // Without an old value the variable did not exist before, so it is removed again and not
        // left empty.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ScopedCwd {
public:
    // The member is initialised before the body runs, so it holds the folder from before the
    // change.
    explicit ScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~ScopedCwd() { fs::current_path(old_); }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    fs::path old_;
};

using UserDataDirTest = PrefsStoreTest;

TEST_F(UserDataDirTest, PicksTheFirstUsablePlaceAndCreatesIt) {
    // "@" stands for the test folder, so the table can name absolute paths.
    struct Case {
        const char* name;
        std::optional<std::string> overrideDir, xdg, home;
        const char* expected;
    };
    const Case cases[] = {
        {"override beats everything", "@/custom/deep", "@/xdg", "@/home", "@/custom/deep"},
        {"relative override", "relative/data", "@/xdg", "@/home", "@/relative/data"},
        {"xdg", {}, "@/xdg", "@/home", "@/xdg/wobble"},
        {"empty xdg", {}, "", "@/home", "@/home/.local/share/wobble"},
        {"relative xdg is ignored", {}, "xdg-relative", "@/home", "@/home/.local/share/wobble"},
        {"no xdg", {}, {}, "@/home", "@/home/.local/share/wobble"},
        {"nothing set", {}, {}, {}, "@/wobble-data"},
        {"empty home", {}, {}, "", "@/wobble-data"},
    };
    // "@/home" becomes the test folder followed by "/home". Just a leading "@" is replaced, so
    // "relative/data" and "" pass through as they are.
    auto resolve = [&](std::string text) {
        if (text.rfind('@', 0) == 0) text.replace(0, 1, dir_.string());
        return text;
    };
    // Keeps unset apart from empty: no value stays no value and leads to unsetenv, while "" is set
    // as an empty string.
    auto resolveOptional = [&](const std::optional<std::string>& text) {
        return text ? std::optional<std::string>(resolve(*text)) : std::nullopt;
    };
    // Relative paths and the last fallback go by the current folder, so it is moved into the test
    // folder. The old one comes back when the body ends, before TearDown deletes this one.
    const ScopedCwd cwd(dir_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set in every case, or removed, so the environment of whoever runs the
        // tests cannot decide the result. The objects restore them at the end of each round.
        const ScopedEnv xdg("XDG_DATA_HOME", resolveOptional(c.xdg));
        const ScopedEnv home("HOME", resolveOptional(c.home));
        const std::optional<fs::path> overrideDir =
            c.overrideDir ? std::optional<fs::path>(resolve(*c.overrideDir)) : std::nullopt;

        const fs::path got = UserDataDir(overrideDir);
        const fs::path expected = resolve(c.expected);
        EXPECT_TRUE(fs::is_directory(got)) << got;
        EXPECT_TRUE(fs::is_directory(expected)) << expected;
        std::error_code ec;
        // Asks whether both paths lead to the same folder, so a relative result can match an
        // absolute expectation, and a temporary folder reached through a link does no harm.
        EXPECT_TRUE(fs::equivalent(got, expected, ec)) << got << " vs " << expected;
        if (overrideDir) {
            // An override comes back as it was given: "relative/data" is not turned into an
            // absolute path.
            EXPECT_EQ(got, *overrideDir);
        }
        // Three cases expect "@/home/.local/share/wobble". Unless it is removed, the later ones
        // would find it there and not show that it gets created.
        fs::remove_all(expected, ec);
    }
    EXPECT_FALSE(fs::exists(dir_ / "xdg-relative")) << "a relative XDG_DATA_HOME was used";
}

TEST_F(UserDataDirTest, StoreFileLivesInTheDataFolder) {
    // UserDataDir creates the folder, which the store needs: as the missing-folder case above
    // shows, opening one does not create its parent.
    const fs::path dir = UserDataDir(dir_ / "data");
    EXPECT_EQ(PrefsFile(dir), dir_ / "data" / "prefs.sqlite");
    auto store = PrefsStore::Open(PrefsFile(dir));
    store->SetInt("x", 1);
    EXPECT_TRUE(store->Save());
}

}  // namespace

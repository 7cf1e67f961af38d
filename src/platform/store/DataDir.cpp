#include "platform/store/DataDir.h"

#include <cstdlib>

#include <system_error>
#include "platform/store/PrefsStore.h"

namespace fs = std::filesystem;

namespace {

fs::path DefaultDataDir() {
    // XDG asks that empty or relative values be ignored: a relative one would move the
    // player's data around with the working folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "wobble";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / "wobble";
    }
    return fs::path(".") / "wobble-data";
}

}  // namespace

fs::path UserDataDir(const std::optional<fs::path>& overrideDir) {
    fs::path dir = overrideDir ? *overrideDir : DefaultDataDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

fs::path PrefsFile(const fs::path& dataDir) {
    return dataDir / "prefs.sqlite";
}

uint64_t DataFolderStateHash(const fs::path& dataDir) {
    return PrefsStore::ContentHash(PrefsFile(dataDir));
}

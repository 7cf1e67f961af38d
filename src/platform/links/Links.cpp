#include "platform/links/Links.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Platform.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Links {
namespace {

constexpr std::string_view kOpener = "xdg-open";

// The desktop's opener on PATH, or empty.
std::string FindOpener() {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (dir.empty()) continue;
        const std::filesystem::path candidate = std::filesystem::path(dir) / kOpener;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// Starts the opener on `url` and lets it run on its own: a grandchild, so the game neither
// waits for it nor leaves a zombie behind.
bool Spawn(const std::string& opener, const std::string& url) {
    char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Only calls that are safe after a fork of a threaded process from here on.
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execv(argv[0], argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string_view ApplicationIdentifier() {
    return "com.wobble.partyrun";
}

bool Open(std::string_view url) {
    const std::string link(url);
    const auto* platform = Engine::Current().Service<PlatformContext>();
    if (!platform || platform->headless()) {
        Log::Print("Links: open " + link + " (headless: logged only)");
        return false;
    }
    const std::string opener = FindOpener();
    if (opener.empty()) {
        Log::Print("Links: open " + link + " (no " + std::string(kOpener) + ": logged only)");
        return false;
    }
    const bool started = Spawn(opener, link);
    Log::Print("Links: open " + link + (started ? " (handed to " : " (could not start ") + opener +
               ")");
    return started;
}

}  // namespace Links

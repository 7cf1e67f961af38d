#pragma once
// The scratch folder of one fuzz process (under $TMPDIR), made once.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const char* base = std::getenv("TMPDIR");
        auto dir = std::filesystem::path(base && *base ? base : "/tmp") /
                   ("wobble-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return folder;
}

inline std::string_view Input(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

#pragma once
// The wobble program's command line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct RunOptions {
    // A build index ("0") or a scene file, relative to the asset folder or absolute.
    std::string scene = "0";
    // Simulated seconds to run, 0..86400.
    double seconds = 10.0;
    // Seconds of one frame, (0, 1/3]; every headless frame has the same length.
    double dt = 1.0 / 60.0;
    uint64_t seed = 1;
    // Where to write the JSON report: empty for none, "-" for stdout.
    std::string reportPath;
    std::optional<std::filesystem::path> dataDir;
    // Scenes, templates and data; empty means the build's own assets folder.
    std::filesystem::path assetDir;
    // --headless was given.
    bool headless = false;
};

struct CommandLine {
    RunOptions options;
    bool help = false;
    // Set when the arguments are wrong: one line saying what is wrong.
    std::string error;
};

// `args` excludes the program name. Options take their value as the next argument or after
// '=' ("--seconds 5", "--seconds=5").
CommandLine ParseCommandLine(std::span<const std::string_view> args);

// The --help text.
std::string UsageText();

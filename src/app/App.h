#pragma once
// The wobble program without its main(), so tests can run it in-process.

#include <ostream>
#include <span>
#include <string_view>

struct AppEnvironment {
    // Whether a display server may be reachable ($DISPLAY, $WAYLAND_DISPLAY or
    // $SDL_VIDEODRIVER is set); whether a window really opens is found out by trying.
    bool hasDisplay = false;
};

AppEnvironment EnvironmentFromProcess();

// Parses `args` (without the program name), runs, writes the report and the summary.
// Returns the exit status: 0 after a run, 2 for bad arguments, a scene that did not load
// or a report that could not be written. Messages for people go to `out` (or to `err` when
// the report itself goes to stdout), faults go to `err`.
int WobbleMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
               const AppEnvironment& env);

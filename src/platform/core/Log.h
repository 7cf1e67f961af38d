#pragma once
// The engine's log: the game's own lines (Print) and what went wrong (Warn), no formats.
// Every line is kept in a short history that tests and the headless report read. On the
// console (stderr) a player sees warnings only; verbose runs (--verbose) see every line.

#include <string>
#include <string_view>
#include <vector>

namespace Log {

// One of the game's own lines: to the log and the report; to the console only when verbose.
void Print(std::string_view line);
// Something is wrong (a scene fault, a device that did not open, a damaged file): to the log,
// the report and the console.
void Warn(std::string_view line);

// The most recent lines, oldest first (at most kHistory of them).
inline constexpr size_t kHistory = 512;
const std::vector<std::string>& History();
// Whether History()[i] came from Warn.
bool IsWarning(size_t i);
void ClearHistory();
// Whether lines go to stderr at all (on by default; tests and benchmarks turn it off).
void SetEcho(bool echo);
// Whether Print's lines go to stderr too (off by default: a player's console stays quiet).
void SetVerbose(bool verbose);
bool Verbose();
// Writes to stderr the history's lines the console shows now (warnings, or all when verbose):
// for lines logged while the echo was off.
void EchoHistory();

}  // namespace Log

#pragma once
// The engine's log: one print call, no levels, no formats. Lines go to stderr (unless
// silenced) and are kept in a short history that tests and the headless report read.

#include <string>
#include <string_view>
#include <vector>

namespace Log {

void Print(std::string_view line);

// The most recent lines, oldest first (at most kHistory of them).
inline constexpr size_t kHistory = 512;
const std::vector<std::string>& History();
void ClearHistory();
// Whether lines also go to stderr (on by default; tests and benchmarks turn it off).
void SetEcho(bool echo);

}  // namespace Log

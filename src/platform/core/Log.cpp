/*
 * Keeps one log state for the whole program, which Print appends to and the other functions read,
 * clear or silence.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <deque>

namespace Log {
namespace {
struct State {
    std::vector<std::string> history;
    bool echo = true;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void Print(std::string_view line) {
    State& s = S();
    if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    // Dropping the front line before appending keeps the order and the kHistory limit.
    if (s.history.size() >= kHistory) s.history.erase(s.history.begin());
    s.history.emplace_back(line);
}

const std::vector<std::string>& History() {
    return S().history;
}
void ClearHistory() {
    S().history.clear();
}
void SetEcho(bool echo) {
    S().echo = echo;
}

}  // namespace Log

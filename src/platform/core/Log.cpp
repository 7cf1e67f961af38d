/*
 * Print and Warn both end in Add, which may echo a line to stderr and then stores it with its
 * warning flag. Text and flag live in two parallel vectors inside one shared state, so whatever
 * changes one must change the other.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace Log {
namespace {
struct State {
    std::vector<std::string> history;
    std::vector<bool> warning;
    bool echo = true;
    bool verbose = false;
};
State& S() {
    static State s;
    return s;
}

void Add(std::string_view line, bool warning) {
    State& s = S();
    if (s.echo && (warning || s.verbose))
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    // At the limit the oldest line goes first: with 512 lines kept, the next one drops entry 0,
    // and the indices of the rest shift down by one.
    if (s.history.size() >= kHistory) {
        s.history.erase(s.history.begin());
        s.warning.erase(s.warning.begin());
    }
    s.history.emplace_back(line);
    s.warning.push_back(warning);
}
}  // namespace

void Print(std::string_view line) {
    Add(line, false);
}

void Warn(std::string_view line) {
    Add(line, true);
}

const std::vector<std::string>& History() {
    return S().history;
}
bool IsWarning(size_t i) {
    const State& s = S();
    return i < s.warning.size() && s.warning[i];
}
void ClearHistory() {
    S().history.clear();
    S().warning.clear();
}
void SetEcho(bool echo) {
    S().echo = echo;
}
void SetVerbose(bool verbose) {
    S().verbose = verbose;
}
bool Verbose() {
    return S().verbose;
}
void EchoHistory() {
    const State& s = S();
    for (size_t i = 0; i < s.history.size(); ++i)
        if (s.verbose || s.warning[i]) std::fprintf(stderr, "%s\n", s.history[i].c_str());
}

}  // namespace Log

#pragma once
// Lines the bench program prints after the Google Benchmark tables: each benchmark that
// measures a headline figure adds its line, the program's main prints them in order.

#include <string>
#include <vector>

std::vector<std::string>& BenchSummaryLines();

// Frames a bench measures: `usual`, or fewer when WOBBLE_BENCH_FRAMES says so (a run under
// callgrind, tools/profile --table, needs only a short stretch).
int BenchFrames(int usual);

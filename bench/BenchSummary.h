#pragma once
// Lines the bench program prints after the Google Benchmark tables: each benchmark that
// measures a headline figure adds its line, the program's main prints them in order.

#include <string>
#include <vector>

std::vector<std::string>& BenchSummaryLines();

#pragma once
// The headless run's JSON report and its short summary for people.

#include <nlohmann/json.hpp>
#include <string>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"

// Keys in a fixed order, so two reports of the same run are the same text but for
// wall_seconds.
nlohmann::ordered_json ReportJson(const RunOptions& options, const RunResult& result);

// A few lines: scene, frames and steps, allocations, wall time, state hash.
std::string ReportSummary(const RunOptions& options, const RunResult& result);

// The hash as the report writes it: 16 lower-case hex digits.
std::string HashText(uint64_t hash);

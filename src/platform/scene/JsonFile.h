#pragma once
// Reading a JSON file for the loader: a syntax error names the line and column, and a key
// written twice in one object (which JSON readers silently collapse to the last) is an error
// at its JSON path, since a designer's value would otherwise vanish without a word.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/scene/LoadLimits.h"

// Throws SceneError "<shownAs>: ..." when the file cannot be read or is not valid JSON.
// A file past one of `limits` fails at the JSON path where it went over.
nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& shownAs,
                            const LoadLimits& limits = {});
// The same for text already in memory.
nlohmann::json ParseJsonText(const std::string& text, const std::string& shownAs,
                             const LoadLimits& limits = {});

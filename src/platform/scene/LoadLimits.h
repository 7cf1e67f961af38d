#pragma once
// What the loader accepts of one JSON file and of one load, each far above anything the game
// ships (docs/scene-files.md lists both). A file past a limit is refused with one message
// naming the file and the JSON path where it went over, before the limit can cost a deep
// stack, minutes of building or a message of megabytes.

#include <cstddef>
#include <cstdint>

// One value per engine's scene files (SceneFiles::SetLimits); tests lower them to reach them
// cheaply.
struct LoadLimits {
    // Bytes of one file (the largest shipped scene is under 200 KB).
    std::uintmax_t fileBytes = 16u << 20;
    // Arrays and objects inside one another in one file (shipped files nest at most 18 deep).
    int jsonDepth = 256;
    // Characters of one string or key (shipped strings are at most 128).
    std::size_t stringLength = 64u << 10;
    // Objects and components written in one file, and built by one load with every template
    // expanded (the largest shipped scene writes about 1,100 objects).
    std::size_t objectsPerFile = 100000;
    std::size_t componentsPerFile = 100000;
    std::size_t objectsPerLoad = 1000000;
    std::size_t componentsPerLoad = 1000000;
    // Objects inside one another in a built tree, templates included.
    int objectDepth = 128;
    // Templates placed inside templates, along one line of placements.
    int templateDepth = 64;
};

// Characters of a value, key or token a message quotes before it cuts it short with "...".
inline constexpr std::size_t kQuotedLength = 40;

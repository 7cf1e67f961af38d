#pragma once
// The game's entry to engine creation: the game's types, then an engine put together by
// CreateEngine (platform/Platform.h). The window, the headless runner, tests and benchmarks
// that play the game's scenes all start here.

#include <memory>

#include "platform/Platform.h"

// Registers every type of the game's folders (data, level, character, ragdoll, bots,
// mechanics, menus), each from its folder's type list, and the platform's. Idempotent.
void RegisterGameTypes();

// CreateEngine for the game: the platform's and the game's types registered first, so any
// scene of the build list loads in a process that registered nothing before.
std::unique_ptr<Engine> CreateGameEngine(const PlatformOptions& options);

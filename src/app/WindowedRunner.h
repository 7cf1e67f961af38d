#pragma once
// Runs a scene in a window: at real time until the window closes (or for --seconds of game
// time), or with --frames at the fixed frame time, optionally ending with a screenshot.

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"

// Opens a window of options.width x options.height and runs there until it closes (or for
// --seconds / --frames); writes options.screenshotPath after the last frame if set. When no
// window opens, `windowed` is false and `windowError` says why (nothing ran).
// With `replay`, the recording plays in the window at its own frame lengths.
RunResult RunWindowed(const RunOptions& options, bool echoLog = false,
                      const Recording* replay = nullptr);

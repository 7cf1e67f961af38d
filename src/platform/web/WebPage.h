#pragma once
// The page the game runs in when it is built for the browser (the web preset). On the
// desktop every call here does nothing, so callers need no conditions of their own.
//
// The browser owns the frame loop: the game hands it one frame's work and returns, and the
// page calls that work once per display frame (requestAnimationFrame). Files the player
// keeps live in the browser's persistent storage (IndexedDB), mounted by the page before the
// game starts; every finished save is flushed there.

#include <functional>
#include <string>

namespace WebPage {

// True in the browser build.
bool InBrowser();
// Hands the frame loop to the browser: `frame` runs once per display frame until it returns
// false, then `done` runs once. Returns at once in the browser; on the desktop runs the
// frames to the end itself.
void RunFrames(std::function<bool()> frame, std::function<void()> done);
// Writes the persistent storage's in-memory files out to the browser's store (after a save).
void FlushStorage();
// Hands a finished run's report (JSON text) to the page: `Module.wobbleReport` receives it
// and the page's `window.wobbleReport` holds it.
void HandReport(const std::string& json);
// Tells the page a state it shows (the loading screen goes once the menu is up).
void SetStatus(const std::string& status);

}  // namespace WebPage

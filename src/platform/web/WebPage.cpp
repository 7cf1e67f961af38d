#include "platform/web/WebPage.h"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace WebPage {

#ifdef __EMSCRIPTEN__

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> done;
};

void RunOne(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    // The loop is gone from the browser's frame callback; nothing calls back into it.
    std::unique_ptr<Loop> owned(loop);
    if (owned->done) owned->done();
}

}  // namespace

bool InBrowser() {
    return true;
}

void RunFrames(std::function<bool()> frame, std::function<void()> done) {
    auto* loop = new Loop{std::move(frame), std::move(done)};
    // 0 frames per second: the browser's own display rate. No simulated infinite loop: the
    // caller returns and the page keeps running.
    emscripten_set_main_loop_arg(RunOne, loop, 0, 0);
}

// clang-format off
EM_JS(void, WobbleFlushStorage, (), {
    if (typeof FS === "undefined" || !Module.wobbleStorageReady) return;
    Module.wobbleSyncs = (Module.wobbleSyncs || 0) + 1;
    FS.syncfs(false, function(err) {
        Module.wobbleSyncs--;
        if (err) console.warn("wobble: saving to the browser's storage failed: " + err);
    });
});
EM_JS(void, WobbleHandReport, (const char* json), {
    var text = UTF8ToString(json);
    if (typeof window !== "undefined") window.wobbleReport = text;
    if (Module.wobbleReport) Module.wobbleReport(text);
});
EM_JS(void, WobbleSetStatus, (const char* status), {
    if (Module.setStatus) Module.setStatus(UTF8ToString(status));
});
// clang-format on

void FlushStorage() {
    WobbleFlushStorage();
}

void HandReport(const std::string& json) {
    WobbleHandReport(json.c_str());
}

void SetStatus(const std::string& status) {
    WobbleSetStatus(status.c_str());
}

#else

bool InBrowser() {
    return false;
}

void RunFrames(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    if (done) done();
}

void FlushStorage() {}
void HandReport(const std::string&) {}
void SetStatus(const std::string&) {}

#endif

}  // namespace WebPage

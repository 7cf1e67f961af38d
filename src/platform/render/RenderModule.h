#pragma once
// The window and the renderer: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES
// 3.0 where that is all there is), the frame's events, and a forward renderer that draws
// the scene through the camera that renders (Camera::main), one directional light with a
// shadow map, the sky, fog, particles, and then the overlay (the UI's draw lists).
//
// Closing the window asks the program to quit; losing focus or minimising sends the
// application pause event (and getting it back the resume) to components, and pauses
// nothing by itself. F11 and Alt+Enter toggle fullscreen.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/render/Overlay.h"

struct RenderOptions {
    // Window size in pixels, 1..16384.
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool fullscreen = false;
    // Screenshots and benchmarks draw into a window nobody needs to see.
    bool hidden = false;
    // Ask for OpenGL ES 3.0 before desktop OpenGL (what phones have; tests use it to check
    // that the shaders compile as GLSL ES).
    bool preferEs = false;
    std::string title = "Wobble";
};

// What the last frame cost, for benchmarks and tests.
struct RenderStats {
    // Draw calls of the last frame: shadow map, sky, meshes, particles and overlay.
    int drawCalls = 0;
    int triangles = 0;
    // Renderers drawn into the shadow map and into the picture (a body counts once, however
    // many parts it has; many of them go in one instanced draw call).
    int shadowCasters = 0;
    int meshesDrawn = 0;
    // Renderers left out because the camera's view (or the light's, for the shadow map)
    // does not reach them.
    int meshesCulled = 0;
    int shadowCastersCulled = 0;
    int particlesDrawn = 0;
    long long framesRendered = 0;
};

class RenderModule : public EngineModule, public TextureProvider {
public:
    // Its place in the frame (Engine.h states the order of every slot).
    static constexpr ModuleSlot kSlot = ModuleSlot::Window;
    // Opens the window; null with a message when there is no display or no usable OpenGL.
    static std::unique_ptr<RenderModule> Create(Engine& engine, const RenderOptions& options,
                                                std::string& error);
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    void OnInput() override;
    // Before each physics step: notes the bodies game code moved by hand.
    void OnFixedStep(float dt) override;
    void OnRender() override;
    void OnSceneUnloading() override;

    uintptr_t TextureId(std::string_view name) override;
    uintptr_t CreateTextureRGBA(int width, int height, const unsigned char* rgba) override;

    // The window was closed (or RequestQuit called): the program should end its loop.
    bool quitRequested() const { return m_quit; }
    void RequestQuit() { m_quit = true; }
    bool fullscreen() const { return m_fullscreen; }
    void SetFullscreen(bool on);
    // Frames to come are drawn (the default) or skipped, as for a minimised window: a fast
    // unattended run in the browser draws one frame of the several it plays per display frame.
    void SetDrawing(bool on) { m_drawing = on; }
    // The player's fullscreen setting (Screen::SetFullScreen) switches this window from now
    // on: a window to play in, not one that takes screenshots.
    void LetGameSwitchFullscreen();
    // Size of the picture in pixels.
    int width() const { return m_width; }
    int height() const { return m_height; }
    const RenderStats& stats() const { return m_stats; }
    // Physics bodies are drawn between their last two steps from now on (AddRenderModules
    // asks for it; a module made alone draws bodies at their step poses). Adds a module that
    // follows the steps.
    void DrawBodiesBetweenSteps();
    bool interpolates() const;
    // Whether the context is OpenGL ES (its shaders use the ES prefix).
    bool es() const;

    // The next rendered frame is also written to `file` as a PNG. Its outcome is in
    // captureDone() / captureError() after that frame.
    void CaptureNextFrame(std::filesystem::path file);
    bool captureDone() const { return m_captureDone; }
    const std::string& captureError() const { return m_captureError; }

private:
    struct Impl;
    RenderModule(Engine& engine, std::unique_ptr<Impl> impl);
    void OnEvent(const void* sdlEvent);
    void UpdateSize();
    void UpdatePause();
    void Capture();

    Engine& m_engine;
    std::unique_ptr<Impl> m_impl;
    int m_listener = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_quit = false;
    bool m_fullscreen = false;
    bool m_gameSwitches = false;
    bool m_focusLost = false;
    bool m_minimized = false;
    bool m_drawing = true;
    bool m_pausedSent = false;
    RenderStats m_stats;
    std::filesystem::path m_capturePath;
    bool m_captureWanted = false;
    bool m_captureDone = false;
    std::string m_captureError;
};

// Adds the window and renderer to the engine. Returns it, or null when no window could be
// opened (the reason goes to `error` if given and to the log); the engine then runs on
// without one, as headless.
RenderModule* AddRenderModules(Engine& engine, const RenderOptions& options,
                               std::string* error = nullptr);
// Why the last AddRenderModules call opened no window ("" when it did).
const std::string& LastWindowError();

/*
 * Opens an SDL window with an OpenGL context and does the rendering work of a frame: pump events,
 * note body poses before physics steps, draw the scene, then the overlays, then swap.
 * AddRenderModules goes through Create, which returns a finished module or closes what it opened
 * and gives a reason. SDL events reach OnEvent through a listener and become size, pause, quit and
 * fullscreen state that later calls read. GL objects live in Impl and must go before the context
 * does.
 */
#include "platform/render/RenderModule.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/DrawInterpolation.h"
#include "platform/render/GlCommon.h"
#include "platform/render/OverlayRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextureLibrary.h"
#include "platform/sdl/SdlEvents.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>

// Keeps SDL and GL types out of the header. The destructor leaves the window and context open:
// whoever resets an Impl that has a context copies both handles first and closes them afterwards,
// context before window.
struct RenderModule::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es = false;
    SceneRenderer scene;
    OverlayRenderer overlay;
    // Textures by name; std::less<> finds a string_view without making a string.
    std::map<std::string, GLuint, std::less<>> named;
    std::vector<GLuint> created;
    GLuint white = 0;
    // Shared with the step recorder, which runs after the physics step.
    std::shared_ptr<DrawInterpolation> poses;

    ~Impl() {
        // Without a context no texture was made. A name that drew white holds the white texture's
        // id, so one id may come up more than once; glDeleteTextures ignores names already
        // deleted.
        if (context) {
            for (const auto& [name, tex] : named) glDeleteTextures(1, &tex);
            for (GLuint tex : created) glDeleteTextures(1, &tex);
        }
    }
};

namespace {

// Gives the video subsystem back; the last SDL user out lets SDL free its process-wide
// state too.
void ReleaseVideo() {
    // SDL counts the users of a subsystem, so this undoes one successful SDL_InitSubSystem and
    // leaves video running for others.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// After every physics step (the game's slot comes after the physics world's): the bodies'
// new poses, for drawing between two steps.
class StepPoseRecorder : public EngineModule {
public:
    StepPoseRecorder(Engine& engine, std::shared_ptr<DrawInterpolation> poses)
        : m_engine(engine), m_poses(std::move(poses)) {}
    void OnFixedStep(float /*dt*/) override {
        // Second half of a pair: RenderModule::OnFixedStep calls BeforeStep on the same store
        // ahead of the step. Without a physics world neither records anything.
        if (const PhysicsWorld* world = m_engine.Module<PhysicsWorld>())
            m_poses->AfterStep(world->bodies());
    }
    void OnSceneUnloading() override { m_poses->Clear(); }

private:
    Engine& m_engine;
    // Shared with the render module, so either of the two may be destroyed first.
    std::shared_ptr<DrawInterpolation> m_poses;
};

std::string& LastWindowErrorText() {
    static std::string text;
    return text;
}

// Attributes are global SDL state that context creation reads, so the profile and both version
// numbers are set again for each attempt; leftovers from a failed one would ask for the wrong mix.
SDL_GLContext TryContext(SDL_Window* window, bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    return SDL_GL_CreateContext(window);
}

// Desktop core OpenGL first, then OpenGL ES 3.0 (phones, some embedded drivers), or the
// other way round when asked.
SDL_GLContext MakeContext(SDL_Window* window, bool preferEs, bool& es) {
    // With preferEs false the order is {false, true}: core 3.3, then ES 3.0. `es` is written only
    // on success.
    for (bool tryEs : {preferEs, !preferEs})
        if (SDL_GLContext c = TryContext(window, tryEs)) {
            es = tryEs;
            return c;
        }
    return nullptr;
}

// Needs a current context and w * h * 4 bytes at `rgba`. `mipmaps` also picks the wrapping: named
// textures tile, while pictures made from raw pixels clamp, so filtering at an edge does not blend
// in the opposite side.
GLuint Upload(int w, int h, const unsigned char* rgba, bool mipmaps) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Without mipmaps the filter has to be plain GL_LINEAR: a mipmap filter leaves a texture that
    // has one level incomplete, and it would not sample its pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return tex;
}

}  // namespace

std::unique_ptr<RenderModule> RenderModule::Create(Engine& engine, const RenderOptions& options,
                                                   std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video device: ") + SDL_GetError();
        return nullptr;
    }
    // SDL falls back to drawing off screen when no display server answers; a player would
    // get an invisible game. Only asking for such a driver by name gets one.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string_view current = driver ? driver : "";
    // An empty SDL_VIDEODRIVER counts as not asked. Set to "dummy", it lets creation go on; unset,
    // ending up with that same driver is an error.
    if ((current == "offscreen" || current == "dummy") && !(asked && *asked)) {
        error = "cannot open a window: no display server answered";
        ReleaseVideo();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // Set before SDL_CreateWindow, because the window's pixel format may be fixed when it is
    // created.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Sizes out of range are pulled in, not refused: 0 becomes 1 and 20000 becomes 16384.
    const int w = std::clamp(options.width, 1, 16384), h = std::clamp(options.height, 1, 16384);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        ReleaseVideo();
        return nullptr;
    }
    impl->context = MakeContext(impl->window, options.preferEs, impl->es);
    if (!impl->context) {
        error = std::string("no OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(impl->window);
        ReleaseVideo();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // Both Init calls need the context made current above. On failure the handles are copied out
    // first: resetting Impl frees its GL objects while the context still lives, and would lose the
    // handles.
    if (!impl->scene.Init(impl->es, error) || !impl->overlay.Init(impl->es, error)) {
        SDL_Window* window = impl->window;
        SDL_GLContext context = impl->context;
        impl.reset();
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        ReleaseVideo();
        return nullptr;
    }
    const unsigned char white[4] = {255, 255, 255, 255};
    impl->white = Upload(1, 1, white, false);
    std::unique_ptr<RenderModule> m(new RenderModule(engine, std::move(impl)));
    m->m_fullscreen = options.fullscreen;
    m->UpdateSize();
    return m;
}

RenderModule::RenderModule(Engine& engine, std::unique_ptr<Impl> impl)
    : m_engine(engine), m_impl(std::move(impl)) {
    // The listener holds `this`, so the module must stay at one address; it sits behind a
    // unique_ptr and cannot be copied. The destructor removes the listener before tearing anything
    // down.
    m_listener = SdlEvents::AddListener([this](const SDL_Event& e) { OnEvent(&e); });
}

RenderModule::~RenderModule() {
    SdlEvents::RemoveListener(m_listener);
    // The switch set by LetGameSwitchFullscreen also holds `this`, so it must not outlive the
    // module.
    if (m_gameSwitches) Screen::SetFullScreenSwitch({});
    SDL_Window* window = m_impl->window;
    SDL_GLContext context = m_impl->context;
    // GL objects go while their context is still current.
    m_impl.reset();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    ReleaseVideo();
}

bool RenderModule::es() const {
    return m_impl->es;
}

// Reads the drawable size in pixels, which can exceed the window size on a high-DPI display:
// 1280x720 at scale 2 gives 2560x1440. Zero is raised to 1, so neither Screen nor the draw code
// gets an empty picture.
void RenderModule::UpdateSize() {
    SDL_GL_GetDrawableSize(m_impl->window, &m_width, &m_height);
    m_width = std::max(m_width, 1);
    m_height = std::max(m_height, 1);
    Screen::SetSize(m_width, m_height);
}

// SDL returns 0 on success, and only then does m_fullscreen change. Screen is told the resulting
// state either way, and the size is read again at once.
void RenderModule::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(m_impl->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        m_fullscreen = on;
    Screen::NoteFullScreen(m_fullscreen);
    UpdateSize();
}

void RenderModule::LetGameSwitchFullscreen() {
    m_gameSwitches = true;
    Screen::SetFullScreenSwitch([this](bool on) {
        if (on != m_fullscreen) SetFullscreen(on);
    });
}

// Merges two causes into one state and reports only changes. If minimising brings both a focus
// loss and a minimise event, the first sends the pause, the second finds nothing new, and the
// resume waits until both flags are clear.
void RenderModule::UpdatePause() {
    const bool paused = m_focusLost || m_minimized;
    if (paused == m_pausedSent) return;
    m_pausedSent = paused;
    m_engine.SendApplicationPause(paused);
}

void RenderModule::OnEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    switch (e.type) {
        case SDL_QUIT:
            m_quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != SDL_GetWindowID(m_impl->window)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    m_focusLost = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    m_focusLost = false;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    m_minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    m_minimized = false;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    m_quit = true;
                    break;
                default:
                    break;
            }
            UpdatePause();
            break;
        case SDL_KEYDOWN:
            // A held key sends repeats, and each would flip fullscreen again.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11 ||
                ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                 (e.key.keysym.mod & KMOD_ALT)))
                SetFullscreen(!m_fullscreen);
            break;
        default:
            break;
    }
}

void RenderModule::OnInput() {
    SdlEvents::Pump();
}

void RenderModule::OnSceneUnloading() {
    m_impl->scene.ForgetCustomMeshes();
    if (m_impl->poses) m_impl->poses->Clear();
}

void RenderModule::OnFixedStep(float /*dt*/) {
    if (!m_impl->poses) return;
    if (const PhysicsWorld* world = m_engine.Module<PhysicsWorld>())
        m_impl->poses->BeforeStep(world->bodies());
}

// The first call makes the store that OnFixedStep, the recorder and OnRender share; its presence
// is the on switch. Later calls return early, so no second recorder is added.
void RenderModule::DrawBodiesBetweenSteps() {
    if (m_impl->poses) return;
    m_impl->poses = std::make_shared<DrawInterpolation>();
    m_engine.AddModule(std::make_unique<StepPoseRecorder>(m_engine, m_impl->poses));
}

bool RenderModule::interpolates() const {
    return m_impl->poses != nullptr;
}

uintptr_t RenderModule::TextureId(std::string_view name) {
    if (name.empty()) return m_impl->white;
    auto it = m_impl->named.find(name);
    if (it != m_impl->named.end()) return it->second;
    PixelImage img;
    // An unknown name draws white, remembered so it is looked up once.
    const GLuint tex = TextureLibrary::Generate(name, img)
                           ? Upload(img.width, img.height, img.rgba.data(), true)
                           : m_impl->white;
    m_impl->named.emplace(std::string(name), tex);
    return tex;
}

// Uploads on each call, without caching, and keeps the texture until the module dies, so call it
// once per picture and not once per frame. Bad arguments give the shared white texture.
uintptr_t RenderModule::CreateTextureRGBA(int width, int height, const unsigned char* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return m_impl->white;
    const GLuint tex = Upload(width, height, rgba, false);
    m_impl->created.push_back(tex);
    return tex;
}

void RenderModule::CaptureNextFrame(std::filesystem::path file) {
    m_capturePath = std::move(file);
    m_captureWanted = true;
    m_captureDone = false;
    m_captureError.clear();
}

void RenderModule::OnRender() {
    SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
    // The frame counter survives the reset and also counts frames skipped just below.
    const long long frames = m_stats.framesRendered;
    m_stats = RenderStats{};
    m_stats.framesRendered = frames + 1;
    // Nobody sees a minimised window: no drawing (unless a picture was asked for).
    if ((m_minimized || !m_drawing) && !m_captureWanted) return;
    UpdateSize();
    const DrawInterpolation* poses = nullptr;
    if (m_impl->poses) {
        if (const PhysicsWorld* world = m_engine.Module<PhysicsWorld>()) {
            // Prepare comes before Draw, which is handed the store. Without a store or a physics
            // world `poses` stays null.
            m_impl->poses->Prepare(world->bodies(), DrawInterpolation::StepFraction(m_engine));
            poses = m_impl->poses.get();
        }
    }
    m_impl->scene.Draw(m_width, m_height, *this, poses, m_stats);
    // Every overlay in module order: the UI first, then debug overlays over it.
    m_engine.ForEachModule<OverlaySource>([&](OverlaySource& source) {
        if (const ImDrawData* data = source.BuildOverlay(m_width, m_height))
            m_impl->overlay.Draw(*data, m_width, m_height, m_impl->white, m_stats);
    });
    // Must come before the swap, after which the back buffer's contents are undefined.
    if (m_captureWanted) Capture();
    SDL_GL_SwapWindow(m_impl->window);
}

// The flags are set first, so a failed capture is not tried again on the next frame. captureDone()
// is true after a failure too; captureError() tells the two apart.
void RenderModule::Capture() {
    m_captureWanted = false;
    m_captureDone = true;
    const int w = m_width, h = m_height;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom to top; a PNG's top to bottom. The picture is opaque.
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = static_cast<size_t>(w) * 4;
    // With h = 720, output row 0 comes from row 719 and output row 719 from row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(h - 1 - y) * row, row,
                    flipped.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    // Encoded in memory and written here, so a full disk or a failing device is noticed:
    // the encoder's own file writing ignores write errors.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, flipped.data(), static_cast<int>(row))) {
        m_captureError = "cannot encode the screenshot for " + m_capturePath.string();
        return;
    }
    std::FILE* out = std::fopen(m_capturePath.string().c_str(), "wb");
    const bool written = out && std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // Closing flushes the stdio buffer, so a write error may show up only here. It is evaluated
    // apart from `written`, so the file is closed after a failed write as well.
    const bool closed = out && std::fclose(out) == 0;
    if (!written || !closed) {
        m_captureError = "cannot write the screenshot to " + m_capturePath.string();
    }
}

RenderModule* AddRenderModules(Engine& engine, const RenderOptions& options, std::string* error) {
    std::string why;
    std::unique_ptr<RenderModule> m = RenderModule::Create(engine, options, why);
    // Stored on success too, so an earlier failure's text does not linger.
    LastWindowErrorText() = why;
    if (!m) {
        if (error)
            *error = why;
        else
            Log::Warn("no window: " + why);
        return nullptr;
    }
    m->DrawBodiesBetweenSteps();
    return engine.AddModule(std::move(m));
}

const std::string& LastWindowError() {
    return LastWindowErrorText();
}

// SDL 2.26 connects to D-Bus when video starts and never calls dbus_shutdown, so the bus
// library's shared connection outlives every window. Leak-checked builds (ASan) are told
// that this one is not ours; the hook is unused elsewhere.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

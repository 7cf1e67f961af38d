// The window in-process: its events reach components as pause and resume, closing it asks
// the program to quit, textures come by name, and the overlay (the UI's draw lists) lands
// on the picture where it was put. Needs a display; without one (plain ctest) it skips, and
// under xvfb-run it runs.

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameEngine.h"
#include "platform/Platform.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/Reflect.h"
#include "platform/sdl/SdlEvents.h"

#include <stb/stb_image.h>

namespace {

struct PauseProbe : public Component {
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

// Draws one solid rectangle in screen pixels, as the UI would, with a texture of its own.
class RectOverlay : public EngineModule, public OverlaySource {
public:
    explicit RectOverlay(TextureProvider& textures) {
        m_context = ImGui::CreateContext();
        ImGui::SetCurrentContext(m_context);
        ImGuiIO& io = ImGui::GetIO();
        // No settings file in whatever folder the tests run from.
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        m_font = textures.CreateTextureRGBA(w, h, pixels);
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(m_font));
    }
    ~RectOverlay() override { ImGui::DestroyContext(m_context); }

    const ImDrawData* BuildOverlay(int width, int height) override {
        ImGui::SetCurrentContext(m_context);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        // Top-left quarter in ImGui's top-down pixels: red.
        ImGui::GetForegroundDrawList()->AddRectFilled(
            ImVec2(0, 0), ImVec2(width * 0.5f, height * 0.5f), IM_COL32(255, 0, 0, 255));
        ImGui::Render();
        return ImGui::GetDrawData();
    }
    uintptr_t fontTexture() const { return m_font; }

private:
    ImGuiContext* m_context = nullptr;
    uintptr_t m_font = 0;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformOptions o;
        o.dataDir = std::filesystem::temp_directory_path() / "wobble-window-test";
        o.headless = false;
        o.windowWidth = 320;
        o.windowHeight = 200;
        o.vsync = false;
        engine = CreateGameEngine(o);
        window = engine->Module<RenderModule>();
        if (!window) GTEST_SKIP() << "no display: " << LastWindowError();
    }

    std::unique_ptr<Engine> engine;
    RenderModule* window = nullptr;
};

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = 0;
    return e;
}

TEST_F(WindowTest, OpensAtItsSizeAndSetsTheScreen) {
    EXPECT_EQ(window->width(), 320);
    EXPECT_EQ(window->height(), 200);
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 200);
}

TEST_F(WindowTest, FocusAndMinimiseSendPauseAndResumeOnce) {
    auto* probe = engine->CreateObject("Probe")->AddComponent<PauseProbe>();
    auto send = [&](Uint8 what) {
        SDL_Event e = WindowEvent(what);
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SdlEvents::Dispatch(e);
    };
    send(SDL_WINDOWEVENT_FOCUS_LOST);
    send(SDL_WINDOWEVENT_MINIMIZED);     // still paused: no second event
    send(SDL_WINDOWEVENT_FOCUS_GAINED);  // still minimised
    send(SDL_WINDOWEVENT_RESTORED);
    EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(window->quitRequested());
    send(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(window->quitRequested()) << "closing the window asks the program to quit";
}

TEST_F(WindowTest, TexturesByNameAreMadeOnceAndUnknownNamesDrawWhite) {
    const uintptr_t dots = window->TextureId("pattern_dots");
    EXPECT_NE(dots, 0u);
    EXPECT_EQ(window->TextureId("pattern_dots"), dots);
    EXPECT_NE(window->TextureId("level_03"), dots);
    EXPECT_EQ(window->TextureId("no_such_picture"), window->TextureId(""));
}

TEST_F(WindowTest, OverlayIsDrawnOverTheSceneWhereItWasPut) {
    auto* overlay = engine->AddModule(std::make_unique<RectOverlay>(*window));
    EXPECT_NE(overlay->fontTexture(), 0u);
    GameObject* cam = engine->CreateObject("Cam");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 1, -5});
    engine->CreateObject("Box")->AddComponent<MeshRenderer>();

    const auto file = std::filesystem::temp_directory_path() / "wobble-window-test-overlay.png";
    window->CaptureNextFrame(file);
    engine->Frame(1.0f / 60.0f);
    ASSERT_TRUE(window->captureDone());
    ASSERT_EQ(window->captureError(), "");
    // Sky, one box and the overlay's rectangle (no light: no shadow map).
    EXPECT_EQ(window->stats().drawCalls, 3);
    EXPECT_EQ(window->stats().meshesDrawn, 1);

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 3; };
    // PNG rows run top-down like the overlay's pixels: top-left is red, bottom-right is not.
    EXPECT_EQ(at(10, 10)[0], 255);
    EXPECT_EQ(at(10, 10)[1], 0);
    EXPECT_NE(at(w - 10, h - 10)[1], 0);
    stbi_image_free(px);
    std::filesystem::remove(file);
}

TEST_F(WindowTest, BoxesSharingAMeshDrawInOneCallEachInItsOwnColourAndPlace) {
    GameObject* cam = engine->CreateObject("Cam");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 0, -6});
    Material red, blue;
    red.color = {1, 0, 0, 1};
    blue.color = {0, 0, 1, 1};
    struct Placed {
        Vector3 at;
        Material* mat;
    };
    const Placed boxes[] = {{{-1.5f, 0, 0}, &red}, {{1.5f, 0, 0}, &blue}, {{0, 0, -20}, &red}};
    for (const Placed& b : boxes) {
        GameObject* go = engine->CreateObject("Box");
        go->transform().SetPosition(b.at);
        go->AddComponent<MeshRenderer>()->SetMaterial(b.mat);
    }

    const auto file = std::filesystem::temp_directory_path() / "wobble-window-test-batch.png";
    window->CaptureNextFrame(file);
    engine->Frame(1.0f / 60.0f);
    ASSERT_TRUE(window->captureDone());
    ASSERT_EQ(window->captureError(), "");
    // Sky and one instanced draw of both boxes; the one behind the camera is left out.
    EXPECT_EQ(window->stats().drawCalls, 2);
    EXPECT_EQ(window->stats().meshesDrawn, 2);
    EXPECT_EQ(window->stats().meshesCulled, 1);

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    Camera* camera = cam->GetComponent<Camera>();
    for (const Placed& b : {boxes[0], boxes[1]}) {
        const Vector3 s = camera->WorldToScreenPoint(b.at);
        const int x = static_cast<int>(s.x), y = h - 1 - static_cast<int>(s.y);
        const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
        const bool redBox = b.mat == &red;
        EXPECT_GT(redBox ? p[0] : p[2], 60) << "box at x " << b.at.x << " wears its colour";
        EXPECT_LT(redBox ? p[2] : p[0], 40) << "box at x " << b.at.x << " wears no other";
    }
    stbi_image_free(px);
    std::filesystem::remove(file);
}

TEST_F(WindowTest, ARaceFrameDrawsInAtMostSixtyCallsShadowMapIncluded) {
    std::string error;
    ASSERT_TRUE(engine->LoadSceneNow(6, &error)) << error;
    EXPECT_TRUE(window->interpolates());
    // Frames of 1/60 s against steps of 1/50 s: most frames fall between two steps.
    for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60.0f);
    const RenderStats& s = window->stats();
    EXPECT_LE(s.drawCalls, 60) << "twenty characters and the course, shadow map included";
    EXPECT_GT(s.meshesDrawn, 20);
    EXPECT_GT(s.shadowCasters, 20);
    EXPECT_GT(s.meshesCulled + s.shadowCastersCulled, 0) << "the preview cannot see it all";
}

}  // namespace

WOBBLE_COMPONENT(PauseProbe) {}

namespace {

TEST(WindowEs, ShowcaseDrawsThroughAnOpenGlEsContext) {
    PlatformOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "wobble-window-test";
    auto engine = CreateGameEngine(o);
    RenderOptions ro;
    ro.width = 160;
    ro.height = 100;
    ro.vsync = false;
    ro.preferEs = true;
    std::string error;
    RenderModule* window = AddRenderModules(*engine, ro, &error);
    if (!window) GTEST_SKIP() << "no display: " << error;
    if (!window->es()) GTEST_SKIP() << "this driver has no OpenGL ES 3.0";
    ASSERT_TRUE(engine->LoadSceneNow(19, &error)) << error;
    engine->Frame(1.0f / 60.0f);
    // Every program compiled as GLSL ES, or Create would have failed; and they draw.
    EXPECT_GT(window->stats().meshesDrawn, 10);
    EXPECT_GT(window->stats().shadowCasters, 10);
    EXPECT_GT(window->stats().particlesDrawn, 0);
}

}  // namespace

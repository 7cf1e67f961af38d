#pragma once
// Draws the UI's Dear ImGui draw lists over the scene: one shader, streamed vertex and
// index buffers, scissor rectangles, textures by id. Internal to the render module.

#include <string>

#include "platform/render/GlCommon.h"

struct ImDrawData;
struct RenderStats;

class OverlayRenderer {
public:
    OverlayRenderer() = default;
    ~OverlayRenderer();
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;

    bool Init(bool es, std::string& error);
    // Draws `data` over a framebuffer of width x height pixels; a null texture id draws
    // with `whiteTexture`.
    void Draw(const ImDrawData& data, int width, int height, GLuint whiteTexture,
              RenderStats& stats);

private:
    GLuint m_program = 0, m_vao = 0, m_vbo = 0, m_ibo = 0;
    GLint m_proj = -1, m_tex = -1;
};

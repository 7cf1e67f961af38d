/*
 * Turns Dear ImGui draw data into GL draw calls over whatever the framebuffer already holds.
 * Init() must succeed first: it builds the program and records the vertex layout in a vertex array
 * that Draw() relies on. Draw() then sets the blend and scissor state, streams each list through
 * the same two buffers, and issues one draw per visible command, adding to the caller's
 * statistics.
 */
#include "platform/render/OverlayRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cstddef>

#include "platform/render/RenderModule.h"

namespace {

// The three locations must match the attribute pointers set in Init().
const char* kOverlayVs = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_proj * vec4(a_position, 0.0, 1.0);
}
)";

const char* kOverlayFs = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";

}  // namespace

// Needs the GL context that made these objects to be current. GL ignores the name 0 when deleting,
// so members that Init() never filled cost nothing here.
OverlayRenderer::~OverlayRenderer() {
    if (m_program) glDeleteProgram(m_program);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteBuffers(1, &m_vbo);
    glDeleteBuffers(1, &m_ibo);
}

bool OverlayRenderer::Init(bool es, std::string& error) {
    m_program = gl::BuildProgram(kOverlayVs, kOverlayFs, es, error);
    if (!m_program) return false;
    m_proj = glGetUniformLocation(m_program, "u_proj");
    m_tex = glGetUniformLocation(m_program, "u_texture");
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    // glVertexAttribPointer captures the buffer bound at that moment, so m_vbo has to be bound
    // before the pointers are set. Draw() refills the same buffer and need not set them again.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // The four colour bytes are normalised: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    return true;
}

void OverlayRenderer::Draw(const ImDrawData& data, int width, int height, GLuint whiteTexture,
                           RenderStats& stats) {
    if (data.CmdListsCount == 0 || width <= 0 || height <= 0) return;
    const ImVec2 origin = data.DisplayPos;
    const ImVec2 size = data.DisplaySize.x > 0 && data.DisplaySize.y > 0
                            ? data.DisplaySize
                            : ImVec2(static_cast<float>(width), static_cast<float>(height));
    // Draw lists are in pixels from the top-left; scale them onto the framebuffer.
    const float sx = static_cast<float>(width) / size.x, sy = static_cast<float>(height) / size.y;
    // Maps the display rectangle to clip space with y flipped: for an 800 x 600 display at origin
    // 0, y = 0 goes to +1 (the top) and y = 600 to -1. The array is column by column, hence
    // GL_FALSE for transpose.
    const float l = origin.x, r = origin.x + size.x, t = origin.y, b = origin.y + size.y;
    const float proj[16] = {
        2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
        (t + b) / (b - t), 0, 1};
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glUseProgram(m_program);
    glUniformMatrix4fv(m_proj, 1, GL_FALSE, proj);
    glUniform1i(m_tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->VtxBuffer.Size) *
                         static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        // The index buffer binding is part of the bound vertex array, so this must come after
        // glBindVertexArray.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) *
                         static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                // Callbacks other than the reset marker are the caller's own drawing.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            // Clip rectangles are in display units: with an 800-wide display on a 1600-wide
            // framebuffer, sx is 2 and an edge at 100 lands on pixel 200. Clamping leaves a
            // command wholly off screen with an empty rectangle, which is skipped.
            const float x0 = std::max((cmd.ClipRect.x - origin.x) * sx, 0.0f);
            const float y0 = std::max((cmd.ClipRect.y - origin.y) * sy, 0.0f);
            const float x1 = std::min((cmd.ClipRect.z - origin.x) * sx, static_cast<float>(width));
            const float y1 = std::min((cmd.ClipRect.w - origin.y) * sy, static_cast<float>(height));
            if (x1 <= x0 || y1 <= y0) continue;
            // GL's scissor counts rows from the bottom.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const auto tex = static_cast<GLuint>(reinterpret_cast<uintptr_t>(cmd.TextureId));
            glBindTexture(GL_TEXTURE_2D, tex ? tex : whiteTexture);
            // GL takes a byte offset into the index buffer: IdxOffset 6 with 16-bit indices gives
            // 12.
            void* first =
                reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx));
            // A base vertex only when the UI asked for large lists (OpenGL ES 3.0 has none).
#ifdef __EMSCRIPTEN__
            // WebGL 2 has no base vertex either; the UI never asks for one there (its lists
            // stay within 16-bit indices).
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType, first);
#else
            if (cmd.VtxOffset == 0)
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType, first);
            else
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                         indexType, first, static_cast<GLint>(cmd.VtxOffset));
#endif
            stats.drawCalls++;
            stats.triangles += static_cast<int>(cmd.ElemCount / 3);
        }
    }
    // Depth testing and culling stay off, and the viewport and program stay as set above; whatever
    // draws next sets its own.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

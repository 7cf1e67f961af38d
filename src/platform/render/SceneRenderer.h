#pragma once
// The 3D half of the renderer: shadow map, sky, lit meshes and particles, drawn through
// the camera that renders. Internal to the render module (it speaks OpenGL).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GlCommon.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderQueue.h"

class Camera;
class DrawInterpolation;
class Light;
class ParticleSystem;
class TextureProvider;
struct Material;
struct RenderStats;

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(bool es, std::string& error);
    // Draws the running scene into the default framebuffer of width x height pixels;
    // `poses` (may be null) draws physics bodies between their last two steps.
    void Draw(int width, int height, TextureProvider& textures, const DrawInterpolation* poses,
              RenderStats& stats);
    // Meshes from scene data go with their scene; procedural shapes stay cached.
    void ForgetCustomMeshes();

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0, boneVbo = 0;
        GLsizei indexCount = 0;
    };
    struct ParticleVertex {
        Vector3 position;
        Vector2 corner;
        Vector4 color;
    };

    const GpuMesh* Upload(uint64_t key, const MeshData& data);
    // The batch's mesh, built from its source renderer the first time; null for none.
    const GpuMesh* MeshOf(const DrawBatch& batch);
    void FitShadowMap(const Light& light, glm::mat4& lightViewProj);
    void UploadInstances();
    void DrawShadowMap(const glm::mat4& lightViewProj, RenderStats& stats);
    // One instanced draw of a batch; false when it drew nothing.
    bool DrawBatchNow(const DrawBatch& batch, GLint firstRecordLoc, GLint bonesLoc,
                      RenderStats& stats);
    void DrawParticles(const Camera& camera, const glm::mat4& viewProj, RenderStats& stats);

    GLuint m_lit = 0, m_depth = 0, m_sky = 0, m_particle = 0;
    GLuint m_emptyVao = 0;
    GLuint m_shadowFbo = 0, m_shadowTex = 0;
    int m_shadowSize = 2048;
    GLuint m_particleVao = 0, m_particleVbo = 0, m_particleIbo = 0;
    std::unordered_map<uint64_t, GpuMesh> m_meshes;
    RenderQueue m_queue;
    // The instance texture (RGBA32F, 1024 texels wide) and the rows it has.
    GLuint m_instanceTex = 0;
    int m_instanceRows = 0;
    int m_maxTextureSize = 2048;
    // Records that fit this frame (the rest of the frame's batches draw nothing).
    int m_recordsUploaded = 0;
    std::vector<ParticleVertex> m_particleVerts;

    // Uniform locations, looked up once.
    struct {
        GLint viewProj, lightViewProj, lightDir, lightColor, ambient, skyTop, skyBottom, cameraPos,
            fogColor, fog, shadowOn, shadowStrength, shadowTexel, twoSided, texture, shadowMap,
            rimColor, instances, firstRecord, bones;
    } m_u{};
    struct {
        GLint lightViewProj, instances, firstRecord, bones;
    } m_du{};
    struct {
        GLint invViewProj, top, horizon, bottom, sunDir, sunColor;
    } m_su{};
    struct {
        GLint viewProj, cameraPos, fogColor, fog;
    } m_pu{};
};

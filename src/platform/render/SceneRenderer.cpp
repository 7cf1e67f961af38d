/*
 * Draws one frame of the running scene with OpenGL. Init builds the shader programs and the fixed
 * GPU objects and has to succeed before Draw is called. Draw has the render queue cull and batch
 * the renderers, uploads all their records to one texture, then runs the passes in order: shadow
 * map, sky, lit batches, particles. The shadow and lit passes share that texture and the mesh
 * cache, which MeshOf fills the first time a batch's key turns up. Every method issues GL calls,
 * so the GL context must be current throughout.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Culling.h"
#include "platform/render/Fx.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Overlay.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {

// Quads one frame can draw; further particles wait for a frame with room.
constexpr int kMaxParticleQuads = 16384;
// The shadow map covers the scene's bounds, but never more than this radius around them,
// world units: beyond it texels get too coarse to be worth it.
constexpr float kMaxShadowRadius = 60.0f;
// The instance texture: texels per record and per row (the shaders say the same).
constexpr int kRecordTexels = 8;
// The fetch shader holds 1024 and 8 as literals, so a change here must be made there too. The
// width has to stay a multiple of the record size, or a record would straddle two rows. Record 130
// starts at texel 1040, which is column 16 of row 1.
constexpr int kInstanceTexWidth = 1024;
constexpr int kRecordsPerRow = kInstanceTexWidth / kRecordTexels;
// Texture units: the material's texture, the shadow map, the instance records.
constexpr int kInstanceUnit = 2;

// Every drawn pose comes from the instance texture: 8 RGBA32F texels per record (three rows
// of the world matrix, three of the normal matrix, colour, texture placement), 128 records to
// a row. An instance of a body is a palette of records, one per part, and each vertex names
// its part; a plain mesh's vertices all read record 0 of their instance.
const char* kInstanceFetch = R"(
layout(location = 3) in float a_bone;
uniform sampler2D u_instances;
uniform int u_firstRecord;
uniform int u_bones;
int g_record;
vec4 InstanceTexel(int k) {
    int t = g_record * 8 + k;
    return texelFetch(u_instances, ivec2(t % 1024, t / 1024), 0);
}
vec3 InstanceWorld(vec3 p) {
    g_record = u_firstRecord + gl_InstanceID * u_bones + int(a_bone + 0.5);
    vec4 h = vec4(p, 1.0);
    return vec3(dot(InstanceTexel(0), h), dot(InstanceTexel(1), h), dot(InstanceTexel(2), h));
}
)";

// Works only behind kInstanceFetch, which declares the functions called here. InstanceWorld must
// run before any InstanceTexel call, because it sets g_record, the record the later fetches read.
const char* kLitVs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_lightPos;
out vec4 v_color;
void main() {
    vec4 world = vec4(InstanceWorld(a_position), 1.0);
    v_worldPos = world.xyz;
    v_normal = vec3(dot(InstanceTexel(3).xyz, a_normal), dot(InstanceTexel(4).xyz, a_normal),
                    dot(InstanceTexel(5).xyz, a_normal));
    v_color = InstanceTexel(6);
    vec4 uvTransform = InstanceTexel(7);
    v_uv = a_uv * uvTransform.xy + uvTransform.zw;
    v_lightPos = u_lightViewProj * world;
    gl_Position = u_viewProj * world;
}
)";

// Toy-like light: wrapped diffuse so nothing goes black, a sky-and-ground ambient, a rim of
// sky light on silhouettes, soft 3x3 shadows and distance fog.
const char* kLitFs = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_lightPos;
in vec4 v_color;
uniform sampler2D u_texture;
uniform sampler2D u_shadowMap;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_skyTop;
uniform vec3 u_skyBottom;
uniform vec3 u_rimColor;
uniform vec3 u_cameraPos;
uniform vec3 u_fogColor;
uniform vec3 u_fog;
uniform float u_shadowOn;
uniform float u_shadowStrength;
uniform vec2 u_shadowTexel;
uniform float u_twoSided;
out vec4 o_color;

float Shadow(float ndl) {
    vec3 p = v_lightPos.xyz / v_lightPos.w * 0.5 + 0.5;
    if (u_shadowOn < 0.5 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0)
        return 1.0;
    float bias = mix(0.0025, 0.0008, clamp(ndl, 0.0, 1.0));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            float d = texture(u_shadowMap, p.xy + vec2(float(x), float(y)) * u_shadowTexel).r;
            lit += p.z - bias <= d ? 1.0 : 0.0;
        }
    return lit / 9.0;
}

void main() {
    vec3 n = normalize(v_normal);
    vec3 toEye = normalize(u_cameraPos - v_worldPos);
    if (u_twoSided > 0.5 && dot(n, toEye) < 0.0) n = -n;
    vec4 albedo = texture(u_texture, v_uv) * v_color;
    vec3 toLight = -u_lightDir;
    float ndl = dot(n, toLight);
    float wrapped = clamp(ndl * 0.5 + 0.5, 0.0, 1.0);
    wrapped *= wrapped;
    float shadow = Shadow(ndl) * smoothstep(-0.2, 0.15, ndl);
    float direct = wrapped * (1.0 - u_shadowStrength * (1.0 - shadow));
    vec3 hemi = mix(u_skyBottom, u_skyTop, n.y * 0.5 + 0.5);
    vec3 ambient = u_ambient * mix(vec3(1.0), hemi * 1.25, 0.35);
    float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0);
    vec3 color = albedo.rgb * (ambient + u_lightColor * direct) + u_rimColor * rim * 0.35;
    float dist = length(u_cameraPos - v_worldPos);
    float fog = u_fog.z * clamp((dist - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    o_color = vec4(mix(color, u_fogColor, fog), albedo.a);
}
)";

// Takes the same path through InstanceWorld as the lit shader, so a shadow has exactly the pose of
// the mesh that casts it.
const char* kDepthVs = R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_lightViewProj;
void main() { gl_Position = u_lightViewProj * vec4(InstanceWorld(a_position), 1.0); }
)";

// The colour goes nowhere, as the shadow framebuffer has no colour buffer; only the depth is kept.
const char* kDepthFs = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// One triangle over the whole screen; each pixel's view direction picks the sky colour.
const char* kSkyVs = R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    v_ndc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Unprojects the pixel at the near and far planes and takes the direction between the two points.
// Exponents below 1 make the colour leave the horizon quickly: at h = 0.1, pow(h, 0.55) is about
// 0.28, so the sky is already 28% of the way to the top colour. The sun is a tight disc (power
// 200) inside a wide, faint glow (power 12).
const char* kSkyFs = R"(
in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
out vec4 o_color;
void main() {
    vec4 a = u_invViewProj * vec4(v_ndc, -1.0, 1.0);
    vec4 b = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(u_horizon, u_top, pow(h, 0.55)) : mix(u_horizon, u_bottom, pow(-h, 0.45));
    float sun = max(dot(dir, -u_sunDir), 0.0);
    c += u_sunColor * (pow(sun, 200.0) * 0.8 + pow(sun, 12.0) * 0.12);
    o_color = vec4(c, 1.0);
}
)";

// Corners arrive already in world space, as DrawParticles turns each quad to the camera on the
// CPU. a_corner is passed on only so that the fragment shader can round the quad off.
const char* kParticleVs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_corner;
out vec4 v_color;
out vec3 v_worldPos;
void main() {
    v_corner = a_corner;
    v_color = a_color;
    v_worldPos = a_position;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// Soft round puffs; no texture needed.
const char* kParticleFs = R"(
in vec2 v_corner;
in vec4 v_color;
in vec3 v_worldPos;
uniform vec3 u_cameraPos;
uniform vec3 u_fogColor;
uniform vec3 u_fog;
out vec4 o_color;
void main() {
    float r = length(v_corner);
    float a = v_color.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a <= 0.003) discard;
    float dist = length(u_cameraPos - v_worldPos);
    float fog = u_fog.z * clamp((dist - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    o_color = vec4(mix(v_color.rgb, u_fogColor, fog), a);
}
)";

// Gives -1 for a name the linked program does not use, and glUniform calls ignore location -1, so
// a uniform the shader compiler drops does no harm.
GLint Loc(GLuint p, const char* name) {
    return glGetUniformLocation(p, name);
}

// Like the other setters here, writes to the program in use, so glUseProgram must come first.
void SetVec3(GLint loc, const Vector3& v) {
    glUniform3f(loc, v.x, v.y, v.z);
}
// Drops w, which lets colours with an unused alpha go straight to a vec3 uniform.
void SetVec3(GLint loc, const Vector4& v) {
    glUniform3f(loc, v.x, v.y, v.z);
}
// No transpose: glm stores matrices by column, as GL expects.
void SetMat4(GLint loc, const glm::mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

// Must run while the context that made these objects is still current. GL ignores the name 0 when
// deleting textures, buffers, framebuffers and vertex arrays.
SceneRenderer::~SceneRenderer() {
    for (auto& [key, m] : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        if (m.boneVbo) glDeleteBuffers(1, &m.boneVbo);
    }
    glDeleteTextures(1, &m_instanceTex);
    for (GLuint p : {m_lit, m_depth, m_sky, m_particle})
        if (p) glDeleteProgram(p);
    glDeleteVertexArrays(1, &m_emptyVao);
    glDeleteVertexArrays(1, &m_particleVao);
    glDeleteBuffers(1, &m_particleVbo);
    glDeleteBuffers(1, &m_particleIbo);
    glDeleteFramebuffers(1, &m_shadowFbo);
    glDeleteTextures(1, &m_shadowTex);
}

// Returns false with a message in `error` when a shader does not build or the shadow framebuffer
// is incomplete. The programs build in a chain, each only if the one before it succeeded, so
// testing the last one covers all four.
bool SceneRenderer::Init(bool es, std::string& error) {
    // The shared fetch code goes first because GLSL needs functions declared before main calls
    // them.
    const std::string litVs = std::string(kInstanceFetch) + kLitVs;
    const std::string depthVs = std::string(kInstanceFetch) + kDepthVs;
    m_lit = gl::BuildProgram(litVs.c_str(), kLitFs, es, error);
    if (m_lit) m_depth = gl::BuildProgram(depthVs.c_str(), kDepthFs, es, error);
    if (m_depth) m_sky = gl::BuildProgram(kSkyVs, kSkyFs, es, error);
    if (m_sky) m_particle = gl::BuildProgram(kParticleVs, kParticleFs, es, error);
    if (!m_particle) return false;

    // Filled by position, here and in the three tables below, so the order must match the members'
    // order in the header. The locations all have the same type, so the compiler would not notice
    // two of them swapped.
    m_u = {
        Loc(m_lit, "u_viewProj"),    Loc(m_lit, "u_lightViewProj"), Loc(m_lit, "u_lightDir"),
        Loc(m_lit, "u_lightColor"),  Loc(m_lit, "u_ambient"),       Loc(m_lit, "u_skyTop"),
        Loc(m_lit, "u_skyBottom"),   Loc(m_lit, "u_cameraPos"),     Loc(m_lit, "u_fogColor"),
        Loc(m_lit, "u_fog"),         Loc(m_lit, "u_shadowOn"),      Loc(m_lit, "u_shadowStrength"),
        Loc(m_lit, "u_shadowTexel"), Loc(m_lit, "u_twoSided"),      Loc(m_lit, "u_texture"),
        Loc(m_lit, "u_shadowMap"),   Loc(m_lit, "u_rimColor"),      Loc(m_lit, "u_instances"),
        Loc(m_lit, "u_firstRecord"), Loc(m_lit, "u_bones")};
    m_du = {Loc(m_depth, "u_lightViewProj"), Loc(m_depth, "u_instances"),
            Loc(m_depth, "u_firstRecord"), Loc(m_depth, "u_bones")};
    m_su = {Loc(m_sky, "u_invViewProj"), Loc(m_sky, "u_top"),    Loc(m_sky, "u_horizon"),
            Loc(m_sky, "u_bottom"),      Loc(m_sky, "u_sunDir"), Loc(m_sky, "u_sunColor")};
    m_pu = {Loc(m_particle, "u_viewProj"), Loc(m_particle, "u_cameraPos"),
            Loc(m_particle, "u_fogColor"), Loc(m_particle, "u_fog")};

    // The sky triangle has no vertex attributes, but a core profile still needs some vertex array
    // bound in order to draw.
    glGenVertexArrays(1, &m_emptyVao);

    // Instance records: float texels fetched by index, never filtered.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    // Only the texture's name and sampling are set up here; UploadInstances gives it storage once
    // the number of records is known.
    glGenTextures(1, &m_instanceTex);
    glBindTexture(GL_TEXTURE_2D, m_instanceTex);
    // The default minifying filter wants mipmaps, and without them the texture would count as
    // incomplete and the fetches would not return the records.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Depth texture compared by hand in the shader (the same on desktop and ES).
    glGenTextures(1, &m_shadowTex);
    glBindTexture(GL_TEXTURE_2D, m_shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m_shadowSize, m_shadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Nearest, because the shader compares each of its nine taps itself; a blend of two stored
    // depths would belong to no surface.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The 3x3 taps reach one texel past the edge; repeating would read depths from the opposite
    // side of the map.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &m_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
    // With no colour attachment, drawing and reading colour are switched off. Both settings belong
    // to the framebuffer bound at the time, so they are made before the completeness check and
    // before unbinding.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Unbound before the result is tested, so that a failed Init does not leave the shadow
    // framebuffer as the target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is not complete";
        return false;
    }

    // Particle quads: positions stream every frame, the index pattern never changes.
    glGenVertexArrays(1, &m_particleVao);
    glBindVertexArray(m_particleVao);
    glGenBuffers(1, &m_particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    // Storage for the largest frame is reserved once; DrawParticles overwrites the front of it and
    // never reallocates.
    glBufferData(GL_ARRAY_BUFFER, sizeof(ParticleVertex) * 4 * kMaxParticleQuads, nullptr,
                 GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(ParticleVertex));
    // Locations 0, 1 and 2 match kParticleVs: position (3 floats), corner (2) and colour (4).
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    std::vector<uint32_t> quadIdx;
    quadIdx.reserve(6 * kMaxParticleQuads);
    // Quad q owns vertices 4q to 4q + 3 and splits along the diagonal from its first to its third
    // corner: quad 1 gives 4, 5, 6 and 4, 6, 7. This relies on DrawParticles pushing the corners
    // in order around the edge.
    for (uint32_t q = 0; q < kMaxParticleQuads; ++q)
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) quadIdx.push_back(q * 4 + k);
    glGenBuffers(1, &m_particleIbo);
    // The vertex array remembers its index buffer, so this binding has to happen while
    // m_particleVao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_particleIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIdx.size() * 4),
                 quadIdx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);

    // More than a speed-up: DrawParticles stops adding quads at this vector's capacity, so without
    // the reserve no particle would be drawn.
    m_particleVerts.reserve(4 * kMaxParticleQuads);
    return true;
}

// Copies a mesh to the GPU under `key`. A key already present returns the stored mesh and ignores
// `data`, so changed geometry needs a new key or a call to ForgetCustomMeshes first. Normals and
// uvs are read in step with positions and must be at least as long.
const SceneRenderer::GpuMesh* SceneRenderer::Upload(uint64_t key, const MeshData& data) {
    if (auto it = m_meshes.find(key); it != m_meshes.end()) return &it->second;
    GpuMesh m;
    std::vector<float> interleaved;
    interleaved.reserve(data.positions.size() * 8);
    for (size_t i = 0; i < data.positions.size(); ++i) {
        const Vector3& p = data.positions[i];
        const Vector3& n = data.normals[i];
        const Vector2& uv = data.uvs[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    // Eight floats make 32 bytes per vertex: position at byte 0, normal at 12, uv at 24. The
    // attribute numbers are those kLitVs declares; the depth shader reads only position and bone.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(6 * sizeof(float)));
    // The part number of each vertex lives in a buffer of its own, only for meshes that have
    // parts. Without it attribute 3 stays disabled, and the vertices read the constant that Draw
    // sets.
    if (!data.bones.empty()) {
        glGenBuffers(1, &m.boneVbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.boneVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.bones.size() * sizeof(float)),
                     data.bones.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
    }
    glGenBuffers(1, &m.ibo);
    // Recorded in the vertex array, so it must come before the array is unbound below.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    return &m_meshes.emplace(key, m).first->second;
}

// Deletes the meshes whose key has its top bit set and keeps the rest. One still in use is
// uploaded again by MeshOf the next time a batch names it, which is how edited geometry reaches
// the GPU.
void SceneRenderer::ForgetCustomMeshes() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->first >> 63) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            if (it->second.boneVbo) glDeleteBuffers(1, &it->second.boneVbo);
            // erase returns the next entry; advancing the erased iterator would be undefined.
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Finds the batch's mesh, building it from the source renderer only when the key is not in the
// cache. Null when the source is neither kind of renderer, and DrawBatchNow then skips the batch.
const SceneRenderer::GpuMesh* SceneRenderer::MeshOf(const DrawBatch& batch) {
    if (auto it = m_meshes.find(batch.meshKey); it != m_meshes.end()) return &it->second;
    if (auto* mr = dynamic_cast<MeshRenderer*>(batch.source))
        return Upload(batch.meshKey, mr->meshData());
    if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(batch.source))
        return Upload(batch.meshKey, sr->BodyMesh());
    return nullptr;
}

// Builds the light's view and projection around a sphere that encloses the casters' box.
// DrawShadowMap, the culling in BuildShadows and the lit shader must all use this same matrix, or
// shadows would land in the wrong place.
void SceneRenderer::FitShadowMap(const Light& light, glm::mat4& lightViewProj) {
    // Fit the light's box around everything that casts (a floor that casts nothing would
    // only stretch the map over empty ground).
    Vector3 lo, hi;
    // With no casters the box shrinks to a point at the origin, and the lower clamp below still
    // gives a radius of 1, so the projection never divides by zero.
    if (!m_queue.CasterBounds(lo, hi)) lo = hi = Vector3(0.0f);
    const Vector3 centre = (lo + hi) * 0.5f;
    // Half the box's diagonal reaches its corners from any light direction. A box 20 x 5 x 20 has
    // a diagonal of about 28.7, so a radius of about 14.4. Past the upper limit the map covers
    // only the middle of the scene.
    const float radius = std::clamp(glm::length(hi - lo) * 0.5f, 1.0f, kMaxShadowRadius);
    const Vector3 dir = light.direction();
    // For a light pointing nearly straight up or down, world up is almost parallel to the view
    // direction and lookAt could not form its axes, so forward stands in.
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Math::kForward : Math::kUp;
    // The eye sits two radii back and the far plane four radii away, so the sphere takes up the
    // middle half of the depth range, with a radius of slack at either end.
    const glm::mat4 view = glm::lookAtLH(centre - dir * radius * 2.0f, centre, up);
    // The NO variant maps depth to -1..1, which the lit shader's * 0.5 + 0.5 turns into the 0..1
    // stored in the map.
    const glm::mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    lightViewProj = proj * view;
}

// Sends the records of both passes in one go. Call it after BuildView and BuildShadows, which fill
// them, and before anything is drawn. It leaves the texture bound on its own unit, where both
// passes sample it.
void SceneRenderer::UploadInstances() {
    const auto& records = m_queue.records();
    const int wanted = static_cast<int>(records.size());
    // Rounds up to whole rows: 300 records need (300 + 127) / 128 = 3. At least one row is asked
    // for, so the texture gets storage even when nothing is visible.
    const int rowsWanted = std::max(1, (wanted + kRecordsPerRow - 1) / kRecordsPerRow);
    glActiveTexture(GL_TEXTURE0 + kInstanceUnit);
    glBindTexture(GL_TEXTURE_2D, m_instanceTex);
    // Once the texture is as tall as the driver allows it stays so, and records beyond its end are
    // left out below.
    if (rowsWanted > m_instanceRows && m_instanceRows < m_maxTextureSize) {
        // Room for twice as many, so a growing scene reallocates seldom.
        int rows = std::max(32, m_instanceRows);
        while (rows < rowsWanted) rows *= 2;
        // Reallocating discards the old texels, which costs nothing, as all records are written
        // again each frame.
        m_instanceRows = std::min(rows, m_maxTextureSize);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kInstanceTexWidth, m_instanceRows, 0, GL_RGBA,
                     GL_FLOAT, nullptr);
    }
    // DrawBatchNow checks batches against this count, so it must be up to date before either pass.
    m_recordsUploaded = std::min(wanted, m_instanceRows * kRecordsPerRow);
    // A texture update covers a rectangle, so the full rows and the partly filled last one go
    // separately. 300 records make 2 full rows, then 44 records, or 352 texels, in row 2, read
    // from record 256 onwards.
    const int fullRows = m_recordsUploaded / kRecordsPerRow;
    const int rest = m_recordsUploaded % kRecordsPerRow;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (fullRows > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kInstanceTexWidth, fullRows, GL_RGBA, GL_FLOAT,
                        records.data());
    if (rest > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, fullRows, rest * kRecordTexels, 1, GL_RGBA, GL_FLOAT,
                        records.data() + static_cast<size_t>(fullRows) * kRecordsPerRow);
    glActiveTexture(GL_TEXTURE0);
}

// Draws all instances of one batch with the program in use, to which both locations must belong.
// False means nothing was drawn, so that callers leave the batch out of their counts.
bool SceneRenderer::DrawBatchNow(const DrawBatch& batch, GLint firstRecordLoc, GLint bonesLoc,
                                 RenderStats& stats) {
    // Records past what the texture holds would read another batch's poses.
    if (batch.firstRecord + batch.instances * batch.bones > m_recordsUploaded) return false;
    const GpuMesh* mesh = MeshOf(batch);
    if (!mesh || mesh->indexCount == 0) return false;
    // The shader adds instance times bones plus part to this. With first record 10 and 3 bones,
    // part 1 of instance 2 reads record 10 + 6 + 1 = 17.
    glUniform1i(firstRecordLoc, batch.firstRecord);
    glUniform1i(bonesLoc, batch.bones);
    glBindVertexArray(mesh->vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            batch.instances);
    stats.drawCalls++;
    stats.triangles += mesh->indexCount / 3 * batch.instances;
    return true;
}

// Renders the depth of the casters as the light sees them. Changes the viewport and ends on the
// default framebuffer, so Draw sets its own viewport again afterwards.
void SceneRenderer::DrawShadowMap(const glm::mat4& lightViewProj, RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, m_shadowSize, m_shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Both faces cast, so open or flat shapes throw a shadow whichever way they face the light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light, more on steep slopes, so that lit
    // surfaces do not speckle themselves with shadow. It works together with the bias in the lit
    // shader, so tune the two as a pair.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(m_depth);
    SetMat4(m_du.lightViewProj, lightViewProj);
    glUniform1i(m_du.instances, kInstanceUnit);
    for (const DrawBatch& b : m_queue.shadowBatches())
        if (DrawBatchNow(b, m_du.firstRecord, m_du.bones, stats))
            stats.shadowCasters += b.instances;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// `stats` is added to, never reset here. The default surroundings are an ordinary RenderSettings
// that is never enabled, so a scene without one gets the values in its header.
void SceneRenderer::Draw(int width, int height, TextureProvider& textures,
                         const DrawInterpolation* poses, RenderStats& stats) {
    static const RenderSettings kDefaults;
    const RenderSettings* current = RenderSettings::current();
    const RenderSettings& env = current ? *current : kDefaults;
    Camera* camera = Camera::main();

    glViewport(0, 0, width, height);
    glClearColor(env.skyHorizonColor.x, env.skyHorizonColor.y, env.skyHorizonColor.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the frame is just the horizon colour, and the queue is not touched.
    if (!camera) return;

    // A window of height 0 must not divide by zero.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    glm::mat4 view = camera->viewMatrix();
    // Camera shake moves the picture only: the camera's object stays where the game put it.
    if (const FxModule* fx = FxModule::Current()) {
        const Vector3 shake = fx->ShakeOffset();
        // Multiplying from the left applies the shift in view space, along the camera's own axes.
        // It is negated because moving the camera right moves the picture left.
        if (shake != Vector3(0.0f)) view = glm::translate(glm::mat4(1.0f), -shake) * view;
    }
    const glm::mat4 viewProj = camera->projectionMatrix(aspect) * view;
    // Taken without the shake, so sorting, fog and rim light keep steady while the picture
    // trembles.
    const Vector3 eye = camera->transform().position();

    // The order matters: Collect gathers the items that both builds cull, and BuildView clears
    // every record, so BuildShadows has to follow it and append.
    m_queue.Collect(poses);
    m_queue.BuildView(Frustum::FromMatrix(viewProj), eye);
    const Light* light = Light::main();
    // Without a light the sky and lit shaders still need a unit direction, so a fixed one is used;
    // the black light colour keeps it from adding any light.
    const Vector3 lightDir = light ? light->direction() : Math::Normalize(Vector3(0.3f, -1, 0.4f));
    const Vector3 lightColor =
        light ? Vector3(light->color) * std::clamp(light->intensity, 0.0f, 8.0f) : Vector3(0.0f);
    // Stays the identity when there are no shadows. The lit shader still multiplies by it, but
    // ignores the result while u_shadowOn is 0.
    glm::mat4 lightViewProj(1.0f);
    const bool shadows = light && light->shadows && m_queue.collected() > 0;
    if (shadows) {
        FitShadowMap(*light, lightViewProj);
        m_queue.BuildShadows(Frustum::FromMatrix(lightViewProj));
    }
    stats.meshesCulled += m_queue.viewCulled();
    stats.shadowCastersCulled += m_queue.shadowCulled();
    UploadInstances();
    // Plain meshes have no bone attribute: every vertex reads its instance's record 0.
    glVertexAttrib4f(3, 0.0f, 0.0f, 0.0f, 1.0f);
    // Needs the upload and the constant attribute above, as casters read their poses the same way
    // as the lit meshes.
    if (shadows) DrawShadowMap(lightViewProj, stats);

    glViewport(0, 0, width, height);

    // Sky first, behind everything.
    glDisable(GL_DEPTH_TEST);
    // Blending is turned off here rather than assumed, since other drawing may have left it on.
    glDisable(GL_BLEND);
    glUseProgram(m_sky);
    // The shaken matrix is the right one here too, so that the sky moves along with the meshes in
    // front of it.
    SetMat4(m_su.invViewProj, glm::inverse(viewProj));
    SetVec3(m_su.top, env.skyTopColor);
    SetVec3(m_su.horizon, env.skyHorizonColor);
    SetVec3(m_su.bottom, env.skyBottomColor);
    SetVec3(m_su.sunDir, lightDir);
    SetVec3(m_su.sunColor, lightColor);
    glBindVertexArray(m_emptyVao);
    // The shader makes the corners (-1, -1), (3, -1) and (-1, 3) from the vertex number, and that
    // triangle covers the whole -1..1 screen.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.drawCalls++;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Our meshes wind so that cross(b - a, c - a) points outward; in a left-handed view
    // that is clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glUseProgram(m_lit);
    SetMat4(m_u.viewProj, viewProj);
    SetMat4(m_u.lightViewProj, lightViewProj);
    SetVec3(m_u.lightDir, lightDir);
    SetVec3(m_u.lightColor, lightColor);
    SetVec3(m_u.ambient, Vector3(env.ambientColor) * std::clamp(env.ambientIntensity, 0.0f, 4.0f));
    SetVec3(m_u.skyTop, env.skyTopColor);
    SetVec3(m_u.skyBottom, env.skyBottomColor);
    SetVec3(m_u.rimColor, env.skyHorizonColor);
    SetVec3(m_u.cameraPos, eye);
    SetVec3(m_u.fogColor, env.fogColor);
    // Packed as start, end and a 0 or 1 factor; the shader multiplies by the factor, so switching
    // fog off needs no branch.
    const Vector3 fog(env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
    SetVec3(m_u.fog, fog);
    glUniform1f(m_u.shadowStrength, light ? Math::Clamp01(light->shadowStrength) : 0.0f);
    // The size of one shadow texel in 0..1 texture coordinates, the step between the shader's 3x3
    // taps.
    glUniform2f(m_u.shadowTexel, 1.0f / static_cast<float>(m_shadowSize),
                1.0f / static_cast<float>(m_shadowSize));
    glUniform1i(m_u.texture, 0);
    glUniform1i(m_u.shadowMap, 1);
    glUniform1i(m_u.instances, kInstanceUnit);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowTex);
    // Back to unit 0, because the loop below binds material textures to whichever unit is active.
    glActiveTexture(GL_TEXTURE0);

    // Batches come sorted by state, then texture, then mesh: each changes only when it must.
    const DrawBatch* last = nullptr;
    // The first batch has no predecessor and so sets every state, which means nothing left over
    // from an earlier pass can leak in.
    for (const DrawBatch& b : m_queue.viewBatches()) {
        if (!last || last->twoSided != b.twoSided) {
            if (b.twoSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            glUniform1f(m_u.twoSided, b.twoSided ? 1.0f : 0.0f);
        }
        if (!last || last->receiveShadows != b.receiveShadows)
            glUniform1f(m_u.shadowOn, shadows && b.receiveShadows ? 1.0f : 0.0f);
        // Compares the names, not the pointers: two materials may hold equal names in separate
        // strings.
        if (!last || *last->texture != *b.texture)
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textures.TextureId(*b.texture)));
        // Updated even if the batch then draws nothing, because its state has already been set and
        // the next batch must compare against that.
        last = &b;
        if (DrawBatchNow(b, m_u.firstRecord, m_u.bones, stats)) stats.meshesDrawn += b.instances;
    }
    // Particle quads are drawn without culling, so their winding does not matter.
    glDisable(GL_CULL_FACE);
    DrawParticles(*camera, viewProj, stats);
    glBindVertexArray(0);
}

// Gathers the particles of every enabled system and of the effects module into one buffer and
// draws them with a single call. Runs after the opaque meshes, whose depth hides the puffs behind
// them.
void SceneRenderer::DrawParticles(const Camera& camera, const glm::mat4& viewProj,
                                  RenderStats& stats) {
    m_particleVerts.clear();
    // Quads are spread along the camera's own axes, so each one faces the viewer.
    const Vector3 right = camera.transform().right();
    const Vector3 up = camera.transform().up();
    for (const ParticleSystem* ps : ParticleSystem::enabledSystems()) {
        for (const Particle& p : ps->particles()) {
            // Leaves only this system's loop; later systems meet the same test and add nothing
            // either. Testing for four vertices at once keeps a quad from being cut short.
            if (m_particleVerts.size() + 4 > m_particleVerts.capacity()) break;
            const float half = ps->SizeAt(p) * 0.5f;
            const Vector4 c = ps->ColorAt(p);
            const Vector3 r = right * half, u = up * half;
            // Corners run around the quad, as the index pattern expects. Their -1..1 values give a
            // distance of 1 at the middle of an edge and about 1.41 at a corner, so the shader's
            // fade to nothing at 1 leaves a round puff inside the square.
            m_particleVerts.push_back({p.position - r - u, {-1, -1}, c});
            m_particleVerts.push_back({p.position - r + u, {-1, 1}, c});
            m_particleVerts.push_back({p.position + r + u, {1, 1}, c});
            m_particleVerts.push_back({p.position + r - u, {1, -1}, c});
        }
    }
    if (const FxModule* fx = FxModule::Current()) {
        for (const FxParticle& p : fx->particles()) {
            // Effects share the room the systems left over, so they are the first to go missing in
            // a crowded frame.
            if (m_particleVerts.size() + 4 > m_particleVerts.capacity()) break;
            const float half = p.size() * 0.5f;
            const Vector4 c = p.color();
            const Vector3 r = right * half, u = up * half;
            m_particleVerts.push_back({p.position - r - u, {-1, -1}, c});
            m_particleVerts.push_back({p.position - r + u, {-1, 1}, c});
            m_particleVerts.push_back({p.position + r + u, {1, 1}, c});
            m_particleVerts.push_back({p.position + r - u, {1, -1}, c});
        }
    }
    // Returns before any GL state is touched, so there is nothing to restore.
    if (m_particleVerts.empty()) return;
    static const RenderSettings kDefaults;
    const RenderSettings* current = RenderSettings::current();
    const RenderSettings& env = current ? *current : kDefaults;
    glEnable(GL_BLEND);
    // Alpha blends with a source factor of one so that an opaque target stays opaque: a puff of
    // 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested but no longer written, so a soft puff does not cut holes in the ones
    // drawn after it.
    glDepthMask(GL_FALSE);
    glUseProgram(m_particle);
    SetMat4(m_pu.viewProj, viewProj);
    SetVec3(m_pu.cameraPos, camera.transform().position());
    SetVec3(m_pu.fogColor, env.fogColor);
    SetVec3(m_pu.fog, Vector3(env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f));
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(m_particleVerts.size() * sizeof(ParticleVertex)),
                    m_particleVerts.data());
    // Uses just the front of the fixed index pattern: 3 quads draw 18 indices over vertices 0 to
    // 11.
    const auto quads = static_cast<GLsizei>(m_particleVerts.size() / 4);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    stats.drawCalls++;
    stats.particlesDrawn += quads;
    stats.triangles += quads * 2;
    // glClear obeys the depth mask, so leaving it off would stop the next frame from clearing its
    // depth and shadow map.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

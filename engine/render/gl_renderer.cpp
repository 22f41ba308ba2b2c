#include "engine/render/gl_renderer.h"

#ifdef __EMSCRIPTEN__
#include "engine/render/web_gl.h"
#else
#include <SDL.h>
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/picture.h"

namespace engine {

namespace {

// A renderbuffer of `format` and that size, multisampled when `samples` is over 1; left bound.
GLuint MakeRenderbuffer(GLenum format, int samples, int width, int height) {
  GLuint rb = 0;
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  if (samples > 1)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  return rb;
}

// Binds `texture` and makes it sample smoothly, clamped at its edges.
void BindSmoothTexture(GLuint texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The shader sources, written once for both GLSL 3.30 core and GLSL ES 3.00: only the
// header below differs.
constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Every mesh is flat-shaded (one normal per face), so lighting each vertex gives the
// picture per-pixel lighting would, and leaves the software rasteriser's fragment stage a
// copy of the colour. Fog stays exact: its linear factor is interpolated unclamped. FOG (1 or
// 0, defined before both sources) builds the program with or without it: a scene without fog
// interpolates nothing, which on a CPU rasteriser saves about an eighth of the frame's work.
constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uSky;
uniform vec3 uEquator;
uniform vec3 uGround;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
flat out vec4 vColor;
#if FOG
uniform vec2 uFog;  // start, end
out float vVisible;
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  mat3 m = mat3(model);
  // Cofactors: the inverse transpose up to a factor, right under non-uniform scales.
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float det = dot(m[0], cofactor[0]);
  vec3 n = normalize(cofactor * aNormal * (det < 0.0 ? -1.0 : 1.0));
  vec3 ambient = n.y >= 0.0 ? mix(uEquator, uSky, n.y) : mix(uEquator, uGround, -n.y);
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  vColor = vec4(aColor.rgb * (ambient + uLightColor * diffuse), aColor.a);
  vec4 viewPosition = uView * (model * vec4(aPosition, 1.0));
#if FOG
  vVisible = (uFog.y - viewPosition.z) / max(uFog.y - uFog.x, 1e-4);
#endif
  gl_Position = uProjection * viewPosition;
}
)";

constexpr const char* kSceneFragment = R"(
flat in vec4 vColor;
layout(location = 0) out vec4 fragColor;
#if FOG
in float vVisible;
uniform vec3 uFogColor;
void main() {
  fragColor = vec4(mix(uFogColor, vColor.rgb, clamp(vVisible, 0.0, 1.0)), vColor.a);
}
#else
void main() {
  fragColor = vColor;
}
#endif
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec4 aPixelUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aBox;    // pixel from the quad's centre, half size
layout(location = 3) in vec2 aShape;  // corner radius, source (0 solid, 1 atlas, 2 picture)
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vBox;
out vec2 vShape;
void main() {
  vUv = aPixelUv.zw;
  vColor = aColor;
  vBox = aBox;
  vShape = aShape;
  gl_Position = vec4(aPixelUv.x / uScreen.x * 2.0 - 1.0, 1.0 - aPixelUv.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// One program per kind of quad (KIND, defined before this source): a software rasteriser runs
// every branch of a shader for every pixel, so each kind leaves out what it does not use.
// 0: a plain rectangle; 1: a solid one with rounded corners; 2: glyphs from the atlas; 3: a picture.
constexpr int kUiKinds = 4;
constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vBox;
in vec2 vShape;
uniform sampler2D uAtlas;
uniform sampler2D uPicture;  // premultiplied, so its edges filter without dark fringes
layout(location = 0) out vec4 fragColor;
void main() {
#if KIND == 3
  vec4 texel = texture(uPicture, vUv);
  vec3 straight = texel.a > 0.0 ? texel.rgb / texel.a : vec3(0.0);
  fragColor = vec4(straight, texel.a) * vColor;
#else
  float cover = 1.0;
#if KIND == 2
  cover = texture(uAtlas, vUv).r;
#endif
#if KIND != 0
  float radius = min(vShape.x, min(vBox.z, vBox.w));
  if (radius > 0.0) {
    // Signed distance to the rounded box, one pixel of soft edge.
    vec2 q = abs(vBox.xy) - vBox.zw + radius;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    cover *= clamp(0.5 - d, 0.0, 1.0);
  }
#endif
  fragColor = vec4(vColor.rgb, vColor.a * cover);
#endif
}
)";

// The edge filter: a full-screen triangle over the scene's colour. Each pixel becomes the
// mean of the scene over a pixel-sized square a quarter pixel up and to the right of its
// own: the pixel weighs 9/16, its right and upper neighbours 3/16 each and the one between
// them 1/16. Flat areas (every face is one colour) come out as they were; along an edge the
// stairs get steps of the colours on both sides. The four texels are fetched whole: a
// software rasteriser's filtered read costs more than the rest of the pass together, and
// each multisample costs nearly a pixel.
constexpr const char* kFilterVertex = R"(
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFilterFragment = R"(
uniform sampler2D uScene;
uniform ivec2 uOrigin;  // where the frame's corner lands in the framebuffer drawn into
layout(location = 0) out vec4 fragColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy) - uOrigin;
  ivec2 last = textureSize(uScene, 0) - 1;
  ivec2 q = min(p + 1, last);
  vec3 c = texelFetch(uScene, p, 0).rgb;
  vec3 side = texelFetch(uScene, ivec2(q.x, p.y), 0).rgb + texelFetch(uScene, ivec2(p.x, q.y), 0).rgb;
  vec3 corner = texelFetch(uScene, q, 0).rgb;
  fragColor = vec4(c * 0.5625 + side * 0.1875 + corner * 0.0625, 1.0);
}
)";

// What one instance hands the scene shader.
struct Instance {
  float model[16];
  float color[4];
};

// What one interface vertex hands the interface shader.
struct UiVertex {
  float x, y, u, v;
  float r, g, b, a;
  float localX, localY, halfW, halfH;
  float radius, textured;
};

// A mesh uploaded to the GPU.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  Vec3 halfExtents{0};
  Vec3 centre{0};  // of its bounding box, in its own space
  // Its stand-ins for small sizes (MeshLibrary::CoarserOf): up to how many pixels each is drawn.
  std::vector<std::pair<float, const GpuMesh*>> coarser;
};

// How far an item of `mesh` drawn with `model` reaches from its centre along each of its own
// axes: the bounding box's half-extents as the model stretches them. Culling and the choice of
// stand-in both need it, so each item's is worked out once.
Vec3 Reach(const GpuMesh& mesh, const Mat4& model) {
  return {glm::length(Vec3(model[0])) * mesh.halfExtents.x, glm::length(Vec3(model[1])) * mesh.halfExtents.y,
          glm::length(Vec3(model[2])) * mesh.halfExtents.z};
}

// The mesh to draw for an item of `model` reaching `reach` (Reach): the coarsest stand-in that
// its largest half-extent, measured on screen at its centre, allows. `pixelScale` turns a size
// at clip w = 1 into pixels.
const GpuMesh* DetailFor(const GpuMesh& mesh, const Mat4& model, const Vec3& reach, const Mat4& viewProjection,
                         float pixelScale) {
  const float w = (viewProjection * model[3]).w;
  if (w <= 0) return &mesh;
  const float extent = std::max({reach.x, reach.y, reach.z});
  const float pixels = extent * pixelScale / w;
  for (const auto& [maxPixels, coarser] : mesh.coarser)
    if (pixels <= maxPixels) return coarser;
  return &mesh;
}

// The six planes of the view's frustum (a, b, c, d with a unit normal pointing inward), from
// the rows of the view-projection matrix.
std::array<glm::vec4, 6> FrustumPlanes(const Mat4& viewProjection) {
  const glm::mat4 t = glm::transpose(viewProjection);
  std::array<glm::vec4, 6> planes{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (glm::vec4& p : planes) p /= glm::length(Vec3(p));
  return planes;
}

// Whether an item lies wholly outside the frustum: the sphere about its stretched bounding box
// (centred where the model puts the box's centre, radius the sum of its Reach) is behind one of
// the planes.
bool OutsideView(const Vec3& centre, float radius, const std::array<glm::vec4, 6>& planes) {
  for (const glm::vec4& p : planes)
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return true;
  return false;
}

// A run of consecutive instances drawn with one call.
struct Run {
  const GpuMesh* mesh;
  size_t first;
  size_t count;
  bool mirrored;
};

// Instances of one mesh, split by whether their transform mirrors.
struct Batch {
  std::vector<Instance> normal, mirrored;
};

// A run of interface quads drawn with one call, with the picture it needs bound (0: none).
struct UiRun {
  size_t begin, end;
  int kind;  // which interface program draws it (see kUiFragment)
  GLuint picture;
};

// The interface program a quad needs.
int UiKind(const UiQuad& q) {
  if (q.picture) return 3;
  if (q.textured) return 2;
  const float radius = std::min({q.cornerRadius, std::abs(q.x1 - q.x0) * 0.5f, std::abs(q.y1 - q.y0) * 0.5f});
  return radius > 0 ? 1 : 0;
}

// A blended item waiting to be drawn back to front.
struct Blended {
  float depth;  // view-space z
  size_t index;  // into the frame's items
  const GpuMesh* mesh;
};

Instance MakeInstance(const DrawItem& item) {
  Instance instance;
  const float* m = &item.model[0][0];
  std::copy(m, m + 16, instance.model);
  instance.color[0] = item.color.r;
  instance.color[1] = item.color.g;
  instance.color[2] = item.color.b;
  instance.color[3] = item.color.a;
  return instance;
}

bool Mirrors(const Mat4& model) { return glm::determinant(glm::mat3(model)) < 0; }

// The colour the scene shader gives a face of `model` whose mesh normal is `normal`.
Vec3 LitColor(const Mat4& model, Vec3 normal, const Color& color, const RenderSettings& s) {
  const glm::mat3 m(model);
  const glm::mat3 cofactor(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
  const float det = glm::dot(m[0], cofactor[0]);
  const Vec3 n = glm::normalize(cofactor * normal * (det < 0 ? -1.0f : 1.0f));
  auto rgb = [](const Color& c) { return Vec3(c.r, c.g, c.b); };
  const Vec3 ambient = n.y >= 0 ? glm::mix(rgb(s.ambientEquatorColor), rgb(s.ambientSkyColor), n.y)
                                : glm::mix(rgb(s.ambientEquatorColor), rgb(s.ambientGroundColor), -n.y);
  const Vec3 light = glm::length(s.lightDirection) > 0 ? glm::normalize(s.lightDirection) : Vec3(0, -1, 0);
  const float diffuse = std::max(glm::dot(n, -light), 0.0f);
  return glm::clamp(rgb(color) * (ambient + rgb(s.lightColor) * diffuse), Vec3(0), Vec3(1));
}

// Whether the unit plane of `model` (y = 0, x and z within half a unit) is seen face on over
// the whole view: each corner ray of the view meets it between the near and far planes. The
// plane and the view are convex, so the corners decide for every pixel.
bool PlaneFillsView(const Mat4& model, const Mat4& viewProjection) {
  const Mat4 toModel = glm::inverse(viewProjection * model);
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f}) {
      const glm::vec4 nearH = toModel * glm::vec4(x, y, -1, 1), farH = toModel * glm::vec4(x, y, 1, 1);
      if (nearH.w == 0 || farH.w == 0) return false;
      const Vec3 a = Vec3(nearH) / nearH.w, b = Vec3(farH) / farH.w;
      if (a.y <= 0 || b.y >= 0) return false;  // the eye must be above it and the far plane beyond it
      const Vec3 hit = a + (b - a) * (a.y / (a.y - b.y));
      if (std::abs(hit.x) > 0.5f || std::abs(hit.z) > 0.5f) return false;
    }
  return true;
}

// Compiles one stage; empty string on success, the log otherwise.
std::string Compile(GLuint shader, const char* body) {
  const char* sources[2] = {epoxy_is_desktop_gl() ? kDesktopHeader : kEsHeader, body};
  glShaderSource(shader, 2, sources, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  return std::string("shader compile failed: ") + log;
}

// Builds a program from two stages; 0 (and a reason) on failure.
GLuint BuildProgram(const char* vertex, const char* fragment, std::string* error) {
  const GLuint vs = glCreateShader(GL_VERTEX_SHADER);
  const GLuint fs = glCreateShader(GL_FRAGMENT_SHADER);
  std::string problem = Compile(vs, vertex);
  if (problem.empty()) problem = Compile(fs, fragment);
  GLuint program = 0;
  if (problem.empty()) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetProgramInfoLog(program, sizeof log, nullptr, log);
      problem = std::string("shader link failed: ") + log;
      glDeleteProgram(program);
      program = 0;
    }
  }
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (!problem.empty() && error) *error = problem;
  return program;
}

// The driver's name for its renderer ("llvmpipe (LLVM 15.0.6, 256 bits)", a GPU's name).
std::string RendererName() {
#ifdef __EMSCRIPTEN__
  // A browser says "WebKit WebGL" for every renderer; the unmasked name is the driver's.
  if (const auto* unmasked = reinterpret_cast<const char*>(glGetString(kUnmaskedRendererWebGl))) return unmasked;
#endif
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

void SetColor3(GLint location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }

// Mixes colours by the drawn alpha and leaves the frame's own alpha as cleared (opaque), so a
// read-back frame needs no pass to make it opaque.
void BlendKeepingAlpha() { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE); }

// Whether glReadPixels can hand rows over top first (GL_MESA_pack_invert).
bool CanReadTopFirst() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl() && epoxy_has_gl_extension("GL_MESA_pack_invert");
#endif
}

class GlRenderer final : public RenderBackend {
 public:
  explicit GlRenderer(int samples) : requestedSamples_(samples) {}
  ~GlRenderer() override { Release(); }

  bool Init(int width, int height, std::string* error) override;
  void Resize(int width, int height) override;
  void Render(const FrameData& frame) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  void BlitToWindow(int x, int y, int w, int h, int windowWidth, int windowHeight) override;
  void Release() override;
  int Samples() const override { return edgeFilter_ ? 1 : samples_; }

 private:
  bool MakeFramebuffers(std::string* error);
  void FreeFramebuffers();
  void FreeMeshes();
  const GpuMesh* Upload(const std::string& name, const MeshLibrary& library);
  // The backdrop item drawn as the clear colour this frame, or none.
  const DrawItem* FindBackdrop(const FrameData& frame, Color& lit) const;
  // Works out, for each item of the frame, what PrepareItems records in prepared_.
  void PrepareItems(const FrameData& frame, const DrawItem* backdrop);
  // Draws the prepared items, or only those whose entry in `only` equals `wanted`.
  void DrawScene(const FrameData& frame, const std::vector<uint8_t>* only = nullptr, uint8_t wanted = 1);
  // The scene by way of the kept picture of its still parts (see stillFbo_); false when that
  // picture cannot serve this frame and nothing was drawn.
  bool DrawSceneKeepingStillParts(const FrameData& frame, const DrawItem* backdrop, const Color& clear);
  bool MakeStillFramebuffer();
  void FreeStillFramebuffer();
  // Works out dirty_: where this frame's items drawn after the kept picture may have drawn.
  void MarkDirty(const FrameData& frame);
  void DrawRuns(const std::vector<Run>& runs, size_t begin, size_t end);
  // Uploads the interface's quads for this frame; DrawPreparedUi draws them.
  void PrepareUi(const UiDrawList* ui);
  void DrawPreparedUi();
  // Tells the interface programs the frame's size: at the start and on every resize.
  void SetUiScreen();
  // The edge filter over the scene, then the interface, into `framebuffer` with the frame's
  // bottom-left corner at (x, y).
  void FinishFiltered(GLuint framebuffer, int x, int y);
  // Readies the edge filter over `source` (a frame-sized texture) for a frame whose corner lands
  // at (x, y) in the bound framebuffer; each glDrawArrays(GL_TRIANGLES, 0, 3) then filters.
  void UseFilter(GLuint source, int x, int y);
  void UpdateAtlas(const GlyphAtlas* atlas);
  // The texture of a picture, uploaded on its first frame; drops those no frame used lately.
  GLuint PictureTexture(const Picture& picture);
  void ForgetUnusedPictures();
  void KeepStillParts(bool on) override {
    keepStillAsked_ = on;
    stillValid_ = false;
  }
  StillPartsCounts StillParts() const override { return stillCounts_; }
  // The framebuffer holding the finished frame.
  GLuint FinalFramebuffer() const { return resolveFbo_ ? resolveFbo_ : fbo_; }

  int requestedSamples_;
  int samples_ = 0;
  bool edgeFilter_ = false;  // one sample, edges smoothed by the filter pass
  int width_ = 0, height_ = 0;
  SDL_GLContext context_ = nullptr;
  bool live_ = false;

  GLuint fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  GLuint resolveFbo_ = 0, resolveRb_ = 0;
  GLuint sceneTexture_ = 0;  // the scene's colour, read by the edge filter
  GLuint filterProgram_ = 0, filterVao_ = 0;
  GLint uFilterOrigin_ = -1;
  // With the edge filter, the scene waits in sceneTexture_ until the frame is read back (then it
  // is filtered into the resolve buffer) or shown (then straight into the window: the filter pass
  // is the copy the window needs anyway).
  bool filteredInResolve_ = false;

  // The scene's program and its uniforms, without fog ([0]) and with it ([1]).
  struct SceneProgram {
    GLuint program = 0;
    GLint uView = -1, uProjection = -1, uSky = -1, uEquator = -1, uGround = -1;
    GLint uLightDirection = -1, uLightColor = -1, uFogColor = -1, uFog = -1;
  };
  SceneProgram scenePrograms_[2];
  GLuint instanceVbo_ = 0;

  GLuint uiPrograms_[kUiKinds] = {};
  GLint uScreen_[kUiKinds] = {-1, -1, -1, -1};
  GLuint uiVao_ = 0, uiVbo_ = 0, uiEbo_ = 0;
  size_t uiQuadCapacity_ = 0;
  GLuint atlasTexture_ = 0;
  const GlyphAtlas* atlas_ = nullptr;
  uint64_t atlasVersion_ = 0;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  struct KeptPicture {
    GLuint texture = 0;
    int64_t lastFrame = 0;
  };
  std::unordered_map<uint64_t, KeptPicture> pictures_;  // by the picture's serial
  int64_t uiFrame_ = 0;
  std::vector<uint8_t> premultiplied_;

  std::unordered_map<std::string, GpuMesh> meshes_;
  uint64_t meshRevision_ = 0;
  // Opaque batches in the order their meshes first came in the scene: drawing them in the
  // order of their addresses let coplanar faces (an outline behind a head) fall differently
  // from one run to the next.
  std::vector<std::pair<const GpuMesh*, Batch>> batches_;
  std::unordered_map<const GpuMesh*, size_t> batchOf_;  // index into batches_
  std::vector<Instance> instances_;
  std::vector<Run> runs_;
  std::vector<Blended> transparent_;
  std::vector<UiVertex> uiVertices_;
  std::vector<UiRun> uiRuns_;
  std::vector<uint8_t> readBack_;
  bool readTopFirst_ = false;  // CanReadTopFirst
  bool hasFrame_ = false;
  // A software rasteriser draws nothing until the commands are flushed, then shades the binned
  // triangles on its threads while the calling thread waits. Flushing every so many triangles
  // lets those threads rasterise one part of the scene while this one transforms and bins the
  // next. 0 on a GPU, which starts on its own.
  size_t handOverTriangles_ = 0;
  size_t sinceHandOver_ = 0;

  // On a CPU rasteriser, most of a board stands still from one frame to the next: parked
  // vehicles, garages, the lot and the road. Items that have come unchanged (mesh, place,
  // colour) through kStillFrames frames are drawn once into stillFbo_, colour and depth; each
  // frame then starts from a copy of it (a memory copy for the rasteriser) and draws only
  // what moves. The picture is redrawn as soon as one of its items changes or goes, or the
  // view, the light or the frame size does, and when enough newly still items wait outside it.
  bool keepStillAsked_ = true;
  bool software_ = false;  // a CPU rasteriser
  GLuint stillFbo_ = 0, stillColor_ = 0, stillDepthRb_ = 0;
  bool stillValid_ = false;
  // With the edge filter, the kept picture filtered: a frame drawn from the kept picture is
  // this, with the filter run again only over dirty_, where something was drawn on top.
  GLuint stillFilteredFbo_ = 0, stillFilteredRb_ = 0;
  bool stillFilteredValid_ = false;
  bool frameFromKept_ = false;
  struct PixelRect {
    int x0, y0, x1, y1;  // from the frame's bottom-left corner, x1 and y1 past the end
  };
  std::vector<PixelRect> dirty_;     // this frame's, when it came from the kept picture
  std::vector<uint8_t> dirtyTiles_;  // scratch of MarkDirty
  std::vector<uint64_t> stillKeys_;  // sorted: the items in the kept picture
  Mat4 stillView_{1.0f}, stillProjection_{1.0f};
  RenderSettings stillSettings_;
  Color stillClear_;
  uint64_t stillMeshRevision_ = 0;
  std::unordered_map<uint64_t, uint32_t> ages_, nextAges_;  // frames each item has stood still
  std::vector<uint64_t> keys_;                               // this frame's, by item (0: not drawn)
  std::vector<uint8_t> inStill_, inKept_;                    // this frame's, by item
  // Each item of this frame as it is to be drawn.
  struct Prepared {
    const GpuMesh* mesh = nullptr;  // the mesh or stand-in drawn; null when nothing is drawn
    uint64_t order = 0;             // where an opaque item comes in the drawing: batch, mirrored, index
    Vec3 centre{0};                 // a sphere around all of it
    float radius = 0;
  };
  std::vector<Prepared> prepared_;
  std::vector<size_t> moving_;        // this frame's opaque items drawn after the kept picture
  std::vector<size_t> firstLeft_;     // scratch of the check of what may go first
  StillPartsCounts stillCounts_;
};

bool GlRenderer::Init(int width, int height, std::string* error) {
  context_ = SDL_GL_GetCurrentContext();
  if (!context_) {
    if (error) *error = "no current GL context";
    return false;
  }
  const int version = epoxy_gl_version();
  if (version < (epoxy_is_desktop_gl() ? 33 : 30)) {
    if (error) *error = "OpenGL 3.3 or OpenGL ES 3.0 needed, the context has " + std::to_string(version);
    return false;
  }
  live_ = true;
  width_ = width;
  height_ = height;
  readTopFirst_ = CanReadTopFirst();
  // Often enough to keep the threads busy, seldom enough that each hand-over's own cost stays
  // small: on llvmpipe with two threads, 2 000 to 5 000 did about as well, 1 000 worse.
  software_ = IsSoftwareRenderer(RendererName());
  handOverTriangles_ = software_ ? 3000 : 0;

  bool sceneBuilt = true;
  for (int fog = 0; fog < 2; ++fog) {
    const std::string define = "#define FOG " + std::to_string(fog) + "\n";
    SceneProgram& scene = scenePrograms_[fog];
    scene.program = BuildProgram((define + kSceneVertex).c_str(), (define + kSceneFragment).c_str(), error);
    sceneBuilt = sceneBuilt && scene.program;
    if (!scene.program) continue;
    scene.uView = glGetUniformLocation(scene.program, "uView");
    scene.uProjection = glGetUniformLocation(scene.program, "uProjection");
    scene.uSky = glGetUniformLocation(scene.program, "uSky");
    scene.uEquator = glGetUniformLocation(scene.program, "uEquator");
    scene.uGround = glGetUniformLocation(scene.program, "uGround");
    scene.uLightDirection = glGetUniformLocation(scene.program, "uLightDirection");
    scene.uLightColor = glGetUniformLocation(scene.program, "uLightColor");
    scene.uFogColor = glGetUniformLocation(scene.program, "uFogColor");
    scene.uFog = glGetUniformLocation(scene.program, "uFog");
  }
  bool uiBuilt = true;
  for (int kind = 0; kind < kUiKinds; ++kind) {
    const std::string source = "#define KIND " + std::to_string(kind) + "\n" + kUiFragment;
    uiPrograms_[kind] = BuildProgram(kUiVertex, source.c_str(), error);
    uiBuilt = uiBuilt && uiPrograms_[kind];
  }
  filterProgram_ = BuildProgram(kFilterVertex, kFilterFragment, error);
  if (!sceneBuilt || !uiBuilt || !filterProgram_) {
    Release();
    return false;
  }
  for (int kind = 0; kind < kUiKinds; ++kind) {
    uScreen_[kind] = glGetUniformLocation(uiPrograms_[kind], "uScreen");
    glUseProgram(uiPrograms_[kind]);
    glUniform1i(glGetUniformLocation(uiPrograms_[kind], "uAtlas"), 0);
    glUniform1i(glGetUniformLocation(uiPrograms_[kind], "uPicture"), 1);
  }
  SetUiScreen();

  glGenBuffers(1, &instanceVbo_);
  glUseProgram(filterProgram_);
  glUniform1i(glGetUniformLocation(filterProgram_, "uScene"), 0);
  uFilterOrigin_ = glGetUniformLocation(filterProgram_, "uOrigin");
  glGenVertexArrays(1, &filterVao_);

  // The interface: one vertex buffer refilled per frame, indices grown as needed.
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiEbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, localX)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, radius)));
  glBindVertexArray(0);

  // A white texel stands in until an atlas arrives.
  glGenTextures(1, &atlasTexture_);
  BindSmoothTexture(atlasTexture_);
  const uint8_t white = 255;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);

  if (!MakeFramebuffers(error)) {
    Release();
    return false;
  }
  return true;
}

bool GlRenderer::MakeFramebuffers(std::string* error) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  const int wanted = requestedSamples_ < 0 ? DefaultSamples(RendererName()) : requestedSamples_;
  samples_ = std::min(wanted > 1 ? wanted : 0, static_cast<int>(maxSamples));
  edgeFilter_ = wanted == 1 && filterProgram_ != 0;
  // Colour and depth, multisampled when asked; then a plain colour buffer to resolve into.
  auto makeRenderbuffer = [&](GLenum format, int samples) { return MakeRenderbuffer(format, samples, width_, height_); };
  depthRb_ = makeRenderbuffer(GL_DEPTH_COMPONENT24, samples_);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (edgeFilter_) {
    // The scene goes to a texture the filter reads; the filtered frame to the resolve buffer.
    glGenTextures(1, &sceneTexture_);
    BindSmoothTexture(sceneTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture_, 0);
  } else {
    colorRb_ = makeRenderbuffer(GL_RGBA8, samples_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete && (samples_ > 1 || edgeFilter_)) {
    resolveRb_ = makeRenderbuffer(GL_RGBA8, 0);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveRb_);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (!complete) {
    FreeFramebuffers();
    if (error) *error = "the offscreen framebuffer is incomplete";
    return false;
  }
  hasFrame_ = false;
  return true;
}

bool GlRenderer::MakeStillFramebuffer() {
  if (stillFbo_) return true;
  // A texture, so the edge filter can read it.
  glGenTextures(1, &stillColor_);
  BindSmoothTexture(stillColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  stillDepthRb_ = MakeRenderbuffer(GL_DEPTH_COMPONENT24, 0, width_, height_);
  glGenFramebuffers(1, &stillFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, stillColor_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stillDepthRb_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete && edgeFilter_) {
    stillFilteredRb_ = MakeRenderbuffer(GL_RGBA8, 0, width_, height_);
    glGenFramebuffers(1, &stillFilteredFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, stillFilteredFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, stillFilteredRb_);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (complete) return true;
  FreeStillFramebuffer();
  keepStillAsked_ = false;  // this driver cannot: draw every frame whole
  return false;
}

void GlRenderer::FreeStillFramebuffer() {
  const GLuint framebuffers[] = {stillFbo_, stillFilteredFbo_};
  glDeleteFramebuffers(2, framebuffers);
  const GLuint renderbuffers[] = {stillDepthRb_, stillFilteredRb_};
  glDeleteRenderbuffers(2, renderbuffers);
  glDeleteTextures(1, &stillColor_);
  stillFbo_ = stillColor_ = stillDepthRb_ = stillFilteredFbo_ = stillFilteredRb_ = 0;
  stillValid_ = stillFilteredValid_ = false;
}

void GlRenderer::FreeFramebuffers() {
  FreeStillFramebuffer();
  const GLuint framebuffers[] = {fbo_, resolveFbo_};
  const GLuint renderbuffers[] = {colorRb_, depthRb_, resolveRb_};
  glDeleteFramebuffers(2, framebuffers);
  glDeleteRenderbuffers(3, renderbuffers);
  glDeleteTextures(1, &sceneTexture_);
  fbo_ = resolveFbo_ = colorRb_ = depthRb_ = resolveRb_ = sceneTexture_ = 0;
}

void GlRenderer::FreeMeshes() {
  for (auto& [name, mesh] : meshes_) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ebo);
  }
  meshes_.clear();
  batches_.clear();
  batchOf_.clear();
}

void GlRenderer::Release() {
  if (!live_) return;
  live_ = false;
  // Objects die with their context; only free them while it is still current.
  if (SDL_GL_GetCurrentContext() != context_) {
    meshes_.clear();
    batches_.clear();
    batchOf_.clear();
    return;
  }
  FreeFramebuffers();
  FreeMeshes();
  for (SceneProgram& scene : scenePrograms_) {
    glDeleteProgram(scene.program);
    scene = {};
  }
  for (GLuint& program : uiPrograms_) {
    glDeleteProgram(program);
    program = 0;
  }
  glDeleteProgram(filterProgram_);
  glDeleteVertexArrays(1, &filterVao_);
  filterProgram_ = filterVao_ = 0;
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiEbo_);
  glDeleteTextures(1, &atlasTexture_);
  for (auto& [serial, kept] : pictures_) glDeleteTextures(1, &kept.texture);
  pictures_.clear();
  instanceVbo_ = uiVao_ = uiVbo_ = uiEbo_ = atlasTexture_ = 0;
}

void GlRenderer::Resize(int width, int height) {
  if (!live_) return;
  FreeFramebuffers();
  width_ = width;
  height_ = height;
  MakeFramebuffers(nullptr);
  SetUiScreen();
}

void GlRenderer::SetUiScreen() {
  for (int kind = 0; kind < kUiKinds; ++kind) {
    glUseProgram(uiPrograms_[kind]);
    glUniform2f(uScreen_[kind], static_cast<float>(width_), static_cast<float>(height_));
  }
}

const GpuMesh* GlRenderer::Upload(const std::string& name, const MeshLibrary& library) {
  auto it = meshes_.find(name);
  if (it != meshes_.end()) return it->second.indexCount > 0 ? &it->second : nullptr;
  GpuMesh& gpu = meshes_[name];  // an unknown name stays empty until the library changes
  const Mesh* mesh = library.Find(name);
  if (!mesh || mesh->indices.empty()) return nullptr;
  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glGenBuffers(1, &gpu.ebo);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)), mesh->vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  for (GLuint a = 2; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh->indices.size());
  const MeshBounds bounds = Bounds(*mesh);
  gpu.halfExtents = bounds.halfExtents;
  gpu.centre = bounds.centre;
  // References into the map outlive its growth, so `gpu` stays valid.
  for (const MeshLibrary::Coarser& c : library.CoarserOf(name))
    if (const GpuMesh* coarser = Upload(c.name, library)) gpu.coarser.emplace_back(c.maxPixels, coarser);
  return &gpu;
}

void GlRenderer::Render(const FrameData& frame) {
  if (!live_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  Color clear = frame.settings->backgroundColor;
  const DrawItem* backdrop = FindBackdrop(frame, clear);
  ++stillCounts_.frames;
  PrepareItems(frame, backdrop);
  frameFromKept_ = false;
  if (!DrawSceneKeepingStillParts(frame, backdrop, clear)) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(frame);
  }
  PrepareUi(frame.ui);
  // With the edge filter the scene waits for ReadPixels or BlitToWindow; the interface goes on
  // top of the filtered scene, unfiltered.
  filteredInResolve_ = false;
  if (!edgeFilter_) {
    DrawPreparedUi();
    if (resolveFbo_) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
      glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  hasFrame_ = true;
}

void GlRenderer::UseFilter(GLuint source, int x, int y) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(filterProgram_);
  glUniform2i(uFilterOrigin_, x, y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  glBindVertexArray(filterVao_);
}

void GlRenderer::FinishFiltered(GLuint framebuffer, int x, int y) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(x, y, width_, height_);
  glDisable(GL_SCISSOR_TEST);
  const bool fromKept = frameFromKept_ && stillFilteredValid_;
  if (fromKept) {
    // The kept picture filtered, then the filter again where the frame differs from it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFilteredFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width_, y + height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glEnable(GL_SCISSOR_TEST);
  }
  UseFilter(sceneTexture_, x, y);
  if (!fromKept) glDrawArrays(GL_TRIANGLES, 0, 3);
  for (size_t r = 0; fromKept && r < dirty_.size(); ++r) {
    const PixelRect& rect = dirty_[r];
    glScissor(x + rect.x0, y + rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  DrawPreparedUi();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

const DrawItem* GlRenderer::FindBackdrop(const FrameData& frame, Color& lit) const {
  if (frame.settings->fog) return nullptr;
  const Mat4 viewProjection = frame.projection * frame.view;
  for (const DrawItem& item : *frame.items) {
    if (!item.backdrop || item.color.a < 1 || *item.mesh != "plane") continue;
    if (!PlaneFillsView(item.model, viewProjection)) continue;
    const Vec3 rgb = LitColor(item.model, Vec3(0, 1, 0), item.color, *frame.settings);
    lit = {rgb.x, rgb.y, rgb.z, 1};
    return &item;
  }
  return nullptr;
}

namespace {

// Frames an item stands unchanged before it goes into the kept picture: a part that moves
// on a frame or two later (a vehicle starting off) would cost a redraw of the picture.
constexpr uint32_t kStillFrames = 10;

// An item's mesh, place, colour and kind in 64 bits; 0 is kept for "not drawn".
uint64_t ItemKey(const DrawItem& item) {
  uint64_t hash = std::hash<std::string>{}(*item.mesh) ^ (item.backdrop ? 0x9e3779b97f4a7c15ull : 0);
  auto mix = [&](uint64_t word) {
    hash = (hash ^ word) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 32;
  };
  static_assert(sizeof(Color) == 4 * sizeof(float));
  uint32_t bits[20];
  std::memcpy(bits, &item.model[0][0], sizeof(float) * 16);
  std::memcpy(bits + 16, &item.color, sizeof(float) * 4);
  for (int i = 0; i < 20; i += 2) mix(static_cast<uint64_t>(bits[i]) << 32 | bits[i + 1]);
  return hash ? hash : 1;
}

// Whether two settings light and fog a scene alike.
bool SameLook(const RenderSettings& a, const RenderSettings& b) {
  return a.ambientSkyColor == b.ambientSkyColor && a.ambientEquatorColor == b.ambientEquatorColor &&
         a.ambientGroundColor == b.ambientGroundColor && a.fogColor == b.fogColor && a.fog == b.fog &&
         a.fogStart == b.fogStart && a.fogEnd == b.fogEnd && a.lightDirection == b.lightDirection &&
         a.lightColor == b.lightColor && a.backgroundColor == b.backgroundColor;
}

}  // namespace

bool GlRenderer::DrawSceneKeepingStillParts(const FrameData& frame, const DrawItem* backdrop, const Color& clear) {
  if (!keepStillAsked_ || !software_ || samples_ > 0) return false;
  const std::vector<DrawItem>& items = *frame.items;
  const size_t count = items.size();
  // How long each item has stood still; an item drawn twice alike never counts as still.
  keys_.assign(count, 0);
  nextAges_.clear();
  for (size_t i = 0; i < count; ++i) {
    const DrawItem& item = items[i];
    if (item.color.a <= 0 || &item == backdrop) continue;
    keys_[i] = ItemKey(item);
    auto [at, added] = nextAges_.try_emplace(keys_[i], 0);
    if (!added) {
      at->second = UINT32_MAX;
      continue;
    }
    auto before = ages_.find(keys_[i]);
    at->second = before == ages_.end() ? 1 : before->second + 1;
  }
  for (auto& [key, age] : nextAges_)
    if (age == UINT32_MAX) age = 0;
  std::swap(ages_, nextAges_);
  // Still: drawn, opaque and unchanged for kStillFrames frames. Two surfaces that meet at a
  // point are drawn in the scene's order, the first one keeping a pixel they share. The kept
  // picture comes first, so an item goes into it only if it came before everything drawn after
  // it that it might meet (their spheres touch).
  auto knockOut = [&](std::vector<uint8_t>& first, std::vector<size_t>& after) {
    // Takes out of `first` each item that one of `after` might meet and that comes later; it
    // joins `after`, and is checked in turn. Says whether any was taken out.
    firstLeft_.clear();
    for (size_t i = 0; i < count; ++i)
      if (first[i]) firstLeft_.push_back(i);
    const size_t before = firstLeft_.size();
    for (size_t next = 0; next < after.size() && !firstLeft_.empty(); ++next) {
      const Prepared& m = prepared_[after[next]];
      for (size_t k = 0; k < firstLeft_.size();) {
        const size_t i = firstLeft_[k];
        const Prepared& p = prepared_[i];
        const float reach = p.radius + m.radius + 1e-3f;
        const Vec3 apart = p.centre - m.centre;
        if (p.order > m.order && glm::dot(apart, apart) <= reach * reach) {
          first[i] = 0;
          after.push_back(i);
          firstLeft_[k] = firstLeft_.back();
          firstLeft_.pop_back();
        } else {
          ++k;
        }
      }
    }
    return firstLeft_.size() != before;
  };
  auto drawnOpaque = [&](size_t i) { return keys_[i] && prepared_[i].mesh && items[i].color.a >= 1; };
  auto kept = [&](size_t i) { return std::binary_search(stillKeys_.begin(), stillKeys_.end(), keys_[i]); };
  inStill_.assign(count, 0);
  moving_.clear();
  for (size_t i = 0; i < count; ++i) {
    if (!drawnOpaque(i)) continue;
    const auto at = ages_.find(keys_[i]);
    if (at != ages_.end() && at->second >= kStillFrames)
      inStill_[i] = 1;
    else
      moving_.push_back(i);
  }
  knockOut(inStill_, moving_);

  // The kept picture serves while the view, the light and the meshes are as they were, and
  // every item in it is still here, still, and free to go before all the others.
  bool valid = stillValid_ && stillView_ == frame.view && stillProjection_ == frame.projection &&
               SameLook(stillSettings_, *frame.settings) && stillClear_ == clear &&
               stillMeshRevision_ == frame.meshes->Revision();
  size_t still = 0, waiting = 0, found = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!inStill_[i]) continue;
    ++still;
    if (valid && kept(i))
      ++found;
    else
      ++waiting;
  }
  valid = valid && found == stillKeys_.size();
  if (valid) {
    inKept_.assign(count, 0);
    moving_.clear();
    for (size_t i = 0; i < count; ++i) {
      if (!drawnOpaque(i)) continue;
      if (inStill_[i] && kept(i))
        inKept_[i] = 1;
      else
        moving_.push_back(i);
    }
    valid = !knockOut(inKept_, moving_);
  }
  // Redrawn when it no longer serves, or when a tenth of what is drawn stands still outside it.
  const bool redraw = still > 0 && (!valid || waiting * 10 >= count);
  if (!redraw && !valid) {
    stillValid_ = false;
    return false;
  }
  if (!MakeStillFramebuffer()) return false;
  if (redraw) {
    stillKeys_.clear();
    for (size_t i = 0; i < count; ++i)
      if (inStill_[i]) stillKeys_.push_back(keys_[i]);
    std::sort(stillKeys_.begin(), stillKeys_.end());
    glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(frame, &inStill_, 1);
    if (stillFilteredFbo_) {
      // Filtered once here; each frame from it filters again only where things are drawn on top.
      glBindFramebuffer(GL_FRAMEBUFFER, stillFilteredFbo_);
      glViewport(0, 0, width_, height_);
      UseFilter(stillColor_, 0, 0);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glBindVertexArray(0);
    }
    stillFilteredValid_ = stillFilteredFbo_ != 0;
    stillValid_ = true;
    stillView_ = frame.view;
    stillProjection_ = frame.projection;
    stillSettings_ = *frame.settings;
    stillClear_ = clear;
    stillMeshRevision_ = frame.meshes->Revision();
    ++stillCounts_.redrawn;
  } else {
    inStill_.swap(inKept_);
  }
  // The frame starts as the kept picture, its depth included, and gets what moves on top.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  DrawScene(frame, &inStill_, 0);
  MarkDirty(frame);
  double area = 0;
  for (const PixelRect& r : dirty_) area += static_cast<double>(r.x1 - r.x0) * (r.y1 - r.y0);
  stillCounts_.drawnOver += area / (static_cast<double>(width_) * height_);
  frameFromKept_ = true;
  ++stillCounts_.fromKept;
  return true;
}

void GlRenderer::PrepareItems(const FrameData& frame, const DrawItem* backdrop) {
  if (frame.meshes->Revision() != meshRevision_) {
    FreeMeshes();
    meshRevision_ = frame.meshes->Revision();
  }
  const std::vector<DrawItem>& items = *frame.items;
  prepared_.assign(items.size(), Prepared{});
  const Mat4 viewProjection = frame.projection * frame.view;
  const float pixelScale = std::abs(frame.projection[1][1]) * static_cast<float>(height_) * 0.5f;
  const std::array<glm::vec4, 6> planes = FrustumPlanes(viewProjection);
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    if (item.color.a <= 0 || &item == backdrop) continue;
    const GpuMesh* mesh = Upload(*item.mesh, *frame.meshes);
    if (!mesh) continue;
    const Vec3 reach = Reach(*mesh, item.model);
    const Vec3 centre = Vec3(item.model * glm::vec4(mesh->centre, 1));
    const float radius = reach.x + reach.y + reach.z;
    if (OutsideView(centre, radius, planes)) continue;
    Prepared& p = prepared_[i];
    p.centre = centre;
    p.radius = radius;
    if (!mesh->coarser.empty()) mesh = DetailFor(*mesh, item.model, reach, viewProjection, pixelScale);
    p.mesh = mesh;
    if (item.color.a < 1) continue;
    auto [at, added] = batchOf_.try_emplace(mesh, batches_.size());
    if (added) batches_.emplace_back(mesh, Batch{});
    p.order = (static_cast<uint64_t>(at->second) << 33) | (static_cast<uint64_t>(Mirrors(item.model)) << 32) | i;
  }
}

void GlRenderer::MarkDirty(const FrameData& frame) {
  // Tiles of the frame under what was drawn after the kept picture (each item's sphere as it
  // projects, two pixels wider: the filter reads a pixel's neighbours), then as few rectangles.
  constexpr int kTile = 32;
  const int columns = (width_ + kTile - 1) / kTile, rows = (height_ + kTile - 1) / kTile;
  dirtyTiles_.assign(static_cast<size_t>(columns * rows), 0);
  dirty_.clear();
  const Mat4 viewProjection = frame.projection * frame.view;
  for (size_t i = 0; i < prepared_.size(); ++i) {
    const Prepared& p = prepared_[i];
    if (!p.mesh || inStill_[i]) continue;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool behind = false;
    for (int corner = 0; corner < 8 && !behind; ++corner) {
      const Vec3 offset((corner & 1) ? p.radius : -p.radius, (corner & 2) ? p.radius : -p.radius,
                        (corner & 4) ? p.radius : -p.radius);
      const glm::vec4 clip = viewProjection * glm::vec4(p.centre + offset, 1);
      if (clip.w <= 1e-4f) {
        behind = true;
        break;
      }
      const float sx = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width_);
      const float sy = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height_);
      x0 = std::min(x0, sx), y0 = std::min(y0, sy), x1 = std::max(x1, sx), y1 = std::max(y1, sy);
    }
    if (behind) {
      dirty_.assign(1, PixelRect{0, 0, width_, height_});
      return;
    }
    auto tile = [&](float v, int last) { return std::clamp(static_cast<int>(std::floor(v / kTile)), 0, last); };
    if (x1 < -2 || y1 < -2 || x0 > static_cast<float>(width_) + 2 || y0 > static_cast<float>(height_) + 2) continue;
    const int tx0 = tile(x0 - 2, columns - 1), tx1 = tile(x1 + 2, columns - 1);
    const int ty0 = tile(y0 - 2, rows - 1), ty1 = tile(y1 + 2, rows - 1);
    for (int ty = ty0; ty <= ty1; ++ty)
      for (int tx = tx0; tx <= tx1; ++tx) dirtyTiles_[static_cast<size_t>(ty * columns + tx)] = 1;
  }
  // Runs of dirty tiles along each row; a run just like the one below it extends that one.
  for (int ty = 0; ty < rows; ++ty)
    for (int tx = 0; tx < columns;) {
      if (!dirtyTiles_[static_cast<size_t>(ty * columns + tx)]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < columns && dirtyTiles_[static_cast<size_t>(ty * columns + end)]) ++end;
      const PixelRect run{tx * kTile, ty * kTile, std::min(end * kTile, width_), std::min((ty + 1) * kTile, height_)};
      auto below = std::find_if(dirty_.begin(), dirty_.end(), [&](const PixelRect& r) {
        return r.x0 == run.x0 && r.x1 == run.x1 && r.y1 == run.y0;
      });
      if (below != dirty_.end())
        below->y1 = run.y1;
      else
        dirty_.push_back(run);
      tx = end;
    }
}

void GlRenderer::DrawScene(const FrameData& frame, const std::vector<uint8_t>* only, uint8_t wanted) {
  // Opaque instances grouped by mesh; blended ones kept apart to sort back to front.
  for (auto& [mesh, batch] : batches_) {
    batch.normal.clear();
    batch.mirrored.clear();
  }
  transparent_.clear();
  const std::vector<DrawItem>& items = *frame.items;
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& item = items[i];
    const GpuMesh* mesh = prepared_[i].mesh;
    if (!mesh || (only && (*only)[i] != wanted)) continue;
    if (item.color.a < 1) {
      const float depth = (frame.view * item.model[3]).z;
      transparent_.push_back({depth, i, mesh});
      continue;
    }
    Batch& batch = batches_[batchOf_.at(mesh)].second;
    (Mirrors(item.model) ? batch.mirrored : batch.normal).push_back(MakeInstance(item));
  }
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Blended& a, const Blended& b) { return a.depth > b.depth; });

  // One buffer of instances: the opaque batches, then the blended ones in drawing order.
  instances_.clear();
  runs_.clear();
  for (auto& [mesh, batch] : batches_) {
    for (bool mirrored : {false, true}) {
      const std::vector<Instance>& list = mirrored ? batch.mirrored : batch.normal;
      if (list.empty()) continue;
      runs_.push_back({mesh, instances_.size(), list.size(), mirrored});
      instances_.insert(instances_.end(), list.begin(), list.end());
    }
  }
  const size_t opaqueRuns = runs_.size();
  for (const auto& [depth, index, mesh] : transparent_) {
    const DrawItem& item = items[index];
    const bool mirrored = Mirrors(item.model);
    if (runs_.size() > opaqueRuns && runs_.back().mesh == mesh && runs_.back().mirrored == mirrored)
      ++runs_.back().count;
    else
      runs_.push_back({mesh, instances_.size(), 1, mirrored});
    instances_.push_back(MakeInstance(item));
  }
  if (instances_.empty()) return;

  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
               GL_STREAM_DRAW);

  const RenderSettings& s = *frame.settings;
  const SceneProgram& scene = scenePrograms_[s.fog ? 1 : 0];
  glUseProgram(scene.program);
  glUniformMatrix4fv(scene.uView, 1, GL_FALSE, &frame.view[0][0]);
  glUniformMatrix4fv(scene.uProjection, 1, GL_FALSE, &frame.projection[0][0]);
  SetColor3(scene.uSky, s.ambientSkyColor);
  SetColor3(scene.uEquator, s.ambientEquatorColor);
  SetColor3(scene.uGround, s.ambientGroundColor);
  const Vec3 light = glm::length(s.lightDirection) > 0 ? glm::normalize(s.lightDirection) : Vec3(0, -1, 0);
  glUniform3f(scene.uLightDirection, light.x, light.y, light.z);
  SetColor3(scene.uLightColor, s.lightColor);
  if (s.fog) {
    SetColor3(scene.uFogColor, s.fogColor);
    glUniform2f(scene.uFog, s.fogStart, s.fogEnd);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  sinceHandOver_ = 0;
  DrawRuns(runs_, 0, opaqueRuns);
  if (runs_.size() > opaqueRuns) {
    glEnable(GL_BLEND);
    BlendKeepingAlpha();
    glDepthMask(GL_FALSE);
    DrawRuns(runs_, opaqueRuns, runs_.size());
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void GlRenderer::DrawRuns(const std::vector<Run>& runs, size_t begin, size_t end) {
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  for (size_t r = begin; r < end; ++r) {
    const Run& run = runs[r];
    // Meshes wind outward-facing triangles clockwise on screen; a mirroring transform flips that.
    glFrontFace(run.mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(run.mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t triangles = static_cast<size_t>(run.mesh->indexCount / 3);
    for (size_t first = run.first, left = run.count; left > 0;) {
      // On a software rasteriser, a run only goes as far as the next hand-over.
      size_t count = left;
      if (handOverTriangles_ > 0)
        count = std::clamp((handOverTriangles_ - sinceHandOver_ + triangles - 1) / triangles, size_t{1}, left);
      const size_t base = first * sizeof(Instance);
      for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + column * 4 * sizeof(float)));
      glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
      glDrawElementsInstanced(GL_TRIANGLES, run.mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
      first += count;
      left -= count;
      sinceHandOver_ += count * triangles;
      if (handOverTriangles_ > 0 && sinceHandOver_ >= handOverTriangles_) {
        // The rasteriser's threads start on what has been sent while this thread prepares the rest.
        glFlush();
        sinceHandOver_ = 0;
      }
    }
  }
}

void GlRenderer::UpdateAtlas(const GlyphAtlas* atlas) {
  if (!atlas || atlas->width <= 0 || atlas->height <= 0 ||
      atlas->coverage.size() < static_cast<size_t>(atlas->width) * static_cast<size_t>(atlas->height))
    return;
  if (atlas == atlas_ && atlas->version == atlasVersion_ && atlas->width == atlasWidth_ &&
      atlas->height == atlasHeight_)
    return;
  atlas_ = atlas;
  atlasVersion_ = atlas->version;
  atlasWidth_ = atlas->width;
  atlasHeight_ = atlas->height;
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas->width, atlas->height, 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas->coverage.data());
}

GLuint GlRenderer::PictureTexture(const Picture& picture) {
  KeptPicture& kept = pictures_[picture.serial];
  kept.lastFrame = uiFrame_;
  if (kept.texture) return kept.texture;
  const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  premultiplied_.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* from = picture.rgba.data() + i * 4;
    uint8_t* to = premultiplied_.data() + i * 4;
    const unsigned a = from[3];
    for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>((from[c] * a + 127) / 255);
    to[3] = static_cast<uint8_t>(a);
  }
  glGenTextures(1, &kept.texture);
  // No mipmaps: on a software rasteriser making them doubles the cost of a habitat's first
  // opening, and its flat pictures, drawn at half size on a small screen, look the same without.
  BindSmoothTexture(kept.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, premultiplied_.data());
  return kept.texture;
}

void GlRenderer::ForgetUnusedPictures() {
  // A picture unseen for a few seconds of frames (its screen closed, its library cleared) goes;
  // sooner, once many are kept, any this frame did not draw.
  constexpr int64_t kKeepFrames = 600;
  constexpr size_t kManyPictures = 256;
  const int64_t keep = pictures_.size() > kManyPictures ? 0 : kKeepFrames;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (uiFrame_ - it->second.lastFrame > keep) {
      glDeleteTextures(1, &it->second.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::PrepareUi(const UiDrawList* list) {
  uiRuns_.clear();
  if (!list || list->quads.empty()) return;
  const UiDrawList& ui = *list;
  ++uiFrame_;
  UpdateAtlas(ui.atlas);
  uiVertices_.clear();
  for (const UiQuad& q : ui.quads) {
    const float cx = (q.x0 + q.x1) * 0.5f, cy = (q.y0 + q.y1) * 0.5f;
    const float hw = std::abs(q.x1 - q.x0) * 0.5f, hh = std::abs(q.y1 - q.y0) * 0.5f;
    const float source = q.picture ? 2.0f : q.textured ? 1.0f : 0.0f;
    auto corner = [&](float x, float y, float u, float v) {
      uiVertices_.push_back(
          {x, y, u, v, q.color.r, q.color.g, q.color.b, q.color.a, x - cx, y - cy, hw, hh, q.cornerRadius, source});
    };
    corner(q.x0, q.y0, q.u0, q.v0);
    corner(q.x1, q.y0, q.u1, q.v0);
    corner(q.x1, q.y1, q.u1, q.v1);
    corner(q.x0, q.y1, q.u0, q.v1);
  }
  const size_t quads = ui.quads.size();
  glBindVertexArray(uiVao_);
  if (quads > uiQuadCapacity_) {
    uiQuadCapacity_ = std::max(quads, uiQuadCapacity_ * 2);
    std::vector<uint32_t> indices;
    indices.reserve(uiQuadCapacity_ * 6);
    for (uint32_t i = 0; i < uiQuadCapacity_; ++i)
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(i * 4 + k);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(UiVertex)), uiVertices_.data(),
               GL_STREAM_DRAW);
  glBindVertexArray(0);
  // One draw for each run of quads of one kind (and one picture), in the list's order.
  for (size_t i = 0; i < quads; ++i) {
    const UiQuad& q = ui.quads[i];
    const int kind = UiKind(q);
    const GLuint picture = q.picture ? PictureTexture(*q.picture) : 0;
    if (!uiRuns_.empty() && uiRuns_.back().kind == kind && uiRuns_.back().picture == picture)
      uiRuns_.back().end = i + 1;
    else
      uiRuns_.push_back({i, i + 1, kind, picture});
  }
  ForgetUnusedPictures();
}

void GlRenderer::DrawPreparedUi() {
  if (uiRuns_.empty()) return;
  glBindVertexArray(uiVao_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  BlendKeepingAlpha();
  int current = -1;
  for (const UiRun& run : uiRuns_) {
    if (run.kind != current) {
      glUseProgram(uiPrograms_[run.kind]);
      current = run.kind;
    }
    if (run.picture) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, run.picture);
      glActiveTexture(GL_TEXTURE0);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((run.end - run.begin) * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(run.begin * 6 * sizeof(uint32_t)));
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!live_ || !hasFrame_) return false;
  if (edgeFilter_ && !filteredInResolve_) {
    FinishFiltered(resolveFbo_, 0, 0);
    filteredInResolve_ = true;
  }
  const size_t row = static_cast<size_t>(width_) * 4;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, FinalFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  width = width_;
  height = height_;
#ifndef __EMSCRIPTEN__
  if (readTopFirst_) {
    // Straight into the caller's buffer, top row first; blending kept the alpha opaque.
    rgba.resize(row * static_cast<size_t>(height_));
    glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
  }
#endif
  // Kept across frames: a frame's worth of bytes is not allocated and zeroed every time.
  readBack_.resize(row * static_cast<size_t>(height_));
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, readBack_.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows start at the bottom: one pass turns them over and makes every pixel opaque.
  rgba.resize(readBack_.size());
  // Whole pixels as 32-bit words, which the compiler turns into vector moves.
  constexpr uint32_t kOpaque = std::endian::native == std::endian::little ? 0xff000000u : 0x000000ffu;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* from = readBack_.data() + static_cast<size_t>(height_ - 1 - y) * row;
    uint8_t* to = rgba.data() + static_cast<size_t>(y) * row;
    for (size_t x = 0; x < row; x += 4) {
      uint32_t pixel;
      std::memcpy(&pixel, from + x, 4);
      pixel |= kOpaque;
      std::memcpy(to + x, &pixel, 4);
    }
  }
  width = width_;
  height = height_;
  return true;
}

void GlRenderer::BlitToWindow(int x, int y, int w, int h, int windowWidth, int windowHeight) {
  if (!live_ || !hasFrame_) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  glDisable(GL_SCISSOR_TEST);
  // Black bars only where the frame leaves some of the window.
  if (x > 0 || y > 0 || x + w < windowWidth || y + h < windowHeight) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (edgeFilter_ && !filteredInResolve_) {
    // Shown at its own size, the filter pass draws the frame straight into the window.
    if (w == width_ && h == height_) {
      FinishFiltered(0, x, y);
      return;
    }
    FinishFiltered(resolveFbo_, 0, 0);
    filteredInResolve_ = true;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, FinalFramebuffer());
  glBlitFramebuffer(0, 0, width_, height_, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace

bool IsSoftwareRenderer(const std::string& renderer) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
    if (renderer.find(name) != std::string::npos) return true;
  return false;
}

int DefaultSamples(const std::string& renderer) { return IsSoftwareRenderer(renderer) ? 1 : 4; }

std::unique_ptr<RenderBackend> MakeGlBackend(int samples) { return std::make_unique<GlRenderer>(samples); }

}  // namespace engine

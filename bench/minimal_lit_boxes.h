#pragma once
// The yardstick for the game's frame: the least a program can do to put the same number of
// lit boxes on screen and read them back. A hidden SDL window with an OpenGL 3.3 core
// context, one box mesh with a normal per face, one instanced draw with the usual
// per-pixel hemisphere and directional lighting, and glReadPixels into a kept buffer.
// It shares nothing with the engine, so the engine's own cost shows against it.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <string>
#include <vector>

namespace bench_support {

class MinimalLitBoxes {
 public:
  // `boxes` boxes, one of them the ground, the others on a grid over the middle of a
  // `width` x `height` frame.
  bool Open(int width, int height, int boxes, std::string* error) {
    width_ = width;
    height_ = height;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error, SDL_GetError());
    video_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    window_ = SDL_CreateWindow("boxes", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) return Fail(error, SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return Fail(error, SDL_GetError());
    SDL_GL_SetSwapInterval(0);
    if (!Program(error)) return false;
    MakeBox();
    MakeInstances(boxes);
    // A framebuffer of its own, as the game draws into one.
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers_[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return Fail(error, "incomplete framebuffer");
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return true;
  }

  // Draws one frame and reads it back.
  const std::vector<uint8_t>& Frame() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glClearColor(0.69f, 0.97f, 0.58f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // outward faces turn clockwise once y is up and z runs into the screen
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 36, instances_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    return pixels_;
  }

  ~MinimalLitBoxes() {
    if (context_) {
      glDeleteProgram(program_);
      glDeleteBuffers(2, buffers_);
      glDeleteVertexArrays(1, &vao_);
      glDeleteFramebuffers(1, &fbo_);
      glDeleteRenderbuffers(2, renderbuffers_);
      SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

 private:
  static bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
  }

  bool Program(std::string* error) {
    const char* vertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aPlace;  // centre, size
layout(location = 3) in vec3 aColor;
uniform float uAspect;
out vec3 vNormal;
out vec3 vColor;
void main() {
  vNormal = aNormal;
  vColor = aColor;
  // Seen from above and behind, tilted as the game's camera looks at its lot; a plain
  // perspective (focal length 2, near 1, far 100) for a portrait frame.
  vec3 p = aPlace.xyz + aPosition * aPlace.w;
  float c = 0.6, s = 0.8;
  vec3 view = vec3(p.x, c * p.y + s * p.z, c * p.z - s * p.y + 30.0);
  gl_Position = vec4(view.x * 2.0 / uAspect, view.y * 2.0, view.z * (101.0 / 99.0) - 200.0 / 99.0, view.z);
}
)";
    const char* fragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vColor;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 ambient = n.y >= 0.0 ? mix(vec3(0.6), vec3(0.8, 0.85, 0.95), n.y) : mix(vec3(0.6), vec3(0.4), -n.y);
  float diffuse = max(dot(n, normalize(vec3(-0.4, 0.8, -0.45))), 0.0);
  fragColor = vec4(vColor * (ambient + vec3(0.8, 0.76, 0.68) * diffuse), 1.0);
}
)";
    auto stage = [&](GLenum kind, const char* source) {
      const GLuint shader = glCreateShader(kind);
      glShaderSource(shader, 1, &source, nullptr);
      glCompileShader(shader);
      glAttachShader(program_, shader);
      glDeleteShader(shader);
    };
    program_ = glCreateProgram();
    stage(GL_VERTEX_SHADER, vertex);
    stage(GL_FRAGMENT_SHADER, fragment);
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    glUseProgram(program_);
    glUniform1f(glGetUniformLocation(program_, "uAspect"), static_cast<float>(width_) / static_cast<float>(height_));
    return ok ? true : Fail(error, "the box shaders did not link");
  }

  // 36 vertices, a normal per face.
  void MakeBox() {
    std::vector<float> data;
    const int axes[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& a : axes)
      for (float side : {-1.0f, 1.0f}) {
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order) {
          float p[3], n[3] = {0, 0, 0};
          p[a[0]] = side * 0.5f;
          p[a[1]] = corners[k][side > 0 ? 0 : 1] * 0.5f;
          p[a[2]] = corners[k][side > 0 ? 1 : 0] * 0.5f;
          n[a[0]] = side;
          data.insert(data.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
        }
      }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(2, buffers_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  }

  // A ground and boxes on a square grid 12 units across (the frame's width), small enough not to hide one another.
  void MakeInstances(int boxes) {
    instances_ = boxes;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(boxes))));
    const float pitch = 12.0f / static_cast<float>(side);
    // The first box is the ground: a slab whose top fills the frame, as the game's ground does.
    std::vector<float> data = {0.0f, -30.0f, 4.0f, 60.0f, 0.69f, 0.9f, 0.55f};
    for (int i = 1; i < boxes; ++i) {
      const float x = -6.0f + pitch * (static_cast<float>(i % side) + 0.5f);
      const float z = -6.0f + pitch * (static_cast<float>(i / side) + 0.5f);
      data.insert(data.end(), {x, 0.0f, z, pitch * 0.6f, 0.3f + 0.7f * static_cast<float>(i % 3) / 2, 0.5f,
                               0.9f - 0.3f * static_cast<float>(i % 4) / 3});
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(3, 1);
  }

  int width_ = 0, height_ = 0, instances_ = 0;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint program_ = 0, vao_ = 0, buffers_[2] = {0, 0}, fbo_ = 0, renderbuffers_[2] = {0, 0};
  std::vector<uint8_t> pixels_;
};

}  // namespace bench_support

#pragma once
// WebGL2 for the renderer in the browser build: OpenGL ES 3.0's functions, and the questions
// the renderer asks libepoxy and SDL on the desktop, answered for the page's WebGL2 context.
#include <emscripten/html5.h>
#include <GLES3/gl3.h>

#include <cstdint>

// WEBGL_debug_renderer_info's name of the renderer behind the browser's WebGL.
constexpr GLenum kUnmaskedRendererWebGl = 0x9246;

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }

using SDL_GLContext = void*;
inline SDL_GLContext SDL_GL_GetCurrentContext() {
  return reinterpret_cast<void*>(static_cast<intptr_t>(emscripten_webgl_get_current_context()));
}

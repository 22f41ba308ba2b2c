// SDL, opened on first use. SDL brings some forty libraries of its own (sound servers,
// window systems), and a process that never opens a window or a sound device (the level
// tools' solver, most tests) would spend most of its start loading them. The SDL functions
// the engine calls are defined here and hand over to the library's own; the engine's other
// files include SDL as ever.
#if !defined(__EMSCRIPTEN__)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "engine/platform/shared_library.h"

namespace {

engine::SharedLibrary& Sdl() {
  static engine::SharedLibrary library("libSDL2-2.0.so.0");
  return library;
}

// The library's own function `name`; without SDL nothing of a window or a sound can go on.
template <typename Fn>
Fn* Real(const char* name) {
  Fn* fn = nullptr;
  if (!Sdl().Bind(fn, name)) {
    std::fprintf(stderr, "SDL could not be loaded: %s\n", Sdl().Error().c_str());
    std::abort();
  }
  return fn;
}

}  // namespace

#define CARPOOL_SDL(ret, name, params, args)                   \
  extern "C" ret SDLCALL name params {                         \
    static auto* const real = Real<decltype(name)>(#name);     \
    return real args;                                          \
  }

CARPOOL_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags))
CARPOOL_SDL(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
CARPOOL_SDL(Uint32, SDL_WasInit, (Uint32 flags), (flags))
CARPOOL_SDL(void, SDL_Quit, (void), ())
CARPOOL_SDL(const char*, SDL_GetError, (void), ())
CARPOOL_SDL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
CARPOOL_SDL(const char*, SDL_GetPlatform, (void), ())
CARPOOL_SDL(int, SDL_OpenURL, (const char* url), (url))
CARPOOL_SDL(void, SDL_Delay, (Uint32 ms), (ms))
CARPOOL_SDL(Uint64, SDL_GetPerformanceCounter, (void), ())
CARPOOL_SDL(Uint64, SDL_GetPerformanceFrequency, (void), ())
CARPOOL_SDL(int, SDL_PollEvent, (SDL_Event * event), (event))
CARPOOL_SDL(int, SDL_GetNumVideoDrivers, (void), ())
CARPOOL_SDL(const char*, SDL_GetVideoDriver, (int index), (index))
CARPOOL_SDL(const char*, SDL_GetCurrentVideoDriver, (void), ())
CARPOOL_SDL(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
CARPOOL_SDL(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
            (title, x, y, w, h, flags))
CARPOOL_SDL(void, SDL_DestroyWindow, (SDL_Window * window), (window))
CARPOOL_SDL(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
CARPOOL_SDL(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
CARPOOL_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
CARPOOL_SDL(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
CARPOOL_SDL(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
CARPOOL_SDL(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
CARPOOL_SDL(SDL_GLContext, SDL_GL_GetCurrentContext, (void), ())
CARPOOL_SDL(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
CARPOOL_SDL(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
CARPOOL_SDL(int, SDL_GL_SetSwapInterval, (int interval), (interval))
CARPOOL_SDL(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))

#endif

/*
 * Opens an SDL window with a GL context, feeds its events to the session and shows finished
 * frames. Open starts video, window and context in that order and then the session; Close undoes
 * them in reverse and works at any stage, because a member records each one. In RunLoop,
 * PumpEvents translates SDL events for HandleEvent, which may change quit_ or paused_; then the
 * caller's frame runs and Present blits and swaps. The driver choices at the end act only if made
 * before SDL video starts.
 */
#include "engine/platform/sdl_app.h"

#include <cstdlib>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/input/text_input.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

SDL_Window* AsWindow(void* window) { return static_cast<SDL_Window*>(window); }

// Stops the SDL parts the app started, and SDL itself once nothing else runs.
void StopVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // SDL counts subsystem starts, so video someone else started survives the call above. SDL_Quit
  // ignores those counts and would end sound too, hence the wait for an empty mask.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Reads one SDL event as the app's; false for events the game does not use.
bool Translate(const SDL_Event& e, AppEvent& out) {
  switch (e.type) {
    case SDL_QUIT:
      out.type = AppEvent::Type::Quit;
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
      out.type = AppEvent::Type::WillEnterBackground;
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      out.type = AppEvent::Type::DidEnterForeground;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as mouse events; the finger events carry them.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
      out.type = e.type == SDL_MOUSEBUTTONDOWN ? AppEvent::Type::MouseDown : AppEvent::Type::MouseUp;
      out.position = Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      out.type = e.type == SDL_FINGERDOWN ? AppEvent::Type::FingerDown : AppEvent::Type::FingerUp;
      // Still a fraction here; HandleEvent multiplies it by the window size, so (0.5, 0.25) in a
      // 540x960 window becomes pixel (270, 240).
      out.position = Vec2(e.tfinger.x, e.tfinger.y);
      out.finger = static_cast<int64_t>(e.tfinger.fingerId);
      return true;
    case SDL_TEXTINPUT:
      out.type = AppEvent::Type::Text;
      out.text = e.text.text;
      return true;
    case SDL_KEYDOWN:
      // Characters come through SDL_TEXTINPUT, so other keys are dropped here. Repeats are not
      // filtered: holding Backspace keeps deleting.
      if (e.key.keysym.sym == SDLK_BACKSPACE) out.type = AppEvent::Type::Backspace;
      else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) out.type = AppEvent::Type::Return;
      else return false;
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.type = AppEvent::Type::FocusLost;
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.type = AppEvent::Type::FocusGained;
          return true;
        case SDL_WINDOWEVENT_MINIMIZED:
          out.type = AppEvent::Type::Minimized;
          return true;
        case SDL_WINDOWEVENT_RESTORED:
          out.type = AppEvent::Type::Restored;
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          out.type = AppEvent::Type::Quit;
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

}  // namespace

// Each failing step goes through `fail`, which releases whatever was already made, so a false
// return leaves nothing open. Calling it again replaces the earlier window and session.
bool SdlApp::Open(const Options& options, std::string* error) {
  Close();
  auto fail = [&](const std::string& what) {
    // The message is read before Close, whose own SDL calls could overwrite it.
    if (error) *error = what + ": " + SDL_GetError();
    Close();
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video did not start");
  // Set only after a successful start, so that Close balances exactly the one SDL_InitSubSystem.
  videoStarted_ = true;
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own depth buffer
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

  const int windowWidth = options.windowWidth > 0 ? options.windowWidth : options.width;
  const int windowHeight = options.windowHeight > 0 ? options.windowHeight : options.height;
  // With high DPI allowed, the drawable can have more pixels than the window has units; Present
  // therefore asks for the drawable size, while mouse positions use WindowSize.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                             windowHeight, flags);
  if (!window_) return fail("no window");
  context_ = SDL_GL_CreateContext(AsWindow(window_));
  if (!context_) return fail("no OpenGL 3.3 core context");
  if (SDL_GL_MakeCurrent(AsWindow(window_), context_) != 0) return fail("the GL context cannot be made current");
  if (options.vsync) SDL_GL_SetSwapInterval(1);
  StartSession(options);
  return true;
}

// The context is unbound and deleted while its window still exists, and video stops last. Clearing
// each member makes a second call, such as the destructor's, do nothing.
void SdlApp::Close() {
  if (context_) {
    SDL_GL_MakeCurrent(AsWindow(window_), nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(AsWindow(window_));
    window_ = nullptr;
  }
  if (videoStarted_) {
    StopVideo();
    videoStarted_ = false;
  }
}

Vec2 SdlApp::WindowSize() const {
  // Without a window the logical size stands in, so the letterbox has scale 1 and WindowToLogical
  // returns its input.
  if (!window_) return logicalSize_;
  int w = 0, h = 0;
  SDL_GetWindowSize(AsWindow(window_), &w, &h);
  return Vec2(static_cast<float>(w), static_cast<float>(h));
}

Rect SdlApp::SafeArea() const {
  if (!window_) return SafeAreaOfWindow({0, 0, logicalSize_.x, logicalSize_.y}, nullptr, insets_, logicalSize_);
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(AsWindow(window_), &x, &y);
  SDL_GetWindowSize(AsWindow(window_), &w, &h);
  const Rect window{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
  const char* platform = SDL_GetPlatform();
  const bool phone = std::strcmp(platform, "Android") == 0 || std::strcmp(platform, "iOS") == 0;
  SDL_Rect bounds;
  // `bounds` is filled only when the call returns 0; otherwise the last return is used, with the
  // insets alone. Bounds and window position share display coordinates, which lets
  // SafeAreaOfWindow subtract them.
  if (phone && SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(AsWindow(window_)), &bounds) == 0) {
    const Rect usable{static_cast<float>(bounds.x), static_cast<float>(bounds.y), static_cast<float>(bounds.w),
                      static_cast<float>(bounds.h)};
    return SafeAreaOfWindow(window, &usable, insets_, logicalSize_);
  }
  return SafeAreaOfWindow(window, nullptr, insets_, logicalSize_);
}

bool SdlApp::PumpEvents() {
  // Without video there is no event queue to poll, but a Quit given directly to HandleEvent still
  // counts.
  if (!videoStarted_) return !quit_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    AppEvent event;
    if (Translate(e, event)) HandleEvent(event);
  }
  return !quit_;
}

void SdlApp::Present(RenderSystem& render) {
  if (!window_) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(AsWindow(window_), &w, &h);
  BlitLetterboxed(render, w, h);
  SDL_GL_SwapWindow(AsWindow(window_));
}

void SdlApp::RunLoop(RenderSystem& render, const std::function<void(float)>& frame) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  // Events are pumped first, so a quit among them ends the loop before another frame runs.
  while (PumpEvents() && !world_.HasQuit() && !world_.StopRequested()) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const float delta = static_cast<float>(static_cast<double>(now - last) / frequency);
    last = now;
    // After a 2 s stall the frame gets 0.1 s: game time falls behind instead of jumping.
    frame(std::min(delta, 0.1f));
    // The frame has still run; only Present is skipped, and with it any vsync wait, so the delay
    // paces the loop.
    if (paused_) {
      SDL_Delay(16);  // minimised: no need to spin
      continue;
    }
    Present(render);
  }
}

namespace {

// Wayland cannot work without XDG_RUNTIME_DIR, and its library says so on stderr when SDL
// tries it; leave it out of the drivers tried unless a driver was asked for.
void SkipWaylandWithoutRuntimeDir() {
  if (std::getenv("SDL_VIDEODRIVER") || std::getenv("XDG_RUNTIME_DIR")) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    // The hint replaces SDL's own list, so leaving out these two as well keeps a machine without a
    // display from landing on them.
    if (name == "wayland" || name == "offscreen" || name == "dummy") continue;
    // Builds the comma-separated list SDL expects: "x11", then "KMSDRM", gives "x11,KMSDRM".
    drivers += (drivers.empty() ? "" : ",") + name;
  }
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

// Finds out by starting video for a moment, unless it already runs, and looking at the driver SDL
// picked. The hint must be set before that start.
bool SdlApp::HasDisplay() {
  SkipWaylandWithoutRuntimeDir();
  const bool wasRunning = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (!wasRunning && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool real = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
  // Undoes only the start made here; a running app keeps its video.
  if (!wasRunning) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
  return real;
}

// Overwrites any earlier choice of driver. SDL reads the variable when video starts, so a window
// already open is unaffected.
void SdlApp::UseOffscreenDriver() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

}  // namespace engine
